// The fixed part of the main screen: title and function-key hints, the Fc control, the frames of the
// allowable-load boxes, the material grid and the graph frame with its strength axis and hole-length
// scale. Drawn once per restart, after the surface was cleared; the panels that every cycle redraws
// belong to cycle_panels, and deciding which material label to highlight belongs to the caller.
#pragma once
#include <array>
#include <string_view>

#include "calc/catalogue.h"
#include "screen/colours.h"
#include "screen/layout_table.h"

namespace toneria {

// The grid's display-only texts: the three column headers, and the capsule column's label of each
// row. The first two headers are half-width katakana (U+FF61..U+FF9F, one cell each); the third is
// two full-width kanji with one ASCII blank between them.
inline constexpr LayoutItem kBoltHeader = text("ﾎﾞﾙﾄ", 565, 280, kBlue);
inline constexpr LayoutItem kCapsuleHeader = text("ｶﾌﾟｾﾙ", 625, 280, kBlue);
inline constexpr LayoutItem kBarHeader = text("鉄 筋", 715, 280, kBlue);
inline constexpr std::array<std::string_view, kGridRows> kCapsuleLabels{
    "Q- 8", "Q-10", "Q-12", "Q-16", "Q-19", "Q-22", "Q-25", "Q-30", "Q-36"};

class Surface;
class Cp932Texts;
class TextInventory;

// The whole fixed screen in drawing order, with the Fc value and M16 highlighted.
void drawStaticLayout(Surface& surface, Cp932Texts& texts, float Fc);

// The Fc value alone, wiped first: what the FC buttons redraw after a change.
void drawFcValue(Surface& surface, float Fc);

// One material label of the grid at its catalogue position.
void drawMaterialLabel(Surface& surface, const MaterialEntry& entry, int colour);
// All twenty, bolts then bars, in catalogue order.
void drawAllMaterialLabels(Surface& surface, int colour);

// Every text of the fixed screen, the grid's labels and the Fc value included.
void listStaticLayoutTexts(TextInventory& inventory);

}  // namespace toneria
