// toneria-anchor in a web page: the calculator over the page's canvas.
#include <exception>
#include <memory>

#include "app/program.h"
#include "platform/web/web_window.h"
#include "screen/glyph_atlas.h"

int main() {
  std::unique_ptr<toneria::WebWindow> window;
  const toneria::GlyphSource* glyphs = nullptr;
  try {
    // The glyphs are checked before anything is drawn: a damaged atlas would draw garbage.
    glyphs = &toneria::GlyphAtlas::embedded();
    window = toneria::WebWindow::open(toneria::kCaptionUtf8);
  } catch (const std::exception& e) {
    toneria::WebWindow::failed(e.what());
    return 1;
  }
  toneria::Program program(*window, *glyphs);
  const int exitCode = program.run();
  toneria::WebWindow::ended(exitCode);
  return exitCode;
}
