/*
 * Gathers the texts of the screens and the caption through one visitor interface. Start-up
 * conversion walks that same list with a visitor that hands each text to the shared Cp932Texts, so
 * a text missing from the list is not converted ahead of its first use.
 */
#include "app/program_texts.h"

#include "app/program.h"
#include "input/formula_screen.h"
#include "input/help_overlay.h"
#include "input/interrupt_notice.h"
#include "screen/cp932.h"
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

void convertProgramTexts(Cp932Texts& texts) {
  class Converter : public TextInventory {
   public:
    explicit Converter(Cp932Texts& texts) : texts_(texts) {}
    // Drawn and converted-only texts are treated alike here; the two numbers play no part.
    void drawn(std::string_view utf8, int, int) override { texts_(utf8); }
    void convertedOnly(std::string_view utf8) override { texts_(utf8); }

   private:
    Cp932Texts& texts_;
  } converter(texts);
  listProgramTexts(converter);
}

}  // namespace toneria
