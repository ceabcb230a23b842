// The main screen's wait loop: one key and, while the left button is down, the three mouse gates
// (hole-length scale, material grid, FC buttons) on every pass. Returns when an input asks for a new
// screen cycle; a pass with nothing to do sleeps until the window has news.
#pragma once
#include "input/context.h"

namespace toneria {

void waitForChange(Context& ctx);

}  // namespace toneria
