#include "platform/sdl/sdl_startup.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sdl/x11_desktop.h"

namespace toneria {
namespace {

const char* setVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// What the libraries write to stderr while they connect: libxcb prints an X server's refusal,
// libwayland a missing runtime directory. Caught so that a failed start-up says one line of its own;
// passed on untouched when start-up succeeds.
class StderrCapture {
 public:
  StderrCapture() {
    file_ = memfd_create("toneria-sdl-init", MFD_CLOEXEC);
    saved_ = file_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) dup2(file_, STDERR_FILENO);
  }
  ~StderrCapture() { finish(); }
  std::string finish() {
    std::string text;
    if (saved_ < 0) return text;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    lseek(file_, 0, SEEK_SET);
    char buf[512];
    for (ssize_t n; text.size() < 4096 && (n = read(file_, buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    close(file_);
    return text;
  }

 private:
  int file_ = -1;
  int saved_ = -1;
};

// The first line of what the server said, short and printable, for quoting.
std::string reasonOf(std::string_view text) {
  std::string r;
  for (char c : text) {
    if (c == '\n' && !r.empty()) break;
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && r.size() < 120) r += c;
  }
  return r;
}

std::string failureMessage() {
  const std::string sdl = SDL_GetError();
  const char* driver = setVariable("SDL_VIDEODRIVER");
  const char* display = setVariable("DISPLAY");
  const char* wayland = setVariable("WAYLAND_DISPLAY");
  std::string m = "toneria-anchor: ";
  if (driver && std::string_view(driver) != "x11" && std::string_view(driver) != "wayland") {
    m += "SDL_VIDEODRIVER is \"" + std::string(driver) + "\", which SDL cannot open here (" + sdl +
         "); unset it to use the desktop's X11 or Wayland session.";
  } else if (const std::string refused = display ? reasonOf(x11Refusal()) : std::string(); !refused.empty()) {
    m +=
        "the X server at DISPLAY \"" + std::string(display) + "\" refused the connection (\"" + refused +
        "\"); run the calculator as the desktop session's user, or point XAUTHORITY at that session's X "
        "authority file (often ~/.Xauthority), or let local users in with \"xhost +SI:localuser:$(id -un)\".";
  } else if (display) {
    m += "no X server answers at DISPLAY \"" + std::string(display) +
         "\": start the desktop session, or correct DISPLAY (for example DISPLAY=:0).";
  } else if (wayland) {
    m += "the Wayland compositor at WAYLAND_DISPLAY \"" + std::string(wayland) + "\" does not answer (" +
         sdl + "): start the desktop session, or set DISPLAY to use XWayland.";
  } else {
    m += "cannot open a window (" + sdl + ").";
  }
  return m;
}

}  // namespace

std::string x11Refusal() {
  StderrCapture capture;
  if (_XDisplay* dpy = x11OpenDisplay()) {
    x11CloseDisplay(dpy);
    return {};
  }
  return capture.finish();
}

void startSdlVideo() {
  // Set but empty is how shells and service files unset a variable; SDL would take "" as a driver
  // list that allows anything, the invisible drivers included.
  if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && !*d) unsetenv("SDL_VIDEODRIVER");
  if (!setVariable("DISPLAY") && !setVariable("WAYLAND_DISPLAY") && !setVariable("SDL_VIDEODRIVER")) {
    throw StartupError(
        "toneria-anchor: no display: run the calculator inside a desktop session, or set DISPLAY (for "
        "example "
        "DISPLAY=:0), or start a virtual one with xvfb-run (Debian package xvfb).");
  }
  // A desktop window or nothing: SDL's console and off-screen drivers would run the calculator
  // where nobody can see it.
  if (!setVariable("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  StderrCapture capture;
  const int rc = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  const std::string said = capture.finish();
  if (rc != 0) throw StartupError(failureMessage());
  if (!said.empty()) (void)!write(STDERR_FILENO, said.data(), said.size());
}

}  // namespace toneria
