// toneria-anchor: the calculator in a desktop window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/program.h"
#include "platform/sdl_window.h"
#include "screen/font_glyphs.h"

int main() {
  // Declared before the window and the program, so it is destroyed last: the program's surface
  // holds a pointer to it.
  std::unique_ptr<toneria::FontGlyphs> glyphs;
  try {
    glyphs = toneria::FontGlyphs::load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-anchor: %s\n", e.what());
    return 1;
  }
  // Opened only after the glyphs have loaded, so a failure there exits with 1 before a window
  // appears.
  std::unique_ptr<toneria::SdlWindow> window;
  try {
    window = toneria::SdlWindow::open({toneria::kCaptionUtf8});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  toneria::Program program(*window, *glyphs);
  return program.run();
}
