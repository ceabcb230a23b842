#!/usr/bin/env python3
"""Sends input to an X window as events from another client (XSendEvent), for X servers whose XTEST
has no seat to act on (Xwayland under a headless compositor). Pointer positions are window pixels.
Usage: xsend.py WINDOW click X Y | key KEYSYM [shift|ctrl]... | close"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class InputEvent(ctypes.Structure):  # XButtonEvent and XKeyEvent share this layout
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("detail", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("input", InputEvent), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


KEY_PRESS, KEY_RELEASE, BUTTON_PRESS, BUTTON_RELEASE, CLIENT_MESSAGE = 2, 3, 4, 5, 33
MASKS = {"key": (1 << 0, 1 << 1), "button": (1 << 2, 1 << 3)}  # press, release event masks
MODIFIERS = {"shift": 1 << 0, "ctrl": 1 << 2}

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("xsend.py: cannot open the display")
window = int(sys.argv[1])
root = x11.XDefaultRootWindow(dpy)
what = sys.argv[2]


def send(kind, press_type, detail, x=0, y=0, state=0):
    for etype, mask in zip((press_type, press_type + 1), MASKS[kind]):
        e = Event()
        e.input.type = etype
        e.input.window = window
        e.input.root = root
        e.input.x, e.input.y = x, y
        e.input.state = state | (1 << 8 if kind == "button" and etype == BUTTON_RELEASE else 0)
        e.input.detail = detail
        e.input.same_screen = 1
        x11.XSendEvent(dpy, window, 1, mask, ctypes.byref(e))


if what == "click":
    send("button", BUTTON_PRESS, 1, int(sys.argv[3]), int(sys.argv[4]))
elif what == "key":
    state = 0
    for m in sys.argv[4:]:
        state |= MODIFIERS[m]
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(sys.argv[3].encode()))
    if not code:
        sys.exit("xsend.py: no key for " + sys.argv[3])
    send("key", KEY_PRESS, code, state=state)
elif what == "close":
    e = Event()
    e.client.type = CLIENT_MESSAGE
    e.client.window = window
    e.client.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    e.client.format = 32
    e.client.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(e))
else:
    sys.exit("usage: xsend.py WINDOW click X Y | key KEYSYM [shift|ctrl]... | close")
x11.XSync(dpy, 0)
