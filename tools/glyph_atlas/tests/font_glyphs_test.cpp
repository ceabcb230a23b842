// The rasteriser the atlas is made with: it finds IPAMincho through fontconfig, refuses a machine
// without a Mincho face in words that name the package, and keeps every glyph inside its cells at
// every scale the surface accepts, for any character, not only those the program draws today.
#include "font_glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "iconv_cp932.h"

namespace toneria::atlas {
namespace {

const FontGlyphs& sharedFont() {
  static const std::unique_ptr<FontGlyphs> font = FontGlyphs::load();
  return *font;
}

TEST(FontGlyphs, FindsIpaMinchoThroughFontconfig) {
  EXPECT_TRUE(isMinchoFamily(sharedFont().family())) << sharedFont().family();
  EXPECT_TRUE(std::filesystem::exists(sharedFont().fontFile()));
}

TEST(FontGlyphs, RecognisesMinchoFamilies) {
  for (const char* yes : {"IPAMincho", "IPA明朝", "ＭＳ 明朝", "IPAexMincho", "Noto Serif CJK JP Mincho"}) {
    EXPECT_TRUE(isMinchoFamily(yes)) << yes;
  }
  for (const char* no : {"DejaVu Sans", "IPAGothic", "IPAゴシック", ""})
    EXPECT_FALSE(isMinchoFamily(no)) << no;
}

// fontconfig answers a request for a missing family with a fallback face; that must not pass.
TEST(FontGlyphs, MachineWithoutMinchoGivesAClearError) {
  const std::string dir = ::testing::TempDir() + "/no-mincho-fonts";
  std::filesystem::create_directories(dir);
  const std::string config = dir + "/fonts.conf";
  {
    std::FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(
        file,
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>%s/cache</cachedir>\n</fontconfig>\n",
        dir.c_str());
    std::fclose(file);
  }
  try {
    FontGlyphs::loadWithConfig(config);
    FAIL() << "a source without Mincho was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no Mincho font found"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("fonts-ipafont-mincho"), std::string::npos) << error.what();
  }
  EXPECT_THROW(FontGlyphs::fromFile(dir + "/missing.ttf"), std::runtime_error);
}

std::uint16_t codeOf(const std::string& cp932) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cp932[i]); };
  return cp932.size() == 2 ? static_cast<std::uint16_t>(byte(0) << 8 | byte(1)) : byte(0);
}

TEST(FontGlyphs, InkStaysInsideItsCellsAtEveryScale) {
  struct Scale {
    int sx, sy;
  };
  const Scale scales[] = {{1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 3}};
  const char* chars[] = {"W", "g", "|", "ﾎ", "ﾞ", "■", "【", "①", "引", "明"};
  for (const Scale scale : scales) {
    for (const char* c : chars) {
      SCOPED_TRACE(::testing::Message() << c << " at " << scale.sx << "x" << scale.sy);
      const std::uint16_t code = codeOf(iconvUtf8ToCp932(c));
      const Glyph glyph = sharedFont().rasterise(code, scale.sx, scale.sy);
      ASSERT_FALSE(glyph.runs.empty());
      int ink = 0;
      for (const GlyphRun& run : glyph.runs) {
        EXPECT_GE(run.dx, 0);
        EXPECT_LE(run.dx + run.length, glyphCellWidth(code, scale.sx));
        EXPECT_GE(run.dy, 0);
        EXPECT_LT(run.dy, kCellHeight * scale.sy);
        ink += run.length;
      }
      EXPECT_GT(ink, 4 * scale.sx * scale.sy);
    }
  }
  // The square box fills most of its two cells: the em really is the full-width cell.
  int box = 0;
  for (const GlyphRun& run : sharedFont().rasterise(codeOf(iconvUtf8ToCp932("■")), 2, 2).runs)
    box += run.length;
  EXPECT_GT(box, static_cast<int>(0.4 * 40 * 40));
}

TEST(FontGlyphs, CachedGlyphIsTheRasterisedOne) {
  const std::uint16_t code = codeOf(iconvUtf8ToCp932("強"));
  const Glyph& cached = sharedFont().glyph(code, 2, 1);
  EXPECT_EQ(&cached, &sharedFont().glyph(code, 2, 1));
  EXPECT_EQ(cached.runs, sharedFont().rasterise(code, 2, 1).runs);
  EXPECT_TRUE(sharedFont().glyph(0x8320, 1, 1).runs.empty()) << "a code without character";
}

}  // namespace
}  // namespace toneria::atlas
