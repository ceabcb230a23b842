// toneria-anchor in a web page: the calculator over the page's canvas.
#include <exception>
#include <memory>

#include "app/program.h"
#include "platform/web/web_window.h"
#include "screen/glyph_source.h"

int main() {
  std::unique_ptr<toneria::WebWindow> window;
  std::unique_ptr<toneria::GlyphSource> glyphs;
  try {
    window = toneria::WebWindow::open(toneria::kCaptionUtf8);
    glyphs = toneria::GlyphSource::load();
  } catch (const std::exception& e) {
    toneria::WebWindow::failed(e.what());
    return 1;
  }
  toneria::Program program(*window, *glyphs);
  const int exitCode = program.run();
  toneria::WebWindow::ended(exitCode);
  return exitCode;
}
