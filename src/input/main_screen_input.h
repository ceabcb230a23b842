// What the main screen does with the mouse and the arrow keys: the FC buttons, the material grid, the
// hole-length scale and the four arrows. Each handler changes the state and tells the wait loop
// whether to run the screen cycle again; the drawing of the results is left to the cycle.
#pragma once
#include "calc/catalogue.h"
#include "input/context.h"

namespace toneria {

Next handleFcButtons(Context& ctx);
Next handleMaterialGrid(Context& ctx);
Next handleHoleLengthScale(Context& ctx);
Next handleArrowKey(Context& ctx);  // examines ctx.state.lastKey

// Makes entry the selected material and highlights its label; the caller then runs the cycle.
Next applyMaterial(Context& ctx, const MaterialEntry& entry);

// The hole length that a press at x on the scale selects, or 0 for none (x 530..534 and outside).
int scaleCellLength(int x);
// The catalogue index of the grid cell at (x, y), or -1 for the gaps and the capsule column.
int gridCellAt(int x, int y);

}  // namespace toneria
