#include "platform/win32/win32_keys.h"

#include <windows.h>

namespace toneria {

Win32Modifiers currentModifiers() {
  return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

KeyMapping mapVirtualKey(unsigned vk, bool, Win32Modifiers mods) {
  auto code = [](int c) { return KeyMapping{KeyMapping::Kind::Code, c}; };
  switch (vk) {
    case VK_F1:
      return {KeyMapping::Kind::Function, 1};
    case VK_F2:
      return {KeyMapping::Kind::Function, 2};
    case VK_RIGHT:
      return code(28);
    case VK_LEFT:
      return code(29);
    case VK_UP:
      return code(30);
    case VK_DOWN:
      return code(31);
    case VK_HOME:
      return code(mods.shift ? 12 : 11);
    case VK_CLEAR:
      return code(12);
    default:
      break;
  }
  if (mods.ctrl && !mods.alt && vk >= 'A' && vk <= 'Z') {
    if (vk == 'C') return {KeyMapping::Kind::CtrlC, 0};
    return code(static_cast<int>(vk - 'A' + 1));
  }
  return {};
}

KeyMapping mapTypedUnit(wchar_t unit, Win32Modifiers mods) {
  if (mods.ctrl && !mods.alt) return {};
  if (unit >= 0x20 && unit < 0x7F) return {KeyMapping::Kind::Code, static_cast<int>(unit)};
  return {};
}

}  // namespace toneria
