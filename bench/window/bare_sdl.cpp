// The comparison floor for SDL: the least a program can do to show a surface in an SDL window and
// answer a click with a changed box. A window surface without acceleration, nothing else. The
// benchmark runs it with the calculator's own environment (no compose table, no input method).
// Usage: toneria-bare-sdl [SCALE]
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "common/checked_number.h"

namespace {

Uint32 rgb(SDL_Surface* s, std::uint32_t c) {
  return SDL_MapRGB(s->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The same picture as the other bare programs: the surface at the client area's top-left, a red mark
// where the calculator's first main screen shows its red bond value, which the benchmark waits for,
// and the box a click changes where the calculator shows its strength values.
void drawFrame(SDL_Window* window, int scale, std::uint32_t box, bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  SDL_Rect changed{820 * scale, 130 * scale, 150 * scale, 60 * scale};
  if (whole) {
    SDL_FillRect(s, nullptr, rgb(s, 0xFFFFFF));
    SDL_Rect mark{785 * scale, 140 * scale, 20 * scale, 40 * scale};
    SDL_FillRect(s, &mark, rgb(s, 0xFF0000));
  }
  SDL_FillRect(s, &changed, rgb(s, box));
  if (whole)
    SDL_UpdateWindowSurface(window);
  else
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-sdl", "the scale", argv[1], 1, 8) : 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1000 * scale, 680 * scale, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  std::uint32_t box = 0x3F3F3F;
  drawFrame(window, scale, box, true);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      box ^= 0xC0C0C0;
      drawFrame(window, scale, box, false);
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      drawFrame(window, scale, box, true);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
