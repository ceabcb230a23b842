// The page's key events reach the shared table as the keys they are: DOM key codes, typed
// characters, Ctrl+letters and the keypad with Num Lock on and off.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace toneria {
namespace {

// One key press and the event it must give; an empty expected means the press must be reported as
// no event. The key code and the typed character are separate inputs because one key can type
// different characters: 65 gives 'a' plain and 'A' with Shift.
struct PageKeyCase {
  const char* what;
  int keyCode;
  int typed;  // code point of the character the key typed, or 0
  int mods;
  std::optional<Event> expected;
};

// The test compares type and code alone, so the numbers between them here are not checked.
Event key(int code) {
  return {EventType::Key, 0, 0, 1, code};
}
Event function(int n) {
  return {EventType::FunctionKey, 0, 0, 1, n};
}

TEST(WebKeys, PageKeysGiveTheProgramsEvents) {
  // The expected code comes from different inputs by case. Ctrl+L types nothing and its 12 is 76 -
  // 64, while the half-width katakana has key code 0 and gets 0xB1 from its character, 0xFF71 -
  // 0xFEC0.
  const PageKeyCase cases[] = {
      {"ArrowRight", 39, 0, 0, key(28)},
      {"ArrowLeft", 37, 0, 0, key(29)},
      {"ArrowUp", 38, 0, 0, key(30)},
      {"ArrowDown", 40, 0, 0, key(31)},
      {"Home", 36, 0, 0, key(11)},
      {"Shift+Home", 36, 0, kPageShift, key(12)},
      {"Clear (keypad 5, Num Lock off)", 12, 0, 0, key(12)},
      {"PageUp", 33, 0, 0, key(19)},
      {"PageDown", 34, 0, 0, key(20)},
      {"End", 35, 0, 0, key(21)},
      {"Insert", 45, 0, 0, key(18)},
      {"Delete", 46, 0, 0, key(127)},
      {"Enter", 13, 0, 0, key(13)},
      {"Escape", 27, 0, 0, key(27)},
      {"Tab", 9, 0, 0, key(9)},
      {"Backspace", 8, 0, 0, key(8)},
      {"F1", 112, 0, 0, function(1)},
      {"F2", 113, 0, 0, function(2)},
      {"Ctrl+L", 76, 0, kPageCtrl, key(12)},
      {"Ctrl+A", 65, 0, kPageCtrl, key(1)},
      {"Ctrl+Shift+Z", 90, 0, kPageCtrl | kPageShift, key(26)},
      {"Ctrl+C", 67, 0, kPageCtrl, Event{EventType::CtrlC}},
      {"a", 65, 'a', 0, key('a')},
      {"Shift+a", 65, 'A', kPageShift, key('A')},
      {"space", 32, ' ', 0, key(' ')},
      {"keypad 5, Num Lock on", 101, '5', kPageNumLock, key('5')},
      {"keypad period, Num Lock on", 110, '.', kPageNumLock, key('.')},
      {"half-width katakana a", 0, 0xFF71, 0, key(0xB1)},
      {"F5", 116, 0, 0, std::nullopt},
      {"Shift alone", 16, 0, kPageShift, std::nullopt},
      {"Ctrl+digit", 49, 0, kPageCtrl, std::nullopt},
      {"e with acute", 69, 0xE9, 0, std::nullopt},
      {"a full-width letter", 229, 0xFF41, 0, std::nullopt},
  };
  for (const PageKeyCase& c : cases) {
    Event out;
    const bool meant = translatePageKey({PageEvent::KeyDown, c.keyCode, c.typed, c.mods, 0, 0}, out);
    // Stops the test on a mismatch: past this line meant and has_value() agree, so the reads
    // through c.expected below never touch an empty optional.
    ASSERT_EQ(meant, c.expected.has_value()) << c.what;
    if (!meant) continue;
    EXPECT_EQ(out.type, c.expected->type) << c.what;
    EXPECT_EQ(out.code, c.expected->code) << c.what;
  }
}

}  // namespace
}  // namespace toneria
