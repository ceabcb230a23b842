// The shared key table: what each key turns into, and the replay names that go through the same table.
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace toneria {
namespace {

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

struct KeyCase {
  Key key;
  unsigned mods;
  KeyMapping expected;
};

TEST(Keys, NamedKeysGiveTheProgramsCodes) {
  const KeyCase cases[] = {
      {Key::Right, 0, code(28)},
      {Key::Left, 0, code(29)},
      {Key::Up, 0, code(30)},
      {Key::Down, 0, code(31)},
      {Key::Home, 0, code(11)},
      {Key::Home, kModShift, code(12)},
      {Key::Clear, 0, code(12)},
      {Key::Keypad5, 0, code(12)},  // keypad 5 with Num Lock off
      {Key::PageUp, 0, code(19)},
      {Key::PageDown, 0, code(20)},
      {Key::End, 0, code(21)},
      {Key::Insert, 0, code(18)},
      {Key::Delete, 0, code(127)},
      {Key::KeypadPeriod, 0, code(127)},
      {Key::Keypad6, 0, code(28)},
      {Key::Keypad7, kModShift, code(12)},
      {Key::Enter, 0, code(13)},
      {Key::KeypadEnter, kModNumLock, code(13)},
      {Key::Escape, 0, code(27)},
      {Key::Tab, 0, code(9)},
      {Key::Backspace, 0, code(8)},
      {Key::F1, 0, {KeyMapping::Kind::Function, 1}},
      {Key::F2, kModShift, {KeyMapping::Kind::Function, 2}},
      {Key::None, 0, {}},
      {Key::Keypad5, kModNumLock, {}},  // with Num Lock on the keypad types a digit
      {Key::Keypad6, kModNumLock, {}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(mapKey(c.key, c.mods), c.expected) << "key " << static_cast<int>(c.key) << " mods " << c.mods;
  }
}

TEST(Keys, CtrlLettersAreControlCodesAndCtrlCIsItsOwnEvent) {
  EXPECT_EQ(mapCtrlLetter('l'), code(12));
  EXPECT_EQ(mapCtrlLetter('L'), code(12));
  EXPECT_EQ(mapCtrlLetter('a'), code(1));
  EXPECT_EQ(mapCtrlLetter('z'), code(26));
  EXPECT_EQ(mapCtrlLetter('c'), (KeyMapping{KeyMapping::Kind::CtrlC, 0}));
  EXPECT_EQ(mapCtrlLetter('1'), KeyMapping{});
}

// The rule every keyboard backend takes a key-down through: the letter wins only under Ctrl, and a
// key that is no letter (F1, an arrow) keeps its meaning with Ctrl held.
TEST(Keys, KeyDownIsCtrlLetterElseTheNamedKey) {
  struct Case {
    Key key;
    char letter;
    unsigned mods;
    KeyMapping expected;
  };
  const Case cases[] = {
      {Key::None, 'l', kModCtrl, code(12)},
      {Key::None, 'C', kModCtrl | kModShift, {KeyMapping::Kind::CtrlC, 0}},
      {Key::None, 'l', 0, {}},  // without Ctrl a letter is typed text, which comes on its own
      {Key::F1, 0, kModCtrl, {KeyMapping::Kind::Function, 1}},
      {Key::Home, 0, kModCtrl | kModShift, code(12)},
      {Key::Right, 0, 0, code(28)},
      {Key::None, 0, kModCtrl, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapKeyDown(c.key, c.letter, c.mods), c.expected)
        << "key " << static_cast<int>(c.key) << " letter " << int{c.letter} << " mods " << c.mods;
  }
}

TEST(Keys, EachMappingKindIsItsOwnEvent) {
  struct Case {
    KeyMapping mapping;
    bool isEvent;
    EventType type;
    int code;
  };
  const Case cases[] = {
      {code(28), true, EventType::Key, 28},
      {{KeyMapping::Kind::Function, 2}, true, EventType::FunctionKey, 2},
      {{KeyMapping::Kind::CtrlC, 0}, true, EventType::CtrlC, 0},
      {{}, false, EventType::MouseMove, 0},
  };
  for (const Case& c : cases) {
    Event e;
    ASSERT_EQ(eventFromKeyMapping(c.mapping, e), c.isEvent);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.clicks, 1);
  }
}

TEST(Keys, TypedCharactersKeepTheirCodeButNotUnderCtrl) {
  EXPECT_EQ(mapTypedCode('a', 0), code('a'));
  EXPECT_EQ(mapTypedCode('A', kModShift), code('A'));
  EXPECT_EQ(mapTypedCode(' ', 0), code(' '));
  EXPECT_EQ(mapTypedCode(0xB1, 0), code(0xB1));  // half-width katakana A
  EXPECT_EQ(mapTypedCode('l', kModCtrl), KeyMapping{});
  EXPECT_EQ(mapTypedCode(0x7F, 0), KeyMapping{});
  EXPECT_EQ(mapTypedCode(0x80, 0), KeyMapping{});
}

TEST(Keys, TypedCodePointsAreAsciiOrHalfWidthKatakana) {
  EXPECT_EQ(mapTypedChar(U'a', 0), code('a'));
  EXPECT_EQ(mapTypedChar(U'\uFF61', 0), code(0xA1));  // the first half-width katakana
  EXPECT_EQ(mapTypedChar(U'\uFF71', kModShift), code(0xB1));
  EXPECT_EQ(mapTypedChar(U'\uFF9F', 0), code(0xDF));  // the last
  EXPECT_EQ(mapTypedChar(U'\uFF60', 0), KeyMapping{});
  EXPECT_EQ(mapTypedChar(U'\uFFA0', 0), KeyMapping{});
  EXPECT_EQ(mapTypedChar(U'\u00E9', 0), KeyMapping{});  // beyond ASCII and not katakana
  EXPECT_EQ(mapTypedChar(U'\u30A2', 0), KeyMapping{});  // full-width katakana
  EXPECT_EQ(mapTypedChar(U'\uFF71', kModCtrl), KeyMapping{});
}

TEST(Keys, ReplayNamesGoThroughTheSameTable) {
  EXPECT_EQ(mapKeyName("right"), code(28));
  EXPECT_EQ(mapKeyName("clear"), code(12));
  EXPECT_EQ(mapKeyName("kp5"), code(12));
  EXPECT_EQ(mapKeyName("shift+home"), code(12));
  EXPECT_EQ(mapKeyName("home"), code(11));
  EXPECT_EQ(mapKeyName("ctrl+l"), code(12));
  EXPECT_EQ(mapKeyName("ctrl+L"), code(12));
  EXPECT_EQ(mapKeyName("ctrl+c"), (KeyMapping{KeyMapping::Kind::CtrlC, 0}));
  EXPECT_EQ(mapKeyName("f1"), (KeyMapping{KeyMapping::Kind::Function, 1}));
  EXPECT_EQ(mapKeyName("x"), code('x'));
  EXPECT_EQ(mapKeyName("enter"), code(13));
  EXPECT_EQ(mapKeyName("nonsense"), KeyMapping{});
  EXPECT_EQ(mapKeyName("ctrl+1"), KeyMapping{});
}

}  // namespace
}  // namespace toneria
