#include "platform/x11/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace toneria {
namespace {

volatile sig_atomic_t quitPending = 0;
int wakeRead = -1;
int wakeWrite = -1;

void onQuitSignal(int) {
  // The signal may land between a system call and the read of its errno in the code it interrupts.
  const int saved = errno;
  quitPending = 1;
  const char byte = 1;
  (void)!write(wakeWrite, &byte, 1);  // a full pipe is already awake
  errno = saved;
}

}  // namespace

void catchQuitSignals() {
  if (wakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // A wait in poll is not restarted, so that it wakes and the next intake sees the signal.
    action.sa_flags = 0;
    sigaction(sig, &action, nullptr);
  }
}

bool takeQuitSignal() {
  if (!quitPending) return false;
  quitPending = 0;
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
  return true;
}

int quitSignalFd() {
  return wakeRead;
}

}  // namespace toneria
