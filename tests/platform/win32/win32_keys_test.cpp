// Windows' key messages reach the shared table as the keys they are.
#include "platform/win32/win32_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace toneria {
namespace {

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

constexpr KeyMapping kNone{};
constexpr KeyMapping kCtrlC{KeyMapping::Kind::CtrlC, 0};
constexpr Win32Modifiers kPlain{};
constexpr Win32Modifiers kShift{kModShift, false};
constexpr Win32Modifiers kCtrl{kModCtrl, false};
constexpr Win32Modifiers kNumLock{kModNumLock, false};
constexpr Win32Modifiers kAltGr{kModCtrl, true};

struct KeyDownCase {
  unsigned vk;
  bool extended;
  Win32Modifiers mods;
  KeyMapping expected;
};

TEST(Win32Keys, KeyDownsGiveTheProgramsCodes) {
  const KeyDownCase cases[] = {
      {VK_RIGHT, true, kPlain, code(28)},
      {VK_LEFT, true, kPlain, code(29)},
      {VK_UP, true, kPlain, code(30)},
      {VK_DOWN, true, kPlain, code(31)},
      {VK_LEFT, false, kPlain, code(29)},  // keypad 4 with Num Lock off
      {VK_HOME, true, kPlain, code(11)},
      {VK_HOME, true, kShift, code(12)},
      {VK_HOME, false, kShift, code(12)},   // Shift + keypad 7, Num Lock off
      {VK_CLEAR, false, kPlain, code(12)},  // keypad 5 with Num Lock off
      {VK_PRIOR, true, kPlain, code(19)},
      {VK_NEXT, true, kPlain, code(20)},
      {VK_END, true, kPlain, code(21)},
      {VK_INSERT, true, kPlain, code(18)},
      {VK_DELETE, true, kPlain, code(127)},
      {VK_RETURN, false, kPlain, code(13)},
      {VK_RETURN, true, kNumLock, code(13)},  // keypad Enter is Enter with Num Lock on, too
      {VK_ESCAPE, false, kPlain, code(27)},
      {VK_TAB, false, kPlain, code(9)},
      {VK_BACK, false, kPlain, code(8)},
      {VK_F1, false, kPlain, {KeyMapping::Kind::Function, 1}},
      {VK_F2, false, kShift, {KeyMapping::Kind::Function, 2}},
      {VK_F3, false, kPlain, kNone},
      {'L', false, kCtrl, code(12)},
      {'A', false, kCtrl, code(1)},
      {'Z', false, kCtrl, code(26)},
      {'C', false, kCtrl, kCtrlC},
      {'A', false, kPlain, kNone},           // typed characters come as WM_CHAR
      {'L', false, kAltGr, kNone},           // AltGr types, it is no Ctrl
      {VK_NUMPAD5, false, kNumLock, kNone},  // with Num Lock on the keypad types digits
      {VK_DECIMAL, false, kNumLock, kNone},
      {VK_SHIFT, false, kShift, kNone},
      {VK_CONTROL, false, kCtrl, kNone},
  };
  for (const KeyDownCase& c : cases) {
    EXPECT_EQ(mapWin32KeyDown(c.vk, c.extended, c.mods), c.expected)
        << "vk " << c.vk << (c.extended ? " extended" : "") << " mods " << c.mods.table << " alt "
        << c.mods.alt;
  }
}

struct CharCase {
  unsigned unit;
  Win32Modifiers mods;
  KeyMapping expected;
};

TEST(Win32Keys, TypedCharactersKeepTheirCodeButNotUnderCtrl) {
  const CharCase cases[] = {
      {'a', kPlain, code('a')},
      {'A', kShift, code('A')},
      {' ', kPlain, code(' ')},
      {'~', kPlain, code('~')},
      {'5', kNumLock, code('5')},
      {0xFF71, kPlain, code(0xB1)},  // ｱ, typed with the kana lock on and the IME off
      {0xFF9F, kPlain, code(0xDF)},
      {0xFF61, kPlain, code(0xA1)},
      {0x0C, kCtrl, kNone},  // Ctrl+L's WM_CHAR: the key-down already gave 12
      {0x03, kCtrl, kNone},  // Ctrl+C
      {'l', kCtrl, kNone},
      {'@', kAltGr, code('@')},  // AltGr+Q on a German layout
      {0x0D, kPlain, kNone},     // Enter, Tab, Backspace, Escape: already given by their key-down
      {0x09, kPlain, kNone},
      {0x08, kPlain, kNone},
      {0x1B, kPlain, kNone},
      {0x7F, kCtrl, kNone},     // Ctrl+Backspace
      {0x3042, kPlain, kNone},  // あ: the program types no full-width characters
      {0xD83D, kPlain, kNone},  // half of a surrogate pair
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(mapWin32Char(c.unit, c.mods), c.expected) << "unit " << std::hex << c.unit;
  }
}

}  // namespace
}  // namespace toneria
