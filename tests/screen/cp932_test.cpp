#include "screen/cp932.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace toneria {
namespace {

struct CodePair {
  const char* utf8;
  const char* cp932;
  char32_t firstCodePoint;
  std::uint16_t firstCode;
};

// Characters of each kind the screens use: ASCII, half-width katakana, kana, kanji, full-width
// Latin, the NEC circled digits and the lenticular brackets.
const CodePair kPairs[] = {
    {"A", "\x41", U'A', 0x41},
    {"\\", "\x5C", U'\\', 0x5C},
    {"ﾄﾈﾘｱ", "\xC4\xC8\xD8\xB1", U'ﾄ', 0xC4},
    {"ﾎﾞ", "\xCE\xDE", U'ﾎ', 0xCE},
    {"ネ", "\x83\x6C", U'ネ', 0x836C},
    {"強度", "\x8B\xAD\x93\x78", U'強', 0x8BAD},
    {"Ｈ", "\x82\x67", U'Ｈ', 0x8267},
    {"①", "\x87\x40", U'①', 0x8740},
    {"【", "\x81\x79", U'【', 0x8179},
    {"～", "\x81\x60", U'～', 0x8160},
};

TEST(Cp932, ConvertsBothWaysAndDecodesSingleCodes) {
  for (const CodePair& pair : kPairs) {
    SCOPED_TRACE(pair.utf8);
    EXPECT_EQ(utf8ToCp932(pair.utf8), pair.cp932);
    EXPECT_EQ(cp932ToUtf8(pair.cp932), pair.utf8);
    EXPECT_EQ(cp932ToUnicode(pair.firstCode), pair.firstCodePoint);
  }
  EXPECT_EQ(utf8ToCp932("F1=【 ＨＥＬＰ 】"), "F1=\x81\x79 \x82\x67\x82\x64\x82\x6B\x82\x6F \x81\x7A");
}

TEST(Cp932, UnconvertibleInputThrows) {
  EXPECT_THROW(utf8ToCp932("\xF0\x9F\x98\x80"), std::runtime_error);  // an emoji has no CP932 code
  EXPECT_THROW(utf8ToCp932("\xFF"), std::runtime_error);              // not UTF-8 at all
  EXPECT_THROW(cp932ToUtf8("\x83"), std::runtime_error);              // a lead byte without trail
  EXPECT_EQ(utf8ToCp932(""), "");
}

TEST(Cp932, CodesWithoutCharacterDecodeToZero) {
  EXPECT_EQ(cp932ToUnicode(0x83), 0u);    // lead byte alone
  EXPECT_EQ(cp932ToUnicode(0x8320), 0u);  // trail byte out of range
  EXPECT_EQ(cp932ToUnicode(0xA0), 0u);
}

TEST(Cp932, LeadBytesAreTheTwoShiftJisRanges) {
  for (int byte = 0; byte < 0x100; ++byte) {
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(isCp932LeadByte(static_cast<unsigned char>(byte)), lead) << byte;
  }
}

TEST(Cp932Texts, ConvertsOnceAndReturnsTheSameBytes) {
  Cp932Texts texts;
  static constexpr std::string_view kLiteral = "前画面に戻る";
  const std::string_view first = texts(kLiteral);
  EXPECT_EQ(first, utf8ToCp932(kLiteral));
  const std::string_view again = texts(kLiteral);
  EXPECT_EQ(again.data(), first.data());
  // A different literal with a common prefix is a text of its own.
  static constexpr std::string_view kPrefix = kLiteral.substr(0, 3);
  EXPECT_EQ(texts(kPrefix), "\x91\x4F");
  EXPECT_EQ(texts(kLiteral).data(), first.data());
}

TEST(Cp932Texts, UnconvertibleLiteralThrowsAndIsNotStored) {
  Cp932Texts texts;
  static constexpr std::string_view kBad = "\xF0\x9F\x98\x80";
  EXPECT_THROW(texts(kBad), std::runtime_error);
  EXPECT_THROW(texts(kBad), std::runtime_error);
}

}  // namespace
}  // namespace toneria
