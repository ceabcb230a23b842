#!/usr/bin/env bash
# On a 192 dpi display the surface is shown at scale 2 with crisp pixels, and every click lands where
# it does at scale 1: the window, shrunk back to surface size, matches the replay pixel for pixel.
# Usage: hidpi_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
app=$1
replay=$2
start_display 192 2560x1600
start_app "$app"

failed=0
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
wait_exit 5
[ "$APP_RC" = "0" ] || { echo "closing the window ended the program with $APP_RC"; failed=1; }
exit $failed
