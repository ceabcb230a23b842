#include "input/formula_screen.h"

#include "input/input_services.h"
#include "input/screen_wait.h"
#include "resources/resources.h"
#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/regions.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

constexpr std::string_view kReturnText = "前画面に戻る";

}  // namespace

void showFormulaScreen(Context& ctx) {
  InputServices& in = ctx.input;
  Surface& s = ctx.surface;
  in.disableFunctionKeys();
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
  s.drawBox(kFormulaReturnBox, kReturnBoxColour);
  s.drawText(450, 20, 1, 1, kReturnBoxColour, ctx.texts(kReturnText));
  waitForKeyOrClick(ctx, &kFormulaReturnBox);  // any key leaves, as does the box
  leaveToMainScreen(ctx);
}

void listFormulaScreenTexts(TextInventory& inventory) {
  inventory.drawn(kReturnText, 1, 1);
}

}  // namespace toneria
