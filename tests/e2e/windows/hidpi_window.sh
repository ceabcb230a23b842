#!/usr/bin/env bash
# At every density the Windows calculator shows the surface at the size the shared fit gives the
# monitor's DPI and work area, and every click lands where it does at scale 1:
# - 192 dpi on a large screen: scale 2, crisp, every surface pixel a 2 x 2 block;
# - 120 and 144 dpi (125 and 150 %): 1250 x 850 and 1500 x 1020, through the sharp filter, not scale 1;
# - 192 dpi on a screen too small for twice the surface: the largest size that fits, filtered.
# Each step's client area equals the replay's shot passed through the same filter at that size.
# Wine's DPI is the prefix's LogPixels, so the script sets it and puts 96 back when it ends.
# Usage: hidpi_window.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -euo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
wine_programs "$1" "$2"
probe=$(dirname "$1")/toneria-window-probe.exe
[ -f "$probe" ] || { echo "missing $probe"; exit 1; }

set_dpi() {
  TONERIA_WINE_HEADLESS=1 "$TONERIA_WINE_RUN" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null
  wineserver -w
}
# shellcheck disable=SC2317  # called by the trap below
restore() {
  stop_display
  wineserver -k 2>/dev/null || true
  wineserver -w || true
  set_dpi 96 || true
}
trap restore EXIT

# The replay's shots at the picture's size, and the client area's picture as it is, unscaled.
# shellcheck disable=SC2016  # the wrapper expands its own arguments
printf '#!/bin/sh\nexec "%s" "$@" --shot-size "$TONERIA_SHOT_SIZE"\n' "$E2E_OUT/replay" >"$E2E_OUT/replay-shown"
chmod +x "$E2E_OUT/replay-shown"
# shellcheck disable=SC2317  # called by lib.sh's expect_same
capture() {
  import -window "$WID" "PNG24:$E2E_OUT/$1.full.png"
  convert "$E2E_OUT/$1.full.png" -crop "${fitW}x$fitH+0+0" +repage "PNG24:$E2E_OUT/$1.real.png"
}

failed=0
# dpi, screen, the picture expected (WxH, or "fits" for the largest that fits the screen), whole scale
for config in "192 2560x1600 2000x1360 2" "120 1920x1080 1250x850 0" "144 1920x1200 1500x1020 0" \
  "192 1280x1024 fits 0"; do
  read -r dpi size want whole <<<"$config"
  tag="${dpi}dpi-$size"
  stop_wineserver
  set_dpi "$dpi"
  start_display "$dpi" "$size"
  trap restore EXIT  # start_display set its own
  start_app "$app"

  read -r _ fitW fitH fitWhole < <("$TONERIA_WINE_RUN" "$probe" fit 2>"$E2E_OUT/probe.log" | tr -d '\r') || true
  [ -n "${fitWhole:-}" ] || { echo "$tag: the probe found no calculator"; cat "$E2E_OUT/probe.log"; exit 1; }
  echo "$tag: the picture is ${fitW}x$fitH, whole scale $fitWhole"
  if [ "$want" = fits ]; then
    screenW=${size%x*}
    if [ "$fitW" -ge 2000 ] || [ "$fitW" -le 1000 ] || [ "$fitW" -gt "$screenW" ]; then
      echo "$tag: ${fitW}x$fitH is not the largest fractional size that fits"
      failed=1
    fi
  elif [ "${fitW}x$fitH" != "$want" ]; then
    echo "$tag: the picture should be $want"
    failed=1
  fi
  [ "$fitWhole" = "$whole" ] || { echo "$tag: whole scale $fitWhole, not $whole"; failed=1; }
  # The window is never smaller than the picture.
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  if [ "$WIDTH" -lt "$fitW" ] || [ "$HEIGHT" -lt "$fitH" ]; then
    echo "$tag: the client area ${WIDTH}x$HEIGHT is smaller than the picture"
    failed=1
  fi

  export TONERIA_SHOT_SIZE="${fitW}x$fitH"
  script=""
  # at SURFACE_COORDINATE DISPLAY_SIZE SURFACE_SIZE: the display pixel in the middle of that surface pixel.
  at() { echo $(((2 * $1 + 1) * $2 / (2 * $3))); }
  hstep() {
    local name=$1 lines=$2 x=$3 y=$4
    # Pointer positions are given in surface pixels and sent at the middle of that pixel on the screen.
    if [ "$x" = key ]; then
      xdotool key "$y"
    elif [ "$x" != "-" ]; then
      xdotool mousemove --window "$WID" "$(at "$x" "$fitW" 1000)" "$(at "$y" "$fitH" 680)" click 1
    fi
    script+=$'\n'"$lines"
    sleep 0.2
    expect_same "$tag-$name" "$script" "$E2E_OUT/replay-shown" || failed=1
    [ "$fitWhole" -gt 1 ] || return 0
    expect_whole_blocks "$E2E_OUT/$tag-$name.real.png" "$fitWhole" "$tag step '$name'"
  }
  hstep start "" - -
  hstep fc-minus "click 820 105" 820 105
  # The cells at the bottom and right of the grid, the end of the length scale, a key, the help.
  hstep m36 "click 580 640" 580 640
  hstep d38 "click 773 640" 773 640
  hstep scale-420 "click 522 630" 522 630
  hstep left "key left" key Left
  hstep help "key f1" key F1
  hstep from-help "click 640 70" 640 70
  xdotool key alt+F4
  wait_exit 10
  [ "$APP_RC" = "0" ] || { echo "$tag: closing the window ended the program with $APP_RC"; failed=1; }
  stop_display
done
exit $failed
