/*
 * Turns failures to reach or keep the X server into a single explanatory line. Until a connection
 * exists, connectToX throws StartupError and leaves the printing to its caller. Once endOnXFailure
 * has installed the handlers, X errors and a lost connection go through endWithMessage, which does
 * not return. Standard error is redirected only around XOpenDisplay, so that Xlib's own words can
 * be quoted in the exception or passed on.
 */
#include "platform/x11/x11_startup.h"

#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/excerpt.h"

namespace toneria {
namespace {

// A variable set to nothing counts as unset, so an empty DISPLAY gets the "no display" message.
const char* setVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

std::string quoted(std::string_view text) {
  return excerpt(text, 80, '"');
}

// What Xlib writes to stderr while it connects: an X server's refusal ("Authorization required, but
// no authorization protocol specified"). Caught so that a failed start-up says one line of its own;
// passed on untouched when the connection succeeds.
class StderrCapture {
 public:
  // A file in memory takes the text without a reader, where a full pipe would block the connection
  // attempt. If the file or the copy of the old descriptor cannot be had, saved_ stays -1 and
  // standard error is left alone.
  StderrCapture() {
    file_ = memfd_create("toneria-x11-connect", MFD_CLOEXEC);
    saved_ = file_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) dup2(file_, STDERR_FILENO);
  }
  ~StderrCapture() { finish(); }
  // Puts the real standard error back and returns the captured text. Clearing saved_ makes a
  // second call return nothing, so the destructor can call it again after an explicit finish.
  std::string finish() {
    std::string text;
    if (saved_ < 0) return text;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    // The duplicated descriptor shares its offset with file_, which therefore stands at the end of
    // what was written.
    lseek(file_, 0, SEEK_SET);
    char buf[512];
    // The limit is checked before each read: with full 512-byte reads it stops after eight, at
    // 4096 bytes.
    for (ssize_t n; text.size() < 4096 && (n = read(file_, buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    close(file_);
    return text;
  }

 private:
  int file_ = -1;
  int saved_ = -1;
};

// The first line of what the server said.
std::string_view firstLine(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  // Without a newline, find gives npos and substr takes all the rest. The result points into the
  // caller's text, which must outlive it.
  return text.substr(0, text.find('\n'));
}

// Goes straight to the descriptor in one call, so no line is left in a stdio buffer when _exit
// follows.
void writeLine(const std::string& line) {
  const std::string text = "toneria-anchor: " + line + "\n";
  (void)!write(STDERR_FILENO, text.data(), text.size());
}

std::string displayName() {
  const char* d = std::getenv("DISPLAY");
  return quoted(d ? d : "");
}

// Ends the program for whatever error arrives. Codes 12 and 0 print as "request 12.0", the major
// and minor number of the refused request.
int onXError(Display* dpy, XErrorEvent* e) {
  char text[160] = "";
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  if (e->error_code == BadWindow || e->error_code == BadDrawable) {
    endWithMessage("the window was closed under the program by another X client (" + quoted(text) +
                   "); start the calculator again.");
  }
  endWithMessage("the X server at DISPLAY " + displayName() + " refused a request (" + quoted(text) +
                 ", request " + std::to_string(e->request_code) + "." + std::to_string(e->minor_code) + ").");
}

// Xlib ends the process itself if this handler returns, so the explanation has to be written here.
int onXConnectionLost(Display*) {
  endWithMessage("the connection to the X server at DISPLAY " + displayName() +
                 " was lost: the desktop session or the X server ended.");
}

}  // namespace

// No destructors or atexit handlers run, which lets the Xlib handlers call this from the middle of
// a request.
void endWithMessage(const std::string& message) {
  writeLine(message);
  // Xlib's state is past use here, and nothing the program holds needs saving: the shared image was
  // marked for removal when it was made.
  _exit(1);
}

_XDisplay* connectToX() {
  const char* display = setVariable("DISPLAY");
  if (!display) {
    // Asked only when DISPLAY is missing; with both variables set, the connection goes to DISPLAY.
    if (const char* wayland = setVariable("WAYLAND_DISPLAY")) {
      throw StartupError("toneria-anchor: the Wayland session at WAYLAND_DISPLAY " + quoted(wayland) +
                         " gives no DISPLAY: the calculator is an X11 program; turn on Xwayland in the "
                         "compositor (weston --xwayland), or set DISPLAY (for example DISPLAY=:0).");
    }
    throw StartupError(
        "toneria-anchor: no display: run the calculator inside a desktop session, or set DISPLAY (for "
        "example DISPLAY=:0), or start a virtual one with xvfb-run (Debian package xvfb).");
  }
  StderrCapture capture;
  Display* dpy = XOpenDisplay(nullptr);
  // Restored before anything is printed or thrown, so that the messages below reach the real
  // standard error.
  const std::string said = capture.finish();
  if (dpy) {
    if (!said.empty()) (void)!write(STDERR_FILENO, said.data(), said.size());
    return dpy;
  }
  // Captured text means that Xlib gave a reason for the failure; silence is taken as no server
  // answering. The view points into said, which outlives its use here.
  if (const std::string_view refused = firstLine(said); !refused.empty()) {
    throw StartupError(
        "toneria-anchor: the X server at DISPLAY " + quoted(display) + " refused the connection (" +
        quoted(refused) +
        "); run the calculator as the desktop session's user, or point XAUTHORITY at that session's X "
        "authority file (often ~/.Xauthority), or let local users in with \"xhost +SI:localuser:$(id "
        "-un)\".");
  }
  throw StartupError("toneria-anchor: no X server answers at DISPLAY " + quoted(display) +
                     ": start the desktop session, or correct DISPLAY (for example DISPLAY=:0).");
}

// Both handlers are process-wide. The double-click lookup and the shared-memory attach replace the
// first for a moment and then restore it.
void endOnXFailure() {
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXConnectionLost);
}

}  // namespace toneria
