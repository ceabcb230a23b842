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

// The cells and label positions come from the catalogue's rows; these are the places the grid's
// drawing and the golden images were made for.
TEST(Regions, GridCellsAndLabelsDeriveFromTheCatalogue) {
  // clang-format off
  constexpr Rect kExpectedCells[] = {
      {550, 300, 610, 339}, {550, 340, 610, 379}, {550, 380, 610, 419}, {550, 420, 610, 459},
      {550, 460, 610, 499}, {550, 500, 610, 539}, {550, 540, 610, 579}, {550, 580, 610, 619},
      {550, 620, 610, 690},  // M36 reaches below the grid region
      {690, 300, 800, 339}, {690, 340, 800, 379}, {690, 380, 800, 419}, {690, 420, 800, 459},
      {690, 460, 800, 499}, {690, 500, 800, 539}, {690, 540, 800, 579},
      {690, 580, 745, 619}, {746, 580, 800, 619},  // D29, D32
      {690, 620, 745, 660}, {746, 620, 800, 660},  // D35, D38
  };
  // clang-format on
  ASSERT_EQ(kGridCells.size(), std::size(kExpectedCells));
  for (std::size_t i = 0; i < kGridCells.size(); ++i) {
    const MaterialEntry& e = kMaterials[i];
    SCOPED_TRACE(std::string(e.materialName));
    EXPECT_EQ(kGridCells[i], kExpectedCells[i]);
    const Rect label = gridLabelCells(e);
    EXPECT_EQ(label.y1, 316 + 40 * (e.row - 1));
    EXPECT_EQ(label.width(), 30);
    EXPECT_EQ(label.height(), 20);
    if (e.column == GridColumn::Bolt) {
      EXPECT_EQ(label.x1, 565);
    } else if (e.row <= 7) {
      EXPECT_EQ(label.x1, 725);
    }
  }
  EXPECT_EQ(gridLabelCells(*findMaterial("D29")).x1, 705);
  EXPECT_EQ(gridLabelCells(*findMaterial("D32")).x1, 755);
  EXPECT_EQ(gridLabelCells(*findMaterial("D35")).x1, 705);
  EXPECT_EQ(gridLabelCells(*findMaterial("D38")).x1, 755);
}

// Each material's three-character label stands strictly inside the cell that selects it, the cells
// lie in the grid's area and in one of its two clickable columns, and no point selects two cells.
TEST(Regions, EveryGridCellHoldsItsOwnLabelAndNoOther) {
  for (std::size_t i = 0; i < kGridCells.size(); ++i) {
    const Rect& cell = kGridCells[i];
    const MaterialEntry& e = kMaterials[i];
    SCOPED_TRACE(std::string(e.materialName));
    const Rect label = gridLabelCells(e);
    EXPECT_TRUE(cell.holdsStrictly(label.x1, label.y1));
    EXPECT_TRUE(cell.holdsStrictly(label.x2, label.y2));
    for (std::size_t j = 0; j < kGridCells.size(); ++j) {
      if (j == i) continue;
      EXPECT_FALSE(kGridCells[j].holdsStrictly(label.x1, label.y1)) << kMaterials[j].materialName;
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
