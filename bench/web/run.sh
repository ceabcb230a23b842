#!/usr/bin/env bash
# The page benchmark: the engines of the browser tests (tests/web/browser_lib.cjs) with their pinned
# puppeteer-core, which drives the system's browsers and downloads none; WebKitGTK, which has no
# headless mode of its own, gets the private Xvfb that library starts. The native build draws the
# frames of the bare page that answers a press with the calculator's own damage.
# Usage: bench/web/run.sh BUILD_WEB_DIR BUILD_DIR [bench.cjs options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: bench/web/run.sh BUILD_WEB_DIR BUILD_DIR [bench.cjs options]" >&2; exit 2; }
web=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
shift 2
command -v node >/dev/null || { echo "run.sh: Node.js is missing (Debian package nodejs)" >&2; exit 1; }
[ -f "$web/toneria-anchor.html" ] || { echo "run.sh: $web/toneria-anchor.html is missing: run make web" >&2; exit 1; }
[ -x "$native/toneria-bench-frames" ] || { echo "run.sh: $native/toneria-bench-frames is missing: run make build" >&2; exit 1; }
bash "$here/../../tests/web/modules.sh" "$web"
modules=$web/test-node
NODE_PATH=$modules/node_modules node "$here/bench.cjs" "$web" --native "$native" "$@"
