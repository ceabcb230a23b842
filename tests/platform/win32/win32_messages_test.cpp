// What a Windows user reads when the program cannot go on: Japanese first, English after, advice they
// can follow with a downloaded zip, and the failing code's detail last.
#include "platform/win32/win32_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace toneria {
namespace {

struct MessageCase {
  Win32Message message;
  const char* japaneseAdvice;
  const char* englishAdvice;
};

TEST(Win32Messages, JapaneseFirstThenEnglishWithAdviceAndDetail) {
  const MessageCase cases[] = {
      {Win32Message::DamagedProgram, "もう一度ダウンロード", "Download the zip file again"},
      {Win32Message::OldWindows, "Windows 10 (バージョン 1607 以降)", "Windows 10 (version 1607 or later)"},
      {Win32Message::NoWindow, "再起動", "Restart Windows"},
      {Win32Message::StartUpFailed, "もう一度ダウンロード", "Download the zip file again"},
      {Win32Message::RecoveryFailed, "もう一度ダウンロード", "Download the zip file again"},
  };
  for (const MessageCase& c : cases) {
    const std::string text = win32MessageText(c.message, "the detail");
    SCOPED_TRACE(text);
    const std::size_t gap = text.find("\n\n");
    ASSERT_NE(gap, std::string::npos);
    const std::string japanese = text.substr(0, gap);
    const std::string rest = text.substr(gap + 2);
    // The first paragraph is Japanese (its first character is not ASCII) and holds the advice.
    ASSERT_FALSE(japanese.empty());
    EXPECT_GE(static_cast<unsigned char>(japanese[0]), 0x80);
    EXPECT_NE(japanese.find(c.japaneseAdvice), std::string::npos);
    EXPECT_NE(rest.find(c.englishAdvice), std::string::npos);
    EXPECT_EQ(rest.find(c.japaneseAdvice), std::string::npos) << "Japanese advice after the English";
    // The detail closes the text, in parentheses; never advice to rebuild, which a zip user cannot.
    const std::string tail = "\n\n(the detail)";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("rebuild"), std::string::npos);
  }
}

TEST(Win32Messages, NoDetailNoParentheses) {
  const std::string text = win32MessageText(Win32Message::NoWindow, "");
  EXPECT_EQ(text.find('('), std::string::npos) << text;
  EXPECT_NE(text.back(), '\n') << text;
}

}  // namespace
}  // namespace toneria
