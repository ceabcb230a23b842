// The fixed main screen: frames, ticks, the grid's colours and labels, and the Fc value.
#include <gtest/gtest.h>

#include "calc/catalogue.h"
#include "layout/screen_fixture.h"
#include "screen/regions.h"
#include "screen/static_layout.h"

namespace toneria::testing {
namespace {

class StaticLayoutTest : public ScreenTest {
 protected:
  StaticLayoutTest() { drawRestart(); }
};

struct Probe {
  int x, y, colour;
};

TEST_F(StaticLayoutTest, FramesAndFillsHaveTheirColours) {
  constexpr Probe kProbes[] = {
      // plot frame (purple) inside the outer frame (blue), white between and inside
      {100, 220, 6},
      {520, 620, 6},
      {300, 220, 6},
      {100, 400, 6},
      {520, 400, 6},
      {300, 620, 6},
      {98, 400, 3},
      {522, 400, 3},
      {300, 218, 3},
      {300, 622, 3},
      {99, 400, 15},
      {101, 400, 15},
      {300, 221, 15},
      {519, 619, 15},
      // the rule under graph and grid
      {10, 660, 3},
      {400, 660, 3},
      {10, 661, 3},
      {400, 661, 15},
      {800, 662, 3},
      // allowable-load boxes, double frames with white between
      {810, 270, 3},
      {812, 272, 3},
      {811, 271, 15},
      {970, 460, 3},
      {968, 458, 3},
      {810, 470, 3},
      {812, 472, 3},
      {970, 660, 3},
      {968, 658, 3},
      {900, 400, 15},
      // the Fc buttons' yellow patches, outside the glyphs of "-" and "+"
      {811, 99, 13},
      {828, 109, 13},
      {871, 99, 13},
      {888, 109, 13},
      {809, 98, 15},
      {890, 98, 15},
      // the hole-length scale strip
      {105, 625, 13},
      {515, 635, 13},
      {101, 630, 15},
      {105, 636, 15},
  };
  for (const Probe& p : kProbes) {
    EXPECT_EQ(colourAt(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(count(kPlotArea, 15), kPlotArea.width() * kPlotArea.height()) << "the plot area starts empty";
}

TEST_F(StaticLayoutTest, GridColumnsAndRules) {
  constexpr Probe kProbes[] = {
      // yellow bolt and bar bodies, grey header row and capsule column
      {553, 302, 13},
      {609, 659, 13},
      {692, 302, 13},
      {797, 659, 13},
      {760, 330, 13},
      {555, 275, 14},
      {700, 275, 14},
      {612, 302, 14},
      {689, 659, 14},
      {650, 310, 14},
      // double frame, row rules, column rules, and the split of the last two bar rows only
      {550, 270, 3},
      {552, 272, 3},
      {551, 400, 15},
      {800, 662, 3},
      {798, 660, 3},
      {560, 300, 3},
      {560, 340, 3},
      {560, 620, 3},
      {700, 580, 3},
      {560, 299, 14},
      {560, 660, 3},
      {610, 285, 3},
      {690, 285, 3},
      {610, 650, 3},
      {745, 600, 3},
      {745, 650, 3},
      {745, 545, 13},
  };
  for (const Probe& p : kProbes) {
    EXPECT_EQ(colourAt(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

TEST_F(StaticLayoutTest, TicksOfBothAxes) {
  // Below the outer frame and above the strip only the 10 mm ticks are black.
  for (int x = 90; x <= 530; ++x) {
    const bool tick = x >= 100 && x <= 520 && x % 10 == 0;
    EXPECT_EQ(colourAt(x, 624), tick ? 0 : 15) << "x = " << x;
  }
  EXPECT_EQ(count({90, 624, 530, 624}, 0), 43);
  EXPECT_EQ(count({100, 632, 100, 632}, 0), 1) << "the short ticks reach y = 632";

  // Below the strip only the 50 mm ticks reach, from 150 to 500.
  for (int x = 90; x <= 530; ++x) {
    const bool tick = x >= 150 && x <= 500 && x % 50 == 0;
    EXPECT_EQ(colourAt(x, 637), tick ? 0 : 15) << "x = " << x;
  }
  EXPECT_EQ(count({90, 637, 530, 637}, 0), 8);
  EXPECT_EQ(colourAt(150, 640), 0);
  EXPECT_EQ(colourAt(155, 633), 13) << "the strip runs on between the ticks";

  // Left of the outer frame: a strength tick every 50 px from the top of the plot to the baseline.
  for (int y = 200; y <= 640; ++y) {
    const bool tick = y >= 220 && y <= 620 && (y - 220) % 50 == 0;
    EXPECT_EQ(colourAt(95, y), tick ? 0 : 15) << "y = " << y;
  }
  EXPECT_EQ(count({95, 200, 97, 640}, 0), 9 * 3);
}

TEST_F(StaticLayoutTest, TextsHaveInkInTheirCells) {
  struct Cell {
    const char* what;
    Rect cell;
    int colour;
  };
  const Cell kCells[] = {
      {"title", {200, 30, 719, 49}, 2},
      {"F1 hint", {10, 55, 179, 74}, 0},
      {"F2 hint", {10, 95, 179, 114}, 0},
      {"FC", {770, 95, 789, 114}, 0},
      {"Fc value digits", {840, 95, 859, 114}, 0},
      {"N/mm2", {910, 95, 959, 114}, 0},
      {"long-term caption", {830, 300, 949, 319}, 4},
      {"short-term caption", {830, 500, 949, 519}, 4},
      {"capsule header", {625, 280, 674, 299}, 3},
      {"bolt header", {565, 280, 604, 299}, 3},
      {"bar header", {715, 280, 764, 299}, 3},
      {"strength axis name", {10, 210, 49, 229}, 0},
      {"(KN)", {10, 240, 49, 259}, 0},
      {"800", {65, 210, 94, 229}, 0},
      {"100", {65, 560, 94, 579}, 0},
      {"10 cm", {192, 641, 211, 659}, 0},
      {"40 cm", {492, 641, 511, 659}, 0},
      {"hole-length caption", {20, 640, 119, 659}, 0},
  };
  for (const Cell& c : kCells) EXPECT_GT(count(c.cell, c.colour), 10) << c.what;

  EXPECT_EQ(ink({835, 90, 839, 119}), 0) << "the Fc value starts with a blank";
  EXPECT_EQ(ink({55, 210, 64, 579}), 0) << "the strength labels start with a blank";
  for (int row = 1; row <= kGridRows; ++row) {
    const int y = 316 + 40 * (row - 1);
    EXPECT_GT(count({630, y, 669, y + 19}, 6), 10) << kCapsuleLabels[static_cast<std::size_t>(row - 1)];
  }
}

// M16 red after the restart, every other label navy, each wholly in one colour.
class MaterialLabelTest : public StaticLayoutTest {
 protected:
  void expectHighlighted(std::size_t highlighted) const {
    for (std::size_t i = 0; i < kMaterials.size(); ++i) {
      const MaterialEntry& m = kMaterials[i];
      const Rect cell = gridLabelCells(m);
      const int shown = i == highlighted ? kHighlightColour : kLabelColour;
      const int other = i == highlighted ? kLabelColour : kHighlightColour;
      EXPECT_GT(count(cell, shown), 10) << m.gridLabel;
      EXPECT_EQ(count(cell, other), 0) << m.gridLabel;
    }
  }
};

TEST_F(MaterialLabelTest, OnlyM16IsHighlightedAfterTheRestart) {
  expectHighlighted(kDefaultMaterial);
}

TEST_F(MaterialLabelTest, RelabellingMovesTheHighlight) {
  const Pixels before = snapshot();
  drawAllMaterialLabels(surface, kLabelColour);
  EXPECT_EQ(count({550, 300, 800, 660}, kHighlightColour), 0);
  drawMaterialLabel(surface, kMaterials[4], kHighlightColour);
  expectHighlighted(4);

  // Back to M16: the grid is exactly as the restart drew it.
  drawAllMaterialLabels(surface, kLabelColour);
  drawMaterialLabel(surface, kMaterials[kDefaultMaterial], kHighlightColour);
  EXPECT_TRUE(sameAs(before));
}

TEST_F(StaticLayoutTest, FcValueRedrawMatchesAFreshLayout) {
  for (const float Fc : {30.0f, 15.0f, 35.0f}) {
    drawFcValue(surface, Fc);
    const Pixels redrawn = snapshot();
    state.Fc = Fc;
    drawRestart();
    EXPECT_TRUE(sameAs(redrawn)) << "Fc " << Fc;
  }
}

TEST(StaticLayoutTexts, CapsuleLabels) {
  constexpr std::string_view kTexts[] = {"Q- 8", "Q-10", "Q-12", "Q-16", "Q-19",
                                         "Q-22", "Q-25", "Q-30", "Q-36"};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(kCapsuleLabels[static_cast<std::size_t>(k)], kTexts[k]);
  }
}

TEST(StaticLayoutTexts, HeadersAreTheExactCharacters) {
  // Spelled as escapes here so that the test does not depend on how the header's source was saved.
  EXPECT_EQ(kBoltHeader.utf8, "\xEF\xBE\x8E\xEF\xBE\x9E\xEF\xBE\x99\xEF\xBE\x84");  // U+FF8E FF9E FF99 FF84
  EXPECT_EQ(kCapsuleHeader.utf8,
            "\xEF\xBD\xB6\xEF\xBE\x8C\xEF\xBE\x9F\xEF\xBD\xBE\xEF\xBE\x99");  // U+FF76 FF8C FF9F FF7E FF99
  EXPECT_EQ(kBarHeader.utf8, "\xE9\x89\x84 \xE7\xAD\x8B");                    // U+9244, blank, U+7B4B
  EXPECT_EQ(kBoltHeader.x1, 565);
  EXPECT_EQ(kCapsuleHeader.x1, 625);
  EXPECT_EQ(kBarHeader.x1, 715);
  EXPECT_EQ(kBoltHeader.y1, 280);
  EXPECT_EQ(kCapsuleHeader.y1, 280);
  EXPECT_EQ(kBarHeader.y1, 280);
}

}  // namespace
}  // namespace toneria::testing
