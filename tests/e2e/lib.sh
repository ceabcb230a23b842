# shellcheck shell=bash
# Shared by the end-to-end tests: a private Xvfb with openbox, the calculator's window found by its
# pid, screenshots of its client area compared with what the replay tool renders, and the one list of
# steps every desktop backend's window goes through.
set -euo pipefail

E2E_OUT=${E2E_OUT:-$(mktemp -d /tmp/toneria-e2e.XXXXXX)}
# The script that sources this sets app and replay (the programs under test); step and desktop_steps
# keep script (the replay lines so far) and failed (1 once a step missed).
app=${app:-}
replay=${replay:-}
script=${script:-}
failed=${failed:-0}
mkdir -p "$E2E_OUT"
XVFB_PID=""
WM_PID=""

start_display() {
  local dpi=${1:-96} size=${2:-1280x1024}
  local fdfile="$E2E_OUT/display"
  : >"$fdfile"
  exec 9>"$fdfile"
  Xvfb -displayfd 9 -screen 0 "${size}x24" -dpi "$dpi" -nolisten tcp >"$E2E_OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 9>&-
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  [ -s "$fdfile" ] || { echo "Xvfb did not start"; cat "$E2E_OUT/xvfb.log"; exit 1; }
  DISPLAY=":$(head -n1 "$fdfile")"
  export DISPLAY
  openbox >"$E2E_OUT/openbox.log" 2>&1 &
  WM_PID=$!
  sleep 0.5
  trap stop_display EXIT
}

stop_display() {
  if [ -n "${APP_PID:-}" ]; then kill "$APP_PID" 2>/dev/null || true; fi
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}

# start_app BINARY [ARGUMENT...]: sets APP_PID and WID.
start_app() {
  "$@" >"$E2E_OUT/app.log" 2>&1 &
  APP_PID=$!
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | tail -n1 || true)
    [ -n "$WID" ] && break
    sleep 0.05
  done
  [ -n "$WID" ] || { echo "no window for pid $APP_PID"; cat "$E2E_OUT/app.log"; exit 1; }
  xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
  sleep 0.5
}

# wait_exit SECONDS: waits for the app to end; sets APP_RC to its exit code, or "timeout".
wait_exit() {
  APP_RC=timeout
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      APP_RC=0
      wait "$APP_PID" || APP_RC=$?
      APP_PID=""
      return
    fi
    sleep 0.05
  done
}

# capture NAME [SCALE]: the surface part of the client area as $E2E_OUT/NAME.real.png, at surface size.
capture() {
  local scale=${2:-1}
  import -window "$WID" "PNG24:$E2E_OUT/$1.full.png"
  convert "$E2E_OUT/$1.full.png" -crop "$((1000 * scale))x$((680 * scale))+0+0" +repage \
    -sample 1000x680 "PNG24:$E2E_OUT/$1.real.png"
}

# expect_same NAME SCRIPT_SO_FAR REPLAY [SCALE]: renders the script headless, then captures the window
# until it shows the same pixels (a loaded machine may still be drawing) or two seconds have passed.
expect_same() {
  local name=$1 script=$2 replay=$3 scale=${4:-1}
  printf '%s\nshot %s\n' "$script" "$E2E_OUT/$name.replay.png" >"$E2E_OUT/$name.replay"
  "$replay" "$E2E_OUT/$name.replay" >/dev/null
  local diff=""
  for _ in $(seq 10); do
    capture "$name" "$scale"
    diff=$(compare -metric AE "$E2E_OUT/$name.real.png" "$E2E_OUT/$name.replay.png" "$E2E_OUT/$name.diff.png" 2>&1 || true)
    [ "$diff" = "0" ] && return 0
    sleep 0.2
  done
  echo "step '$name': the real window differs from the replay in $diff pixels"
  echo "  real:   $E2E_OUT/$name.real.png"
  echo "  replay: $E2E_OUT/$name.replay.png"
  echo "  diff:   $E2E_OUT/$name.diff.png"
  return 1
}

