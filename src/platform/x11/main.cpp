// toneria-anchor: the calculator in a desktop window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/program.h"
#include "platform/x11/x11_window.h"
#include "screen/glyph_atlas.h"

int main() {
  // The glyphs are checked before any window opens: a damaged atlas would draw garbage.
  const toneria::GlyphSource* glyphs = nullptr;
  try {
    glyphs = &toneria::GlyphAtlas::embedded();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toneria-anchor: %s\n", e.what());
    return 1;
  }
  std::unique_ptr<toneria::X11Window> window;
  try {
    window = toneria::X11Window::open({toneria::kCaptionUtf8});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  toneria::Program program(*window, *glyphs);
  return program.run();
}
