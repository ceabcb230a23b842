// F1: the help overlay drawn over whatever the main screen shows, and the about screen reached from it
// with key code 12. Both end at the restart point with both function-key hooks enabled again.
#pragma once
#include "input/context.h"

namespace toneria {

[[noreturn]] void showHelpOverlay(Context& ctx);
[[noreturn]] void showAboutScreen(Context& ctx);

class TextInventory;
void listHelpOverlayTexts(TextInventory& inventory);
void listAboutScreenTexts(TextInventory& inventory);

}  // namespace toneria
