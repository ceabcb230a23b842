#include "programs/start.h"

#include <exception>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/backend.h"
#include "resources/resources.h"
#include "screen/glyph_atlas.h"

namespace toneria {

int startProgram() {
  const GlyphSource* glyphs = nullptr;
  std::unique_ptr<Window> window;
  if (const ResourceSource source = keptApartResources()) setResourceFetcher(source);
  try {
    // The glyphs are checked before any window opens: a damaged atlas would draw garbage.
    glyphs = &GlyphAtlas::embedded();
    window = openWindow({kCaptionUtf8});
  } catch (const StartupError& e) {
    // Its message already names the program and says what to do.
    reportStartupError(StartupProblem::Window, e.what());
    return 1;
  } catch (const AtlasError& e) {
    reportStartupError(StartupProblem::DamagedProgram, e.what());
    return 1;
  } catch (const std::exception& e) {
    reportStartupError(StartupProblem::Other, e.what());
    return 1;
  }
  Program program(*window, *glyphs);
  const int exitCode = program.run();
  window->programEnded(exitCode);
  return exitCode;
}

}  // namespace toneria
