/*
 * Turns SIGINT and SIGTERM into a flag and a byte in a pipe. The handler sets both, a sleeping
 * wait polls the pipe, and the next intake takes the flag and drains the bytes.
 */
#include "platform/sdl/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace toneria {
namespace {

volatile sig_atomic_t quitPending = 0;
int wakeRead = -1;
int wakeWrite = -1;

void onQuitSignal(int) {
  quitPending = 1;
  const char byte = 1;
  (void)!write(wakeWrite, &byte, 1);  // a full pipe is already awake
}

}  // namespace

void catchQuitSignals() {
  if (wakeRead < 0) {
    int fds[2];
    // Without a pipe no handler is installed, so both signals keep their present action.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

bool takeQuitSignal() {
  if (!quitPending) return false;
  quitPending = 0;
  char drain[64];
  // Non-blocking, so the loop ends once the pipe is empty.
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
  return true;
}

int quitSignalFd() {
  return wakeRead;
}

}  // namespace toneria
