// The X11 desktop underneath SDL, for what SDL 2 does not offer: the display's density, the
// desktop's double-click settings, the window's background, a look at the connection that costs no
// event pump, and typed characters straight from the key events, with no input method in between.
// Kept apart because Xlib's macros (None, Bool, Status) clash with ordinary names.
#pragma once
#include <cstdint>

#include "platform/double_click.h"

struct SDL_Window;
struct SDL_SysWMmsg;
struct _XDisplay;

namespace toneria {

struct X11Window {
  _XDisplay* display = nullptr;  // null when SDL does not run on X11
  unsigned long window = 0;
};

X11Window x11WindowOf(SDL_Window* window);
_XDisplay* x11OpenDisplay();  // the default display, or null
void x11CloseDisplay(_XDisplay* display);

// Dots per inch of the default X display: the Xft.dpi resource that scaling desktops set, else the
// screen's size in mm; 0 when neither tells or there is no X display. Asked before the window
// exists, so that the window is created at its final size.
float x11Dpi();

// Net/DoubleClickTime and Net/DoubleClickDistance from the desktop's settings manager, where one runs.
DoubleClickRule x11DoubleClickRule(_XDisplay* display);

// True when an event is queued in Xlib or readable on the connection: SDL's event pump would find
// something. Costs one zero-timeout poll, where a pump costs several system calls.
bool x11EventsWaiting(_XDisplay* display);
// Sends what is buffered, then sleeps until an event is queued or readable on the connection, or
// alsoFd is readable, or a signal arrives.
void x11WaitForEvents(_XDisplay* display, int alsoFd);

// White margins from the X server itself: the window's background becomes white and the area right
// of and below the surface is cleared to it, once; later exposures of the margins are painted by the
// server without the program.
void x11PaintMarginsWhite(const X11Window& w, int surfaceWidth, int surfaceHeight);

// The serial number of the next request on the window's connection, and whether an event is an
// exposure the X server sent after it had handled that request: one that a present from then on
// has not repainted yet.
unsigned long x11NextRequest(const X11Window& w);
bool x11ExposedSince(const SDL_SysWMmsg* message, unsigned long serial);

// The character a key press types by the keyboard's layout and its Shift, Caps Lock, Num Lock and
// Kana states: printable ASCII, or half-width katakana as its CP932 byte (0xA1-0xDF). -1 for keys
// that type nothing (arrows, function keys, control codes) and for events that are no key press.
int x11TypedCode(const SDL_SysWMmsg* message);

}  // namespace toneria
