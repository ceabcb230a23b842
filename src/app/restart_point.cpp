/*
 * Sets the state back to its defaults, redraws the static screen, then alternates a screen cycle
 * with a wait for input. The defaults come first because the cycle's sweep reads pi and the graph
 * corners from the state.
 */
#include "app/restart_point.h"

#include "app/screen_cycle.h"
#include "app/wait_loop.h"
#include "calc/catalogue.h"
#include "calc/strength.h"
#include "input/input_services.h"
#include "screen/colours.h"
#include "screen/regions.h"
#include "screen/static_layout.h"
#include "screen/surface.h"

namespace toneria {

// Fc is left alone, so the value in use survives a restart.
void resetToRestartDefaults(AppState& s) {
  copyMaterial(s, kMaterials[kDefaultMaterial]);
  s.pi = kPi;
  s.X0 = kGraph.x1;
  s.Y0 = kGraph.y1;
  s.X1 = kGraph.x2;
  s.Y1 = kGraph.y2;
  s.frameX0 = kGraphFrame.x1;
  s.frameY0 = kGraphFrame.y1;
  s.frameX1 = kGraphFrame.x2;
  s.frameY1 = kGraphFrame.y2;
}

void runFromRestartPoint(Context& ctx) {
  ctx.input.setScreen(ScreenName::Main);
  ctx.input.checkpoint();
  resetToRestartDefaults(ctx.state);
  ctx.surface.setColours(kWhite, kBlack, kBlack);
  ctx.surface.clearWindow();
  drawStaticLayout(ctx.surface, ctx.texts, ctx.state.Fc);
  for (;;) {
    runScreenCycle(ctx);
    waitForChange(ctx);
  }
}

}  // namespace toneria
