#include "app/wait_loop.h"

#include "input/input_services.h"
#include "input/main_screen_input.h"

namespace toneria {
namespace {

struct Gate {
  int left, right, top, bottom;  // strict bounds
  Next (*handler)(Context&);
};

// Tested in this order; each comparison reads the pointer anew, as the user may move mid-test.
constexpr Gate kGates[] = {
    {95, 535, 600, 645, handleHoleLengthScale},
    {550, 800, 300, 660, handleMaterialGrid},
    {790, 910, 85, 120, handleFcButtons},
};

bool inside(const InputServices& in, const Gate& g) {
  return g.left < in.mouseX() && in.mouseX() < g.right && g.top < in.mouseY() && in.mouseY() < g.bottom;
}

}  // namespace

void waitForChange(Context& ctx) {
  InputServices& in = ctx.input;
  for (;;) {
    in.checkpoint();
    ctx.state.lastKey = in.pollKey();
    bool gateEntered = false;
    if (in.leftButtonDown()) {
      for (const Gate& g : kGates) {
        if (!inside(in, g)) continue;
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
