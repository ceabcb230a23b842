#include "input/interrupt_notice.h"

#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/surface.h"

namespace toneria {

// Drawn with checkpoints already switched off: the program is on its way out and nothing may
// interrupt the notice.
void drawInterruptNotice(Surface& surface, Cp932Texts& texts) {
  surface.fillBox(300, 250, 700, 400, kWhite);
  surface.drawBox(300, 250, 700, 400, kBlack);
  surface.drawBox(302, 252, 698, 398, kBlack);
  surface.drawText(340, 280, 2, 2, kBlack, texts("中断しました"));
  surface.drawText(340, 350, 1, 1, kBlack, texts("任意のキーを押してください"));
}

}  // namespace toneria
