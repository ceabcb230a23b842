#include "input/formula_screen.h"

#include "input/input_services.h"
#include "resources/resources.h"
#include "screen/cp932.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

constexpr std::string_view kReturnText = "前画面に戻る";

}  // namespace

void showFormulaScreen(Context& ctx) {
  InputServices& in = ctx.input;
  Surface& s = ctx.surface;
  in.disableKeyHook(1);
  in.disableKeyHook(2);
  in.setScreen(ScreenName::Formula);
  s.clearWindow();
  // A picture that fails to load raises here and the error trap rebuilds the main screen. Whatever
  // interrupts the three steps, the picture is not held past them.
  try {
    s.loadImage(ctx.state.imageHandle, kFormulaImageName);
    s.showImage(ctx.state.imageHandle, 0, 0);
  } catch (...) {
    s.releaseImage(ctx.state.imageHandle);
    throw;
  }
  s.releaseImage(ctx.state.imageHandle);
  s.drawBox(390, 15, 620, 45, 4);
  s.drawText(450, 20, 1, 1, 4, ctx.texts(kReturnText));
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

void listFormulaScreenTexts(TextInventory& inventory) {
  inventory.drawn(kReturnText, 1, 1);
}

}  // namespace toneria
