# Shared by the end-to-end tests: a private Xvfb with openbox, the calculator's window found by its
# pid, and screenshots of its client area compared with what the replay tool renders.
set -euo pipefail

E2E_OUT=${E2E_OUT:-$(mktemp -d /tmp/toneria-e2e.XXXXXX)}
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
  export DISPLAY=":$(head -n1 "$fdfile")"
  openbox >"$E2E_OUT/openbox.log" 2>&1 &
  WM_PID=$!
  sleep 0.5
  trap stop_display EXIT
}

stop_display() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# start_app BINARY: sets APP_PID and WID.
start_app() {
  "$1" >"$E2E_OUT/app.log" 2>&1 &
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
