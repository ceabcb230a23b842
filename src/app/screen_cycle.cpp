#include "app/screen_cycle.h"

#include "calc/strength.h"
#include "input/input_services.h"
#include "screen/cycle_panels.h"
#include "screen/surface.h"

namespace toneria {
namespace {

// Draws the sweep's results the moment they are made, so that an interrupt in the middle of the
// sweep leaves exactly what had been drawn by then.
class SweepDrawing : public SweepObserver {
 public:
  explicit SweepDrawing(Context& ctx) : ctx_(ctx) {}
  void beforeStep(int) override { ctx_.input.checkpoint(); }
  void bondFormed(const SweepResults& r) override { drawBondValue(ctx_.surface, r.bondText.view()); }
  void coneFormed(const SweepResults& r) override { drawConeValue(ctx_.surface, r.coneText.view()); }
  void conePoint(float x, float y) override { plotConePoint(ctx_.surface, x, y); }

 private:
  Context& ctx_;
};

}  // namespace

void runScreenCycle(Context& ctx) {
  AppState& s = ctx.state;
  Surface& surface = ctx.surface;
  if (s.lengthChanged == 0) clearPlotArea(surface);
  clearCursorStrip(surface);
  if (s.lengthChanged == 1) {
    s.erasedCursorOffset = s.prevCursorOffset;
    eraseOldCursor(surface, s.erasedCursorOffset);
  }
  s.lengthChanged = 0;
  // X0 + 420 is the plot frame's right edge, so the longest hole's cursor stands one pixel inside it.
  s.prevCursorOffset = s.L == 420 ? 419 : s.L;
  drawLengthCursor(surface, s.L, s.d, s.prevCursorOffset, s.erasedCursorOffset);
  drawMaterialPanel(surface, ctx.texts, s.materialName.view(), s.D, s.L, s.d);

  StrengthInputs in{s.Fc, s.D, s.d, s.L, s.pi, s.X0, s.X1, s.Y1};
  SweepDrawing drawing(ctx);
  runStrengthSweep(in, s.results, drawing);
  drawBondLine(surface, s.results.bondLineEndY);
  drawAllowableLoads(surface, ctx.texts, s.results);
}

}  // namespace toneria
