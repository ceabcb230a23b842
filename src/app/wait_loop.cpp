#include "app/wait_loop.h"

#include "input/announcement.h"
#include "input/input_services.h"
#include "input/main_screen_input.h"
#include "screen/regions.h"

namespace toneria {
namespace {

struct Gate {
  Rect region;  // tested strictly
  Next (*handler)(Context&);
};

// Tested in this order; the first that holds the pointer is the only one whose handler runs.
constexpr Gate kGates[] = {
    {kScaleRegion, handleHoleLengthScale},
    {kGridRegion, handleMaterialGrid},
    {kFcRegion, handleFcButtons},
};

}  // namespace

void waitForChange(Context& ctx) {
  InputServices& in = ctx.input;
  // The results are complete once the cycle has come here: now they can be read out.
  announceScreen(ctx);
  for (;;) {
    in.checkpoint();
    ctx.state.lastKey = in.pollKey();
    bool gateEntered = false;
    if (in.leftButtonDown()) {
      for (const Gate& g : kGates) {
        if (!g.region.holdsStrictly(in.mouseX(), in.mouseY())) continue;
        gateEntered = true;
        if (g.handler(ctx) == Next::Cycle) return;
        break;
      }
    }
    if (!gateEntered) {
      if (handleArrowKey(ctx) == Next::Cycle) return;
      if (!ctx.state.lastKey.empty()) continue;
    }
    // Nothing changed: a held button over a gate acts once per press, so it must not spin either.
    if (!in.keysPending()) in.idleWait();
  }
}

}  // namespace toneria
