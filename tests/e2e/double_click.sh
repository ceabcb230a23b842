#!/usr/bin/env bash
# Two presses on the same spot count as a double-click (whose second press does nothing) only
# within the desktop's double-click time: 400 ms without a settings manager, and what the desktop
# publishes as Net/DoubleClickTime where one runs (xsettingsd here, as GNOME's and Xfce's do).
# Usage: double_click.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
replay=$2
start_display 96
failed=0

# Two presses on FC [+] 250 ms apart.
twoPresses() {
  xdotool mousemove --window "$WID" 880 105 click --repeat 2 --delay 250 1
  sleep 0.3
}

start_app "$app"
twoPresses
expect_same default-time "dblclick 880 105" "$replay" || { echo "  250 ms apart is a double-click by default"; failed=1; }
xdotool key alt+F4
wait_exit 5

printf 'Net/DoubleClickTime 100\nNet/DoubleClickDistance 4\n' >"$E2E_OUT/xsettingsd.conf"
xsettingsd -c "$E2E_OUT/xsettingsd.conf" >"$E2E_OUT/xsettingsd.log" 2>&1 &
SETTINGS_PID=$!
sleep 0.5
start_app "$app"
twoPresses
expect_same desktop-time $'click 880 105\nclick 880 105' "$replay" ||
  { echo "  with a desktop double-click time of 100 ms, 250 ms apart are two clicks"; failed=1; }
xdotool key alt+F4
wait_exit 5
kill "$SETTINGS_PID" 2>/dev/null || true
exit $failed
