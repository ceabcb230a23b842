// The comparison floor for SDL: the least a program can do to show a surface in an SDL window and
// answer a click with a new frame. A window surface without acceleration, one fill per frame, nothing
// else. Usage: toneria-bare-sdl [SCALE]
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "common/checked_number.h"

namespace {

// The same frame geometry as the calculator: the surface at the client area's top-left, and a red
// mark where the calculator's first main screen shows its red bond value, which the benchmark waits
// for.
void drawFrame(SDL_Window* window, int scale, std::uint32_t background) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
  SDL_Rect surface{0, 0, 1000 * scale, 680 * scale};
  SDL_FillRect(s, &surface,
               SDL_MapRGB(s->format, (background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
  SDL_Rect mark{785 * scale, 140 * scale, 20 * scale, 40 * scale};
  SDL_FillRect(s, &mark, SDL_MapRGB(s->format, 255, 0, 0));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? toneria::numberOption("toneria-bare-sdl", "the scale", argv[1], 1, 8) : 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1000 * scale, 680 * scale, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  std::uint32_t background = 0xFFFFFF;
  drawFrame(window, scale, background);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      background ^= 0x3F3F3F;
      drawFrame(window, scale, background);
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      drawFrame(window, scale, background);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
