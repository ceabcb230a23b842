// One run of the main screen's cycle: bring the graph, the panels and the results up to date with the
// state, in a fixed order, sweeping both strengths over every hole length on the way.
#pragma once
#include "input/context.h"

namespace toneria {

void runScreenCycle(Context& ctx);

}  // namespace toneria
