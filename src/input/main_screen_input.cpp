#include "input/main_screen_input.h"

#include <cmath>

#include "input/input_services.h"
#include "platform/window.h"
#include "screen/regions.h"
#include "screen/static_layout.h"
#include "screen/surface.h"

namespace toneria {
namespace {

bool within(int v, int low, int high) {
  return low < v && v < high;
}

// The scale's cells are centred on its ticks, every 10 mm from the graph's left corner; the first
// reaches left to the region's edge, the last right to x = 530, short of the region's edge at 535.
constexpr int tick(int n) {
  return kGraph.x1 + 10 * n;
}
constexpr int kLastCellRight = 530;

}  // namespace

int scaleCellLength(int x) {
  if (within(x, kScaleRegion.x1, tick(1) + 6)) return 10;
  for (int n = 2; n <= 41; ++n) {
    if (within(x, tick(n) - 5, tick(n) + 6)) return 10 * n;
  }
  if (within(x, tick(42) - 5, kLastCellRight)) return 420;
  return 0;
}

int gridCellAt(int x, int y) {
  for (std::size_t i = 0; i < kGridCells.size(); ++i) {
    if (kGridCells[i].holdsStrictly(x, y)) return static_cast<int>(i);
  }
  return -1;
}

Next applyMaterial(Context& ctx, const MaterialEntry& entry) {
  copyMaterial(ctx.state, entry);
  drawMaterialLabel(ctx.surface, entry, kHighlightColour);
  return Next::Cycle;
}

Next handleFcButtons(Context& ctx) {
  InputServices& in = ctx.input;
  AppState& s = ctx.state;
  in.checkpoint();
  if (in.takeLeftPresses() == 0) return Next::Wait;
  if (kFcMinus.holdsStrictly(in.mouseX(), in.mouseY()) && s.Fc > 15) s.Fc = s.Fc - 1;
  if (kFcPlus.holdsStrictly(in.mouseX(), in.mouseY()) && s.Fc < 35) s.Fc = s.Fc + 1;
  drawFcValue(ctx.surface, s.Fc);
  return Next::Cycle;
}

Next handleMaterialGrid(Context& ctx) {
  InputServices& in = ctx.input;
  in.checkpoint();
  if (!kGridCellArea.holdsStrictly(in.mouseX(), in.mouseY())) {
    // The pointer left the grid between the gate test and now.
    if (kFcRegion.holdsStrictly(in.mouseX(), in.mouseY())) return handleFcButtons(ctx);
    return Next::Cycle;
  }
  if (in.takeLeftPresses() == 0) return Next::Wait;
  if (!kBoltColumn.holdsStrictly(in.mouseX(), in.mouseY()) &&
      !kBarColumn.holdsStrictly(in.mouseX(), in.mouseY()))
    return Next::Cycle;
  drawAllMaterialLabels(ctx.surface, kLabelColour);
  int cell = gridCellAt(in.mouseX(), in.mouseY());
  if (cell < 0) return Next::Cycle;
  return applyMaterial(ctx, kMaterials[static_cast<std::size_t>(cell)]);
}

Next handleHoleLengthScale(Context& ctx) {
  InputServices& in = ctx.input;
  AppState& s = ctx.state;
  in.checkpoint();
  if (in.takeLeftPresses() == 0) return Next::Wait;
  if (int length = scaleCellLength(in.mouseX()); length > 0) {
    s.L = static_cast<float>(length);
    s.lengthChanged = 1;
  }
  // A hole no longer than its diameter is not a hole: take the next multiple of 10 above D.
  if (s.D >= s.L) s.L = std::trunc(s.D / 10) * 10 + 10;
  return Next::Cycle;
}

Next handleArrowKey(Context& ctx) {
  AppState& s = ctx.state;
  if (s.lastKey.size() != 1) return Next::Wait;
  switch (static_cast<unsigned char>(s.lastKey.view()[0])) {
    case kKeyRight:
      if (s.L < 420) {
        s.L = s.L + 10;
        s.lengthChanged = 1;
        return Next::Cycle;
      }
      break;
    case kKeyLeft:
      if (std::trunc(s.D + 9) >= s.L) break;
      if (s.L > 10) {
        s.L = s.L - 10;
        s.lengthChanged = 1;
        return Next::Cycle;
      }
      break;
    case kKeyUp:
      if (s.D < 55) {
        s.D = s.D + 1;
        return Next::Cycle;
      }
      break;
    case kKeyDown:
      if (s.D > s.d + 2) {
        s.D = s.D - 1;
        return Next::Cycle;
      }
      break;
    default:
      break;
  }
  return Next::Wait;
}

}  // namespace toneria
