// The X11 backend behind the program's entry point.
#include <cstdio>

#include "platform/backend.h"
#include "platform/x11/x11_window.h"

namespace toneria {

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  return X11Window::open(options);
}

void reportStartupError(StartupProblem problem, const char* utf8) {
  std::fprintf(stderr, "%s\n", startupErrorLine(problem, utf8).c_str());
}

ResourceSource keptApartResources() {
  return nullptr;
}

}  // namespace toneria
