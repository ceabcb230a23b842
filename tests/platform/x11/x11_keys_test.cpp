// X key presses reach the shared table as the keys they are, and typed characters as the layout
// types them: what XLookupString gives for the keysym and the pressed modifiers.
#include "platform/x11/x11_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string_view>

namespace toneria {
namespace {

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

constexpr unsigned kNumLockMask = 1u << 4;  // Mod2, where X servers usually put Num Lock

TEST(X11Keys, KeyPressesGiveTheProgramsCodes) {
  struct Case {
    std::uint32_t keysym;
    unsigned state;
    std::string_view text;
    KeyMapping expected;
  };
  const unsigned shift = 1, ctrl = 4;
  const Case cases[] = {
      {XK_Right, 0, "", code(28)},
      {XK_Left, 0, "", code(29)},
      {XK_Up, 0, "", code(30)},
      {XK_Down, 0, "", code(31)},
      {XK_Home, 0, "", code(11)},
      {XK_Home, shift, "", code(12)},
      {XK_Clear, 0, "", code(12)},
      {XK_KP_Begin, 0, "", code(12)},  // keypad 5 with Num Lock off
      {XK_KP_5, kNumLockMask, "5", code('5')},
      {XK_KP_Home, 0, "", code(11)},
      {XK_KP_Right, 0, "", code(28)},
      {XK_KP_6, kNumLockMask, "6", code('6')},
      {XK_KP_Delete, 0, "", code(127)},
      {XK_KP_Decimal, kNumLockMask, ".", code('.')},
      {XK_KP_Add, 0, "+", code('+')},
      {XK_KP_Enter, 0, "\r", code(13)},
      {XK_KP_Enter, kNumLockMask, "\r", code(13)},
      {XK_Prior, 0, "", code(19)},
      {XK_Next, 0, "", code(20)},
      {XK_End, 0, "", code(21)},
      {XK_Insert, 0, "", code(18)},
      {XK_Delete, 0, "\x7f", code(127)},
      {XK_Return, 0, "\r", code(13)},
      {XK_Escape, 0, "\x1b", code(27)},
      {XK_Tab, 0, "\t", code(9)},
      {XK_ISO_Left_Tab, shift, "", code(9)},
      {XK_BackSpace, 0, "\b", code(8)},
      {XK_F1, 0, "", {KeyMapping::Kind::Function, 1}},
      {XK_F2, shift, "", {KeyMapping::Kind::Function, 2}},
      {XK_F3, 0, "", {}},
      // Control letters come from the key, in either case, whatever the control text says.
      {XK_l, ctrl, "\x0c", code(12)},
      {XK_A, ctrl | shift, "\x01", code(1)},
      {XK_z, ctrl, "\x1a", code(26)},
      {XK_c, ctrl, "\x03", {KeyMapping::Kind::CtrlC, 0}},
      {XK_1, ctrl, "1", {}},  // nothing is typed while Ctrl is held
      // Typed characters by the layout: Shift's level, and a Japanese layout's kana.
      {XK_a, 0, "a", code('a')},
      {XK_exclam, shift, "!", code('!')},
      {XK_space, 0, " ", code(' ')},
      {XK_kana_A, 0, "", code(0xB1)},
      {XK_kana_fullstop, 0, "", code(0xA1)},
      {XK_semivoicedsound, 0, "", code(0xDF)},
      {XK_prolongedsound, 0, "", code(0xB0)},
      // Latin-1 text outside ASCII would read as half-width katakana: no key.
      {XK_exclamdown, 0, "\xa1", {}},
      {XK_ssharp, 0, "\xdf", {}},
      {XK_Shift_L, shift, "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapX11KeyPress(c.keysym, modifiersFromX11State(c.state, kNumLockMask), c.text), c.expected)
        << "keysym 0x" << std::hex << c.keysym << " state 0x" << c.state;
  }
}

TEST(X11Keys, NumLockCountsOnlyWhereTheServerPutsIt) {
  EXPECT_EQ(modifiersFromX11State(kNumLockMask, kNumLockMask), unsigned{kModNumLock});
  EXPECT_EQ(modifiersFromX11State(kNumLockMask, 0), 0u);  // a keyboard without Num Lock
  EXPECT_EQ(modifiersFromX11State(1 | 4, kNumLockMask), unsigned{kModShift | kModCtrl});
}

}  // namespace
}  // namespace toneria
