#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share, once: a fresh prefix takes 10-30 s to set up, every
# start after that well under a second. An existing prefix is kept (Wine updates it when Wine changes).
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
command -v wineboot >/dev/null || { echo "wine-prefix.sh: Wine is not installed (Debian packages wine and wine64)" >&2; exit 127; }
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
fi
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "wine-prefix.sh: Wine did not set up $prefix"; cat "$prefix.log"; exit 1; }
