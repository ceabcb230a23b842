// toneria-anchor.exe: the calculator in a Windows desktop window.
#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/win32/win32_messages.h"
#include "platform/win32/win32_window.h"
#include "screen/cp932.h"
#include "screen/glyph_atlas.h"

namespace {

// A program started from Explorer has no console: every failure that ends it is shown in a box.
void reportFailure(toneria::ProgramFailure failure, const char* detail) {
  using toneria::Win32Message;
  toneria::showWin32Failure(toneria::win32MessageText(failure == toneria::ProgramFailure::StartUp
                                                          ? Win32Message::StartUpFailed
                                                          : Win32Message::RecoveryFailed,
                                                      detail));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The glyphs are checked before the window opens: a damaged atlas would draw garbage.
  const toneria::GlyphSource* glyphs = nullptr;
  std::unique_ptr<toneria::Win32Window> window;
  try {
    glyphs = &toneria::GlyphAtlas::embedded();
    window = toneria::Win32Window::open({toneria::utf8ToCp932(toneria::kCaptionUtf8)});
  } catch (const toneria::AtlasError& e) {
    toneria::showWin32Failure(toneria::win32MessageText(toneria::Win32Message::DamagedProgram, e.reason()));
    return 1;
  } catch (const toneria::StartupError& e) {
    // The window's own failures are already worded for the user.
    toneria::showWin32Failure(e.what());
    return 1;
  } catch (const std::exception& e) {
    reportFailure(toneria::ProgramFailure::StartUp, e.what());
    return 1;
  }
  toneria::Program program(*window, *glyphs);
  program.setFailureReporter(reportFailure);
  return program.run();
}
