#!/usr/bin/env bash
# The surface is shown at the largest integer scale that the display's density asks for and the
# screen holds, with crisp pixels, and every click lands where it does at scale 1: the window, shrunk
# back to surface size, matches the replay pixel for pixel. On a 1920 x 1080 screen at 144 or 157 dpi
# that is scale 1, since 2000 x 1360 would run off the screen; at 192 dpi on 2560 x 1600 or 3840 x 2160
# it is 2.
# Usage: hidpi_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
replay=$2
failed=0

for config in "144 1920x1080 1" "157 1920x1080 1" "192 2560x1600 2" "192 3840x2160 2"; do
  read -r dpi size scale <<<"$config"
  screenW=${size%x*}
  screenH=${size#*x}
  start_display "$dpi" "$size"
  start_app "$app"
  tag="${dpi}dpi-$size"

  # The whole surface is on the screen, in the window's client area.
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  if [ "$WIDTH" -lt $((1000 * scale)) ] || [ "$HEIGHT" -lt $((680 * scale)) ] ||
    [ $((X + 1000 * scale)) -gt "$screenW" ] || [ $((Y + 680 * scale)) -gt "$screenH" ] || [ "$X" -lt 0 ] || [ "$Y" -lt 0 ]; then
    echo "$tag: the ${scale}x surface does not fit: client area ${WIDTH}x$HEIGHT at $X,$Y on $size"
    failed=1
  fi
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  [[ "$hints" == *"minimum size: $((1000 * scale)) by $((680 * scale))"* ]] ||
    { echo "$tag: no minimum size of the surface in $hints"; failed=1; }

  script=""
  step() {
    local name=$1 lines=$2 x=$3 y=$4
    # Pointer positions are given in surface pixels and sent in screen pixels.
    if [ "$x" != "-" ]; then
      xdotool mousemove --window "$WID" $((x * scale)) $((y * scale)) click 1
    fi
    script+=$'\n'"$lines"
    sleep 0.2
    expect_same "$tag-$name" "$script" "$replay" "$scale" || failed=1
    [ "$scale" = 1 ] && return 0
    # A crisp scale means every surface pixel is a block of one colour.
    convert "$E2E_OUT/$tag-$name.full.png" -crop $((1000 * scale))x$((680 * scale))+0+0 +repage \
      "PNG24:$E2E_OUT/$tag-$name.crop.png"
    expect_whole_blocks "$E2E_OUT/$tag-$name.crop.png" "$scale" "$tag step '$name'"
  }

  step start "" - -
  step fc-minus "click 820 105" 820 105
  # The cells at the bottom and right of the grid, and the end of the length scale.
  step m36 "click 580 640" 580 640
  step d38 "click 773 640" 773 640
  step scale-420 "click 522 630" 522 630
  step d25 "click 740 560" 740 560
  xdotool key F1
  step help "key f1" - -
  step from-help "click 639 70" 639 70

  xdotool key alt+F4
  wait_exit 5
  [ "$APP_RC" = "0" ] || { echo "$tag: closing the window ended the program with $APP_RC"; failed=1; }
  stop_display
  XVFB_PID=""
  WM_PID=""
done
exit $failed
