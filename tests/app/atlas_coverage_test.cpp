// The glyph atlas covers everything the program can draw: every text its tables list converts to
// CP932 and has a glyph at the scale it is drawn at, every number format gives only characters the
// atlas holds for numbers, and walking every screen asks the atlas for no glyph it lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "app/program.h"
#include "app/program_texts.h"
#include "calc/number_format.h"
#include "calc/strength.h"
#include "input/interrupt_notice.h"
#include "replay/replay_driver.h"
#include "screen/cp932.h"
#include "screen/cycle_panels.h"
#include "screen/glyph_atlas.h"
#include "screen/static_layout.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"
#include "support/screen_walk.h"

namespace toneria {
namespace {

using GlyphKey = std::tuple<std::uint16_t, int, int>;

std::vector<std::uint16_t> codesOf(std::string_view cp932) {
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto lead = static_cast<unsigned char>(cp932[i]);
    if (isCp932LeadByte(lead) && i + 1 < cp932.size()) {
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(cp932[++i])));
    } else {
      codes.push_back(lead);
    }
  }
  return codes;
}

TEST(AtlasCoverage, EveryTextOfTheTablesHasItsGlyphsAtItsScale) {
  class Check : public TextInventory {
   public:
    void drawn(std::string_view utf8, int sx, int sy) override {
      ++texts;
      std::string cp932;
      ASSERT_NO_THROW(cp932 = utf8ToCp932(utf8)) << utf8;
      EXPECT_EQ(cp932ToUtf8(cp932), utf8);
      for (const std::uint16_t code : codesOf(cp932)) {
        EXPECT_TRUE(GlyphAtlas::embedded().holds(code, sx, sy))
            << "code 0x" << std::hex << code << std::dec << " of \"" << utf8 << "\" at " << sx << "x" << sy;
      }
    }
    void convertedOnly(std::string_view utf8) override {
      std::string cp932;
      ASSERT_NO_THROW(cp932 = utf8ToCp932(utf8)) << utf8;
      EXPECT_EQ(cp932ToUtf8(cp932), utf8);
      captions += 1;
    }
    int texts = 0;
    int captions = 0;
  } check;
  listProgramTexts(check);
  EXPECT_GT(check.texts, 80);
  EXPECT_EQ(check.captions, 1);
  EXPECT_EQ(cp932ToUtf8(utf8ToCp932(kCaptionUtf8)), kCaptionUtf8);
}

TEST(AtlasCoverage, StartUpConvertsEveryTextOnce) {
  Cp932Texts texts;
  convertProgramTexts(texts);
  const std::size_t converted = texts.size();
  EXPECT_GT(converted, 80u);
  convertProgramTexts(texts);
  EXPECT_EQ(texts.size(), converted) << "a text was converted twice";
  // The screens then find what they draw: the listed texts are the very literals they draw.
  Surface surface;
  surface.setGlyphSource(&GlyphAtlas::embedded());
  drawStaticLayout(surface, texts, 25);
  drawMaterialPanel(surface, texts, "M16", 19, 130, 16);
  drawAllowableLoads(surface, texts, sweepFor({25, 19, 16, 130}));
  drawInterruptNotice(surface, texts);
  EXPECT_EQ(texts.size(), converted);
}

::testing::AssertionResult onlyNumberCharacters(std::string_view text) {
  for (const char c : text) {
    if (kNumberCharacters.find(c) == std::string_view::npos) {
      return ::testing::AssertionFailure() << "'" << c << "' of \"" << text << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

// The screens show numberText of Fc, D, L, L - d and L / 10, the strengths as formatStrength makes
// them and the loads as allowableText does; every value of them and any double at all.
TEST(AtlasCoverage, EveryNumberFormatGivesOnlyTheNumberCharacters) {
  for (float v = -500; v <= 1000; v += 0.5f) {
    ASSERT_TRUE(onlyNumberCharacters(numberText(v).view()));
    ASSERT_TRUE(onlyNumberCharacters(numberText(v / 10.0f).view()));
  }
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
    ASSERT_TRUE(onlyNumberCharacters(numberText(v).view()));
    ASSERT_TRUE(onlyNumberCharacters(formatStrength(static_cast<float>(v)).text.view()));
    ASSERT_TRUE(onlyNumberCharacters(allowableText(static_cast<float>(v), 0.4f).view()));
  }
  for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::denorm_min(), -0.0}) {
    EXPECT_TRUE(onlyNumberCharacters(numberText(v).view()));
  }
}

// Drawing code that drew a text its module does not list would pass the tests above; this catches
// it at the glyphs the surface really asks for.
class RecordingGlyphs : public GlyphSource {
 public:
  const Glyph& glyph(std::uint16_t code, int sx, int sy) const override {
    asked.insert({code, sx, sy});
    return GlyphAtlas::embedded().glyph(code, sx, sy);
  }
  mutable std::set<GlyphKey> asked;
};

TEST(AtlasCoverage, WalkingEveryScreenAsksForNoGlyphTheAtlasLacks) {
  RecordingGlyphs glyphs;
  ReplayOptions options;
  options.keepPixels = false;
  options.glyphs = &glyphs;
  for (const std::string& script : testing::screenWalkScripts()) {
    const ReplayResult r = runReplay(script, options);
    ASSERT_EQ(r.exitCode, 0) << r.error << "\n" << script;
  }
  EXPECT_GT(glyphs.asked.size(), 150u);
  std::set<int> scales;
  for (const auto& [code, sx, sy] : glyphs.asked) {
    scales.insert(sx * 10 + sy);
    EXPECT_TRUE(GlyphAtlas::embedded().holds(code, sx, sy))
        << "code 0x" << std::hex << code << std::dec << " at " << sx << "x" << sy;
  }
  EXPECT_EQ(scales, (std::set<int>{11, 21, 22, 33}));
}

}  // namespace
}  // namespace toneria
