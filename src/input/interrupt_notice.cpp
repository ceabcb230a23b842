#include "input/interrupt_notice.h"

#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

constexpr std::string_view kTitle = "中断しました";
constexpr std::string_view kPrompt = "任意のキーを押してください";

}  // namespace

// Drawn with checkpoints already switched off: the program is on its way out and nothing may
// interrupt the notice.
void drawInterruptNotice(Surface& surface, Cp932Texts& texts) {
  surface.fillBox(300, 250, 700, 400, kWhite);
  surface.drawBox(300, 250, 700, 400, kBlack);
  surface.drawBox(302, 252, 698, 398, kBlack);
  surface.drawText(340, 280, 2, 2, kBlack, texts(kTitle));
  surface.drawText(340, 350, 1, 1, kBlack, texts(kPrompt));
}

void listInterruptNoticeTexts(TextInventory& inventory) {
  inventory.drawn(kTitle, 2, 2);
  inventory.drawn(kPrompt, 1, 1);
}

}  // namespace toneria
