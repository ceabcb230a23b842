#!/usr/bin/env bash
# The real window under a flood of input through XTEST: two floods of several thousand random clicks,
# double-clicks and keys, as fast as the X server takes them. After each the program must be alive,
# take in everything and then sleep (its CPU use back to zero); its resident memory after the second
# flood may exceed that after the first only by a small margin; it must still answer (F1 shows the
# help, Escape brings back the very same picture); and a known sequence must then show what the replay
# tool renders for it.
# Usage: flood.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
replay=$2
start_display 96
start_app "$app"
failed=0
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
rss_kb() { awk '/^VmRSS/{print $2}' "/proc/$APP_PID/status"; }

# settle SECONDS: waits until the program has used no CPU for half a second (it has taken in every
# queued input and sleeps), at most SECONDS; fails when it never does.
settle() {
  local before after
  for _ in $(seq $(($1 * 2))); do
    before=$(ticks)
    sleep 0.5
    after=$(ticks)
    [ "$after" = "$before" ] && return 0
  done
  echo "the program was still busy $1 s after the flood"
  return 1
}

# flood SEED COUNT: COUNT random inputs on the surface. Keys that open the about screen (which only
# its own key leaves), Ctrl+C (which ends the program) and Alt+F4 are left out; the rest, F1 and F2
# included, are in. A last Escape leaves the help or formula screen the flood may end in.
flood() {
  python3 - "$1" "$2" "$WID" >"$E2E_OUT/flood-$1.xdo" <<'PY'
import random, sys
rng = random.Random(int(sys.argv[1]))
count, wid = int(sys.argv[2]), sys.argv[3]
keys = ["Right", "Left", "Up", "Down", "Prior", "Next", "End", "Home", "Insert", "Delete", "Return",
        "Escape", "Tab", "BackSpace", "F1", "F2", "space", "a", "z", "m", "1", "5", "0", "period", "minus"]
for _ in range(count):
    r = rng.random()
    if r < 0.55:
        print(f"mousemove --window {wid} {rng.randrange(1000)} {rng.randrange(680)}")
        print(f"click --repeat {2 if r < 0.1 else 1} --delay 1 1")
    else:
        print(f"key --delay 0 {rng.choice(keys)}")
print("key --delay 0 Escape")
PY
  local start=$SECONDS
  xdotool "$E2E_OUT/flood-$1.xdo"
  echo "flood $1: $2 inputs sent in $((SECONDS - start)) s"
}

alive() {
  kill -0 "$APP_PID" 2>/dev/null && return 0
  wait "$APP_PID" || APP_RC=$?
  echo "the program ended during $1 (exit code ${APP_RC:-0}):"
  cat "$E2E_OUT/app.log"
  exit 1
}

flood 1 3000
alive "the first flood"
settle 30 || failed=1
first_rss=$(rss_kb)

# Still answering: F1 puts up the help, and Escape takes it down again (to the restart point, which
# draws the main screen afresh).
capture before-help
xdotool key F1
sleep 0.3
capture help
if [ "$(compare -metric AE "$E2E_OUT/before-help.real.png" "$E2E_OUT/help.real.png" null: 2>&1 || true)" = "0" ]; then
  echo "F1 after the flood changed nothing on the window"
  failed=1
fi
xdotool key Escape
sleep 0.3
capture after-help
if [ "$(compare -metric AE "$E2E_OUT/help.real.png" "$E2E_OUT/after-help.real.png" null: 2>&1 || true)" = "0" ]; then
  echo "Escape did not take the help down after the flood"
  failed=1
fi

flood 2 3000
alive "the second flood"
settle 30 || failed=1
second_rss=$(rss_kb)
echo "resident memory after the first flood: $first_rss kB, after the second: $second_rss kB"
# The surface, the frame buffer and the glyphs are made once; nothing a flood does may add to them.
if [ "$second_rss" -gt $((first_rss + 1024)) ]; then
  echo "resident memory grew by $((second_rss - first_rss)) kB over a second flood, more than 1024 kB"
  failed=1
fi

# Idle again: under 1 % of one core over 3 s.
before=$(ticks)
sleep 3
used=$(($(ticks) - before))
if [ $((used * 100)) -ge $((3 * hz)) ]; then
  echo "idle after the floods: $used clock ticks in 3 s, over 1 % of one core"
  failed=1
fi

# A known sequence then shows what the replay renders. Leaving the help went to the restart point,
# which resets all but FC; 25 presses of FC's minus bring it to its floor of 15 whatever the floods
# left, alternating 40 px apart so that no two make a double-click.
xdotool key F1
sleep 0.3
xdotool key Escape
sleep 0.3
script=$'key f1\nkey escape'
for i in $(seq 25); do
  x=$((i % 2 ? 795 : 835))
  xdotool mousemove --window "$WID" "$x" 105 click 1
  script+=$'\n'"click $x 105"
done
settle 10 || failed=1
step fc-floor ""
step m20 "click 580 480" mousemove --window "$WID" 580 480 click 1
step right "key right" key Right
step formula "key f2" key F2
step from-formula "click 500 30" mousemove --window "$WID" 500 30 click 1
alive "the known sequence"
exit $failed
