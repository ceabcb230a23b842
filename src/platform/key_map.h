// The one table that turns the desktop's key events into the program's key codes: arrows 28-31,
// Clear and Shift+Home 12, Home 11, Page Up 19, Page Down 20, End 21, Insert 18, Delete 127, control
// letters 1-26, typed characters by their code; F1/F2 and Ctrl+C are events of their own.
#pragma once
#include <cstdint>
#include <string_view>

namespace toneria {

struct KeyMapping {
  enum class Kind { None, Code, Function, CtrlC };
  Kind kind = Kind::None;
  int value = 0;
  bool operator==(const KeyMapping&) const = default;
};

// sym is an SDL_Keycode, mod an SDL_Keymod.
KeyMapping mapKeyDown(std::int32_t sym, std::uint16_t mod);
// One byte of a text-input event; typed characters arrive this way, but never while Ctrl is held
// (those are mapped from the key event instead).
KeyMapping mapTypedByte(unsigned char byte, std::uint16_t mod);

}  // namespace toneria

namespace toneria {

// The event a replay script's key name stands for, through the same table as the real keyboard:
// "right", "f1", "clear", "shift+home", "ctrl+l", "ctrl+c", or one printable character. A name that
// is none of these gives Kind::None.
KeyMapping mapKeyName(std::string_view name);

}  // namespace toneria
