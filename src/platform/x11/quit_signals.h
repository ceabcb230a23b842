// SIGINT (Ctrl+C in the terminal), SIGTERM (a logout, kill) and SIGHUP (the terminal closed) as a
// request to close the window, seen at the next intake and waking a sleeping wait through a pipe
// that the wait polls next to the X connection.
#pragma once

namespace toneria {

// Catches the three where they are not ignored (a background job of a shell ignores SIGINT, and
// stays so; nohup ignores SIGHUP).
void catchQuitSignals();
// True once for each time one of them arrived.
bool takeQuitSignal();
// Readable while a signal is untaken.
int quitSignalFd();

}  // namespace toneria
