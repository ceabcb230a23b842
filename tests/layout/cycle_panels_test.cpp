// What the cycle steps draw: the clears, the length cursor and anchor bar, the material panel, the
// strength values and the allowable loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "calc/catalogue.h"
#include "layout/screen_fixture.h"
#include "screen/cycle_panels.h"

namespace toneria::testing {
namespace {

// The constructor draws the static layout, so each test starts from it, calls single drawing steps
// and reads the pixels back as palette numbers. 15 is the white background, 1 the cursor, 14 the
// bar, 5 red and 3 blue; 9 is a filler painted beforehand, so pixels a step left alone can be told
// from those it wrote.
class CyclePanelsTest : public ScreenTest {
 protected:
  CyclePanelsTest() { drawRestart(); }

  // Does the clearing and cursor part of runCycle for a full redraw, without panels or curves, so
  // that nothing else can cover the cursor, its label or the bar.
  void drawCursorSteps() {
    clearPlotArea(surface);
    clearCursorStrip(surface);
    // At L 420 the cursor would fall on x = 100 + 420 = 520, the frame's right column; 419 keeps
    // it one pixel inside. runCycle applies the same rule.
    state.cursorOffset = state.L == 420 ? 419 : state.L;
    drawLengthCursor(surface, state.L, state.d, state.cursorOffset, state.erasedOffset);
  }
};

// Both rectangles are filled with 9 first. Afterwards the cleared part must be all white and the
// remaining ring still all 9, so a clear that is one pixel too large or too small fails. The plot
// area's ring starts at row 220, so rows above the frame are not looked at here.
TEST_F(CyclePanelsTest, ClearsTouchOnlyTheirRectangles) {
  struct Case {
    const char* what;
    void (*clear)(Surface&);
    Rect cleared;
    Rect around;
  };
  const Case kCases[] = {
      {"plot area", clearPlotArea, kPlotArea, {98, 220, 522, 622}},
      {"cursor strip", clearCursorStrip, {100, 183, 540, 216}, {97, 180, 543, 219}},
  };
  for (const Case& c : kCases) {
    const Rect around = c.around;
    surface.fillBox(around.x1, around.y1, around.x2, around.y2, 9);
    c.clear(surface);
    // Rect edges are inclusive, hence the + 1: the cursor strip is 441 x 34 = 14994 pixels.
    const int area = (c.cleared.x2 - c.cleared.x1 + 1) * (c.cleared.y2 - c.cleared.y1 + 1);
    EXPECT_EQ(count(c.cleared, 15), area) << c.what;
    EXPECT_EQ(count(around, 9), (around.x2 - around.x1 + 1) * (around.y2 - around.y1 + 1) - area) << c.what;
  }
}

TEST_F(CyclePanelsTest, ClearingThePlotAreaKeepsTheStaticLayout) {
  const Pixels layout = snapshot();
  surface.fillBox(kPlotArea, 9);
  surface.drawLine(460, 222, 465, 217, 5);  // a bond line beyond 800 kN crossing both frames
  clearPlotArea(surface);
  // Only the frame's top row is left out of the comparison, so what the line left above it, up to
  // y = 217, has to be gone as well.
  EXPECT_TRUE(sameAs(layout, {{100, 220, 520, 220}})) << "the cursor step redraws the plot frame";
}

TEST_F(CyclePanelsTest, CursorIsDottedAtItsOffsetOnly) {
  runCycle();
  // The cursor may use 398 rows, 222 to 619. Fewer dots than that proves there are gaps, and more
  // than 150 proves the line is not nearly empty.
  int dots = 0;
  for (int y = 221; y <= 619; ++y) {
    for (int x = 101; x <= 519; ++x) {
      if (colourAt(x, y) != 1) continue;
      EXPECT_EQ(x, 230) << "y = " << y;
      EXPECT_GE(y, 222);
      ++dots;
    }
  }
  EXPECT_GT(dots, 150) << "a dotted line, not a sparse one";
  EXPECT_LT(dots, 398) << "a dotted line, not a solid one";
  EXPECT_EQ(colourAt(230, 220), 6) << "the plot frame stays over the cursor's end";
  EXPECT_EQ(colourAt(230, 620), 6);
}

TEST_F(CyclePanelsTest, CursorLabelStandsThirtyPixelsLeftOfTheCursor) {
  struct Case {
    float L;
    int labelX;
    std::string_view cells;  // what each 10-px cell shows, '_' for a blank
  };
  // The label is five 10-px cells, the number right-aligned in three of them. L 420 has its cursor
  // at 519, so the label starts at 489; L 10 has it at 110, so the label starts at 80 and its two
  // blanks fall left of the strip and are skipped.
  constexpr Case kCases[] = {{130, 200, "_13cm"}, {420, 489, "_42cm"}, {10, 80, "__1cm"}, {50, 120, "__5cm"}};
  for (const Case& c : kCases) {
    drawRestart();
    state.L = c.L;
    drawCursorSteps();
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const int x = c.labelX + 10 * static_cast<int>(i);
      if (x < 100) continue;  // left of the strip, where the strength labels stand
      const Rect cell{x, 191, x + 9, 216};
      if (c.cells[i] == '_') {
        EXPECT_EQ(ink(cell), 0) << "L " << c.L << " cell " << i;
      } else {
        EXPECT_GT(count(cell, 0), 5) << "L " << c.L << " cell " << i;
      }
    }
    const int end = c.labelX + 10 * static_cast<int>(c.cells.size());
    const int from = std::max(100, c.labelX);
    // Both rectangles start at the same column, so the difference is the ink from the label's end
    // to x = 540. For L 420 that is just columns 539 and 540.
    EXPECT_EQ(ink({from, 191, 540, 216}) - ink({from, 191, end - 1, 216}), 0)
        << "L " << c.L << ": ink outside the label";
  }
}

// Light grey exactly on the bar: from x = 102 to one pixel left of the cursor, d + 1 rows from
// y = 230, the left end cut along the 45-degree line from (102, 230); white elsewhere nearby.
TEST_F(CyclePanelsTest, AnchorBarFillsItsOutlineExactly) {
  struct Case {
    float L, d;
  };
  // The short lengths test the slant against the right end. With L 10 and d 8 the bar spans x =
  // 102 to 109, and in row 238 the slant would start at 110, so only the square end's pixel at 109
  // is left.
  constexpr Case kCases[] = {{130, 16}, {10, 8}, {420, 16}, {400, 36}, {20, 6}, {30, 16}};
  for (const Case& c : kCases) {
    drawRestart();
    state.L = c.L;
    state.d = c.d;
    drawCursorSteps();
    const int cursorX = 100 + static_cast<int>(state.cursorOffset);
    const int d = static_cast<int>(c.d);
    int wrong = 0;
    for (int y = 221; y <= 300; ++y) {
      for (int x = 101; x <= std::min(cursorX + 2, 519); ++x) {
        const int colour = colourAt(x, y);
        // The square right end is drawn full height, also where the slant has not reached it.
        const bool inBar =
            y >= 230 && y <= 230 + d && x <= cursorX - 1 && (x >= 102 + (y - 230) || x == cursorX - 1);
        // The cursor's own column may be dot or gap, as its pattern is tested elsewhere; every
        // other pixel must have exactly one colour.
        const bool right = x == cursorX ? colour == 1 || colour == 15 : colour == (inBar ? 14 : 15);
        // Only the first wrong pixel of a case is reported in detail; the others are just counted,
        // which keeps a shifted bar from flooding the log.
        if (!right && wrong++ == 0) {
          ADD_FAILURE() << "L " << c.L << " d " << c.d << ": first wrong colour " << colour << " at (" << x
                        << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "L " << c.L << " d " << c.d;
  }
}

// Repeats by hand what runCycle does when lengthChanged is set, going from L 130 to 120. The plot
// is not cleared, so the curves must survive everywhere but under the old and new cursor, the bar
// and the frame.
TEST_F(CyclePanelsTest, LengthOnlyChangeMovesCursorAndBarAndKeepsTheCurves) {
  runCycle();
  const Pixels before = snapshot();

  clearCursorStrip(surface);
  eraseOldCursor(surface, 130);
  drawLengthCursor(surface, 120, 16, 120, 130);

  EXPECT_EQ(count({230, 221, 230, 619}, 1), 0) << "the old cursor is gone";
  EXPECT_GT(count({220, 222, 220, 619}, 1), 150) << "the new cursor";
  EXPECT_EQ(count({102, 230, 219, 230}, 14), 118) << "the bar's top edge ends at 219";
  // The old bar reached x = 229 and the old cursor stood at 230. Columns 221 to 231 in the bar's d
  // + 1 = 17 rows must now be white.
  EXPECT_EQ(count({221, 230, 231, 246}, 15), 11 * 17) << "the old bar's end is wiped";
  // The frame's bottom row and right column carry curve pixels that the frame redraw covers again;
  // the next sweep draws them back.
  EXPECT_TRUE(sameAs(before, {{100, 183, 540, 216},
                              {101, 230, 231, 246},
                              {220, 221, 220, 619},
                              {230, 221, 230, 619},
                              {100, 620, 520, 620},
                              {520, 220, 520, 620}}));
}

// Curves plotted across the cursor keep their pixels between its dots when it is erased.
TEST_F(CyclePanelsTest, ErasingTheCursorRemovesExactlyItsDots) {
  for (const float offset : {130.0f, 20.0f, 419.0f}) {
    const int x = 100 + static_cast<int>(offset);
    // The filled column stands in for a curve: the pixels between the dots stay 9, so an eraser
    // that wiped the whole column would change that count.
    surface.fillBox(x, 221, x, 619, 9);
    state.L = offset;
    drawLengthCursor(surface, state.L, state.d, offset, 0);
    // Counts from row 222, while the checks below start at 221: a dot drawn and erased in row 221
    // would show up as one white pixel too many.
    const int dots = count({x, 222, x, 619}, 1);
    const int between = count({x, 221, x, 619}, 9);
    eraseOldCursor(surface, offset);
    EXPECT_EQ(count({x, 221, x, 619}, 15), dots) << "x = " << x;
    EXPECT_EQ(count({x, 221, x, 619}, 9), between) << "x = " << x;
  }
}

class MaterialPanelTest : public CyclePanelsTest {
 protected:
  // Name and d come from the catalogue entry, while D and L are free, so a case can pair a
  // material with any hole.
  void drawPanel(const MaterialEntry& m, float D, float L) {
    drawMaterialPanel(surface, texts, m.materialName, D, L, m.d);
  }
};

TEST_F(MaterialPanelTest, DefaultPanelHasInkInItsCells) {
  drawPanel(kMaterials[kDefaultMaterial], 19, 130);
  struct Cell {
    const char* what;
    Rect cell;
  };
  // Cells follow from right-aligned fields: the hole diameter has four 20-px cells from x = 250,
  // so "19" starts at 290. The effective length 114 equals L less d, 130 - 16.
  constexpr Cell kInked[] = {
      {"(材料)", {130, 130, 189, 149}},
      {"(穿孔径)", {250, 130, 329, 149}},
      {"(穿孔長)", {390, 130, 469, 149}},
      {"M16", {130, 150, 189, 189}},
      {"19", {290, 150, 329, 189}},
      {"φ", {335, 138, 354, 157}},
      {"×", {345, 153, 384, 187}},
      {"130", {400, 150, 459, 189}},
      {"mm", {465, 165, 484, 184}},
      {"(有効長=", {370, 100, 449, 119}},
      {"114mm)", {460, 100, 519, 119}},
      {"樹脂の付着強度---", {570, 150, 739, 169}},
      {"コンクリート", {570, 200, 689, 219}},
      {"円錐破壊強度---", {590, 225, 739, 244}},
      {"KN", {935, 165, 954, 184}},
      {"KN", {935, 240, 954, 259}},
  };
  for (const Cell& c : kInked) EXPECT_GT(count(c.cell, 0), 10) << c.what;
  constexpr Cell kBlank[] = {
      {"before the header", {103, 128, 129, 149}},
      {"ideographic space and blanks", {190, 128, 249, 149}},
      {"blanks before 19", {250, 150, 289, 187}},
      {"blank before 114", {450, 100, 459, 119}},
  };
  for (const Cell& c : kBlank) EXPECT_EQ(ink(c.cell), 0) << c.what;
  for (const Rect frame : {Rect{550, 125, 970, 125}, Rect{552, 263, 968, 263}, Rect{100, 190, 520, 190},
                           Rect{102, 127, 102, 188}}) {
    EXPECT_EQ(countNot(frame, 5), 0) << "red frame at (" << frame.x1 << ", " << frame.y1 << ")";
  }
}

// "14.5" has four characters, so the two cells that stay blank before "19" must hold ink here.
TEST_F(MaterialPanelTest, FractionalDiameterTakesAllFourCells) {
  drawPanel(kMaterials[2], 14.5f, 100);  // M12
  for (int x = 250; x < 330; x += 20) EXPECT_GT(count({x, 150, x + 19, 189}, 0), 5) << "cell at " << x;
}

TEST_F(MaterialPanelTest, RedrawLeavesNothingOfThePreviousMaterial) {
  struct Case {
    std::size_t from;
    float fromD, fromL;
    std::size_t to;
    float toD, toL;
  };
  // Each pair changes how many characters a field needs, such as 14.5 to 55 or 400 to 20, because
  // leftovers appear where a shorter text follows a longer one.
  constexpr Case kCases[] = {
      {3, 19, 130, 0, 9, 10},       // M16 to M8 at its shortest length
      {2, 14.5f, 100, 8, 55, 420},  // M12 to M36 at the longest length
      {8, 46, 400, 2, 55.5f, 420},  // M36 to M12 with the widest hole
      {19, 50, 400, 9, 9, 20},      // D38 to D6
  };
  // The target panel drawn on a fresh layout is the reference; drawn over another material's panel
  // it must give the same picture, pixel for pixel.
  for (const Case& c : kCases) {
    drawRestart();
    drawPanel(kMaterials[c.to], c.toD, c.toL);
    const Pixels fresh = snapshot();
    drawRestart();
    drawPanel(kMaterials[c.from], c.fromD, c.fromL);
    drawPanel(kMaterials[c.to], c.toD, c.toL);
    EXPECT_TRUE(sameAs(fresh)) << kMaterials[c.from].materialName << " to " << kMaterials[c.to].materialName;
  }
}

TEST_F(CyclePanelsTest, StrengthValuesReplaceEachOtherInsideTheResultPanel) {
  drawMaterialPanel(surface, texts, "M16", 19, 130, 16);
  // Values are six characters in 30-px cells from x = 750, padded with a blank, so the first cell,
  // 750 to 779, is empty below 100.
  drawBondValue(surface, " 74.24");
  drawConeValue(surface, " 51.97");
  const Pixels first = snapshot();
  EXPECT_GT(count({780, 130, 929, 189}, 5), 200) << "red bond value";
  EXPECT_GT(count({780, 205, 929, 262}, 3), 200) << "blue cone value";
  EXPECT_EQ(ink({750, 129, 779, 262}), 0) << "a leading blank";
  EXPECT_EQ(countNot({552, 263, 968, 263}, 5), 0) << "the cone value stays above the frame";

  // Three whole digits put ink into the first cell; drawing the padded values again must wipe it,
  // or the comparison with the first snapshot fails.
  drawBondValue(surface, "923.47");
  drawConeValue(surface, "787.47");
  EXPECT_GT(count({750, 130, 779, 189}, 5), 50) << "three whole digits";
  drawBondValue(surface, " 74.24");
  drawConeValue(surface, " 51.97");
  EXPECT_TRUE(sameAs(first));
}

TEST_F(CyclePanelsTest, AllowableLoadsReplaceEachOtherAndKeepTheirLegend) {
  const auto loads = [](std::string_view longBond, std::string_view longCone, std::string_view shortBond,
                        std::string_view shortCone) {
    SweepResults r;
    r.longBondText = longBond;
    r.longConeText = longCone;
    r.shortBondText = shortBond;
    r.shortConeText = shortCone;
    return r;
  };
  // The padded texts leave the first of three 10-px cells blank and the large ones fill it, so
  // going back to small shows whether the old digit is wiped.
  const SweepResults small = loads(" 30", " 21", " 45", " 31");
  const SweepResults large = loads("369", "315", "554", "472");

  drawAllowableLoads(surface, texts, small);
  const Pixels first = snapshot();
  struct Cell {
    const char* what;
    Rect cell;
  };
  constexpr Cell kInked[] = {
      {"long bond", {815, 360, 964, 379}},     {"long cone", {815, 410, 964, 429}},
      {"long (ｺﾝｸﾘｰﾄ)", {815, 431, 894, 449}}, {"short bond", {815, 560, 964, 579}},
      {"short cone", {815, 610, 964, 629}},    {"short (ｺﾝｸﾘｰﾄ)", {815, 631, 894, 649}},
  };
  for (const Cell& c : kInked) EXPECT_GT(count(c.cell, 0), 20) << c.what;
  EXPECT_EQ(ink({905, 360, 914, 379}), 0) << "the blank before 30";
  // These rows are the coloured rules directly under the values, red for bond and blue for cone; a
  // value's background must not cut into them.
  EXPECT_EQ(countNot({900, 380, 960, 380}, 5), 0);
  EXPECT_EQ(countNot({900, 430, 960, 430}, 3), 0);
  EXPECT_EQ(countNot({900, 580, 960, 580}, 5), 0);
  EXPECT_EQ(countNot({900, 630, 960, 630}, 3), 0);

  drawAllowableLoads(surface, texts, large);
  EXPECT_GT(count({905, 560, 914, 579}, 0), 5) << "554 has three digits";
  drawAllowableLoads(surface, texts, small);
  EXPECT_TRUE(sameAs(first));
}

}  // namespace
}  // namespace toneria::testing
