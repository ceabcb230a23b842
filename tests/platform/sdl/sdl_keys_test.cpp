// SDL's key events reach the shared table as the keys they are.
#include "platform/sdl/sdl_keys.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace toneria {
namespace {

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

struct SdlKeyCase {
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyMapping expected;
};

TEST(SdlKeys, DesktopKeysGiveTheProgramsCodes) {
  const SdlKeyCase cases[] = {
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
  for (const SdlKeyCase& c : cases) {
    EXPECT_EQ(mapSdlKeyDown(c.sym, c.mod), c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

}  // namespace
}  // namespace toneria
