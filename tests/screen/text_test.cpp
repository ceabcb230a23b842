#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/cp932.h"
#include "screen/png_writer.h"
#include "screen/surface.h"
#include "support/png_reader.h"
#include "surface_test_support.h"

namespace toneria {
namespace {

using testing::PixelSet;
using testing::pixelsNot;
using testing::sharedGlyphs;
using testing::snapshot;

constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;

struct Scale {
  int sx, sy;
};

// Characters of each kind the program draws at each scale it draws them at, so the stored glyphs
// hold all of them: ASCII, half-width katakana with a sound mark, kana, kanji, circled digits.
struct Sample {
  Scale scale;
  const char* utf8;
};
constexpr Sample kSamples[] = {
    {{1, 1}, "Mﾎﾞ強1①K"}, {{2, 1}, "トネリア強度"}, {{2, 2}, "M16×①中"}, {{3, 3}, " 74.24-"}};

// The characters of utf8, one UTF-8 sequence each.
std::vector<std::string> charactersOf(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

PixelSet inkOf(std::string_view utf8, Scale scale, int x, int y, int width = 200, int height = 100) {
  Surface surface(width, height);
  surface.setGlyphSource(&sharedGlyphs());
  surface.drawText(static_cast<float>(x), static_cast<float>(y), scale.sx, scale.sy, 0, utf8ToCp932(utf8));
  return pixelsNot(surface, kWhiteRgb);
}

// Single-byte characters take one cell of 10*sx by 20*sy, double-byte ones two; nothing of a glyph
// falls outside its cells, and each glyph that has ink is big enough to be the real one.
TEST(Text, InkStaysInsideItsCellsAtEveryScale) {
  for (const Sample& sample : kSamples) {
    const Scale scale = sample.scale;
    for (const std::string& c : charactersOf(sample.utf8)) {
      SCOPED_TRACE(::testing::Message() << c << " at " << scale.sx << "x" << scale.sy);
      const int cells = static_cast<int>(utf8ToCp932(c).size());
      const int x = 30, y = 10;
      const int cellRight = x + 10 * scale.sx * cells, cellBottom = y + 20 * scale.sy;
      const PixelSet ink = inkOf(c, scale, x, y);
      if (c == " ") {
        EXPECT_TRUE(ink.empty());
        continue;
      }
      ASSERT_GT(ink.size(), static_cast<std::size_t>(scale.sx * scale.sy * 4));
      int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
      for (const auto& [px, py] : ink) {
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py),
        maxY = std::max(maxY, py);
      }
      EXPECT_GE(minX, x);
      EXPECT_LT(maxX, cellRight);
      EXPECT_GE(minY, y);
      EXPECT_LT(maxY, cellBottom);
    }
  }
}

// A text is its characters placed cell by cell: fixed pitch whatever the face's advances say.
TEST(Text, CharactersSitOnTheCellGrid) {
  for (const Sample& sample : kSamples) {
    const Scale scale = sample.scale;
    SCOPED_TRACE(::testing::Message() << scale.sx << "x" << scale.sy);
    const int cell = 10 * scale.sx;
    PixelSet expected;
    int x = 3;
    for (const std::string& c : charactersOf(sample.utf8)) {
      const PixelSet one = inkOf(c, scale, x, 5, 600, 100);
      expected.insert(one.begin(), one.end());
      x += cell * static_cast<int>(utf8ToCp932(c).size());
    }
    EXPECT_EQ(inkOf(sample.utf8, scale, 3, 5, 600, 100), expected);
  }
}

TEST(Text, RoundsItsPositionLikeEveryOtherCall) {
  EXPECT_EQ(inkOf("KN", {1, 1}, 11, 7), [] {
    Surface surface(200, 100);
    surface.setGlyphSource(&sharedGlyphs());
    surface.drawText(10.5f, 6.6f, 1, 1, 0, "KN");
    return pixelsNot(surface, kWhiteRgb);
  }());
}

// Only glyph pixels are written: the background shows between them, and a second drawing of the
// same text changes nothing.
TEST(Text, TransparentAndIdempotent) {
  for (const Sample& sample : kSamples) {
    const Scale scale = sample.scale;
    const std::string text = utf8ToCp932(sample.utf8);
    SCOPED_TRACE(::testing::Message() << scale.sx << "x" << scale.sy);
    Surface plain(700, 100);
    plain.setGlyphSource(&sharedGlyphs());
    plain.drawText(5, 5, scale.sx, scale.sy, 4, text);
    const PixelSet ink = pixelsNot(plain, kWhiteRgb);

    Surface striped(700, 100);
    striped.setGlyphSource(&sharedGlyphs());
    for (int x = 0; x < 700; x += 3) striped.drawLine(x, 0, x + 60, 99, x % 16 == 4 ? 5 : x % 16);
    const auto before = snapshot(striped);
    striped.drawText(5, 5, scale.sx, scale.sy, 4, text);
    const auto once = snapshot(striped);
    striped.drawText(5, 5, scale.sx, scale.sy, 4, text);
    EXPECT_EQ(snapshot(striped), once);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 700; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * 700 + x;
        ASSERT_EQ(once[at], ink.count({x, y}) ? colourRgb(4) : before[at]) << x << "," << y;
      }
    }
  }
}

