#!/usr/bin/env bash
# The window benchmark at 96 dpi (scale 1), 192 dpi (scale 2) and 288 dpi (scale 3), each on a
# private Xvfb with openbox.
# Usage: bench/window/run.sh BUILD_DIR [toneria-window-bench options]
# TONERIA_ANCHOR=PATH measures another build of the calculator (an older one, for a before/after)
# against the same floors. The click's floor goes between this build's own two screens, drawn once
# headless into the bench's temporary output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
if [ -z "${E2E_OUT:-}" ]; then
  E2E_OUT=$(mktemp -d /tmp/toneria-bench-window.XXXXXX)
  trap 'rm -rf "$E2E_OUT"' EXIT
fi
export E2E_OUT
frames="$E2E_OUT/frames"
# The first main screen (M16) and the screen after the benchmark's first click, on M20.
"$build/toneria-bench-frames" "$frames" 580,480
echo "load: $(uptime)"
for config in "96 1 1920x1080" "192 2 3840x2160" "288 3 3840x2160"; do
  read -r dpi scale size <<<"$config"
  (
    # shellcheck source=SCRIPTDIR/../../tests/e2e/lib.sh
    source "$here/../../tests/e2e/lib.sh"
    start_display "$dpi" "$size"
    echo "== $dpi dpi, $size =="
    "$build/bench/window/toneria-window-bench" --scale "$scale" "$@" "${TONERIA_ANCHOR:-$build/toneria-anchor}" \
      "$build/bench/window/toneria-bare-sdl" "$build/bench/window/toneria-bare-xshm" \
      "$build/bench/window/toneria-bare-xcb" "$frames" || echo "(exit code $?: a target missed or a program failed)"
  )
done
echo "load: $(uptime)"
