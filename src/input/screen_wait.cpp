/*
 * Announces the screen once, then polls until a key or a press in the box ends the wait.
 */
#include "input/screen_wait.h"

#include "input/announcement.h"
#include "input/input_services.h"

namespace toneria {

WaitOutcome waitForKeyOrClick(Context& ctx, const Rect* returnBox) {
  InputServices& in = ctx.input;
  announceScreen(ctx);
  for (;;) {
    in.checkpoint();
    // Stored before the box test, so a ReturnBox outcome can leave a key in lastKey.
    ctx.state.lastKey = in.pollKey();
    if (returnBox && in.leftButtonDown() && returnBox->holdsStrictly(in.mouseX(), in.mouseY()))
      return WaitOutcome::ReturnBox;
    if (!ctx.state.lastKey.empty()) return WaitOutcome::Key;
    in.idleWait();
  }
}

void leaveToMainScreen(Context& ctx) {
  ctx.input.enableFunctionKeys();
  ctx.input.leaveHook();
}

}  // namespace toneria
