/*
 * Asks the desktop for its density, its free area and its double-click settings, and falls back to
 * a computed or default answer when a reply is missing or malformed. The three lookups do not
 * depend on each other; each needs only an open connection. The double-click lookup also swaps
 * Xlib's process-wide error handler during its property read and puts the previous one back.
 */
#include "platform/x11/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <span>
#include <string>

#include "platform/x11/xsettings.h"

namespace toneria {

float x11Dpi(Display* dpy) {
  float dpi = 0;
  // Text that strtof cannot read gives 0 and so falls through to the measurement below. The string
  // belongs to Xlib and is not freed.
  if (const char* xft = XGetDefault(dpy, "Xft", "dpi")) dpi = std::strtof(xft, nullptr);
  if (dpi <= 0) {
    const int screen = DefaultScreen(dpy);
    const int mm = DisplayWidthMM(dpy, screen);
    // A screen 1920 pixels and 508 mm wide gives 1920 * 25.4 / 508 = 96. A reported width of 0 mm
    // would divide by zero.
    if (mm > 0) dpi = static_cast<float>(DisplayWidth(dpy, screen)) * 25.4f / static_cast<float>(mm);
  }
  return dpi;
}

WorkArea x11WorkArea(Display* dpy, unsigned long workArea) {
  const int screen = DefaultScreen(dpy);
  WorkArea area{0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, RootWindow(dpy, screen), workArea, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count >= 4) {
    // Format 32 arrives as longs, whatever their size.
    const auto* v = reinterpret_cast<const long*>(data);
    // An empty area could hold no window, so the whole screen stays the answer.
    if (v[2] > 0 && v[3] > 0)
      area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
  }
  if (data) XFree(data);
  return area;
}

namespace {

// An Xlib error handler gets no pointer from its caller, so the result travels through this
// variable.
bool propertyFailed = false;
int notePropertyFailure(Display*, XErrorEvent*) {
  propertyFailed = true;
  return 0;
}

}  // namespace

DoubleClickRule x11DoubleClickRule(Display* dpy) {
  DoubleClickRule rule;
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(dpy));
  const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False));
  if (owner == None) return rule;
  const Atom settings = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A settings manager that goes away between the two calls gives BadWindow, which would end the
  // program through the window's error handler: caught here, the property reads as missing.
  XSync(dpy, False);
  // The sync above has handed the errors of earlier requests to the previous handler, so the flag
  // speaks only for the read below.
  propertyFailed = false;
  auto* previous = XSetErrorHandler(notePropertyFailure);
  const int status = XGetWindowProperty(dpy, owner, settings, 0, 64 * 1024, False, settings, &type, &format,
                                        &count, &after, &data);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (status == Success && !propertyFailed && data && format == 8) {
    std::span<const std::uint8_t> bytes(data, count);
    // Time and distance are judged separately: one that is missing or out of range keeps its
    // default while the other still counts. A distance of 0 is accepted, a time of 0 is not.
    if (auto t = xsettingsInteger(bytes, "Net/DoubleClickTime"); t && *t > 0 && *t <= 5000)
      rule.timeMs = static_cast<std::uint32_t>(*t);
    if (auto d = xsettingsInteger(bytes, "Net/DoubleClickDistance"); d && *d >= 0 && *d <= 64)
      rule.distancePx = *d;
  }
  if (data) XFree(data);
  return rule;
}

}  // namespace toneria
