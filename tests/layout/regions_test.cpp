// The screens' regions against each other and against what is drawn: one table of rectangles is read
// by the drawing and the hit tests, so a wrong row shows here rather than as a click that selects the
// wrong material.
#include <gtest/gtest.h>

#include <string>

#include "calc/catalogue.h"
#include "layout/screen_fixture.h"
#include "screen/regions.h"

namespace toneria::testing {
namespace {

TEST(Rect, HoldsIncludesTheEdgesAndHoldsStrictlyOnlyTheInside) {
  constexpr Rect r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool holds, strictly;
  };
  const Case kCases[] = {
      {10, 30, true, false}, {30, 30, true, false}, {20, 20, true, false}, {20, 40, true, false},
      {11, 21, true, true},  {29, 39, true, true},  {9, 30, false, false}, {20, 41, false, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(r.holds(c.x, c.y), c.holds) << c.x << "," << c.y;
    EXPECT_EQ(r.holdsStrictly(c.x, c.y), c.strictly) << c.x << "," << c.y;
  }
  EXPECT_EQ(r.width(), 21);
  EXPECT_EQ(r.height(), 21);
  EXPECT_EQ(r.grown(2), (Rect{8, 18, 32, 42}));
  EXPECT_EQ(r.grown(-1), (Rect{11, 21, 29, 39}));
  EXPECT_TRUE((Rect{0, 0, -1, -1}).empty());
}

// Each material's three-character label stands strictly inside the cell that selects it, the cells
// lie in the grid's area and in one of its two clickable columns, and no point selects two cells.
TEST(Regions, EveryGridCellHoldsItsOwnLabelAndNoOther) {
  for (std::size_t i = 0; i < kGridCells.size(); ++i) {
    const Rect& cell = kGridCells[i];
    const MaterialEntry& e = kMaterials[i];
    SCOPED_TRACE(std::string(e.materialName));
    EXPECT_TRUE(cell.holdsStrictly(e.labelX, e.labelY));
    EXPECT_TRUE(cell.holdsStrictly(e.labelX + 29, e.labelY + 19));
    for (std::size_t j = 0; j < kGridCells.size(); ++j) {
      if (j == i) continue;
      EXPECT_FALSE(kGridCells[j].holdsStrictly(e.labelX, e.labelY)) << kMaterials[j].materialName;
    }
    EXPECT_TRUE(kGridCellArea.holds(cell.x1, cell.y1) && kGridCellArea.holds(cell.x2, cell.y2));
    const Rect& column = e.column == GridColumn::Bolt ? kBoltColumn : kBarColumn;
    EXPECT_TRUE(column.holds(cell.x1, cell.y1) && column.holds(cell.x2, cell.y2));
  }
  int doubly = 0;
  for (int y = kGridCellArea.y1; y <= kGridCellArea.y2; ++y) {
    for (int x = kGridCellArea.x1; x <= kGridCellArea.x2; ++x) {
      int n = 0;
      for (const Rect& cell : kGridCells) n += cell.holdsStrictly(x, y);
      doubly += n > 1;
    }
  }
  EXPECT_EQ(doubly, 0);
}

TEST(Regions, FcButtonsLieInTheirRegionOnEitherSideOfTheValue) {
  for (const Rect& button : {kFcMinus, kFcPlus}) {
    EXPECT_TRUE(kFcRegion.holds(button.x1, button.y1) && kFcRegion.holds(button.x2, button.y2));
  }
  EXPECT_LT(kFcMinus.x2, kFcPlus.x1) << "a press between the buttons changes nothing";
}

// The plot area the cycle wipes is exactly the inside of the purple frame the layout draws, and the
// graph's corners are where the sweep's origin lies on that frame.
TEST_F(ScreenTest, PlotFrameIsDrawnWhereTheRegionsSay) {
  drawRestart();
  for (int x = kPlotFrame.x1; x <= kPlotFrame.x2; ++x) {
    ASSERT_EQ(colourAt(x, kPlotFrame.y1), kPlotFrameColour) << x;
    ASSERT_EQ(colourAt(x, kPlotFrame.y2), kPlotFrameColour) << x;
  }
  EXPECT_EQ(count(kPlotArea, kWhite), kPlotArea.width() * kPlotArea.height());
  EXPECT_EQ(kPlotFrame.x1, kGraph.x1);
  EXPECT_EQ(kPlotFrame.y2, kGraph.y2);
}

}  // namespace
}  // namespace toneria::testing
