// Where the parts of the screens are that more than one place needs: the graph's corners, the mouse
// regions of the main screen (hole-length scale, material grid, FC buttons) with the grid's cells (from
// the catalogue's rows), and
// the return boxes of the help and formula screens. The drawing, the hit tests, the restart point and
// the tests all read them from here; the rest of each screen's layout stays in its own table.
#pragma once
#include <array>
#include <cstddef>

#include "calc/catalogue.h"
#include "screen/rect.h"

namespace toneria {

// The graph's corners (X0, Y0) - (X1, Y1): x is X0 plus the hole length at one pixel per mm, y is Y1
// minus the strength at two kN per pixel. The plot shows only the lower 400 rows, 0 to 800 kN.
inline constexpr Rect kGraph{100, 120, 520, 620};
// The frame values of the state record, two pixels outside the corners.
inline constexpr Rect kGraphFrame = kGraph.grown(2);
// The purple plot frame, and inside it the area every full cycle wipes.
inline constexpr Rect kPlotFrame{kGraph.x1, kGraph.y1 + 100, kGraph.x2, kGraph.y2};
inline constexpr Rect kPlotArea = kPlotFrame.grown(-1);

// The wait loop's mouse regions, tested strictly and in this order while the left button is down.
inline constexpr Rect kScaleRegion{95, 600, 535, 645};
inline constexpr Rect kGridRegion{550, 300, 800, 660};
// The FC buttons' rows are counted from the graph's top corner, 35 pixels above it.
inline constexpr Rect kFcRegion{790, kGraph.y1 - 35, 910, kGraph.y1};
inline constexpr Rect kFcMinus{790, kFcRegion.y1, 840, kFcRegion.y2};
inline constexpr Rect kFcPlus{860, kFcRegion.y1, 910, kFcRegion.y2};

// The grid handler tests the pointer again in the cells' own area, whose bolt column reaches below
// the grid region to 690, and then in the two clickable columns.
inline constexpr Rect kGridCellArea{550, 300, 800, 690};
inline constexpr Rect kBoltColumn{550, kGridCellArea.y1, 610, kGridCellArea.y2};
inline constexpr Rect kBarColumn{690, kGridCellArea.y1, 800, kGridCellArea.y2};

// The grid's rows: 40 pixels apart from the header rule at y 300. The last row of the bolt column
// reaches below the grid region, to the bottom of the cells' area.
inline constexpr int kGridRowTop = kGridRegion.y1;
inline constexpr int kGridRowPitch = 40;

// Where each part of a grid row lies across, and where its label starts within it.
struct GridSpan {
  int x1, x2;
  int labelX;
};
inline constexpr GridSpan kBoltSpan{kBoltColumn.x1, kBoltColumn.x2, 565};
inline constexpr GridSpan kBarSpan{kBarColumn.x1, kBarColumn.x2, 725};
inline constexpr GridSpan kBarLeftSpan{kBarColumn.x1, 745, 705};
inline constexpr GridSpan kBarRightSpan{746, kBarColumn.x2, 755};

constexpr GridSpan gridSpan(const MaterialEntry& e) {
  if (e.column == GridColumn::Bolt) return kBoltSpan;
  if (e.half == GridHalf::Left) return kBarLeftSpan;
  if (e.half == GridHalf::Right) return kBarRightSpan;
  return kBarSpan;
}

// The top of a grid row, 1..kGridRows; a label's text starts 16 pixels below it.
constexpr int gridRowTop(int row) {
  return kGridRowTop + kGridRowPitch * (row - 1);
}
inline constexpr int kGridLabelDrop = 16;

// A material's cell, tested strictly. Neighbouring cells leave one-pixel gaps that select nothing.
constexpr Rect gridCell(const MaterialEntry& e) {
  const GridSpan span = gridSpan(e);
  const int top = gridRowTop(e.row);
  int bottom = top + kGridRowPitch - 1;
  if (e.row == kGridRows) bottom = e.column == GridColumn::Bolt ? kGridCellArea.y2 : kGridRegion.y2;
  return {span.x1, top, span.x2, bottom};
}

// Where a material's label is drawn: its three half-width character cells.
constexpr Rect gridLabelCells(const MaterialEntry& e) {
  const int x = gridSpan(e).labelX;
  const int y = gridRowTop(e.row) + kGridLabelDrop;
  return {x, y, x + 29, y + 19};
}

// The grid's cells in catalogue order, as the grid handler tests them.
inline constexpr std::array<Rect, kMaterials.size()> kGridCells = [] {
  std::array<Rect, kMaterials.size()> cells{};
  for (std::size_t i = 0; i < kMaterials.size(); ++i) cells[i] = gridCell(kMaterials[i]);
  return cells;
}();

// The dark-red return boxes: drawn as frames, and a press strictly inside one leaves its screen.
inline constexpr Rect kHelpReturnBox{230, 20, 650, 80};
inline constexpr Rect kFormulaReturnBox{390, 15, 620, 45};

}  // namespace toneria
