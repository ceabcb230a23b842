#include "platform/win32/win32_keys.h"

#include <windows.h>

namespace toneria {

Key keyFromVirtualKey(unsigned vk, bool extended) {
  // With Num Lock off the keypad sends the grey keys' codes (keypad 5 is VK_CLEAR), which mean the
  // same to the program; with it on, VK_NUMPAD0-9 and VK_DECIMAL, whose characters come as WM_CHAR.
  // clang-format off
  switch (vk) {
    case VK_RIGHT:    return Key::Right;
    case VK_LEFT:     return Key::Left;
    case VK_UP:       return Key::Up;
    case VK_DOWN:     return Key::Down;
    case VK_HOME:     return Key::Home;
    case VK_END:      return Key::End;
    case VK_PRIOR:    return Key::PageUp;
    case VK_NEXT:     return Key::PageDown;
    case VK_INSERT:   return Key::Insert;
    case VK_DELETE:   return Key::Delete;
    case VK_CLEAR:    return Key::Clear;
    case VK_RETURN:   return extended ? Key::KeypadEnter : Key::Enter;
    case VK_ESCAPE:   return Key::Escape;
    case VK_TAB:      return Key::Tab;
    case VK_BACK:     return Key::Backspace;
    case VK_F1:       return Key::F1;
    case VK_F2:       return Key::F2;
    case VK_NUMPAD0:  return Key::Keypad0;
    case VK_NUMPAD1:  return Key::Keypad1;
    case VK_NUMPAD2:  return Key::Keypad2;
    case VK_NUMPAD3:  return Key::Keypad3;
    case VK_NUMPAD4:  return Key::Keypad4;
    case VK_NUMPAD5:  return Key::Keypad5;
    case VK_NUMPAD6:  return Key::Keypad6;
    case VK_NUMPAD7:  return Key::Keypad7;
    case VK_NUMPAD8:  return Key::Keypad8;
    case VK_NUMPAD9:  return Key::Keypad9;
    case VK_DECIMAL:  return Key::KeypadPeriod;
    default:          return Key::None;
  }
  // clang-format on
}

Win32Modifiers currentModifiers() {
  Win32Modifiers m;
  if (GetKeyState(VK_SHIFT) < 0) m.table |= kModShift;
  if (GetKeyState(VK_CONTROL) < 0) m.table |= kModCtrl;
  if (GetKeyState(VK_NUMLOCK) & 1) m.table |= kModNumLock;
  m.alt = GetKeyState(VK_MENU) < 0;
  return m;
}

KeyMapping mapWin32KeyDown(unsigned vk, bool extended, Win32Modifiers mods) {
  // Virtual-key codes of letters are their capitals, whatever the layout's shift state; under AltGr
  // (Ctrl+Alt) a letter types a character instead of a control code.
  const char letter = !mods.alt && vk >= 'A' && vk <= 'Z' ? static_cast<char>(vk) : 0;
  return mapKeyDown(keyFromVirtualKey(vk, extended), letter, mods.table);
}

KeyMapping mapWin32Char(unsigned unit, Win32Modifiers mods) {
  // Under Ctrl (but not AltGr) WM_CHAR carries control codes, which the key-down has already given.
  unsigned tableMods = mods.table;
  if (mods.alt) tableMods &= ~static_cast<unsigned>(kModCtrl);
  return mapTypedChar(static_cast<char32_t>(unit), tableMods);
}

}  // namespace toneria