# expect_whole_blocks PICTURE SCALE LABEL: at a whole scale every surface pixel of a crisp picture (at
# display size) is a SCALE x SCALE block of one colour; a miss says how many pixels are not and sets
# failed=1.
expect_whole_blocks() {
  local picture=$1 scale=$2 label=$3 blocks
  convert "$picture" -sample "$((100 / scale))%" -scale "$((100 * scale))%" "PNG24:$picture.blocks.png"
  blocks=$(compare -metric AE "$picture.blocks.png" "$picture" null: 2>&1 || true)
  [ "$blocks" = "0" ] || { echo "$label: $blocks screen pixels are not whole blocks"; failed=1; }
}

# step NAME "REPLAY LINES" XDOTOOL-ARGS...: sends the input, adds its lines to $script and expects the
# window to show what the replay ($replay) renders for the whole script so far; a miss sets failed=1.
step() {
  local name=$1 lines=$2
  shift 2
  [ $# -gt 0 ] && xdotool "$@"
  script+=$'\n'"$lines"
  sleep 0.2
  expect_same "$name" "$script" "$replay" || failed=1
}

# expect_clean_endings SECONDS BURST_SECONDS: what every backend's window must do at its end: uncovering
# repaints it from the surface; Ctrl+C shows the notice and a key then ends the program with 0; closing
# from the window manager ends it with 0 (each within SECONDS), also in the middle of a long series of
# inputs (within BURST_SECONDS).
# Uses $WID, $script, $replay and $app; a miss sets failed=1.
expect_clean_endings() {
  local seconds=$1 burst_seconds=$2 keys
  xdotool windowminimize --sync "$WID"
  sleep 0.3
  xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || xdotool windowmap --sync "$WID"
  step uncovered ""

  xdotool key ctrl+c
  sleep 0.2
  expect_same notice "$script"$'\n'"key ctrl+c" "$replay" || failed=1
  xdotool key a
  wait_exit "$seconds"
  [ "$APP_RC" = "0" ] || { echo "after Ctrl+C and a key the program ended with $APP_RC"; failed=1; }

  start_app "$app"
  xdotool key alt+F4
  wait_exit "$seconds"
  [ "$APP_RC" = "0" ] || { echo "closing the window ended the program with $APP_RC"; failed=1; }

  start_app "$app"
  xdotool key --delay 1 --repeat 300 Up Down Right Left &
  keys=$!
  sleep 0.3
  xdotool key alt+F4
  wait_exit "$burst_seconds"
  kill "$keys" 2>/dev/null || true
  wait "$keys" 2>/dev/null || true
  [ "$APP_RC" = "0" ] || { echo "closing the window during a series of inputs ended the program with $APP_RC"; failed=1; }
}

# expect_window_basics: the caption, and the maximised window that start-up asks for (the surface then
# sits at the client area's top-left, the rest white). Uses $WID.
expect_window_basics() {
  local caption state
  caption=$(xprop -id "$WID" _NET_WM_NAME | sed 's/.*= //')
  [ "$caption" = '"ﾄﾈﾘｱｱﾝｶｰ"' ] || { echo "caption is $caption"; exit 1; }
  state=$(xprop -id "$WID" _NET_WM_STATE)
  [[ "$state" == *MAXIMIZED_VERT* && "$state" == *MAXIMIZED_HORZ* ]] || { echo "not maximised: $state"; exit 1; }
}

# desktop_steps: the steps every desktop backend's real window must show exactly as the replay does:
# the FC buttons, the grid and its gaps, the scale, arrows, the Clear key, double-clicks, F1, F2 and
# the about screen and the ways back from each, typed characters. Uses $WID; sets $script and
# $failed. A backend's own checks follow in its script.
desktop_steps() {
  failed=0
  script=""
  step start ""
  step fc-plus "click 880 105" mousemove --window "$WID" 880 105 click 1
  step m20 "click 580 480" mousemove --window "$WID" 580 480 click 1
  step right "key right" key Right
  step scale-250 "click 350 630" mousemove --window "$WID" 350 630 click 1
  # Two quick clicks on neighbouring scale marks, 20 px apart, are two clicks, not a double-click.
  step scale-100-120 $'click 200 630\nclick 220 630' mousemove --window "$WID" 200 630 click 1 \
    mousemove --window "$WID" 220 630 click 1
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
  # Typed characters come from the key events by the layout: a shifted one closes the help overlay too.
  step help4 "key f1" key F1
  step shifted-closes-help "key !" key shift+1
  step typed "key a" key a
}
