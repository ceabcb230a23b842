#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the build's own prefix (made once by
# scripts/wine-prefix.sh). Quiet, and never asking to install Wine's Mono or Gecko.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; WINEPREFIX overrides the prefix, TONERIA_WINE_HEADLESS=1
# runs without a display.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the Wine prefix of the build, made by scripts/wine-prefix.sh}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ "${TONERIA_WINE_HEADLESS:-0}" = 1 ]; then unset DISPLAY WAYLAND_DISPLAY; fi
wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "wine-run.sh: Wine is not installed (Debian packages wine and wine64)" >&2; exit 127; }
exec "$wine" "$@"
