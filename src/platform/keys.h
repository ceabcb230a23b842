// The one table that says what a key means to the program, shared by every backend and the replay
// script. A backend names its native key in one switch (`Key`), the table gives the program's code:
// arrows 28-31, Clear and Shift+Home 12, Home 11, Page Up 19, Page Down 20, End 21, Insert 18,
// Delete 127, control letters 1-26, typed characters by their code; F1/F2 and Ctrl+C are events of
// their own.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace toneria {

// Keys by what they are, not by any platform's numbering. Letters and typed characters are not here:
// they go through mapCtrlLetter and mapTypedCode.
enum class Key : std::uint8_t {
  None,
  Right,
  Left,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Clear,
  Enter,
  Escape,
  Tab,
  Backspace,
  F1,
  F2,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
  KeypadEnter,
};

// Modifier flags as a backend reports them with a key.
enum KeyModifier : unsigned {
  kModShift = 1,
  kModCtrl = 2,
  kModNumLock = 4,
};

struct KeyMapping {
  enum class Kind { None, Code, Function, CtrlC };
  Kind kind = Kind::None;
  int value = 0;
  bool operator==(const KeyMapping&) const = default;
};

// A key pressed with the modifiers in mods (KeyModifier flags).
KeyMapping mapKey(Key key, unsigned mods);
// A letter key pressed with Ctrl held, 'a'..'z' or 'A'..'Z': its control code, or Ctrl+C.
KeyMapping mapCtrlLetter(char letter);
// A key going down, as every keyboard backend sees it: key is what the native switch named it, letter
// the letter the key stands for ('a'..'z' or 'A'..'Z', 0 for none) in the platform's own numbering.
// Ctrl+letter types no text, so its control code comes from the key; anything else goes through
// mapKey.
KeyMapping mapKeyDown(Key key, char letter, unsigned mods);

// The program event a mapping stands for; false for Kind::None, which stands for none.
bool eventFromKeyMapping(const KeyMapping& mapping, Event& out);
// A typed character: printable ASCII, or a half-width katakana as its single CP932 byte (0xA1-0xDF).
// Never while Ctrl is held: those come from the key (mapCtrlLetter).
KeyMapping mapTypedCode(int code, unsigned mods);
// A typed character as the platform reports it, by Unicode code point: ASCII, or a half-width
// katakana (U+FF61-U+FF9F), which the program knows by its CP932 byte; anything else is no key.
KeyMapping mapTypedChar(char32_t codePoint, unsigned mods);

// The event a replay script's key name stands for, through the same table as the real keyboard:
// "right", "f1", "clear", "kp5", "shift+home", "ctrl+l", "ctrl+c", or one printable character. A name
// that is none of these gives Kind::None.
KeyMapping mapKeyName(std::string_view name);

}  // namespace toneria
