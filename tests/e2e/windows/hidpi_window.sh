#!/usr/bin/env bash
# At 192 dpi the Windows calculator shows the surface at scale 2 with crisp pixels and every click lands
# where it does at scale 1; on a screen too small for twice the surface it falls back to scale 1.
# Wine's DPI is the prefix's LogPixels, so the script sets it and puts 96 back when it ends.
# Usage: hidpi_window.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -euo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
wine_programs "$1" "$2"

set_dpi() {
  TONERIA_WINE_HEADLESS=1 "$TONERIA_WINE_RUN" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null
  wineserver -w
}
stop_wineserver
set_dpi 192
# shellcheck disable=SC2317  # called by the trap below
restore() {
  stop_display
  wineserver -k 2>/dev/null || true
  wineserver -w || true
  set_dpi 96 || true
}
trap restore EXIT

failed=0
start_display 192 2560x1600
start_app "$app"
script=""
step() {
  local name=$1 lines=$2
  shift 2
  # Pointer positions are given in surface pixels and sent in screen pixels, twice as many.
  [ $# -gt 0 ] && xdotool "$@"
  script+=$'\n'"$lines"
  sleep 0.2
  expect_same "$name" "$script" "$replay" 2 || failed=1
  # A crisp scale 2 means every surface pixel is a 2x2 block of one colour.
  convert "$E2E_OUT/$name.real.png" -scale 200% "PNG24:$E2E_OUT/$name.up.png"
  convert "$E2E_OUT/$name.full.png" -crop 2000x1360+0+0 +repage "PNG24:$E2E_OUT/$name.crop2.png"
  local blocks
  blocks=$(compare -metric AE "$E2E_OUT/$name.up.png" "$E2E_OUT/$name.crop2.png" null: 2>&1 || true)
  [ "$blocks" = "0" ] || { echo "step '$name': $blocks screen pixels are not whole 2x2 blocks"; failed=1; }
}

step start ""
step fc-minus "click 820 105" mousemove --window "$WID" 1640 210 click 1
step d25 "click 740 560" mousemove --window "$WID" 1480 1120 click 1
step scale-10 "click 100 630" mousemove --window "$WID" 200 1260 click 1
step help "key f1" key F1
step from-help "click 640 70" mousemove --window "$WID" 1278 140 click 1
xdotool key alt+F4
wait_exit 10
[ "$APP_RC" = "0" ] || { echo "closing the window ended the program with $APP_RC"; failed=1; }
stop_display
stop_wineserver

# Twice 1000 x 680 does not fit a 1280 x 1024 screen: the surface comes at scale 1, whole.
start_display 192 1280x1024
start_app "$app"
script=""
expect_same small-screen "" "$replay" 1 || failed=1
xdotool mousemove --window "$WID" 880 105 click 1
script=$'\n'"click 880 105"
sleep 0.2
expect_same small-screen-click "$script" "$replay" 1 || failed=1
xdotool key alt+F4
wait_exit 10
[ "$APP_RC" = "0" ] || { echo "closing the window ended the program with $APP_RC"; failed=1; }
exit $failed
