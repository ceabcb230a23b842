/*
 * Turns SDL key events, text bytes and key names from scripts into KeyMapping values. Key presses
 * are looked up in two tables, then tried as Ctrl plus a letter; printable characters yield
 * nothing there and are left to the typed-byte path. Names are reduced to a key symbol and
 * modifier bits and then take the same two paths, so a script and a keyboard get the same codes.
 */
#include "platform/key_map.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <array>

namespace toneria {
namespace {

struct KeyRow {
  SDL_Keycode sym;
  SDL_Keycode keypadSym;  // the same key on the keypad with Num Lock off, or SDLK_UNKNOWN
  int code;
};

constexpr std::array<KeyRow, 13> kKeys{{
    {SDLK_RIGHT, SDLK_KP_6, 28},
    {SDLK_LEFT, SDLK_KP_4, 29},
    {SDLK_UP, SDLK_KP_8, 30},
    {SDLK_DOWN, SDLK_KP_2, 31},
    {SDLK_HOME, SDLK_KP_7, 11},
    {SDLK_CLEAR, SDLK_KP_5, 12},
    {SDLK_PAGEUP, SDLK_KP_9, 19},
    {SDLK_PAGEDOWN, SDLK_KP_3, 20},
    {SDLK_END, SDLK_KP_1, 21},
    {SDLK_INSERT, SDLK_KP_0, 18},
    {SDLK_DELETE, SDLK_KP_PERIOD, 127},
    {SDLK_RETURN, SDLK_KP_ENTER, 13},
    {SDLK_KP_CLEAR, SDLK_UNKNOWN, 12},
}};

constexpr std::array<KeyRow, 3> kControlKeys{{
    {SDLK_ESCAPE, SDLK_UNKNOWN, 27},
    {SDLK_TAB, SDLK_UNKNOWN, 9},
    {SDLK_BACKSPACE, SDLK_UNKNOWN, 8},
}};

KeyMapping code(int c) {
  return {KeyMapping::Kind::Code, c};
}

}  // namespace

KeyMapping mapKeyDown(std::int32_t sym, std::uint16_t mod) {
  if (sym == SDLK_F1) return {KeyMapping::Kind::Function, 1};
  if (sym == SDLK_F2) return {KeyMapping::Kind::Function, 2};
  const bool numLock = (mod & KMOD_NUM) != 0;
  for (const KeyRow& k : kKeys) {
    // Keypad digits with Num Lock on are typed characters and come as text.
    bool hit = sym == k.sym || (sym == k.keypadSym && (!numLock || k.keypadSym == SDLK_KP_ENTER));
    if (!hit) continue;
    // Shift+Home shares code 12 with Clear; keypad 7 with Num Lock off matches the same row, so
    // Shift changes it too.
    if (k.code == 11 && (mod & KMOD_SHIFT)) return code(12);
    return code(k.code);
  }
  for (const KeyRow& k : kControlKeys) {
    if (sym == k.sym) return code(k.code);
  }
  if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
    // Taken out before the masking below, which would make it the plain code 3.
    if (sym == SDLK_c) return {KeyMapping::Kind::CtrlC, 0};
    // SDL's letter symbols are lower-case ASCII, so the low five bits give the control code: l is
    // 0x6C and becomes 12.
    return code(static_cast<int>(sym) & 0x1F);
  }
  return {};
}

KeyMapping mapTypedByte(unsigned char byte, std::uint16_t mod) {
  if (mod & KMOD_CTRL) return {};
  if (byte >= 0x20 && byte < 0x7F) return code(byte);
  return {};
}

}  // namespace toneria

namespace toneria {
namespace {

struct NamedKey {
  std::string_view name;
  SDL_Keycode sym;
};

constexpr std::array<NamedKey, 18> kNamedKeys{{
    {"right", SDLK_RIGHT},
    {"left", SDLK_LEFT},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"insert", SDLK_INSERT},
    {"delete", SDLK_DELETE},
    {"clear", SDLK_CLEAR},
    {"enter", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"tab", SDLK_TAB},
    {"backspace", SDLK_BACKSPACE},
    {"f1", SDLK_F1},
    {"f2", SDLK_F2},
    {"kp5", SDLK_KP_5},
}};

}  // namespace

KeyMapping mapKeyName(std::string_view name) {
  std::uint16_t mod = 0;
  for (;;) {
    // The size test demands something after the prefix, and the loop accepts prefixes repeated or
    // in either order.
    if (name.size() > 6 && name.substr(0, 6) == "shift+") {
      mod |= KMOD_LSHIFT;
      name.remove_prefix(6);
    } else if (name.size() > 5 && name.substr(0, 5) == "ctrl+") {
      mod |= KMOD_LCTRL;
      name.remove_prefix(5);
    } else {
      break;
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    // Num Lock is never set in mod here, so kp5 acts as the Clear key and gives 12.
    if (k.name == name) return mapKeyDown(k.sym, mod);
  }
  if (name.size() != 1) return {};
  auto c = static_cast<unsigned char>(name[0]);
  if (mod & KMOD_CTRL) {
    // mapKeyDown knows only lower-case letters, so ctrl+L is folded to ctrl+l.
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
    return mapKeyDown(static_cast<SDL_Keycode>(c), mod);
  }
  // Shift does not change a typed character: shift+a still gives 97.
  return mapTypedByte(c, mod);
}

}  // namespace toneria
