// The restart point: M16 and its dimensions, the graph geometry, the colours, a clear window and the
// static main screen, then the screen cycle for as long as the user works. Never returns normally;
// leaving is always by exception (a function-key screen, the error trap, the end of the program).
#pragma once
#include "input/context.h"

namespace toneria {

[[noreturn]] void runFromRestartPoint(Context& ctx);

// The fields the restart point sets, without drawing; exposed for tests of the state record.
void resetToRestartDefaults(AppState& state);

}  // namespace toneria
