#!/usr/bin/env bash
# The real calculator in a real X server, driven through XTEST: every step's window must show exactly
# what the replay tool renders for the same inputs, and the program must end cleanly.
# Usage: real_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
app=$1
replay=$2
start_display 96
start_app "$app"

caption=$(xprop -id "$WID" _NET_WM_NAME | sed 's/.*= //')
[ "$caption" = '"ﾄﾈﾘｱｱﾝｶｰ"' ] || { echo "caption is $caption"; exit 1; }
# Start-up maximises the window; the surface then sits at the client area's top-left, the rest white.
state=$(xprop -id "$WID" _NET_WM_STATE)
[[ "$state" == *MAXIMIZED_VERT* && "$state" == *MAXIMIZED_HORZ* ]] || { echo "not maximised: $state"; exit 1; }

failed=0
script=""

step start ""
step fc-plus "click 880 105" mousemove --window "$WID" 880 105 click 1
step m20 "click 580 480" mousemove --window "$WID" 580 480 click 1
step right "key right" key Right
step scale-250 "click 350 630" mousemove --window "$WID" 350 630 click 1
# Two quick clicks on neighbouring scale marks, 20 px apart, are two clicks, not a double-click.
step scale-100-120 $'click 200 630\nclick 220 630' mousemove --window "$WID" 200 630 click 1 mousemove --window "$WID" 220 630 click 1
step gap "click 580 339" mousemove --window "$WID" 580 339 click 1
step up "key up" key Up
step help "key f1" key F1
step about "key ctrl+l" key ctrl+l
step from-about "key ctrl+l" key ctrl+l
step formula "key f2" key F2
step from-formula "click 500 30" mousemove --window "$WID" 500 30 click 1
step help2 "key f1" key F1
step from-help "click 400 50" mousemove --window "$WID" 400 50 click 1
# Typed characters come from the key events by the layout: a shifted one closes the help overlay too.
step help3 "key f1" key F1
step shifted-closes-help "key !" key shift+1

# Uncovering repaints; Ctrl+C, closing, and closing during a burst of input end it with 0.
expect_clean_endings 5 3

# SIGTERM, and SIGINT from the terminal the calculator was started in, end it cleanly as well. A
# background job inherits SIGINT ignored, so python starts it with the default disposition.
start_app "$app"
kill -TERM "$APP_PID"
wait_exit 3
[ "$APP_RC" = "0" ] || { echo "SIGTERM ended the program with $APP_RC"; failed=1; }
rc=$(python3 - "$app" <<'PY'
import signal, subprocess, sys, time
p = subprocess.Popen([sys.argv[1]], preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
time.sleep(1.5)
p.send_signal(signal.SIGINT)
try:
    print(p.wait(timeout=3))
except subprocess.TimeoutExpired:
    p.kill()
    print("timeout")
PY
)
[ "$rc" = "0" ] || { echo "SIGINT ended the program with $rc"; failed=1; }

exit $failed
