// The SDL backend behind the program's entry point.
#include <cstdio>

#include "platform/backend.h"
#include "platform/sdl/sdl_window.h"

namespace toneria {

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return SdlWindow::open(options);
}

void reportStartupError(StartupProblem problem, const char* utf8) {
  std::fprintf(stderr, "%s\n", startupErrorLine(problem, utf8).c_str());
}

}  // namespace toneria
