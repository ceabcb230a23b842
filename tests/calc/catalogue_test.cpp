// The material catalogue: its notes and the grid texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "calc/catalogue.h"

namespace toneria {
namespace {

// Pins the fixed data of kMaterials: the order and column of its entries, their dimensions, and
// the label and row each takes in the grid. The default and the table order are checked by index,
// single materials through findMaterial by name, and the rules that hold for the whole table in
// loops over it.
TEST(Catalogue, DefaultIsM16WithItsStandardDimensions) {
  const MaterialEntry& m = kMaterials[kDefaultMaterial];
  EXPECT_EQ(m.materialName, "M16");
  EXPECT_EQ(m.D, 19);
  EXPECT_EQ(m.d, 16);
  EXPECT_EQ(m.L, 130);
}

TEST(Catalogue, TableOrderIsBoltsThenBars) {
  constexpr std::string_view kNames[] = {"M8",  "M10", "M12", "M16", "M20", "M22", "M24",
                                         "M30", "M36", "D6",  "D10", "D13", "D16", "D19",
                                         "D22", "D25", "D29", "D32", "D35", "D38"};
  for (std::size_t i = 0; i < kMaterials.size(); ++i) {
    EXPECT_EQ(kMaterials[i].materialName, kNames[i]);
    // Indexes 0 to 8 are the nine bolts, M8 to M36, and 9 is D6, the first bar. A bolt added to
    // the table moves this limit and also the index 9 used for the "D 6" label further down.
    EXPECT_EQ(kMaterials[i].column, i < 9 ? GridColumn::Bolt : GridColumn::Bar);
  }
}

TEST(Catalogue, M12HasTheOnlyFractionalDimension) {
  EXPECT_EQ(findMaterial("M12")->D, 14.5f);
  for (const MaterialEntry& e : kMaterials) {
    if (e.materialName == "M12") continue;
    EXPECT_EQ(e.D, std::floor(e.D)) << e.materialName;
    EXPECT_EQ(e.d, std::floor(e.d)) << e.materialName;
    EXPECT_EQ(e.L, std::floor(e.L)) << e.materialName;
  }
}

TEST(Catalogue, SharedDimensions) {
  EXPECT_EQ(findMaterial("M8")->D, findMaterial("D6")->D);
  EXPECT_EQ(findMaterial("M8")->D, 9);
  EXPECT_EQ(findMaterial("M8")->L, findMaterial("D6")->L);
  EXPECT_EQ(findMaterial("M8")->L, 70);
  EXPECT_EQ(findMaterial("D29")->L, 350);
  EXPECT_EQ(findMaterial("D32")->L, 350);
  EXPECT_EQ(findMaterial("D35")->L, 400);
  EXPECT_EQ(findMaterial("D38")->L, 400);
}

TEST(Catalogue, EveryEntryKeepsTheInvariants) {
  for (const MaterialEntry& e : kMaterials) {
    SCOPED_TRACE(e.materialName);
    EXPECT_GT(e.D, e.d);
    EXPECT_GT(e.L, e.D);
    // The sweep makes its texts in the pass whose whole-number Lx equals L, and its last pass is
    // 420, so a length that is fractional or above 420 would match no pass.
    EXPECT_EQ(std::fmod(e.L, 10.0f), 0);
    EXPECT_GE(e.L, 10);
    EXPECT_LE(e.L, 420);
    // gridLabel is 3 characters: the name, with a blank after the letter for one-digit sizes.
    ASSERT_EQ(e.gridLabel.size(), 3u);
    EXPECT_EQ(e.materialName.find(' '), std::string_view::npos);
    if (e.materialName.size() == 2) {
      EXPECT_EQ(e.gridLabel[0], e.materialName[0]);
      EXPECT_EQ(e.gridLabel[1], ' ');
      EXPECT_EQ(e.gridLabel[2], e.materialName[1]);
    } else {
      EXPECT_EQ(e.gridLabel, e.materialName);
    }
    // Comparing addresses requires the lookup to return the table's own entry. Two entries with
    // the same name would fail here, since one name can give only one of them.
    EXPECT_EQ(findMaterial(e.materialName), &e);
  }
  EXPECT_EQ(findMaterial("M 8"), nullptr);  // the grid label is not a name
  EXPECT_EQ(findMaterial(""), nullptr);
}

TEST(Catalogue, EveryMaterialHasARowOfTheGrid) {
  for (const MaterialEntry& e : kMaterials) {
    SCOPED_TRACE(e.materialName);
    // Rows count from 1. The eleven bars take whole cells in rows 1 to 7 and two halves each in
    // rows 8 and 9: 7 + 2 * 2 = 11.
    ASSERT_GE(e.row, 1);
    ASSERT_LE(e.row, kGridRows);
    // Only the bar column's last two rows hold two bars.
    EXPECT_EQ(e.half != GridHalf::Whole, e.column == GridColumn::Bar && e.row >= 8);
  }
  EXPECT_EQ(kMaterials[0].gridLabel, "M 8");
  EXPECT_EQ(kMaterials[9].gridLabel, "D 6");
}

}  // namespace
}  // namespace toneria
