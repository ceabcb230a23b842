// Checks that the laid-out formula sheet puts its ink where the content tables say: each row fills
// its vertical extent, nothing collides, and every row stays clear of the frame lines. These need
// the real fonts and are skipped without them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fonts.h"
#include "formula_content.h"
#include "sheet_layout.h"

namespace toneria::formula {
namespace {

constexpr int kTolerance = 2;  // pixels; the table gives approximate ink extents

class SheetLayoutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      fonts_ = std::make_unique<FontSet>();
      rows_ = layoutSheet(*fonts_);
    } catch (const MissingFontError& e) {
      missing_ = e.what();
    }
  }
  void SetUp() override {
    if (missing_) GTEST_SKIP() << *missing_;
  }

  static std::string describe(const PlacedRow& row) {
    const InkBox& ink = row.ink;
    return "row \"" + std::string(row.row->pieces.front().text) + "\" ink x " + std::to_string(ink.left) +
           "-" + std::to_string(ink.right) + " y " + std::to_string(ink.top) + "-" +
           std::to_string(ink.bottom) + ", table y " + std::to_string(row.row->inkTop) + "-" +
           std::to_string(row.row->inkBottom);
  }

  static inline std::unique_ptr<FontSet> fonts_;
  static inline std::vector<PlacedRow> rows_;
  static inline std::optional<std::string> missing_;
};

TEST_F(SheetLayoutTest, EveryRowFillsOrCentresOnItsVerticalExtent) {
  ASSERT_EQ(rows_.size(), sheetRows().size());
  for (const PlacedRow& row : rows_) {
    const Row& want = *row.row;
    if (want.fit == RowFit::InkExtent) {
      EXPECT_NEAR(row.ink.top, want.inkTop, kTolerance) << describe(row);
      EXPECT_NEAR(row.ink.bottom, want.inkBottom, kTolerance) << describe(row);
    } else {
      EXPECT_NEAR(row.ink.top + row.ink.bottom, want.inkTop + want.inkBottom, 1) << describe(row);
      EXPECT_GE(row.ink.top, want.inkTop) << describe(row);
      EXPECT_LE(row.ink.bottom, want.inkBottom) << describe(row);
    }
  }
}

// The canvas must show each piece's ink exactly where the layout measured it, and every piece that
// is anchored at its left edge must start on the column the table gives.
TEST_F(SheetLayoutTest, CanvasInkMatchesThePlacedPieces) {
  const GreyCanvas canvas = renderSheet(*fonts_);
  for (const PlacedRow& row : rows_) {
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
      const InkBox& ink = row.pieces[i].ink;
      InkBox seen;
      for (int y = ink.top - 1; y <= ink.bottom + 1; ++y) {
        for (int x = ink.left - 1; x <= ink.right + 1; ++x) {
          if (canvas.at(x, y) != 255) seen = seen.unitedWith(InkBox{x, y, x, y});
        }
      }
      const std::string where = describe(row) + ", piece " + std::to_string(i);
      EXPECT_EQ(seen.left, ink.left) << where;
      EXPECT_EQ(seen.top, ink.top) << where;
      EXPECT_EQ(seen.right, ink.right) << where;
      EXPECT_EQ(seen.bottom, ink.bottom) << where;
      if (row.row->pieces[i].anchor == Anchor::InkLeft) {
        EXPECT_EQ(ink.left, row.row->pieces[i].at) << where;
      }
    }
  }
}

TEST_F(SheetLayoutTest, TheBondFormulaSpreadsToItsLastFactor) {
  // Only the factors' left edges are fixed; the end depends on how wide the serif face draws "φ1".
  constexpr int kEndTolerance = 6;
  const PlacedRow& formula = rows_.at(1);
  ASSERT_EQ(formula.row->pieces.front().text, "Pa1 =");
  EXPECT_NEAR(formula.ink.right, 839, kEndTolerance) << describe(formula);
}

TEST_F(SheetLayoutTest, NoTwoPiecesTouch) {
  std::vector<std::pair<InkBox, std::string>> all;
  for (const PlacedRow& row : rows_) {
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
      // One pixel of margin each way: touching glyph edges read as one word.
      const InkBox& ink = row.pieces[i].ink;
      all.emplace_back(InkBox{ink.left - 1, ink.top - 1, ink.right + 1, ink.bottom + 1},
                       describe(row) + ", piece " + std::to_string(i));
    }
  }
  for (std::size_t a = 0; a < all.size(); ++a) {
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      EXPECT_FALSE(all[a].first.intersects(all[b].first)) << all[a].second << " touches " << all[b].second;
    }
  }
}

TEST_F(SheetLayoutTest, RowsKeepClearOfTheFrameLines) {
  constexpr int kMargin = 4;
  for (const PlacedRow& row : rows_) {
    int inside = 0;
    for (const Frame& f : sheetFrames()) {
      const InkBox line{f.left, f.top, f.right, f.bottom};
      const InkBox interior{f.left + kMargin, f.top + kMargin, f.right - kMargin, f.bottom - kMargin};
      if (!row.ink.intersects(line)) continue;
      EXPECT_EQ(row.ink.unitedWith(interior).left, interior.left) << describe(row);
      EXPECT_EQ(row.ink.unitedWith(interior).top, interior.top) << describe(row);
      EXPECT_EQ(row.ink.unitedWith(interior).right, interior.right) << describe(row);
      EXPECT_EQ(row.ink.unitedWith(interior).bottom, interior.bottom) << describe(row);
      ++inside;
    }
    const bool isLegend = row.ink.top > sheetFrames().back().bottom;
    EXPECT_EQ(inside, isLegend ? 0 : 1) << describe(row);
  }
}

}  // namespace
}  // namespace toneria::formula
