#include "platform/sdl/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/xsettings.h"

namespace toneria {

X11Window x11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

Display* x11OpenDisplay() {
  return XOpenDisplay(nullptr);
}

void x11CloseDisplay(Display* display) {
  XCloseDisplay(display);
}

float x11Dpi() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0;
  float dpi = 0;
  if (const char* xft = XGetDefault(dpy, "Xft", "dpi")) dpi = std::strtof(xft, nullptr);
  if (dpi <= 0) {
    const int screen = DefaultScreen(dpy);
    const int mm = DisplayWidthMM(dpy, screen);
    if (mm > 0) dpi = static_cast<float>(DisplayWidth(dpy, screen)) * 25.4f / static_cast<float>(mm);
  }
  XCloseDisplay(dpy);
  return dpi;
}

namespace {

bool propertyFailed = false;
int notePropertyFailure(Display*, XErrorEvent*) {
  propertyFailed = true;
  return 0;
}

}  // namespace

DoubleClickRule x11DoubleClickRule(Display* dpy) {
  DoubleClickRule rule;
  if (!dpy) return rule;
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(dpy));
  const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False));
  if (owner == None) return rule;
  const Atom settings = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A settings manager that goes away between the two calls gives BadWindow, which would reach
  // Xlib's default handler through SDL's, and that ends the program: caught here, the property
  // reads as missing.
  XSync(dpy, False);
  propertyFailed = false;
  auto* previous = XSetErrorHandler(notePropertyFailure);
  const int status = XGetWindowProperty(dpy, owner, settings, 0, 64 * 1024, False, settings, &type, &format,
                                        &count, &after, &data);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (status == Success && !propertyFailed && data && format == 8) {
    std::span<const std::uint8_t> bytes(data, count);
    if (auto t = xsettingsInteger(bytes, "Net/DoubleClickTime"); t && *t > 0 && *t <= 5000)
      rule.timeMs = static_cast<std::uint32_t>(*t);
    if (auto d = xsettingsInteger(bytes, "Net/DoubleClickDistance"); d && *d >= 0 && *d <= 64)
      rule.distancePx = *d;
  }
  if (data) XFree(data);
  return rule;
}

bool x11EventsWaiting(Display* dpy) {
  if (XEventsQueued(dpy, QueuedAlready) > 0) return true;
  pollfd p{ConnectionNumber(dpy), POLLIN, 0};
  return poll(&p, 1, 0) != 0;  // an error too: let SDL's pump find out what it is
}

void x11WaitForEvents(Display* dpy, int alsoFd) {
  XFlush(dpy);
  if (XEventsQueued(dpy, QueuedAlready) > 0) return;
  pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {alsoFd, POLLIN, 0}};
  poll(p, alsoFd >= 0 ? 2 : 1, -1);  // interrupted by a signal: its handler has noted it
}

void x11PaintMarginsWhite(const X11Window& w, int surfaceWidth, int surfaceHeight) {
  if (!w.display) return;
  Display* dpy = w.display;
  XSetWindowBackground(dpy, w.window, WhitePixel(dpy, DefaultScreen(dpy)));
  // Width or height 0 reaches to the window's edge, whatever size the window manager gave it.
  XClearArea(dpy, w.window, surfaceWidth, 0, 0, 0, False);
  XClearArea(dpy, w.window, 0, surfaceHeight, static_cast<unsigned>(surfaceWidth), 0, False);
  XFlush(dpy);
}

unsigned long x11NextRequest(const X11Window& w) {
  return w.display ? NextRequest(w.display) : 0;
}

bool x11ExposedSince(const SDL_SysWMmsg* message, unsigned long serial) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = message->msg.x11.event;
  return e.type == Expose && e.xexpose.serial >= serial;
}

int x11TypedCode(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return -1;
  XEvent event = message->msg.x11.event;
  // Control letters are the key table's: they come from the key, not from what it types.
  if (event.type != KeyPress || (event.xkey.state & ControlMask)) return -1;
  char text[8];
  KeySym sym = NoSymbol;
  const int n = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
  if (n == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && static_cast<unsigned char>(text[0]) < 0x7F)
    return static_cast<unsigned char>(text[0]);
  // The kana keysyms run in JIS X 0201 order, as CP932's half-width katakana do.
  if (sym >= XK_kana_fullstop && sym <= XK_semivoicedsound)
    return static_cast<int>(sym - XK_kana_fullstop) + 0xA1;
  return -1;
}

}  // namespace toneria
