#!/usr/bin/env bash
# An idle calculator must cost nothing: after the first screen, 10 s without input use under 1 % of
# one core. Also reports how long start-up takes until the main screen is on the window, and the
# resident memory then.
# Usage: idle_cpu.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
start_display 96

t0=$(date +%s%N)
"$app" >"$E2E_OUT/app.log" 2>&1 &
APP_PID=$!
WID=""
# The main screen is up when the red bond value, drawn late in the first cycle, is on the window.
shown=""
for _ in $(seq 400); do
  WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | tail -n1 || true)
  if [ -n "$WID" ]; then
    colours=$(import -window "$WID" -crop 30x60+780+130 +repage -depth 8 -format %c histogram:info:- 2>/dev/null || true)
    if [[ "$colours" == *"#FF0000"* ]]; then
      shown=$(date +%s%N)
      break
    fi
  fi
  sleep 0.01
done
[ -n "$shown" ] || { echo "the main screen never appeared"; cat "$E2E_OUT/app.log"; exit 1; }
echo "start-up to the first main screen: $(((shown - t0) / 1000000)) ms (including the polling)"

sleep 1
echo "resident memory of the main screen: $(awk '/^VmRSS/{print $2, $3}' "/proc/$APP_PID/status"), peak $(awk '/^VmHWM/{print $2, $3}' "/proc/$APP_PID/status")"
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
used=$((after - before))
echo "idle for 10 s: $used clock ticks of CPU at $hz per second"
# 1 % of one core over 10 s is a tenth of a second.
if [ $((used * 10)) -ge "$hz" ]; then
  echo "idle CPU is $used ticks in 10 s, over 1 % of one core"
  exit 1
fi
