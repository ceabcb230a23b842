// The Win32 backend behind the program's entry point.
#include "platform/backend.h"
#include "platform/win32/win32_messages.h"
#include "platform/win32/win32_window.h"

namespace toneria {

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return Win32Window::open(options);
}

// A program started from Explorer has no console: the message goes to a box the user sees, and to the
// standard error that a starting shell (or Wine) may have given the process.
void reportStartupError(StartupProblem problem, const char* utf8) {
  switch (problem) {
    case StartupProblem::Window:
      // The window's own failures are already worded for the user.
      showWin32Failure(utf8);
      return;
    case StartupProblem::DamagedProgram:
      showWin32Failure(win32MessageText(Win32Message::DamagedProgram, utf8));
      return;
    case StartupProblem::Other:
      showWin32Failure(win32MessageText(Win32Message::StartUpFailed, utf8));
      return;
  }
}

ResourceSource keptApartResources() {
  return nullptr;
}

}  // namespace toneria
