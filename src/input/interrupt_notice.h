// The notice shown when the user interrupts the program with Ctrl+C, before it ends.
#pragma once

namespace toneria {

class Surface;
class Cp932Texts;
class TextInventory;

void drawInterruptNotice(Surface& surface, Cp932Texts& texts);
void listInterruptNoticeTexts(TextInventory& inventory);

}  // namespace toneria
