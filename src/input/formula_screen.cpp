#include "input/formula_screen.h"

#include <exception>

#include "input/input_services.h"
#include "resources/resources.h"
#include "screen/cp932.h"
#include "screen/surface.h"

namespace toneria {

void showFormulaScreen(Context& ctx) {
  InputServices& in = ctx.input;
  Surface& s = ctx.surface;
  in.disableKeyHook(1);
  in.disableKeyHook(2);
  in.setScreen(ScreenName::Formula);
  s.clearWindow();
  try {
    s.loadImage(ctx.state.imageHandle, kFormulaImageName);
    s.showImage(ctx.state.imageHandle, 0, 0);
    s.releaseImage(ctx.state.imageHandle);
  } catch (const std::exception&) {
    // The error trap rebuilds the main screen but leaves the hooks alone; left disabled, F1 and F2
    // would be dead for the rest of the session.
    s.releaseImage(ctx.state.imageHandle);
    in.enableKeyHook(1);
    in.enableKeyHook(2);
    throw;
  }
  s.drawBox(390, 15, 620, 45, 4);
  s.drawText(450, 20, 1, 1, 4, ctx.texts("前画面に戻る"));
  for (;;) {
    in.checkpoint();
    ctx.state.lastKey = in.pollKey();
    bool inBox =
        in.leftButtonDown() && 390 < in.mouseX() && in.mouseX() < 620 && 15 < in.mouseY() && in.mouseY() < 45;
    if (inBox || !ctx.state.lastKey.empty()) break;
    in.idleWait();
  }
  in.enableKeyHook(1);
  in.enableKeyHook(2);
  in.leaveHook();
}

}  // namespace toneria
