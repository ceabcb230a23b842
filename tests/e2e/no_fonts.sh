#!/usr/bin/env bash
# The glyphs are stored with the program: on a machine where fontconfig finds no font at all, the real
# window still shows exactly the replay's pixels, and the program neither maps a font library nor
# opens a font file or fontconfig's configuration.
# Usage: no_fonts.sh TONERIA_ANCHOR TONERIA_REPLAY
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
app=$1
replay=$2
start_display 96

mkdir -p "$E2E_OUT/fonts"
cat >"$E2E_OUT/fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$E2E_OUT/fonts/cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$E2E_OUT/fonts/fonts.conf"
unset FONTCONFIG_PATH
# Without a session bus, SDL's D-Bus library starts a daemon of its own that outlives the program and
# would keep strace waiting; the test is about fonts, so that bus is pointed nowhere.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_OUT/no-session-bus
# Bind mounts would need root; an empty configuration is what a machine without fonts looks like
# to fontconfig, and strace shows whether anything looks past it.
strace -f -qq -e trace=open,openat -o "$E2E_OUT/opened.log" "$app" >"$E2E_OUT/app.log" 2>&1 &
TRACER_PID=$!
APP_PID=""
for _ in $(seq 100); do
  APP_PID=$(pgrep -P "$TRACER_PID" | head -n1 || true)
  [ -n "$APP_PID" ] && break
  sleep 0.05
done
[ -n "$APP_PID" ] || { echo "the program did not start under strace"; cat "$E2E_OUT/app.log"; exit 1; }
WID=""
for _ in $(seq 200); do
  WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | tail -n1 || true)
  [ -n "$WID" ] && break
  sleep 0.05
done
[ -n "$WID" ] || { echo "no window without fonts"; cat "$E2E_OUT/app.log"; exit 1; }
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
sleep 0.5

failed=0
expect_same main "" "$replay" || failed=1
xdotool key F1
sleep 0.2
expect_same help "key f1" "$replay" || failed=1

if grep -E 'libfreetype|libfontconfig' "/proc/$APP_PID/maps" >/dev/null; then
  echo "a font library is mapped:"; grep -E 'libfreetype|libfontconfig' "/proc/$APP_PID/maps" | head; failed=1
fi
kill "$APP_PID"
for _ in $(seq 100); do
  [ -d "/proc/$APP_PID" ] || break
  sleep 0.05
done
APP_PID=""
for _ in $(seq 40); do
  kill -0 "$TRACER_PID" 2>/dev/null || break
  sleep 0.05
done
kill -KILL "$TRACER_PID" 2>/dev/null || true
wait "$TRACER_PID" 2>/dev/null || true
if grep -iE '\.(ttf|otf|ttc|pcf|pfb)(\.gz)?"|fonts\.conf|fontconfig' "$E2E_OUT/opened.log" | grep -v ENOENT >/dev/null; then
  echo "font files or fontconfig were opened:"
  grep -iE '\.(ttf|otf|ttc|pcf|pfb)(\.gz)?"|fonts\.conf|fontconfig' "$E2E_OUT/opened.log" | head
  failed=1
fi
grep -q 'openat' "$E2E_OUT/opened.log" || { echo "strace recorded nothing"; failed=1; }
exit $failed
