// A failure to bring the program up on its platform: no display, nobody answering on it, no window
// class, no canvas. Every backend throws this one type from openWindow, so the program's entry point
// catches one thing whatever the build.
#pragma once
#include <stdexcept>

namespace toneria {

// The message is one line that says what went wrong and, where it can, what to install or set.
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace toneria
