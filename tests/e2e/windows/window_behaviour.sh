#!/usr/bin/env bash
# What a Windows user expects of the window beside the calculator itself: it cannot be made smaller
# than the picture (which would then be cut off); F10 and a lone Alt do not put it in the keyboard
# menu mode, so the next arrow key still moves L; Alt+Space still opens the window menu.
# Wine's X11 driver itself keeps a lone Alt or F10 from entering menu mode in a window the window
# manager frames, so those keys are tried in a Wine desktop of its own, where Wine frames the window
# as Windows does.
# Usage: window_behaviour.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set)
set -euo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
wine_programs "$1" "$2"

stop_wineserver
start_display 96
trap stop_wine EXIT
start_app "$app"
failed=0
script=""

# Alt+Space asks for the window menu (openbox keeps that key for its own menu, so the probe asks as
# the key would), which opens as a popup; Escape closes it, and reaches the calculator as nothing.
probe=$(dirname "$1")/toneria-window-probe.exe
[ -f "$probe" ] || { echo "missing $probe"; exit 1; }
run_probe() { "$TONERIA_WINE_RUN" "$probe" "$@" 2>"$E2E_OUT/probe.log" | tr -d '\r'; }
run_probe_in_desktop() {
  "$TONERIA_WINE_RUN" explorer /desktop=toneria-test,1200x900 "$probe" "$@" 2>"$E2E_OUT/probe.log" | tr -d '\r'
}
answer=$(run_probe menu)
[ "$answer" = "menu open closed" ] ||
  { echo "the window menu did not open and close: $answer"; cat "$E2E_OUT/probe.log"; failed=1; }
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
step after-window-menu $'key down\nkey up' key Down sleep 0.1 key Up

# Restored and then sized far smaller (as a drag of its frame asks): the client area stays the
# picture's size and the picture stays whole.
answer=$(run_probe size 400 300)
echo "asked for 400 x 300: $answer"
[ "$answer" = "client 1000 680" ] || { echo "the window was made smaller than the picture: $answer"; failed=1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WID")"
if [ "$WIDTH" -lt 1000 ] || [ "$HEIGHT" -lt 680 ]; then
  echo "the window on the screen is smaller than the picture: $WIDTH x $HEIGHT"
  failed=1
fi
step small-size ""

xdotool key alt+F4
wait_exit 10
[ "$APP_RC" = "0" ] || { echo "Alt+F4 ended the program with $APP_RC"; failed=1; }
stop_display
stop_wineserver

# In a Wine desktop: the screenshots are of the desktop, cut at the client area's place on it.
start_display 96
"$TONERIA_WINE_RUN" explorer /desktop=toneria-test,1200x900 "$1" >"$E2E_OUT/app.log" 2>&1 &
APP_PID=$!
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --onlyvisible --name 'Wine desktop' 2>/dev/null | head -n1 || true)
  [ -n "$WID" ] && break
  sleep 0.05
done
[ -n "$WID" ] || { echo "no Wine desktop"; cat "$E2E_OUT/app.log"; exit 1; }
# The probe runs in the same Wine desktop, where it can see the calculator.
read -r _ originX originY < <(run_probe_in_desktop origin) || true
[ -n "$originY" ] || { echo "no calculator in the Wine desktop"; cat "$E2E_OUT/probe.log"; exit 1; }
# shellcheck disable=SC2317  # called by lib.sh's expect_same
capture() {
  import -window "$WID" "PNG24:$E2E_OUT/$1.full.png"
  convert "$E2E_OUT/$1.full.png" -crop "1000x680+$originX+$originY" +repage "PNG24:$E2E_OUT/$1.real.png"
}
xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
sleep 0.5
script=""
step desktop-start ""
# After each, the arrow key reaches the calculator, not a menu.
step f10-then-right "key right" key F10 sleep 0.3 key Right
step alt-then-right "key right" key alt sleep 0.3 key Right
step alt-letter-then-left "key left" key alt+x sleep 0.3 key Left
step f10-then-enter-f1 $'key enter\nkey f1' key F10 sleep 0.3 key Return sleep 0.3 key F1
xdotool key Escape
# Alt+F4 still closes the window, and with it the program and its desktop.
sleep 0.3
xdotool key alt+F4
wait_exit 10
[ "$APP_RC" = "0" ] || { echo "Alt+F4 in the Wine desktop ended the program with $APP_RC"; failed=1; }
exit $failed
