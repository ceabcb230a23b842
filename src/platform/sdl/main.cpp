// toneria-anchor: the calculator in a desktop window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/program.h"
#include "platform/sdl/sdl_window.h"
#include "screen/glyph_source.h"

// Glyphs load before the window opens, so a failure there ends with status 1 and no window. That
// message gets the program's name in front; the window's StartupError texts already begin with it.
int main() {
  std::unique_ptr<toneria::GlyphSource> glyphs;
  try {
    glyphs = toneria::GlyphSource::load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-anchor: %s\n", e.what());
    return 1;
  }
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
