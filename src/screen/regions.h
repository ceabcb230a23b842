// Where the parts of the screens are that more than one place needs: the graph's corners, the mouse
// regions of the main screen (hole-length scale, material grid, FC buttons) with the grid's cells, and
// the return boxes of the help and formula screens. The drawing, the hit tests, the restart point and
// the tests all read them from here; the rest of each screen's layout stays in its own table.
#pragma once
#include <array>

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

// The grid's cells in catalogue order, each tested strictly. Neighbouring cells leave one-pixel gaps
// that select nothing, and rows 8 and 9 of the bar column hold two bars each.
// clang-format off
inline constexpr std::array<Rect, 20> kGridCells{{
    //  x1   y1   x2   y2
    {550, 300, 610, 339},  // M8
    {550, 340, 610, 379},  // M10
    {550, 380, 610, 419},  // M12
    {550, 420, 610, 459},  // M16
    {550, 460, 610, 499},  // M20
    {550, 500, 610, 539},  // M22
    {550, 540, 610, 579},  // M24
    {550, 580, 610, 619},  // M30
    {550, 620, 610, 690},  // M36
    {690, 300, 800, 339},  // D6
    {690, 340, 800, 379},  // D10
    {690, 380, 800, 419},  // D13
    {690, 420, 800, 459},  // D16
    {690, 460, 800, 499},  // D19
    {690, 500, 800, 539},  // D22
    {690, 540, 800, 579},  // D25
    {690, 580, 745, 619},  // D29
    {746, 580, 800, 619},  // D32
    {690, 620, 745, 660},  // D35
    {746, 620, 800, 660},  // D38
}};
// clang-format on

// The dark-red return boxes: drawn as frames, and a press strictly inside one leaves its screen.
inline constexpr Rect kHelpReturnBox{230, 20, 650, 80};
inline constexpr Rect kFormulaReturnBox{390, 15, 620, 45};

}  // namespace toneria
