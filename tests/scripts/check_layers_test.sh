#!/usr/bin/env bash
# The layer check passes on the tree as it is and names each kind of breach planted in a copy of it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
bash "$repo/scripts/check-layers.sh" "$repo" >/dev/null

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -r "$repo/src" "$repo/resources" "$repo/tools" "$repo/tests" "$repo/bench" "$tree/"
# breach                                     planted in
printf '#include "app/program.h"\n'          >>"$tree/src/screen/surface.h"        # up the layers
printf '#include "state/app_state.h"\n'      >>"$tree/src/platform/window.h"       # platform knows no state
printf '#include <X11/Xlib.h>\n'            >>"$tree/src/app/program.cpp"         # Xlib outside its backend
printf '#include "platform/x11/x11_window.h"\n' >>"$tree/src/input/context.h"      # a backend seen from above
printf '#include "screen/surface.h"\n'       >>"$tree/src/calc/strength.h"         # calc knows nothing else
printf '#include <ft2build.h>\n'             >>"$tree/src/screen/surface.cpp"      # a font library in the program
printf '#include <iconv.h>\n'                >>"$tree/src/screen/cp932.cpp"        # iconv in the program
printf '#include "screen/display_fit.h"\n'   >>"$tree/src/platform/keys.h"         # the core draws nothing
printf '#include "state/app_state.h"\n'      >>"$tree/src/platform/x11/x11_keys.h" # nor a backend knows state
# allowed: a backend fits the surface to its display
printf '#include "screen/display_fit.h"\n'   >>"$tree/src/platform/x11/x11_window.h"

if out=$(bash "$repo/scripts/check-layers.sh" "$tree" 2>&1); then
  echo "the check passed a tree with breaches"
  exit 1
fi
for expect in src/screen/surface.h src/platform/window.h src/app/program.cpp src/input/context.h src/calc/strength.h \
  src/screen/surface.cpp src/screen/cp932.cpp src/platform/keys.h src/platform/x11/x11_keys.h; do
  grep -q "^$expect:" <<<"$out" || { echo "breach in $expect not reported:"; echo "$out"; exit 1; }
done
if grep -q "^src/platform/x11/x11_window.h:" <<<"$out"; then
  echo "a backend's include of the screen layer was reported:"
  echo "$out"
  exit 1
fi
echo "layer check: ok"
