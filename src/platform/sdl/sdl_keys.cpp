/*
 * Translates SDL key codes and modifier masks into the program's own, then leaves their meaning to
 * the shared key table. A key-down takes two routes at once: the switch names the special keys,
 * while a letter is passed along as a character, and mapKeyDown chooses between them by the
 * modifiers.
 */
#include "platform/sdl/sdl_keys.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

namespace toneria {

Key keyFromSdl(std::int32_t sym) {
  // clang-format off
  switch (sym) {
    case SDLK_RIGHT:      return Key::Right;
    case SDLK_LEFT:       return Key::Left;
    case SDLK_UP:         return Key::Up;
    case SDLK_DOWN:       return Key::Down;
    case SDLK_HOME:       return Key::Home;
    case SDLK_END:        return Key::End;
    case SDLK_PAGEUP:     return Key::PageUp;
    case SDLK_PAGEDOWN:   return Key::PageDown;
    case SDLK_INSERT:     return Key::Insert;
    case SDLK_DELETE:     return Key::Delete;
    // Keypad 5 with Num Lock off arrives as Clear on some X servers, as KP_CLEAR on others.
    case SDLK_CLEAR:      return Key::Clear;
    case SDLK_KP_CLEAR:   return Key::Clear;
    case SDLK_RETURN:     return Key::Enter;
    case SDLK_ESCAPE:     return Key::Escape;
    case SDLK_TAB:        return Key::Tab;
    case SDLK_BACKSPACE:  return Key::Backspace;
    case SDLK_F1:         return Key::F1;
    case SDLK_F2:         return Key::F2;
    case SDLK_KP_0:       return Key::Keypad0;
    case SDLK_KP_1:       return Key::Keypad1;
    case SDLK_KP_2:       return Key::Keypad2;
    case SDLK_KP_3:       return Key::Keypad3;
    case SDLK_KP_4:       return Key::Keypad4;
    case SDLK_KP_5:       return Key::Keypad5;
    case SDLK_KP_6:       return Key::Keypad6;
    case SDLK_KP_7:       return Key::Keypad7;
    case SDLK_KP_8:       return Key::Keypad8;
    case SDLK_KP_9:       return Key::Keypad9;
    case SDLK_KP_PERIOD:  return Key::KeypadPeriod;
    case SDLK_KP_ENTER:   return Key::KeypadEnter;
    // Letters, digits and punctuation of the main block end here; typed text brings their
    // characters, except for letters held with Ctrl.
    default:                  return Key::None;
  }
  // clang-format on
}

unsigned modifiersFromSdl(std::uint16_t mod) {
  unsigned mods = 0;
  // Each KMOD mask covers the left and right key, so either sets the flag: left Shift with Num
  // Lock on gives 1 + 4 = 5.
  if (mod & KMOD_SHIFT) mods |= kModShift;
  if (mod & KMOD_CTRL) mods |= kModCtrl;
  if (mod & KMOD_NUM) mods |= kModNumLock;
  return mods;
}

KeyMapping mapSdlKeyDown(std::int32_t sym, std::uint16_t mod) {
  // SDL's letter codes are lower-case ASCII, with Shift held too. Ctrl+L arrives as 108 and goes
  // on as Key::None, 'l' and kModCtrl, which the table turns into 12.
  const char letter = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : 0;
  return mapKeyDown(keyFromSdl(sym), letter, modifiersFromSdl(mod));
}

}  // namespace toneria
