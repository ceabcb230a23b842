#include "input/interrupt_notice.h"

#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/layout_table.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

// A framed white box over whatever was on the screen.
constexpr LayoutItem kNotice[] = {
    // fill, box (x1, y1, x2, y2, colour); text (utf8, x, y, colour, sx, sy)
    fill(300, 250, 700, 400, kWhite),
    box(300, 250, 700, 400, kBlack),
    box(302, 252, 698, 398, kBlack),
    text("中断しました", 340, 280, kBlack, 2, 2),
    text("任意のキーを押してください", 340, 350, kBlack),
};

void noSlots(int, int, int) {}

}  // namespace

// Drawn with checkpoints already switched off: the program is on its way out and nothing may
// interrupt the notice.
void drawInterruptNotice(Surface& surface, Cp932Texts& texts) {
  drawItems(surface, texts, kNotice);
}

void listInterruptNoticeTexts(TextInventory& inventory) {
  listTexts(kNotice, inventory, noSlots);
}

}  // namespace toneria
