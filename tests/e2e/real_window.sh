#!/usr/bin/env bash
# The real calculator in a real X server, driven through XTEST: every step's window must show exactly
# what the replay tool renders for the same inputs, and the program must end cleanly.
# Usage: real_window.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
replay=$2
start_display 96
start_app "$app"

expect_window_basics
desktop_steps

# Uncovering repaints; Ctrl+C, closing, and closing during a burst of input end it with 0.
expect_clean_endings 5 3

# SIGTERM, and SIGINT from the terminal the calculator was started in, end it cleanly as well. A
# background job inherits SIGINT ignored, so python starts it with the default disposition.
start_app "$app"
kill -TERM "$APP_PID"
wait_exit 3
[ "$APP_RC" = "0" ] || { echo "SIGTERM ended the program with $APP_RC"; failed=1; }
rc=$(python3 - "$app" <<'PY'
import signal, subprocess, sys, time
p = subprocess.Popen([sys.argv[1]], preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
time.sleep(1.5)
p.send_signal(signal.SIGINT)
try:
    print(p.wait(timeout=3))
except subprocess.TimeoutExpired:
    p.kill()
    print("timeout")
PY
)
[ "$rc" = "0" ] || { echo "SIGINT ended the program with $rc"; failed=1; }

exit $failed
