// Connecting to the X server, and one line of explanation for each way that fails: no display at
// all, a Wayland session without Xwayland, a display nobody answers on, an X server that refuses the
// connection. Once connected, an X error or a lost connection ends the program with one line of its
// own instead of Xlib's dump. Text from the environment or the server is quoted escaped.
#pragma once
#include <string>

#include "platform/startup_error.h"

struct _XDisplay;

namespace toneria {

// The connection to the X server DISPLAY names; throws StartupError.
_XDisplay* connectToX();

// From now on an X error (a request on a window another client destroyed, say) or a connection that
// breaks (the server ended) prints one line and ends the program with exit code 1.
void endOnXFailure();

// Ends the program with exit code 1 after writing the line "toneria-anchor: " + message.
[[noreturn]] void endWithMessage(const std::string& message);

}  // namespace toneria
