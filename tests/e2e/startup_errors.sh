#!/usr/bin/env bash
# Every way start-up can fail ends with a non-zero exit and one line on stderr that says what to do:
# no display (whatever SDL_VIDEODRIVER an SDL program left set), a Wayland session without Xwayland,
# a display nobody answers on, an X server that refuses the connection. What the environment or the
# server says is quoted escaped: no line break or escape sequence reaches the terminal.
# Usage: startup_errors.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
failed=0

# expect_failure NAME PATTERN ENV...: runs the calculator with only the given environment.
expect_failure() {
  local name=$1 pattern=$2
  shift 2
  local rc=0
  env -i HOME="$E2E_OUT" PATH="$PATH" "$@" timeout 10 "$app" >"$E2E_OUT/$name.out" 2>"$E2E_OUT/$name.err" || rc=$?
  local lines
  lines=$(wc -l <"$E2E_OUT/$name.err")
  if [ "$rc" = 0 ] || [ "$rc" = 124 ]; then
    echo "$name: exit code $rc, expected a failure"
    failed=1
  elif [ "$lines" != 1 ]; then
    echo "$name: $lines lines on stderr, expected one:"
    cat "$E2E_OUT/$name.err"
    failed=1
  elif ! grep -qE "$pattern" "$E2E_OUT/$name.err"; then
    echo "$name: stderr does not match /$pattern/:"
    cat "$E2E_OUT/$name.err"
    failed=1
  fi
}

expect_failure no-display 'no display: .*DISPLAY.*xvfb'
expect_failure empty-driver 'no display: .*DISPLAY.*xvfb' SDL_VIDEODRIVER=
expect_failure empty-display 'no display: ' DISPLAY= WAYLAND_DISPLAY=
expect_failure nobody-there 'no X server answers at DISPLAY ":987"' DISPLAY=:987
expect_failure no-xwayland 'Wayland session at WAYLAND_DISPLAY "nowhere-0" gives no DISPLAY: .*Xwayland' WAYLAND_DISPLAY=nowhere-0
expect_failure escaped-display 'no X server answers at DISPLAY ":987\\x0a\\x1b\[31m\\x22"' DISPLAY=$':987\n\e[31m"'
if grep -q $'\e' "$E2E_OUT/escaped-display.err"; then
  echo "escaped-display: an escape character reached stderr"
  failed=1
fi

# An X server that wants a cookie the client does not have refuses it.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
xauth -f "$E2E_OUT/xauthority" add :0 . "$cookie" 2>/dev/null
fdfile="$E2E_OUT/display"
: >"$fdfile"
exec 9>"$fdfile"
Xvfb -displayfd 9 -auth "$E2E_OUT/xauthority" -nolisten tcp >"$E2E_OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 9>&-
trap stop_display EXIT
for _ in $(seq 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
display=":$(head -n1 "$fdfile")"
expect_failure refused "the X server at DISPLAY \"$display\" refused the connection .*XAUTHORITY.*xhost" \
  DISPLAY="$display" XAUTHORITY="$E2E_OUT/no-such-file"
# With the server's cookie the same display works: the refusal was about authorisation alone.
xauth -f "$E2E_OUT/xauthority" add "$display" . "$cookie" 2>/dev/null
DISPLAY="$display" XAUTHORITY="$E2E_OUT/xauthority" "$app" >"$E2E_OUT/allowed.log" 2>&1 &
APP_PID=$!
sleep 1.5
if ! kill -0 "$APP_PID" 2>/dev/null; then
  echo "with the X authority the calculator did not start:"
  cat "$E2E_OUT/allowed.log"
  failed=1
fi
exit $failed
