#include "input/main_screen_input.h"

#include <array>
#include <cmath>

#include "input/input_services.h"
#include "screen/static_layout.h"
#include "screen/surface.h"

namespace toneria {
namespace {

struct Cell {
  int left, right, top, bottom;  // strict bounds
};

// The grid's cells in catalogue order. Neighbouring cells leave one-pixel gaps that select nothing,
// and the bolt column's last row reaches down to 690 although the gate stops at 660.
constexpr std::array<Cell, 20> kGridCells{{
    {550, 610, 300, 339}, {550, 610, 340, 379}, {550, 610, 380, 419}, {550, 610, 420, 459},
    {550, 610, 460, 499}, {550, 610, 500, 539}, {550, 610, 540, 579}, {550, 610, 580, 619},
    {550, 610, 620, 690}, {690, 800, 300, 339}, {690, 800, 340, 379}, {690, 800, 380, 419},
    {690, 800, 420, 459}, {690, 800, 460, 499}, {690, 800, 500, 539}, {690, 800, 540, 579},
    {690, 745, 580, 619}, {746, 800, 580, 619}, {690, 745, 620, 660}, {746, 800, 620, 660},
}};

bool within(int v, int low, int high) {
  return low < v && v < high;
}

bool onFcButtons(const InputServices& in, float Y0) {
  return within(in.mouseX(), 790, 910) && Y0 - 35 < in.mouseY() && in.mouseY() < Y0;
}

}  // namespace

int scaleCellLength(int x) {
  if (within(x, 95, 116)) return 10;
  for (int n = 2; n <= 41; ++n) {
    if (within(x, 10 * n + 95, 10 * n + 106)) return 10 * n;
  }
  if (within(x, 515, 530)) return 420;
  return 0;
}

int gridCellAt(int x, int y) {
  for (std::size_t i = 0; i < kGridCells.size(); ++i) {
    const Cell& c = kGridCells[i];
    if (within(x, c.left, c.right) && within(y, c.top, c.bottom)) return static_cast<int>(i);
  }
  return -1;
}

Next applyMaterial(Context& ctx, const MaterialEntry& entry) {
  AppState& s = ctx.state;
  s.materialName = ShortText<8>(entry.materialName);
  s.D = entry.D;
  s.d = entry.d;
  s.L = entry.L;
  drawMaterialLabel(ctx.surface, entry, 5);
  return Next::Cycle;
}

Next handleFcButtons(Context& ctx) {
  InputServices& in = ctx.input;
  AppState& s = ctx.state;
  in.checkpoint();
  if (in.takeLeftPresses() == 0) return Next::Wait;
  if (within(in.mouseX(), 790, 840) && s.Y0 - 35 < in.mouseY() && in.mouseY() < s.Y0 && s.Fc > 15)
    s.Fc = s.Fc - 1;
  if (within(in.mouseX(), 860, 910) && s.Y0 - 35 < in.mouseY() && in.mouseY() < s.Y0 && s.Fc < 35)
    s.Fc = s.Fc + 1;
  drawFcValue(ctx.surface, s.Fc);
  return Next::Cycle;
}

Next handleMaterialGrid(Context& ctx) {
  InputServices& in = ctx.input;
  in.checkpoint();
  if (!(within(in.mouseX(), 550, 800) && within(in.mouseY(), 300, 690))) {
    // The pointer left the grid between the gate test and now.
    if (onFcButtons(in, ctx.state.Y0)) return handleFcButtons(ctx);
    return Next::Cycle;
  }
  if (in.takeLeftPresses() == 0) return Next::Wait;
  if (!(within(in.mouseX(), 550, 610) || within(in.mouseX(), 690, 800))) return Next::Cycle;
  drawAllMaterialLabels(ctx.surface, 2);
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
    case 28:
      if (s.L < 420) {
        s.L = s.L + 10;
        s.lengthChanged = 1;
        return Next::Cycle;
      }
      break;
    case 29:
      if (std::trunc(s.D + 9) >= s.L) break;
      if (s.L > 10) {
        s.L = s.L - 10;
        s.lengthChanged = 1;
        return Next::Cycle;
      }
      break;
    case 30:
      if (s.D < 55) {
        s.D = s.D + 1;
        return Next::Cycle;
      }
      break;
    case 31:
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
