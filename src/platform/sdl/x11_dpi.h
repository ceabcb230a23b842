// The X display's density. X11 has no desktop scale factor: desktops that scale set the Xft.dpi
// resource (192 for twice the size), which GTK and Qt read too; without it the screen's size in
// millimetres tells the density. Kept apart because Xlib's macros clash with ordinary names.
#pragma once

namespace toneria {

// Dots per inch of the default X display, or 0 when there is none to ask.
float x11DisplayDpi();

}  // namespace toneria
