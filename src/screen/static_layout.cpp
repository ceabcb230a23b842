#include "screen/static_layout.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "calc/number_format.h"
#include "screen/cp932.h"
#include "screen/regions.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {

namespace {

// The grid handler redraws labels without a CP932 table, which works because they are plain ASCII.
constexpr bool allAscii(const std::array<MaterialEntry, 20>& entries) {
  return std::all_of(entries.begin(), entries.end(), [](const MaterialEntry& e) {
    return std::all_of(e.gridLabel.begin(), e.gridLabel.end(), [](char c) { return c > 0; });
  });
}
static_assert(allAscii(kMaterials));

// The bar column's rows from here down hold two bars each, as the catalogue places them.
constexpr int kFirstSharedRow = [] {
  int first = kGridRows;
  for (const MaterialEntry& e : kMaterials)
    if (e.half != GridHalf::Whole && e.row < first) first = e.row;
  return first;
}();

constexpr int kFcSlot = 0;
constexpr int kFcX = 830, kFcY = 95;

constexpr int kCapsuleColour = kPurple;
constexpr int kCapsuleLabelX = 630;

// The capsule column: its header, then a label in each row; it selects nothing.
constexpr auto kCapsuleColumn = [] {
  std::array<LayoutItem, 1 + kCapsuleLabels.size()> rows{};
  rows[0] = kCapsuleHeader;
  for (std::size_t k = 0; k < kCapsuleLabels.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    rows[k + 1] = text(kCapsuleLabels[k], kCapsuleLabelX, gridRowTop(row) + kGridLabelDrop, kCapsuleColour);
  }
  return rows;
}();

// Title and hints, the Fc control, the frames of the allowable-load boxes, and the grid's fills and
// rules; the grid's texts follow from the catalogue.
// clang-format off
constexpr LayoutItem kUpperLayout[] = {
    // fill, box, line (x1, y1, x2, y2, colour); text (utf8, x, y, colour, sx, sy); slot (index, x, y)
    text("トネリアアンカーの引張強度", 200, 30, kNavy, 2, 1),
    text("F1=【 ＨＥＬＰ 】", 10, 55),
    text("F2=【 計算方法 】", 10, 95),

    // The yellow patches sit behind the "-" and "+" of the two buttons.
    fill(810, 98, 829, 110, kYellow),
    fill(870, 98, 889, 110, kYellow),
    text("FC", 770, 95),
    text("[-]", 805, 95),
    text("[+]", 865, 95),
    slot(kFcSlot, kFcX, kFcY),
    text("N/mm2", 910, 95),

    // Long-term and short-term boxes: only the frames; every cycle fills in the loads.
    box(810, 270, 970, 460, kBlue),
    box(812, 272, 968, 458, kBlue),
    text("長期許容荷重", 830, 300, kDarkRed),
    box(810, 470, 970, 660, kBlue),
    box(812, 472, 968, 658, kBlue),
    text("短期許容荷重", 830, 500, kDarkRed),

    // Header row and capsule column stay grey; the clickable bolt and bar columns are yellow.
    fill(552, 272, 798, 659, kLightGrey),
    fill(552, 301, 610, 659, kYellow),
    fill(691, 301, 798, 659, kYellow),
    box(550, 270, 800, 662, kBlue),
    box(552, 272, 798, 660, kBlue),
    line(550, kGridRowTop, 800, kGridRowTop, kBlue, {.count = kGridRows, .dy = kGridRowPitch}),
    line(610, 270, 610, 660, kBlue),
    line(690, 270, 690, 660, kBlue),
    // Between the two bars of the rows that hold two.
    line(kBarLeftSpan.x2, gridRowTop(kFirstSharedRow), kBarLeftSpan.x2, 660, kBlue),
};
// clang-format on

// The graph: plot frame (1 px per mm across, 2 kN per px up, so 0..420 mm by 0..800 kN), strength
// axis, and the hole-length scale whose strip the user clicks.
constexpr LayoutItem kGraphLayout[] = {
    // fill, box, line (x1, y1, x2, y2, colour, repeat); text (utf8, x, y)
    box(kPlotFrame, kPlotFrameColour),
    box(kPlotFrame.grown(2), kBlue),
    box(10, 660, 800, 662, kBlue),
    line(93, 220, 98, 220, kForeground, {.count = 9, .dy = 50}),  // every 100 kN, down to 0
    text("強度", 10, 210),
    text("(KN)", 10, 240),
    // Each label's cell is centred on its tick; 0 kN has a tick and no label.
    text(" 800", 55, 210),
    text(" 700", 55, 260),
    text(" 600", 55, 310),
    text(" 500", 55, 360),
    text(" 400", 55, 410),
    text(" 300", 55, 460),
    text(" 200", 55, 510),
    text(" 100", 55, 560),
    fill(102, 625, 520, 635, kYellow),
    line(100, 623, 100, 632, kForeground, {.count = 43, .dx = 10}),  // every 10 mm
    line(150, 627, 150, 640, kForeground, {.count = 8, .dx = 50}),   // every 50 mm
    text("10", 192, 640),
    text("20", 292, 640),
    text("30", 392, 640),
    text("40", 492, 640),
    text("穿孔長(cm)", 20, 640),
};

void drawColumnLabels(Surface& surface, GridColumn column) {
  for (std::size_t i = 0; i < kMaterials.size(); ++i) {
    if (kMaterials[i].column != column) continue;
    drawMaterialLabel(surface, kMaterials[i], i == kDefaultMaterial ? kHighlightColour : kLabelColour);
  }
}

// Capsule column first, then bolts, then bars, each column after its header.
void drawGridTexts(Surface& surface, Cp932Texts& texts) {
  drawItems(surface, texts, kCapsuleColumn);
  drawItems(surface, texts, std::span(&kBoltHeader, 1));
  drawColumnLabels(surface, GridColumn::Bolt);
  drawItems(surface, texts, std::span(&kBarHeader, 1));
  drawColumnLabels(surface, GridColumn::Bar);
}

}  // namespace

void drawStaticLayout(Surface& surface, Cp932Texts& texts, float Fc) {
  const NumberText fcText = numberText(Fc);
  const std::string_view slots[] = {fcText.view()};
  drawItems(surface, texts, kUpperLayout, slots);
  drawGridTexts(surface, texts);
  drawItems(surface, texts, kGraphLayout);
}

void drawFcValue(Surface& surface, float Fc) {
  surface.fillBox(835, 90, 860, 119, kWhite);
  surface.drawText(kFcX, kFcY, 1, 1, numberText(Fc).view());
}

void drawMaterialLabel(Surface& surface, const MaterialEntry& entry, int colour) {
  const Rect at = gridLabelCells(entry);
  surface.drawText(at.x1, at.y1, 1, 1, colour, entry.gridLabel);
}

void drawAllMaterialLabels(Surface& surface, int colour) {
  for (const MaterialEntry& entry : kMaterials) drawMaterialLabel(surface, entry, colour);
}

void listStaticLayoutTexts(TextInventory& inventory) {
  // The one slot is the Fc value.
  const auto numbers = [&](int, int sx, int sy) { inventory.drawn(kNumberCharacters, sx, sy); };
  listTexts(kUpperLayout, inventory, numbers);
  listTexts(kGraphLayout, inventory, numbers);
  listTexts(kCapsuleColumn, inventory, numbers);
  listTexts(std::span(&kBoltHeader, 1), inventory, numbers);
  listTexts(std::span(&kBarHeader, 1), inventory, numbers);
  for (const MaterialEntry& entry : kMaterials) inventory.drawn(entry.gridLabel, 1, 1);
}

}  // namespace toneria
