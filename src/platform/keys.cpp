/*
 * Maps the platform-neutral Key values, typed characters and script key names to KeyMapping, and
 * turns a mapping into an Event for the window's queue. A key press tries Ctrl plus a letter first
 * and the key table second; typed text goes through a separate path that refuses anything while
 * Ctrl is held. Script names split off their modifiers and then join whichever of these paths
 * fits.
 */
#include "platform/keys.h"

#include <array>

#include "platform/window.h"

namespace toneria {
namespace {

struct KeyRow {
  Key key;
  Key keypadKey;
  int code;
};

// clang-format off
constexpr std::array<KeyRow, 15> kKeys{{
    // key             keypad (Num Lock off)  code
    {Key::Right,       Key::Keypad6,          kKeyRight},
    {Key::Left,        Key::Keypad4,          kKeyLeft},
    {Key::Up,          Key::Keypad8,          kKeyUp},
    {Key::Down,        Key::Keypad2,          kKeyDown},
    {Key::Home,        Key::Keypad7,          kKeyHome},
    {Key::Clear,       Key::Keypad5,          kKeyAbout},
    {Key::PageUp,      Key::Keypad9,          kKeyPageUp},
    {Key::PageDown,    Key::Keypad3,          kKeyPageDown},
    {Key::End,         Key::Keypad1,          kKeyEnd},
    {Key::Insert,      Key::Keypad0,          kKeyInsert},
    {Key::Delete,      Key::KeypadPeriod,     kKeyDelete},
    {Key::Enter,       Key::KeypadEnter,      kKeyEnter},
    {Key::Escape,      Key::None,             kKeyEscape},
    {Key::Tab,         Key::None,             kKeyTab},
    {Key::Backspace,   Key::None,             kKeyBackspace},
}};

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 18> kNamedKeys{{
    // name        key
    {"right",      Key::Right},
    {"left",       Key::Left},
    {"up",         Key::Up},
    {"down",       Key::Down},
    {"home",       Key::Home},
    {"end",        Key::End},
    {"pageup",     Key::PageUp},
    {"pagedown",   Key::PageDown},
    {"insert",     Key::Insert},
    {"delete",     Key::Delete},
    {"clear",      Key::Clear},
    {"enter",      Key::Enter},
    {"escape",     Key::Escape},
    {"tab",        Key::Tab},
    {"backspace",  Key::Backspace},
    {"f1",         Key::F1},
    {"f2",         Key::F2},
    {"kp5",        Key::Keypad5},
}};
// clang-format on

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

}  // namespace

KeyMapping mapKey(Key key, unsigned mods) {
  // None also fills the keypad column of Escape, Tab and Backspace, so without this test an
  // unknown key would match the Escape row whenever Num Lock is off.
  if (key == Key::None) return {};
  if (key == Key::F1) return {KeyMapping::Kind::Function, kFunctionKeyF1};
  if (key == Key::F2) return {KeyMapping::Kind::Function, kFunctionKeyF2};
  const bool numLock = (mods & kModNumLock) != 0;
  for (const KeyRow& k : kKeys) {
    // Keypad digits with Num Lock on are typed characters and come as text; Enter is Enter either way.
    const bool hit = key == k.key || (key == k.keypadKey && (!numLock || k.keypadKey == Key::KeypadEnter));
    if (!hit) continue;
    // Compares the row's code, not the key, so keypad 7 acting as Home is covered as well.
    if (k.code == kKeyHome && (mods & kModShift)) return code(kKeyAbout);
    return code(k.code);
  }
  return {};
}

KeyMapping mapCtrlLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return {};
  // Must precede the masking, which would turn it into the ordinary code 3.
  if (letter == 'c') return {KeyMapping::Kind::CtrlC, 0};
  // Keeps the low five bits, so a to z give 1 to 26: l is 0x6C and becomes 12.
  return code(letter & 0x1F);
}

KeyMapping mapKeyDown(Key key, char letter, unsigned mods) {
  if ((mods & kModCtrl) && letter != 0) {
    const KeyMapping m = mapCtrlLetter(letter);
    // A letter argument outside a to z falls through to the key table, so Ctrl with an arrow still
    // gives the arrow's code.
    if (m.kind != KeyMapping::Kind::None) return m;
  }
  return mapKey(key, mods);
}

// Returns false and leaves out untouched for a mapping of kind None. Key and function events carry
// the code or key number as their last field.
bool eventFromKeyMapping(const KeyMapping& mapping, Event& out) {
  switch (mapping.kind) {
    case KeyMapping::Kind::Code:
      out = {EventType::Key, 0, 0, 1, mapping.value};
      return true;
    case KeyMapping::Kind::Function:
      out = {EventType::FunctionKey, 0, 0, 1, mapping.value};
      return true;
    case KeyMapping::Kind::CtrlC:
      out = {EventType::CtrlC};
      return true;
    case KeyMapping::Kind::None:
      break;
  }
  return false;
}

KeyMapping mapTypedCode(int c, unsigned mods) {
  if (mods & kModCtrl) return {};
  // Besides printable ASCII this takes the single-byte range that half-width katakana occupy;
  // control characters and 0x7F are refused, as those keys are mapped by mapKey.
  if ((c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF)) return code(c);
  return {};
}

KeyMapping mapTypedChar(char32_t codePoint, unsigned mods) {
  // Shifts the half-width forms down to single bytes in the same order: U+FF71 is 0x10 past the
  // start and becomes 0xB1.
  if (codePoint >= 0xFF61 && codePoint <= 0xFF9F)
    return mapTypedCode(static_cast<int>(codePoint - 0xFF61 + 0xA1), mods);
  // Stops at 0x80 so that a Latin-1 character such as U+00B1 is not taken for the katakana code
  // 0xB1.
  if (codePoint < 0x80) return mapTypedCode(static_cast<int>(codePoint), mods);
  return {};
}

KeyMapping mapKeyName(std::string_view name) {
  unsigned mods = 0;
  for (;;) {
    if (name.size() > 6 && name.substr(0, 6) == "shift+") {
      mods |= kModShift;
      name.remove_prefix(6);
    } else if (name.size() > 5 && name.substr(0, 5) == "ctrl+") {
      mods |= kModCtrl;
      name.remove_prefix(5);
    } else {
      break;
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    // mapKey ignores Ctrl, so ctrl+home gives the same code as home.
    if (k.name == name) return mapKey(k.key, mods);
  }
  if (name.size() != 1) return {};
  if (mods & kModCtrl) return mapCtrlLetter(name[0]);
  // The cast keeps bytes from 0xA1 to 0xDF positive, so they can pass mapTypedCode's range test.
  return mapTypedCode(static_cast<unsigned char>(name[0]), mods);
}

}  // namespace toneria
