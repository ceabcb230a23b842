// F2: the formula screen. The stored picture of the calculation method fills the window with a return
// box over its blank top band; a click in the box or any key rebuilds the main screen.
#pragma once
#include "input/context.h"

namespace toneria {

[[noreturn]] void showFormulaScreen(Context& ctx);

class TextInventory;
void listFormulaScreenTexts(TextInventory& inventory);

}  // namespace toneria
