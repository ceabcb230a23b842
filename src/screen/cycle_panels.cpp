#include "screen/cycle_panels.h"

#include "calc/catalogue.h"
#include "calc/number_format.h"
#include "calc/short_text.h"
#include "calc/strength.h"
#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/layout_table.h"
#include "screen/regions.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

constexpr float kX0 = kGraph.x1, kY0 = kGraph.y1, kX1 = kGraph.x2, kY1 = kGraph.y2;

constexpr int kCursorColour = kGrey;
constexpr int kBarColour = kLightGrey;
constexpr int kConeColour = kNavy;
constexpr int kBondColour = kRed;
constexpr int kBondValueColour = kRed;   // red like the bond line and the red legend lines
constexpr int kConeValueColour = kBlue;  // blue like the blue legend lines

constexpr int kValueScale = 3;  // the two strengths of the result panel

// The bar lies along the top of the plot area, its slanted end at the left.
constexpr float kBarX = kX0 + 2, kBarY = kY0 + 110;

constexpr std::string_view kCursorUnit = "cm";

// Between the plot frame's top and bottom rows, so that erasing a cursor leaves the frame alone.
void drawCursor(Surface& surface, float x, int colour) {
  surface.drawLine(x, kY0 + 102, x, kY1 - 1, colour, LineStyle::Dotted);
}

enum PanelSlot { kNameSlot, kDiameterSlot, kLengthSlot, kNoteSlot };

// The header's three words stand above the name, the diameter and (10 px further left) the length;
// the blanks after "(材料)" and in the middle of the second gap are ideographic spaces.
constexpr LayoutItem kMaterialPanel[] = {
    // fill, box (x1, y1, x2, y2, colour); text (utf8, x, y, colour, sx, sy); slot (index, x, y, sx, sy)
    box(550, 125, 970, 265, kRed),
    box(552, 127, 968, 263, kRed),
    // Wiped before its frames rather than inside them: a bond line beyond 800 kN runs up through
    // the panel's corner and would leave a pixel between the two frames.
    fill(101, 126, 519, 189, kWhite),
    box(100, 125, 520, 190, kRed),
    box(102, 127, 518, 188, kRed),
    text(" (材料)\u3000    (穿孔径)  \u3000  (穿孔長)", 120, 130),
    slot(kNameSlot, 130, 150, 2, 2),
    slot(kDiameterSlot, 250, 150, 2, 2),
    text("φ", 335, 138),
    text("×", 345, 153, kForeground, 2, 2),
    slot(kLengthSlot, 400, 150, 2, 2),
    text("mm", 465, 165),
    // The note's "(" lies left of its wipe; it never changes, so drawing it again is harmless.
    fill(380, 90, 550, 122, kWhite),
    slot(kNoteSlot, 370, 100),
    text("樹脂の付着強度---", 570, 150),
    text("コンクリート", 570, 200),
    text("円錐破壊強度---", 590, 225),
    text("KN", 935, 165),
    text("KN", 935, 240),
};

constexpr std::string_view kNoteOpen = "(有効長=";
constexpr std::string_view kNoteClose = "mm)";
constexpr std::string_view kBondLoadLabel = "付着強度=";
constexpr std::string_view kConeLoadLabel = "円錐破壊=";

enum LoadSlot { kLongBondSlot, kLongConeSlot, kShortBondSlot, kShortConeSlot };

// The wipes start inside the labels' last characters and cover the legend lines; both are drawn
// again right after.
// clang-format off
constexpr LayoutItem kAllowableLoads[] = {
    // fill, line (x1,  y1,  x2,  y2, colour); text (utf8, x, y); slot (index, x, y)
    fill(890, 340, 960, 450, kWhite),
    fill(890, 540, 960, 640, kWhite),
    slot(kLongBondSlot,  815, 360),
    text("(ｺﾝｸﾘｰﾄ)",     815, 430),
    slot(kLongConeSlot,  815, 410),
    line(900, 380, 960, 380, kRed),
    line(900, 430, 960, 430, kBlue),
    slot(kShortBondSlot, 815, 560),
    text("(ｺﾝｸﾘｰﾄ)",     815, 630),
    slot(kShortConeSlot, 815, 610),
    line(900, 580, 960, 580, kRed),
    line(900, 630, 960, 630, kBlue),
};
// clang-format on

constexpr std::string_view kLoadUnit = " KN";

// "付着強度=" + " 30" + " KN", in CP932.
using LoadText = ShortText<24>;
LoadText loadText(Cp932Texts& texts, std::string_view label, std::string_view value) {
  LoadText out(texts(label));
  out.append(value).append(kLoadUnit);
  return out;
}

}  // namespace