TEST(Text, ForegroundColourAndFaultyCalls) {
  Surface surface(100, 40);
  surface.setGlyphSource(&sharedGlyphs());
  surface.setColours(15, 3, 0);
  surface.drawText(0, 0, 1, 1, "M");
  EXPECT_FALSE(pixelsNot(surface, kWhiteRgb).empty());
  for (const auto& [x, y] : pixelsNot(surface, kWhiteRgb)) EXPECT_EQ(surface.pixel(x, y), colourRgb(3));

  EXPECT_THROW(surface.drawText(0, 0, 0, 1, 0, "M"), std::out_of_range);
  EXPECT_THROW(surface.drawText(0, 0, 1, 5, 0, "M"), std::out_of_range);
  Surface bare(10, 10);
  EXPECT_THROW(bare.drawText(0, 0, 1, 1, 0, "M"), std::logic_error);
}

// Bytes without a character (a cut-off lead byte, an unassigned code) leave their cell empty and
// keep the cells after them in place.
TEST(Text, BytesWithoutCharacterLeaveTheirCellEmpty) {
  const PixelSet expected = inkOf("M", {1, 1}, 20, 0);
  Surface surface(200, 40);
  surface.setGlyphSource(&sharedGlyphs());
  surface.drawText(0, 0, 1, 1, 0,
                   "\xA0\x01"
                   "M\x83");
  EXPECT_EQ(pixelsNot(surface, kWhiteRgb), expected);
}

// The sheet is also the picture to look at when the glyphs are in doubt: the test prints its path.
TEST(Text, SampleSheetWritesAndReadsBackAsPng) {
  Surface surface(1000, 300);
  surface.setGlyphSource(&sharedGlyphs());
  surface.drawText(10, 10, 2, 1, 0, utf8ToCp932("トネリアアンカーの引張強度"));
  surface.drawText(10, 40, 1, 1, 2, utf8ToCp932("F1=【 ＨＥＬＰ 】 付着強度= 74 KN ﾎﾞﾙﾄ ｶﾌﾟｾﾙ"));
  surface.drawText(10, 70, 3, 3, 4, utf8ToCp932(" 74.24"));
  surface.drawText(10, 140, 2, 2, 8, utf8ToCp932("① ② ⑥ 中断しました"));
  surface.drawText(10, 190, 2, 2, 0, utf8ToCp932("M16 × 130"));
  surface.drawBox(10, 10, 269, 29, 14);
  const std::string path = ::testing::TempDir() + "/screen-text-sample.png";
  writePng(path, surface.pixels(), surface.width(), surface.height());
  std::printf("sample text sheet: %s\n", path.c_str());
  int width = 0, height = 0;
  const std::vector<std::uint32_t> back = readPng(path, width, height);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 300);
  EXPECT_EQ(back, snapshot(surface));
  EXPECT_THROW(writePng("/nonexistent-dir/x.png", surface.pixels(), 10, 10), std::runtime_error);
}

}  // namespace
}  // namespace toneria
