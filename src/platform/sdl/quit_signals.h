// SIGINT and SIGTERM as a request to close, seen at the next intake and waking a sleeping wait.
// SDL's own handlers only note the signal for its next event pump, which an idle window on X11 never
// runs while it sleeps on the X connection, so the window takes the two signals over.
#pragma once

namespace toneria {

// Catches SIGINT and SIGTERM where they are not ignored (a background job of a shell ignores
// SIGINT, and stays so).
void catchQuitSignals();
// True once for each time one of them arrived.
bool takeQuitSignal();
// Readable while a signal is untaken: a wait polls it next to the display's connection.
int quitSignalFd();

}  // namespace toneria
