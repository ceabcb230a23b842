// Checks which face draws which character, the slanted stand-in for a missing italic face, and that
// bad text is refused rather than drawn as garbage. Skipped when the fonts are not installed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "fonts.h"
#include "text_raster.h"

namespace toneria::formula {
namespace {

std::unique_ptr<FontSet> fontsOrSkipReason(ItalicSource italics, std::optional<std::string>& reason) {
  try {
    return std::make_unique<FontSet>(italics);
  } catch (const MissingFontError& e) {
    reason = e.what();
    return nullptr;
  }
}

class TextRasterTest : public testing::Test {
 protected:
  void SetUp() override {
    fonts_ = fontsOrSkipReason(ItalicSource::ItalicFace, missing_);
    if (!fonts_) GTEST_SKIP() << *missing_;
  }
  std::unique_ptr<FontSet> fonts_;
  std::optional<std::string> missing_;
};

std::string familyOf(const FaceChoice& choice) {
  return choice.face->family_name;
}
std::string styleOf(const FaceChoice& choice) {
  return choice.face->style_name;
}

TEST_F(TextRasterTest, JapaneseGoesToMinchoAndTheRestToTheSerifFace) {
  struct Case {
    char32_t c;
    FacePreference preference;
    const char* family;
  };
  const Case cases[] = {
      {U'樹', FacePreference::ByCharacter, "IPAMincho"},  // kanji
      {U'ア', FacePreference::ByCharacter, "IPAMincho"},  // katakana
      {U'ｺ', FacePreference::ByCharacter, "IPAMincho"},   // half-width katakana
      {U'ー', FacePreference::ByCharacter, "IPAMincho"},  // prolonged sound mark
      {U'：', FacePreference::ByCharacter, "IPAMincho"},  // full-width colon
      {U'P', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'1', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'τ', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'φ', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'²', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'×', FacePreference::ByCharacter, "DejaVu Serif"},
      {U'(', FacePreference::Mincho, "IPAMincho"},  // brackets inside Japanese text
      {U'φ', FacePreference::Mincho, "IPAMincho"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(familyOf(fonts_->faceFor(c.c, Slant::Upright, c.preference)), c.family)
        << "U+" << std::hex << static_cast<unsigned>(c.c);
  }
}

TEST_F(TextRasterTest, ItalicComesFromTheItalicFaceOrFromSlantingTheUprightOne) {
  const FaceChoice italic = fonts_->faceFor(U'F', Slant::Italic, FacePreference::ByCharacter);
  EXPECT_EQ(familyOf(italic), "DejaVu Serif");
  EXPECT_EQ(styleOf(italic), "Italic");
  EXPECT_FALSE(italic.synthesiseOblique);
  // Japanese has no italic: the slant only applies to the serif face.
  EXPECT_FALSE(fonts_->faceFor(U'有', Slant::Italic, FacePreference::ByCharacter).synthesiseOblique);

  std::optional<std::string> reason;
  const std::unique_ptr<FontSet> slanted = fontsOrSkipReason(ItalicSource::SlantedUpright, reason);
  ASSERT_TRUE(slanted);
  const FaceChoice oblique = slanted->faceFor(U'F', Slant::Italic, FacePreference::ByCharacter);
  EXPECT_EQ(styleOf(oblique), "Book");
  EXPECT_TRUE(oblique.synthesiseOblique);

  // A slanted "l" leans right: along its stem, between the serifs, the ink moves right going up.
  auto stemShift = [](const Sprite& s) {
    const InkBox box = s.inkBox();
    auto leftmostInk = [&](int y) {
      for (int x = s.left; x < s.left + s.width; ++x) {
        if (s.at(x, y) > 128) return x;
      }
      return s.left - 1000;
    };
    const int quarter = box.height() / 4;
    return leftmostInk(box.top + quarter) - leftmostInk(box.bottom - quarter);
  };
  const Sprite upright = renderText(*slanted, "l", 80);
  const Sprite leaning = renderText(*slanted, "l", 80, Slant::Italic);
  EXPECT_EQ(stemShift(upright), 0);
  EXPECT_GT(stemShift(leaning), upright.inkBox().height() / 20);
}

TEST_F(TextRasterTest, MixedRunsShareOneBaselineAndThePenCarriesOn) {
  const InkBox latin = renderText(*fonts_, "Le", 20).inkBox();
  const InkBox kanji = renderText(*fonts_, "有", 20).inkBox();
  const Sprite both = renderText(*fonts_, "Le有", 20);
  InkBox kanjiInBoth;  // the ink right of the Latin part
  for (int y = both.top; y < both.top + both.height; ++y) {
    for (int x = latin.right + 1; x < both.left + both.width; ++x) {
      if (both.at(x, y) != 0) kanjiInBoth = kanjiInBoth.unitedWith(InkBox{x, y, x, y});
    }
  }
  EXPECT_EQ(both.inkBox().left, latin.left);
  EXPECT_EQ(kanjiInBoth.top, kanji.top);
  EXPECT_EQ(kanjiInBoth.bottom, kanji.bottom);
  EXPECT_NEAR(kanjiInBoth.width(), kanji.width(), 1);  // the pen may land between pixels
  EXPECT_GT(kanjiInBoth.left, latin.right);            // placed after "Le", not on top of it
}

TEST_F(TextRasterTest, RefusesTextItCannotDraw) {
  const char* bad[] = {
      "\xff",              // not a UTF-8 lead byte
      "\xe6\x9c",          // sequence cut short
      "a\xe6\x41\x42",     // continuation byte missing
      "\xf0\x9f\x98\x80",  // a character neither face has (an emoji)
  };
  for (const char* text : bad) EXPECT_THROW(renderText(*fonts_, text, 20), std::runtime_error) << text;
}

}  // namespace
}  // namespace toneria::formula
