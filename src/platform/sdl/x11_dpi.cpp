/*
 * Asks over a short-lived connection of its own, so no window need exist yet.
 */
#include "platform/sdl/x11_dpi.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace toneria {

float x11DisplayDpi() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0;
  float dpi = 0;
  if (const char* xft = XGetDefault(dpy, "Xft", "dpi")) dpi = std::strtof(xft, nullptr);
  // Text that is no number parses as 0 and lands here too; 3840 pixels over 508 mm give 192.
  if (dpi <= 0) {
    const int screen = DefaultScreen(dpy);
    const int mm = DisplayWidthMM(dpy, screen);
    if (mm > 0) dpi = static_cast<float>(DisplayWidth(dpy, screen)) * 25.4f / static_cast<float>(mm);
  }
  XCloseDisplay(dpy);
  return dpi;
}

}  // namespace toneria
