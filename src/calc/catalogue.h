// The constant catalogue of the 20 anchor materials: names, installation dimensions and the place of
// each in the material grid (column, row, and which half of a row shared by two). A material is one
// row here: the grid's cells, its labels' positions and its hit tests all derive from these rows
// (screen/regions.h). Pure data; drawing the grid is screen's, choosing a cell is input's.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace toneria {

// The capsule column has no entry here: it selects nothing, and its labels are the screen's.
enum class GridColumn { Bolt, Bar };
// A row of a column holds one material, or two side by side.
enum class GridHalf { Whole, Left, Right };

struct MaterialEntry {
  std::string_view gridLabel;     // always 3 characters, "M 8" with a blank
  std::string_view materialName;  // copied into the state, "M8" without
  float D;                        // drilled hole diameter, mm
  float d;                        // anchor diameter, mm
  float L;                        // standard drilled hole length, mm
  GridColumn column;
  int row;  // 1..kGridRows
  GridHalf half = GridHalf::Whole;
};

inline constexpr int kGridRows = 9;

// Table order is also the order in which the grid draws and resets the labels.
inline constexpr std::array<MaterialEntry, 20> kMaterials{{
    // gridLabel, materialName, D, d, L, column, row[, half]
    {"M 8", "M8", 9, 8, 70, GridColumn::Bolt, 1},
    {"M10", "M10", 12, 10, 90, GridColumn::Bolt, 2},
    {"M12", "M12", 14.5f, 12, 100, GridColumn::Bolt, 3},
    {"M16", "M16", 19, 16, 130, GridColumn::Bolt, 4},
    {"M20", "M20", 24, 20, 200, GridColumn::Bolt, 5},
    {"M22", "M22", 28, 22, 250, GridColumn::Bolt, 6},
    {"M24", "M24", 32, 24, 300, GridColumn::Bolt, 7},
    {"M30", "M30", 40, 30, 350, GridColumn::Bolt, 8},
    {"M36", "M36", 46, 36, 400, GridColumn::Bolt, 9},
    {"D 6", "D6", 9, 6, 70, GridColumn::Bar, 1},
    {"D10", "D10", 13, 10, 80, GridColumn::Bar, 2},
    {"D13", "D13", 16, 13, 100, GridColumn::Bar, 3},
    {"D16", "D16", 20, 16, 130, GridColumn::Bar, 4},
    {"D19", "D19", 25, 19, 200, GridColumn::Bar, 5},
    {"D22", "D22", 30, 22, 250, GridColumn::Bar, 6},
    {"D25", "D25", 34, 25, 300, GridColumn::Bar, 7},
    // Rows 8 and 9 of the bar column hold two bars each.
    {"D29", "D29", 40, 29, 350, GridColumn::Bar, 8, GridHalf::Left},
    {"D32", "D32", 42, 32, 350, GridColumn::Bar, 8, GridHalf::Right},
    {"D35", "D35", 48, 35, 400, GridColumn::Bar, 9, GridHalf::Left},
    {"D38", "D38", 50, 38, 400, GridColumn::Bar, 9, GridHalf::Right},
}};

inline constexpr std::size_t kDefaultMaterial = 3;  // M16, what the restart point selects

// The entry whose materialName is exactly the given text, or nullptr.
const MaterialEntry* findMaterial(std::string_view materialName);

}  // namespace toneria
