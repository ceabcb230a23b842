// Windows' virtual-key codes and typed UTF-16 units in the program's own key names; what a key means
// is the shared key table's business.
#pragma once
#include <cstdint>

#include "platform/key_map.h"

namespace toneria {

struct Win32Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

Win32Modifiers currentModifiers();
// vk: the WM_KEYDOWN wParam; extended: bit 24 of its lParam (the grey keys beside the keypad).
KeyMapping mapVirtualKey(unsigned vk, bool extended, Win32Modifiers mods);
// One UTF-16 unit of WM_CHAR.
KeyMapping mapTypedUnit(wchar_t unit, Win32Modifiers mods);

}  // namespace toneria
