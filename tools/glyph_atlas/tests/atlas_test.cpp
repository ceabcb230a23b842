// The stored atlas against the font it was made from: the generator still writes exactly the stored
// bytes, every stored glyph is the font's own rasterisation, and every screen the tests draw comes
// out pixel for pixel the same through the atlas and through FreeType.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/program_texts.h"
#include "atlas_content.h"
#include "font_glyphs.h"
#include "iconv_cp932.h"
#include "replay/replay_driver.h"
#include "screen/cp932.h"
#include "screen/glyph_atlas.h"
#include "screen/text_inventory.h"
#include "support/screen_walk.h"

namespace toneria::atlas {
namespace {

// Must equal the exit code main.cpp returns when FontGlyphs::load throws; otherwise a machine
// without the font would fail these tests instead of skipping them.
constexpr int kExitMissingFont = 3;

// A file that cannot be opened reads as an empty vector, so it shows up as a size mismatch in the
// comparison.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The arguments go to the shell as they stand, so callers quote paths themselves and "a b" arrives
// as two arguments. The result is -1 when the command could not be started or did not exit
// normally, which matches none of the codes the tests expect.
int runGenerator(const std::string& arguments) {
  const std::string command =
      std::string("'") + TONERIA_GLYPH_ATLAS_GENERATOR + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The font is searched for once per process; a failed search is remembered as null, which the
// tests turn into a skip.
const FontGlyphs* font() {
  static const std::unique_ptr<FontGlyphs> glyphs = [] {
    try {
      return FontGlyphs::load();
    } catch (const std::exception&) {
      return std::unique_ptr<FontGlyphs>();
    }
  }();
  return glyphs.get();
}

TEST(GlyphAtlasGenerator, RewritesTheStoredAtlasByteForByte) {
  // The process id keeps test runs going on at the same time from overwriting each other's file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("toneria-glyphs-" + std::to_string(getpid()) + ".atlas");
  // Built step by step: GCC 12 warns falsely (-Wrestrict) about "'" + path + "'".
  std::string quoted = "'";
  quoted += out.string();
  quoted += "'";
  const int exitCode = runGenerator(quoted);
  if (exitCode == kExitMissingFont) GTEST_SKIP() << "no Mincho font is installed";
  ASSERT_EQ(exitCode, 0);
  const std::vector<std::uint8_t> made = readFile(out.string());
  std::filesystem::remove(out);
  const std::vector<std::uint8_t> stored = readFile(TONERIA_GLYPHS_ATLAS);
  ASSERT_EQ(made.size(), stored.size())
      << "the stored atlas is out of date; after a deliberate change, rebuild the target "
         "toneria-glyph-atlas-update";
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(made[i], stored[i])
        << "the stored atlas differs from the generator's first at byte " << i
        << "; after a deliberate change, rebuild the target toneria-glyph-atlas-update";
  }
}

// The generator checks its argument count before it looks for the font, so the first two cases
// need no font; the third gets as far as writing only where a Mincho font is found.
TEST(GlyphAtlasGenerator, FailsWithoutAUsableOutputPath) {
  EXPECT_EQ(runGenerator(""), 1) << "no argument";
  EXPECT_EQ(runGenerator("a b"), 1) << "two arguments";
  const int unwritable = runGenerator("/nonexistent-directory/glyphs.atlas");
  if (unwritable == kExitMissingFont) GTEST_SKIP() << "no Mincho font is installed";
  EXPECT_EQ(unwritable, 1) << "unwritable path";
}

// The atlas holds exactly what the text tables ask for, and each glyph is the face's own.
TEST(GlyphAtlas, HoldsTheFontsGlyphForEveryCharacterAndScaleOfTheTexts) {
  if (!font()) GTEST_SKIP() << "no Mincho font is installed";
  const GlyphAtlas& atlas = GlyphAtlas::embedded();
  const AtlasContent content = collectProgramContent();
  const std::vector<GlyphAtlas::Entry> entries = atlas.entries();
  // The loop advances wanted once per entry without an end check, so the counts must match first.
  // Both lists must also be in the same order.
  ASSERT_EQ(entries.size(), content.glyphs.size());
  auto wanted = content.glyphs.begin();
  for (const GlyphAtlas::Entry& e : entries) {
    SCOPED_TRACE(::testing::Message()
                 << "code 0x" << std::hex << e.code << std::dec << " at " << e.sx << "x" << e.sy);
    EXPECT_EQ((GlyphKey{e.code, e.sx, e.sy}), *wanted++);
    EXPECT_EQ(e.glyph->runs, font()->rasterise(e.code, e.sx, e.sy).runs);
  }
  ASSERT_EQ(atlas.characters().size(), content.characters.size());
  for (std::size_t i = 0; i < content.characters.size(); ++i) {
    EXPECT_EQ(atlas.characters()[i].code, content.characters[i].code);
    EXPECT_EQ(atlas.characters()[i].codePoint, content.characters[i].codePoint);
  }
}

// The program converts without iconv now; for every text it has, and every single byte, it must
// agree with the conversion it replaced.
TEST(GlyphAtlas, CarriesTheSameCodesAsIconvForEveryText) {
  // Receives each program text from listProgramTexts. The scales are ignored, since the codes of a
  // text do not depend on its size.
  class Both : public TextInventory {
   public:
    void drawn(std::string_view utf8, int, int) override { check(utf8); }
    void convertedOnly(std::string_view utf8) override { check(utf8); }
    int texts = 0;

   private:
    void check(std::string_view utf8) {
      ++texts;
      const std::string cp932 = iconvUtf8ToCp932(utf8);
      EXPECT_EQ(utf8ToCp932(utf8), cp932) << utf8;
      // The way back starts from iconv's bytes, so an error in utf8ToCp932 cannot hide one in
      // cp932ToUtf8.
      EXPECT_EQ(cp932ToUtf8(cp932), iconvCp932ToUtf8(cp932)) << utf8;
    }
  } both;
  listProgramTexts(both);
  // Without this the loop over the texts could pass with nothing listed.
  EXPECT_GT(both.texts, 50);
  // The counter is wider than a byte so that it can reach 0x100 and end the loop.
  for (std::uint16_t byte = 0; byte < 0x100; ++byte) {
    EXPECT_EQ(cp932ToUnicode(byte), iconvCp932ToUnicode(byte)) << "byte " << byte;
  }
  for (const CharacterCode& c : GlyphAtlas::embedded().characters()) {
    EXPECT_EQ(cp932ToUnicode(c.code), iconvCp932ToUnicode(c.code)) << "code " << c.code;
  }
}

// Replays each script twice with options that differ only in the glyph source, so a difference in
// pixels points to the glyphs.
TEST(GlyphAtlas, EveryScreenIsTheSameThroughTheAtlasAndThroughFreeType) {
  if (!font()) GTEST_SKIP() << "no Mincho font is installed";
  const std::vector<std::string> scripts = testing::screenWalkScripts();
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    SCOPED_TRACE("walk script " + std::to_string(s) + ":\n" + scripts[s]);
    ReplayOptions throughAtlas, throughFont;
    throughAtlas.glyphs = &GlyphAtlas::embedded();
    throughFont.glyphs = font();
    const ReplayResult a = runReplay(scripts[s], throughAtlas);
    const ReplayResult f = runReplay(scripts[s], throughFont);
    ASSERT_EQ(a.exitCode, f.exitCode) << a.error << f.error;
    ASSERT_EQ(a.idles.size(), f.idles.size());
    // Two runs without idles would compare equal without checking a single snapshot.
    ASSERT_FALSE(a.idles.empty());
    for (std::size_t i = 0; i < a.idles.size(); ++i) {
      ASSERT_EQ(a.idles[i].screen, f.idles[i].screen);
      // Compared as a bool so that a failure names the idle and its screen rather than printing
      // pixel values.
      ASSERT_TRUE(a.idles[i].pixels == f.idles[i].pixels) << "idle " << i << " (" << a.idles[i].screen << ")";
    }
    // Covers whatever was drawn after the last idle.
    EXPECT_TRUE(a.finalPixels == f.finalPixels);
  }
}

}  // namespace
}  // namespace toneria::atlas
