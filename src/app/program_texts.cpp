#include "app/program_texts.h"

#include "app/program.h"
#include "input/formula_screen.h"
#include "input/help_overlay.h"
#include "input/interrupt_notice.h"
#include "screen/cycle_panels.h"
#include "screen/static_layout.h"
#include "screen/text_inventory.h"

namespace toneria {

void listProgramTexts(TextInventory& inventory) {
  listStaticLayoutTexts(inventory);
  listCyclePanelTexts(inventory);
  listHelpOverlayTexts(inventory);
  listAboutScreenTexts(inventory);
  listFormulaScreenTexts(inventory);
  listInterruptNoticeTexts(inventory);
  inventory.convertedOnly(kCaptionUtf8);
}

}  // namespace toneria
