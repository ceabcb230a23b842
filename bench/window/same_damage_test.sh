#!/usr/bin/env bash
# The click's floor must change what the calculator changes: the bare same-damage program shows the
# calculator's own first main screen, a click turns it into the screen after a click on M20, and the
# next one back, pixel for pixel as the replay tool renders them, at scales 1 to 3 with crisp blocks.
# Usage: same_damage_test.sh TONERIA_BARE_XSHM TONERIA_BENCH_FRAMES TONERIA_REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../../tests/e2e/lib.sh
source "$here/../../tests/e2e/lib.sh"
bare=$1
frames_tool=$2
replay=$3
failed=0
frames="$E2E_OUT/frames"
"$frames_tool" "$frames" 580,480

for config in "1 1920x1080" "2 3840x2160" "3 3840x2160"; do
  read -r scale size <<<"$config"
  start_display 96 "$size"
  start_app "$bare" "$scale" damage "$frames"
  script=""
  for lines in "" "click 580 480" "click 580 440"; do
    if [ -n "$lines" ]; then
      read -r _ x y <<<"$lines"
      xdotool mousemove --window "$WID" $((x * scale)) $((y * scale)) click 1
      script+=$'\n'"$lines"
    fi
    name="scale$scale-${lines// /-}"
    expect_same "$name" "$script" "$replay" "$scale" || failed=1
    # Every surface pixel a scale x scale block of one colour: the shot sampled down to surface size
    # and blown up again is the same picture.
    if [ "$scale" != 1 ]; then
      w=$((1000 * scale)) h=$((680 * scale))
      convert "$E2E_OUT/$name.full.png" -crop "${w}x$h+0+0" +repage "PNG24:$E2E_OUT/$name.crop.png"
      convert "$E2E_OUT/$name.real.png" -scale "${w}x$h" "PNG24:$E2E_OUT/$name.blocks.png"
      blocks=$(compare -metric AE "$E2E_OUT/$name.blocks.png" "$E2E_OUT/$name.crop.png" null: 2>&1 || true)
      [ "$blocks" = "0" ] || { echo "scale $scale, '$lines': $blocks screen pixels are not whole blocks"; failed=1; }
    fi
  done
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  stop_display
  XVFB_PID=""
  WM_PID=""
done
exit $failed
