// Windows' key messages in the program's own names: one switch from virtual-key codes to `Key`, then
// the shared key table. Windows types stay in this folder.
#pragma once

#include "platform/keys.h"

namespace toneria {

// The modifiers that matter to the table, plus Alt: Ctrl+Alt is AltGr on many layouts, which types
// characters instead of control codes.
struct Win32Modifiers {
  unsigned table = 0;  // KeyModifier flags
  bool alt = false;
};

// vk is the WM_KEYDOWN wParam; extended is bit 24 of its lParam (Enter beside the keypad is VK_RETURN
// with it set).
Key keyFromVirtualKey(unsigned vk, bool extended);
// From the keyboard state as of the message being handled.
Win32Modifiers currentModifiers();
// What a WM_KEYDOWN means: a named key through the table, or a letter held with Ctrl.
KeyMapping mapWin32KeyDown(unsigned vk, bool extended, Win32Modifiers mods);
// What one WM_CHAR UTF-16 unit types: printable ASCII or a half-width katakana (as its CP932 byte).
KeyMapping mapWin32Char(unsigned unit, Win32Modifiers mods);

}  // namespace toneria
