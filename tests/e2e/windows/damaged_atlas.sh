#!/usr/bin/env bash
# A Windows program started from Explorer has no console: a glyph atlas that fails its checks must be
# refused in a message box the user sees, before the calculator's window opens, and end with exit
# code 1 once the box is dismissed.
# Usage: damaged_atlas.sh TONERIA_ANCHOR_EXE TONERIA_REPLAY_EXE   (WINEPREFIX and TONERIA_WINE_RUN set);
# the program built with a damaged atlas lies beside TONERIA_ANCHOR_EXE.
set -euo pipefail
# shellcheck source=SCRIPTDIR/wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
damaged=$(dirname "$1")/toneria-anchor-damaged-atlas.exe
[ -f "$damaged" ] || { echo "missing $damaged"; exit 1; }

stop_wineserver
start_display 96
trap stop_wine EXIT

"$TONERIA_WINE_RUN" "$damaged" >"$E2E_OUT/app.log" 2>&1 &
APP_PID=$!
box=""
for _ in $(seq 200); do
  box=$(xdotool search --onlyvisible --name '^toneria-anchor$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && break
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.05
done
failed=0
[ -n "$box" ] || { echo "no message box"; cat "$E2E_OUT/app.log"; exit 1; }
if xdotool search --all --onlyvisible --pid "$APP_PID" --name 'ﾄﾈﾘｱｱﾝｶｰ' >/dev/null 2>&1; then
  echo "the calculator's window opened with a damaged atlas"
  failed=1
fi
# Japanese first, then English; the advice is the one a zip user can follow, not a rebuild.
for text in "プログラムのファイルが壊れている" "zip ファイルをもう一度ダウンロード" "Download the zip file again" \
  "glyph atlas stored with the program is damaged"; do
  grep -q "$text" "$E2E_OUT/app.log" || { echo "the message does not say '$text':"; cat "$E2E_OUT/app.log"; failed=1; }
done
ja=$(grep -n "壊れている" "$E2E_OUT/app.log" | head -n1 | cut -d: -f1)
en=$(grep -n "is damaged, so" "$E2E_OUT/app.log" | head -n1 | cut -d: -f1)
if [ -z "$ja" ] || [ -z "$en" ] || [ "$ja" -ge "$en" ]; then
  echo "the Japanese text does not come first"
  failed=1
fi
if grep -q "rebuild" "$E2E_OUT/app.log"; then echo "a zip user is told to rebuild the program"; failed=1; fi
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key Return
wait_exit 10
[ "$APP_RC" = "1" ] || { echo "after the message box the program ended with $APP_RC"; failed=1; }
exit $failed
