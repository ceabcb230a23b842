#!/usr/bin/env bash
# A scripted headless session under valgrind's memcheck: every screen, a failed picture and a failure
# at a checkpoint, a shot and a trace, then a 3,000-input soak transcript with its injected faults.
# No invalid read or write, no use of an undefined value, no leak; any error fails the test.
# Usage: memcheck.sh TONERIA_REPLAY TONERIA_SOAK
set -uo pipefail
replay=$1
soak=$2
command -v valgrind >/dev/null || { echo "valgrind is missing (Debian package valgrind)"; exit 1; }
work=$(mktemp -d /tmp/toneria-memcheck.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cat >screens.replay <<'SCRIPT'
click 880 105
click 580 480
key right
idle
key f1
idle
key escape
key f2
idle
click 500 30
key ctrl+l
idle
key ctrl+l
type 12a
after 5
key f1
idle
fail image
key f2
idle
fail checkpoint 40
click 350 630
idle
shot screens.png
key ctrl+c
key a
SCRIPT
"$soak" --inputs 3000 --seed 5 --transcript soak.replay >soak.log 2>&1 || { cat soak.log; exit 1; }

failed=0
for script in screens.replay soak.replay; do
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --track-origins=yes "$replay" "$script" --trace "$script.json" >"$script.log" 2>&1
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: $script under memcheck, exit code $rc:"
    tail -n 60 "$script.log"
    failed=1
  fi
done
[ -s screens.png ] || { echo "FAIL: the shot was not written"; failed=1; }
[ "$failed" -eq 0 ] && echo "memcheck: no error in either session"
exit $failed
