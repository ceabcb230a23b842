// How the help, about and formula screens wait and how they end. Each pass of the wait passes a
// checkpoint, takes one key into the state's lastKey and, while the left button is down, tests the
// screen's return box; what a key means is up to the screen. Every such screen ends at the restart
// point with both function keys enabled again.
#pragma once
#include "input/context.h"
#include "screen/rect.h"

namespace toneria {

enum class WaitOutcome { Key, ReturnBox };

// Returns at the first pass that took a key or found the button down strictly inside returnBox (the
// box first when both); a pass with neither presents and sleeps. A null returnBox waits for a key.
WaitOutcome waitForKeyOrClick(Context& ctx, const Rect* returnBox);

// Enables F1 and F2 again and continues at the restart point.
[[noreturn]] void leaveToMainScreen(Context& ctx);

}  // namespace toneria
