#!/usr/bin/env bash
# The Windows calculator under Wine in a real X server, driven through XTEST: every step's client area
# must show exactly what the Windows replay tool renders for the same inputs, and the program must end
# with exit code 0 however it is closed.
# Usage: wine_window.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"

wine_programs "$1" "$2"

stop_wineserver
start_display 96
trap stop_wine EXIT

start_app "$app"

caption=$(xprop -id "$WID" _NET_WM_NAME | sed 's/.*= //')
[ "$caption" = '"ﾄﾈﾘｱｱﾝｶｰ"' ] || { echo "caption is $caption"; exit 1; }
state=$(xprop -id "$WID" _NET_WM_STATE)
[[ "$state" == *MAXIMIZED_VERT* && "$state" == *MAXIMIZED_HORZ* ]] || { echo "not maximised: $state"; exit 1; }

failed=0
script=""

step start ""
step fc-plus "click 880 105" mousemove --window "$WID" 880 105 click 1
step m20 "click 580 480" mousemove --window "$WID" 580 480 click 1
step right "key right" key Right
step scale-250 "click 350 630" mousemove --window "$WID" 350 630 click 1
step gap "click 580 339" mousemove --window "$WID" 580 339 click 1
step up "key up" key Up
# The second press of a double-click counts as no press: one step of Fc, not two.
step double-click "dblclick 880 105" mousemove --window "$WID" 880 105 click --repeat 2 --delay 60 1
# The Clear key is keypad 5 with Num Lock off (KP_Begin on X). xdotool's own Clear keysym is not on
# the X keyboard: xdotool maps it to a spare key code for each call, which Wine sees only once.
step clear-key "key clear" key KP_Begin
step help "key f1" key F1
step about "key ctrl+l" key ctrl+l
step from-about "key ctrl+l" key ctrl+l
step formula "key f2" key F2
step from-formula "click 500 30" mousemove --window "$WID" 500 30 click 1
step help2 "key f1" key F1
step about2 "key shift+home" key shift+Home
step from-about2 "key clear" key KP_Begin
step help3 "key f1" key F1
step from-help3 "click 400 50" mousemove --window "$WID" 400 50 click 1
step typed "key a" key a

# Idle, the program sleeps in the system's wait: no CPU time at all over two seconds.
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
before=$(ticks)
sleep 2
used=$(($(ticks) - before))
echo "idle for 2 s: $used clock ticks of CPU"
[ "$used" -le 2 ] || { echo "idle for 2 s the program used $used clock ticks of CPU"; failed=1; }

# Uncovering repaints; Ctrl+C, closing, and closing during a burst of input end it with 0.
expect_clean_endings 10 5

exit $failed
