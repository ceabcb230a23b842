#include "platform/x11/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

// X.h's None would stand for Key::None's name.
#undef None

namespace toneria {

Key keyFromKeysym(std::uint32_t keysym) {
  // The keypad keys give their Num Lock-off keysym (KP_Home) or their digit (KP_7) by the lock's
  // state; both are the same key to the table, which knows what Num Lock makes of it.
  // clang-format off
  switch (keysym) {
    case XK_Right:        return Key::Right;
    case XK_Left:         return Key::Left;
    case XK_Up:           return Key::Up;
    case XK_Down:         return Key::Down;
    case XK_Home:         return Key::Home;
    case XK_End:          return Key::End;
    case XK_Prior:        return Key::PageUp;
    case XK_Next:         return Key::PageDown;
    case XK_Insert:       return Key::Insert;
    case XK_Delete:       return Key::Delete;
    case XK_Clear:        return Key::Clear;
    case XK_Return:       return Key::Enter;
    case XK_Escape:       return Key::Escape;
    case XK_Tab:          return Key::Tab;
    case XK_ISO_Left_Tab: return Key::Tab;  // Shift+Tab
    case XK_BackSpace:    return Key::Backspace;
    case XK_F1:           return Key::F1;
    case XK_F2:           return Key::F2;
    case XK_KP_Insert:    case XK_KP_0: return Key::Keypad0;
    case XK_KP_End:       case XK_KP_1: return Key::Keypad1;
    case XK_KP_Down:      case XK_KP_2: return Key::Keypad2;
    case XK_KP_Next:      case XK_KP_3: return Key::Keypad3;
    case XK_KP_Left:      case XK_KP_4: return Key::Keypad4;
    case XK_KP_Begin:     case XK_KP_5: return Key::Keypad5;
    case XK_KP_Right:     case XK_KP_6: return Key::Keypad6;
    case XK_KP_Home:      case XK_KP_7: return Key::Keypad7;
    case XK_KP_Up:        case XK_KP_8: return Key::Keypad8;
    case XK_KP_Prior:     case XK_KP_9: return Key::Keypad9;
    case XK_KP_Delete:    case XK_KP_Decimal: return Key::KeypadPeriod;
    case XK_KP_Enter:     return Key::KeypadEnter;
    default:              return Key::None;
  }
  // clang-format on
}

unsigned modifiersFromX11State(unsigned state, unsigned numLockMask) {
  unsigned mods = 0;
  if (state & ShiftMask) mods |= kModShift;
  if (state & ControlMask) mods |= kModCtrl;
  if (numLockMask && (state & numLockMask)) mods |= kModNumLock;
  return mods;
}

KeyMapping mapX11KeyPress(std::uint32_t keysym, unsigned mods, std::string_view text) {
  // Ctrl+letter types no text, so its control code comes from the letter the key names.
  if (mods & kModCtrl) {
    if (keysym >= XK_a && keysym <= XK_z) return mapCtrlLetter(static_cast<char>(keysym));
    if (keysym >= XK_A && keysym <= XK_Z) return mapCtrlLetter(static_cast<char>(keysym));
  }
  if (const KeyMapping named = mapKey(keyFromKeysym(keysym), mods); named.kind != KeyMapping::Kind::None)
    return named;
  // Printable ASCII as the layout types it (keypad operators and digits with Num Lock on too); the
  // kana keysyms, which type no Latin-1 text, run in JIS X 0201 order, as CP932's half-width
  // katakana do.
  // XLookupString's text is Latin-1, whose upper half would read as katakana: ASCII only.
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
    return mapTypedCode(static_cast<unsigned char>(text[0]), mods);
  if (keysym >= XK_kana_fullstop && keysym <= XK_semivoicedsound)
    return mapTypedCode(static_cast<int>(keysym - XK_kana_fullstop) + 0xA1, mods);
  return {};
}

}  // namespace toneria
