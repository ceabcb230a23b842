#!/usr/bin/env bash
# On a Wayland desktop the calculator runs through Xwayland: under Debian's weston (headless backend,
# Xwayland on) every step's window shows exactly what the replay tool renders, and closing ends it
# with 0. Xwayland's XTEST has no seat to act on under a headless compositor, so the inputs reach the
# window as events from another X client (xsend.py), which the window takes as it takes the server's.
# Usage: wayland_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
app=$1
replay=$2
for tool in weston Xwayland; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (bash scripts/install-deps.sh)"; exit 1; }
done

export XDG_RUNTIME_DIR=$E2E_OUT/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
weston --backend=headless-backend.so --xwayland --socket=toneria-wayland --width=1920 --height=1080 \
  --log="$E2E_OUT/weston.log" >/dev/null 2>&1 &
WESTON_PID=$!
# shellcheck disable=SC2317  # run by the EXIT trap
stop_weston() {
  if [ -n "${APP_PID:-}" ]; then kill "$APP_PID" 2>/dev/null || true; fi
  kill "$WESTON_PID" 2>/dev/null || true
}
trap stop_weston EXIT
export WAYLAND_DISPLAY=toneria-wayland
for _ in $(seq 100); do
  # Until weston has written its log, sed fails; under pipefail that alone would end the script.
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_OUT/weston.log" 2>/dev/null | tail -n1 || true)
  [ -n "$DISPLAY" ] && break
  sleep 0.05
done
[ -n "$DISPLAY" ] || { echo "weston started no Xwayland:"; cat "$E2E_OUT/weston.log"; exit 1; }
export DISPLAY

start_app "$app"
send() { python3 "$here/helpers/xsend.py" "$WID" "$@"; }

failed=0
script=""
step start ""
send click 880 105
step fc-plus "click 880 105"
send click 580 480
step m20 "click 580 480"
send key Right
step right "key right"
send click 350 630
step scale-250 "click 350 630"
send key F1
step help "key f1"
send key 1 shift
step shifted-closes-help "key !"
send key l ctrl
step about "key ctrl+l"
send key l ctrl
step from-about "key ctrl+l"

send close
wait_exit 5
[ "$APP_RC" = "0" ] || { echo "closing the window ended the program with $APP_RC"; failed=1; }
exit $failed
