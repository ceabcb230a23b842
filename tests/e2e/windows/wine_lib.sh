# shellcheck shell=bash
# Shared by the Windows end-to-end tests, on top of ../lib.sh: the programs run through Wine, and Wine's
# desktop process starts afresh on the test's own display.
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
: "${WINEPREFIX:?}" "${TONERIA_WINE_RUN:?}"
export WINEPREFIX

# wine_programs ANCHOR_EXE REPLAY_EXE: sets $app and $replay to commands that run them through Wine.
# lib.sh starts one program by its path, so these keep the pid (exec all the way down) and the window
# is still found by the program's pid.
wine_programs() {
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$TONERIA_WINE_RUN" "$1" >"$E2E_OUT/anchor"
  printf '#!/bin/sh\nTONERIA_WINE_HEADLESS=1 exec "%s" "%s" "$@"\n' "$TONERIA_WINE_RUN" "$2" >"$E2E_OUT/replay"
  chmod +x "$E2E_OUT/anchor" "$E2E_OUT/replay"
  app=$E2E_OUT/anchor
  replay=$E2E_OUT/replay
}

# Wine's desktop process belongs to the display of the first program that needs one: start from a
# prefix with nothing running, and leave it so.
stop_wineserver() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}

stop_wine() {
  stop_display
  wineserver -k 2>/dev/null || true
}
