#!/usr/bin/env bash
# The Windows calculator under Wine in a real X server, driven through XTEST: every step's client area
# must show exactly what the Windows replay tool renders for the same inputs, and the program must end
# with exit code 0 however it is closed.
# Usage: wine_window.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -euo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"

wine_programs "$1" "$2"

stop_wineserver
start_display 96
trap stop_wine EXIT

start_app "$app"

expect_window_basics
desktop_steps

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
