// What the X11 desktop says about itself, all asked on the window's own connection: the display's
// density, the area its panels leave free, and the double-click settings its settings manager
// publishes.
#pragma once

#include "platform/double_click.h"

struct _XDisplay;

namespace toneria {

// Dots per inch: the Xft.dpi resource that scaling desktops set, else the screen's size in mm; 0
// when neither tells.
float x11Dpi(_XDisplay* display);

struct WorkArea {
  int x = 0, y = 0, width = 0, height = 0;
};
// The desktop less its panels (_NET_WORKAREA of the first desktop), else the whole screen.
// workAreaAtom is _NET_WORKAREA, interned with the window's other atoms.
WorkArea x11WorkArea(_XDisplay* display, unsigned long workAreaAtom);

// Net/DoubleClickTime and Net/DoubleClickDistance from the desktop's settings manager, where one runs.
DoubleClickRule x11DoubleClickRule(_XDisplay* display);

}  // namespace toneria
