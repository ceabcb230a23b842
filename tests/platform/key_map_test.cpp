// The key table: what each desktop key turns into, and the replay names that go through the same table.
#include "platform/key_map.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace toneria {
namespace {

// Wraps a number as a mapping of kind Code. The kind matters as much as the number: Ctrl+A expects
// code 1 and F1 expects Function 1.
KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

// One key-down: SDL's key symbol, its modifier bits (0 for none) and the result. An empty expected
// mapping means that the key-down gives nothing.
struct KeyCase {
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyMapping expected;
};

TEST(KeyMap, DesktopKeysGiveTheProgramsCodes) {
  // Ctrl with a letter gives the letter's place in the alphabet: a is 1, l is 12, z is 26. Ctrl+C
  // would be 3 by that rule but has a kind of its own.
  const KeyCase cases[] = {
      {SDLK_RIGHT, 0, code(28)},
      {SDLK_LEFT, 0, code(29)},
      {SDLK_UP, 0, code(30)},
      {SDLK_DOWN, 0, code(31)},
      {SDLK_HOME, 0, code(11)},
      {SDLK_HOME, KMOD_LSHIFT, code(12)},
      {SDLK_CLEAR, 0, code(12)},
      {SDLK_KP_CLEAR, 0, code(12)},
      {SDLK_KP_5, 0, code(12)},  // keypad 5 with Num Lock off
      {SDLK_PAGEUP, 0, code(19)},
      {SDLK_PAGEDOWN, 0, code(20)},
      {SDLK_END, 0, code(21)},
      {SDLK_INSERT, 0, code(18)},
      {SDLK_DELETE, 0, code(127)},
      {SDLK_KP_6, 0, code(28)},
      {SDLK_KP_7, KMOD_RSHIFT, code(12)},
      {SDLK_RETURN, 0, code(13)},
      {SDLK_ESCAPE, 0, code(27)},
      {SDLK_TAB, 0, code(9)},
      {SDLK_BACKSPACE, 0, code(8)},
      {SDLK_l, KMOD_LCTRL, code(12)},
      {SDLK_a, KMOD_RCTRL, code(1)},
      {SDLK_z, KMOD_LCTRL, code(26)},
      {SDLK_c, KMOD_LCTRL, {KeyMapping::Kind::CtrlC, 0}},
      {SDLK_F1, 0, {KeyMapping::Kind::Function, 1}},
      {SDLK_F2, KMOD_LSHIFT, {KeyMapping::Kind::Function, 2}},
      {SDLK_F3, 0, {}},
      {SDLK_a, 0, {}},            // typed characters come as text, not from the key event
      {SDLK_KP_5, KMOD_NUM, {}},  // with Num Lock on the keypad types a digit
      {SDLK_KP_6, KMOD_NUM, {}},
  };
  // EXPECT lets the loop run on after a mismatch, so the message names the key and modifiers of
  // each failing row.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(mapKeyDown(c.sym, c.mod), c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(KeyMap, TypedCharactersKeepTheirCodeButNotUnderCtrl) {
  EXPECT_EQ(mapTypedByte('a', 0), code('a'));
  EXPECT_EQ(mapTypedByte('A', KMOD_LSHIFT), code('A'));
  EXPECT_EQ(mapTypedByte(' ', 0), code(' '));
  // Ctrl+L already gives 12 as a key-down, so a typed 'l' under Ctrl must give nothing or one
  // press would count twice. The same holds for 0x7F, which the Delete key delivers as 127.
  EXPECT_EQ(mapTypedByte('l', KMOD_LCTRL), KeyMapping{});
  EXPECT_EQ(mapTypedByte(0x7F, 0), KeyMapping{});
}

TEST(KeyMap, ReplayNamesGoThroughTheSameTable) {
  EXPECT_EQ(mapKeyName("right"), code(28));
  EXPECT_EQ(mapKeyName("clear"), code(12));
  EXPECT_EQ(mapKeyName("kp5"), code(12));
  EXPECT_EQ(mapKeyName("shift+home"), code(12));
  EXPECT_EQ(mapKeyName("home"), code(11));
  EXPECT_EQ(mapKeyName("ctrl+l"), code(12));
  EXPECT_EQ(mapKeyName("ctrl+L"), code(12));
  EXPECT_EQ(mapKeyName("ctrl+c"), (KeyMapping{KeyMapping::Kind::CtrlC, 0}));
  EXPECT_EQ(mapKeyName("f1"), (KeyMapping{KeyMapping::Kind::Function, 1}));
  // A single character maps to its typed code, here 120, although a plain letter's key-down maps
  // to nothing.
  EXPECT_EQ(mapKeyName("x"), code('x'));
  EXPECT_EQ(mapKeyName("enter"), code(13));
  // Unknown names, and Ctrl with something other than a letter, come back as the empty mapping.
  EXPECT_EQ(mapKeyName("nonsense"), KeyMapping{});
  EXPECT_EQ(mapKeyName("ctrl+1"), KeyMapping{});
}

}  // namespace
}  // namespace toneria
