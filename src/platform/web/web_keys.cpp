#include "platform/web/web_keys.h"

namespace toneria {

Key keyFromDom(int keyCode) {
  // The keypad with Num Lock off gives the arrow, Home ... codes themselves, and its 5 gives Clear;
  // with Num Lock on its digits come as typed characters.
  // clang-format off
  switch (keyCode) {
    case 39:   return Key::Right;      // ArrowRight
    case 37:   return Key::Left;       // ArrowLeft
    case 38:   return Key::Up;         // ArrowUp
    case 40:   return Key::Down;       // ArrowDown
    case 36:   return Key::Home;
    case 35:   return Key::End;
    case 33:   return Key::PageUp;
    case 34:   return Key::PageDown;
    case 45:   return Key::Insert;
    case 46:   return Key::Delete;
    case 12:   return Key::Clear;
    case 13:   return Key::Enter;
    case 27:   return Key::Escape;
    case 9:    return Key::Tab;
    case 8:    return Key::Backspace;
    case 112:  return Key::F1;
    case 113:  return Key::F2;
    case 96:   return Key::Keypad0;
    case 97:   return Key::Keypad1;
    case 98:   return Key::Keypad2;
    case 99:   return Key::Keypad3;
    case 100:  return Key::Keypad4;
    case 101:  return Key::Keypad5;
    case 102:  return Key::Keypad6;
    case 103:  return Key::Keypad7;
    case 104:  return Key::Keypad8;
    case 105:  return Key::Keypad9;
    case 110:  return Key::KeypadPeriod;
    default:   return Key::None;
  }
  // clang-format on
}

namespace {

unsigned modifiersFromPage(std::int32_t bits) {
  unsigned mods = 0;
  if (bits & kPageShift) mods |= kModShift;
  if (bits & kPageCtrl) mods |= kModCtrl;
  if (bits & kPageNumLock) mods |= kModNumLock;
  return mods;
}

}  // namespace

bool translatePageKey(const PageEvent& key, Event& out) {
  const unsigned mods = modifiersFromPage(key.c);
  // DOM key codes of letters are their capitals; 97-122 are the keypad's, not letters.
  const char letter = key.a >= 'A' && key.a <= 'Z' ? static_cast<char>(key.a) : 0;
  KeyMapping m = mapKeyDown(keyFromDom(key.a), letter, mods);
  if (m.kind == KeyMapping::Kind::None && key.b > 0) m = mapTypedChar(static_cast<char32_t>(key.b), mods);
  return eventFromKeyMapping(m, out);
}

}  // namespace toneria
