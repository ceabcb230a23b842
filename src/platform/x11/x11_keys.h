// X key presses in the program's own names: one switch from keysyms to `Key`, then the shared key
// table; what a key types comes from the keysym the keyboard layout (XKB) gives for the pressed
// modifiers, so Shift, Caps Lock, Num Lock and a Japanese layout's kana mode all count.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/keys.h"

namespace toneria {

Key keyFromKeysym(std::uint32_t keysym);
// The KeyModifier flags of an X event's state; numLockMask is the modifier bit Num Lock is on.
unsigned modifiersFromX11State(unsigned state, unsigned numLockMask);
// What a key press means, from the keysym and the text the layout gives it (XLookupString): a named
// key through the table, a letter held with Ctrl, or the character typed (printable ASCII, or a
// half-width katakana as its CP932 byte).
KeyMapping mapX11KeyPress(std::uint32_t keysym, unsigned mods, std::string_view text);

}  // namespace toneria
