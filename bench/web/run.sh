#!/usr/bin/env bash
# The page benchmark: the pinned puppeteer-core of the browser tests (it drives the system's browsers
# and downloads none), and a private Xvfb for WebKitGTK, which has no headless mode of its own.
# Usage: bench/web/run.sh BUILD_WEB_DIR [bench.cjs options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
shift
command -v node >/dev/null || { echo "run.sh: Node.js is missing (Debian package nodejs)" >&2; exit 1; }
[ -f "$web/toneria-anchor.html" ] || { echo "run.sh: $web/toneria-anchor.html is missing: run make web" >&2; exit 1; }
tests=$here/../../tests/web
modules=$web/test-node
if ! cmp -s "$tests/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$tests/package.json" "$tests/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
xvfb=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  fd=$(mktemp)
  exec 9>"$fd"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 9>&-
  for _ in $(seq 100); do [ -s "$fd" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n1 "$fd")"
  export DISPLAY
  rm -f "$fd"
fi
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; true' EXIT
NODE_PATH=$modules/node_modules node "$here/bench.cjs" "$web" "$@"
