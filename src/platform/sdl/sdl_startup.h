// Bringing up SDL's video for a desktop window, and one line of explanation for each way that fails:
// no display at all, a display nobody answers on, an X server that refuses the connection, a video
// driver SDL cannot use. Nothing here falls back to a driver that would draw where nobody can see.
#pragma once
#include <string>

#include "platform/startup_error.h"

namespace toneria {

// SDL_Init for video and events; throws StartupError.
void startSdlVideo();

// What the X server named by DISPLAY says when it refuses this client (libxcb passes its reason
// on); empty when it accepts, and when no server answers at all.
std::string x11Refusal();

}  // namespace toneria
