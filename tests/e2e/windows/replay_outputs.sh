#!/usr/bin/env bash
# The Windows replay tool writes its trace as the Linux one does: LF line ends and no CR (a text-mode
# file would turn every line end into CRLF), the same bytes as the Linux tool's trace (when
# TONERIA_LINUX_REPLAY names it), over an older and longer file it replaces whole, with no temporary
# file left beside it; a script that is not a regular file is refused at once.
# Usage: replay_outputs.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -uo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
wine_programs "$(realpath "$1")" "$(realpath "$2")"
work=$E2E_OUT/outputs
mkdir -p "$work"
cd "$work" || exit 1
failed=0

printf 'click 580 480\nidle\nkey f1\nidle\n' >two.replay
head -c 100000 /dev/zero | tr '\0' 'x' >trace.json
if "$replay" two.replay --trace trace.json >out.log 2>&1; then
  lines=$(wc -l <trace.json)
  [ "$lines" -eq 2 ] || { echo "the trace has $lines lines, not the 2 idles"; failed=1; }
  if LC_ALL=C grep -q $'\r' trace.json; then
    echo "the trace has CR bytes: written in text mode"
    failed=1
  fi
  [ "$(tail -c 1 trace.json | od -An -tx1 | tr -d ' ')" = "0a" ] || { echo "the trace does not end in LF"; failed=1; }
  grep -q '"materialName":"M20"' trace.json || { echo "the trace does not show M20 chosen"; failed=1; }
  stray=$(find . -name '.*.tmp')
  [ -z "$stray" ] || { echo "temporary files left behind: $stray"; failed=1; }
  # The same bytes as the Linux tool's trace of the same script.
  if [ -x "${TONERIA_LINUX_REPLAY:-}" ]; then
    if "$TONERIA_LINUX_REPLAY" two.replay --trace linux.json >linux.log 2>&1; then
      cmp trace.json linux.json || { echo "the Windows trace differs from the Linux one"; failed=1; }
    else
      echo "the Linux replay failed:"
      cat linux.log
      failed=1
    fi
  else
    echo "skipped: the byte-for-byte comparison needs the Linux replay tool (TONERIA_LINUX_REPLAY, build/toneria-replay)"
  fi
else
  echo "the replay with a trace failed:"
  cat out.log
  failed=1
fi

# A directory as the script: one line and exit code 2.
mkdir -p dir.replay
rc=0
"$replay" dir.replay >out.log 2>err.log || rc=$?
[ "$rc" -eq 2 ] || { echo "a directory as the script ended with $rc, not 2"; failed=1; }
grep -q "toneria-replay: .*dir.replay" err.log || { echo "no message naming the script:"; cat err.log; failed=1; }
exit $failed
