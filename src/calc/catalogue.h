// The constant catalogue of the 20 anchor materials: names, installation dimensions
// and where the material grid draws each label, plus the grid's display-only capsule labels and
// column headers. Pure data; drawing the grid is screen's, choosing a cell is input's.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace toneria {

// The capsule column has no entry here: it selects nothing and has its own label table below.
enum class GridColumn { Bolt, Bar };

struct MaterialEntry {
  std::string_view gridLabel;     // always 3 characters, "M 8" with a blank
  std::string_view materialName;  // copied into the state, "M8" without
  float D;                        // drilled hole diameter, mm
  float d;                        // anchor diameter, mm
  float L;                        // standard drilled hole length, mm
  GridColumn column;
  int row;  // 1..9
  int labelX;
  int labelY;
};

// Table order is also the order in which the grid draws and resets the labels.
inline constexpr std::array<MaterialEntry, 20> kMaterials{{
    // gridLabel, materialName, D, d, L, column, row, labelX, labelY
    {"M 8", "M8", 9, 8, 70, GridColumn::Bolt, 1, 565, 316},
    {"M10", "M10", 12, 10, 90, GridColumn::Bolt, 2, 565, 356},
    {"M12", "M12", 14.5f, 12, 100, GridColumn::Bolt, 3, 565, 396},
    {"M16", "M16", 19, 16, 130, GridColumn::Bolt, 4, 565, 436},
    {"M20", "M20", 24, 20, 200, GridColumn::Bolt, 5, 565, 476},
    {"M22", "M22", 28, 22, 250, GridColumn::Bolt, 6, 565, 516},
    {"M24", "M24", 32, 24, 300, GridColumn::Bolt, 7, 565, 556},
    {"M30", "M30", 40, 30, 350, GridColumn::Bolt, 8, 565, 596},
    {"M36", "M36", 46, 36, 400, GridColumn::Bolt, 9, 565, 636},
    {"D 6", "D6", 9, 6, 70, GridColumn::Bar, 1, 725, 316},
    {"D10", "D10", 13, 10, 80, GridColumn::Bar, 2, 725, 356},
    {"D13", "D13", 16, 13, 100, GridColumn::Bar, 3, 725, 396},
    {"D16", "D16", 20, 16, 130, GridColumn::Bar, 4, 725, 436},
    {"D19", "D19", 25, 19, 200, GridColumn::Bar, 5, 725, 476},
    {"D22", "D22", 30, 22, 250, GridColumn::Bar, 6, 725, 516},
    {"D25", "D25", 34, 25, 300, GridColumn::Bar, 7, 725, 556},
    // Rows 8 and 9 of the bar column are split at x = 745: left half at 705, right half at 755.
    {"D29", "D29", 40, 29, 350, GridColumn::Bar, 8, 705, 596},
    {"D32", "D32", 42, 32, 350, GridColumn::Bar, 8, 755, 596},
    {"D35", "D35", 48, 35, 400, GridColumn::Bar, 9, 705, 636},
    {"D38", "D38", 50, 38, 400, GridColumn::Bar, 9, 755, 636},
}};

inline constexpr std::size_t kDefaultMaterial = 3;  // M16, what the restart point selects

// A fixed UTF-8 text of the grid; converting it to CP932 is screen's start-up job.
struct GridText {
  std::string_view utf8;
  int x;
  int y;
};

inline constexpr std::array<GridText, 9> kCapsuleLabels{{
    // utf8, x, y
    {"Q- 8", 630, 316},
    {"Q-10", 630, 356},
    {"Q-12", 630, 396},
    {"Q-16", 630, 436},
    {"Q-19", 630, 476},
    {"Q-22", 630, 516},
    {"Q-25", 630, 556},
    {"Q-30", 630, 596},
    {"Q-36", 630, 636},
}};

// The first two are half-width katakana (U+FF61..U+FF9F, one cell each); the third is two
// full-width kanji with one ASCII blank between them.
inline constexpr GridText kBoltHeader{"ﾎﾞﾙﾄ", 565, 280};
inline constexpr GridText kCapsuleHeader{"ｶﾌﾟｾﾙ", 625, 280};
inline constexpr GridText kBarHeader{"鉄 筋", 715, 280};

// The entry whose materialName is exactly the given text, or nullptr.
const MaterialEntry* findMaterial(std::string_view materialName);

}  // namespace toneria
