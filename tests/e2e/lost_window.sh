#!/usr/bin/env bash
# Every ending that does not come from the user is clean too: SIGHUP (the terminal closed) closes the
# window like SIGTERM, with exit code 0; a window destroyed by another X client, a client killed by
# the server (xkill) and an X server that goes away end the program with one line and exit code 1,
# never with Xlib's multi-line dump or a hang.
# Usage: lost_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
app=$1
failed=0

# expect_ending NAME CODE PATTERN: after the ending was caused, the program must end within 5 s with
# CODE and, for a failure, one line matching PATTERN.
expect_ending() {
  local name=$1 code=$2 pattern=$3
  wait_exit 5
  if [ "$APP_RC" != "$code" ]; then
    echo "$name: the program ended with $APP_RC, expected $code"
    cat "$E2E_OUT/app.log"
    failed=1
    return
  fi
  [ "$code" = 0 ] && return
  local lines
  lines=$(wc -l <"$E2E_OUT/app.log")
  if [ "$lines" != 1 ] || ! grep -qE "^toneria-anchor: $pattern" "$E2E_OUT/app.log"; then
    echo "$name: expected one line matching /$pattern/, got $lines:"
    cat "$E2E_OUT/app.log"
    failed=1
  fi
}

start_display 96

for signal in HUP TERM; do
  start_app "$app"
  kill -"$signal" "$APP_PID"
  expect_ending "SIG$signal" 0 ""
done

# Another client destroys the window (through Xlib itself: no X tool offers it).
start_app "$app"
python3 - "$WID" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
dpy = ctypes.c_void_p(x.XOpenDisplay(None))
x.XDestroyWindow(dpy, ctypes.c_ulong(int(sys.argv[1])))
x.XSync(dpy, 0)
x.XCloseDisplay(dpy)
PY
expect_ending destroyed 1 "the window was (destroyed|closed under the program) by another X client"

start_app "$app"
xdotool windowkill "$WID"
expect_ending killed 1 "the connection to the X server at DISPLAY \"$DISPLAY\" was lost"

start_app "$app"
kill "$WM_PID" "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
WM_PID=""
XVFB_PID=""
expect_ending server-gone 1 "the connection to the X server at DISPLAY \"$DISPLAY\" was lost"

exit $failed
