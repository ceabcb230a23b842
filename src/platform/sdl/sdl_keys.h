// SDL's key events in the program's own names: one switch from SDL's key codes to `Key`, then the
// shared key table. SDL types stay in this folder.
#pragma once
#include <cstdint>

#include "platform/keys.h"

namespace toneria {

// sym is an SDL_Keycode, mod an SDL_Keymod.
Key keyFromSdl(std::int32_t sym);
unsigned modifiersFromSdl(std::uint16_t mod);
// What a key-down event means: a named key through the table, or a letter held with Ctrl.
KeyMapping mapSdlKeyDown(std::int32_t sym, std::uint16_t mod);

}  // namespace toneria