void clearPlotArea(Surface& surface) {
  surface.fillBox(kPlotArea, kWhite);
  // A bond line beyond 800 kN leaves the plot on its way up and crosses the outer frame; the old
  // line must not outlive the clear. The plot frame itself is redrawn with the cursor.
  surface.fillBox(kX0 - 1, kY0 + 97, kX1 + 1, kY0 + 99, kWhite);
  surface.drawLine(kX0 - 2, kY0 + 98, kX1 + 2, kY0 + 98, kBlue);
}

void clearCursorStrip(Surface& surface) {
  surface.fillBox(100, 183, 540, 216, kWhite);
}

void eraseOldCursor(Surface& surface, float erasedOffset) {
  drawCursor(surface, kX0 + erasedOffset, kWhite);
}

void drawLengthCursor(Surface& surface, float L, float d, float cursorOffset, float erasedOffset) {
  const float x = kX0 + cursorOffset;
  drawCursor(surface, x, kCursorColour);

  ShortText<8> label(rightAligned<3>(numberText(L / 10.0f).view()).view());
  label.append(kCursorUnit);
  surface.drawText(x - 30, kY0 + 75, 1, 1, label.view());

  // The old bar ended left of the cursor that the last length change erased.
  surface.fillBox(kBarX, kBarY, kX0 + erasedOffset + 1, kBarY + d, kWhite);
  surface.drawLine(kBarX, kBarY, kBarX + d, kBarY + d, kBarColour);
  surface.drawLine(kBarX, kBarY, x - 1, kBarY, kBarColour);
  surface.drawLine(kBarX + d, kBarY + d, x - 1, kBarY + d, kBarColour);
  surface.drawLine(x - 1, kBarY, x - 1, kBarY + d, kBarColour);
  surface.floodFill(kX0 + 6, kY0 + 112, kBarColour, kBarColour);

  // The wipe may have reached the frame and the cursor's dots.
  surface.drawBox(kPlotFrame, kPlotFrameColour);
  drawCursor(surface, x, kCursorColour);
}

void drawMaterialPanel(Surface& surface, Cp932Texts& texts, std::string_view materialName, float D, float L,
                       float d) {
  const ShortText<4> diameter = rightAligned<4>(numberText(D).view());
  const ShortText<3> length = rightAligned<3>(numberText(L).view());
  const float effectiveLength = L - d;
  ShortText<24> note(texts(kNoteOpen));
  note.append(numberText(effectiveLength).view()).append(kNoteClose);
  const std::string_view slots[] = {materialName, diameter.view(), length.view(), note.view()};
  drawItems(surface, texts, kMaterialPanel, slots);
}

void drawBondValue(Surface& surface, std::string_view bondText) {
  surface.fillBox(750, 129, 930, 262, kWhite);
  surface.drawText(750, kY0 + 10, kValueScale, kValueScale, kBondValueColour, bondText);
}

void drawConeValue(Surface& surface, std::string_view coneText) {
  surface.drawText(750, kY0 + 85, kValueScale, kValueScale, kConeValueColour, coneText);
}

void plotConePoint(Surface& surface, float x, float y) {
  surface.plotPoint(x, y, kConeColour);
}

void drawBondLine(Surface& surface, float endY) {
  surface.drawLine(kX0, kY1, kX1, endY, kBondColour);
}

void drawAllowableLoads(Surface& surface, Cp932Texts& texts, const SweepResults& results) {
  const LoadText loads[] = {
      loadText(texts, kBondLoadLabel, results.longBondText.view()),
      loadText(texts, kConeLoadLabel, results.longConeText.view()),
      loadText(texts, kBondLoadLabel, results.shortBondText.view()),
      loadText(texts, kConeLoadLabel, results.shortConeText.view()),
  };
  const std::string_view slots[] = {loads[0].view(), loads[1].view(), loads[2].view(), loads[3].view()};
  drawItems(surface, texts, kAllowableLoads, slots);
}

void listCyclePanelTexts(TextInventory& inventory) {
  const auto numbers = [&](int sx, int sy) { inventory.drawn(kNumberCharacters, sx, sy); };
  listTexts(kMaterialPanel, inventory, [&](int slot, int sx, int sy) {
    if (slot == kNameSlot) {
      for (const MaterialEntry& entry : kMaterials) inventory.drawn(entry.materialName, sx, sy);
    } else {
      numbers(sx, sy);
    }
    if (slot == kNoteSlot) {
      inventory.drawn(kNoteOpen, sx, sy);
      inventory.drawn(kNoteClose, sx, sy);
    }
  });
  listTexts(kAllowableLoads, inventory, [&](int, int sx, int sy) {
    for (std::string_view label : {kBondLoadLabel, kConeLoadLabel, kLoadUnit}) inventory.drawn(label, sx, sy);
    numbers(sx, sy);
  });
  numbers(1, 1);  // the cursor label
  inventory.drawn(kCursorUnit, 1, 1);
  numbers(kValueScale, kValueScale);
}

}  // namespace toneria
