#!/usr/bin/env bash
# The browser tests: installs the pinned puppeteer-core from package-lock.json into the web build
# folder (it drives the system's Chromium and downloads no browser), then runs them.
# Usage: run.sh BUILD_WEB_DIR TONERIA_REPLAY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
replay=$2
command -v node >/dev/null || { echo "run.sh: Node.js is missing (Debian package nodejs)" >&2; exit 1; }
command -v npm >/dev/null || { echo "run.sh: npm is missing (Debian package npm, or Node.js from nodesource)" >&2; exit 1; }
[ -f "$web/toneria-anchor.html" ] || { echo "run.sh: $web/toneria-anchor.html is missing: run make web" >&2; exit 1; }

modules=$web/test-node
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
out=$web/browser-test
rm -rf "$out"
NODE_PATH=$modules/node_modules node "$here/browser_test.cjs" "$web" "$replay" "$out"
# The served page: its offline copy and updates, its Content-Security-Policy, its manifest.
NODE_PATH=$modules/node_modules node "$here/offline_test.cjs" "$web" "$out/offline"
NODE_PATH=$modules/node_modules node "$here/csp_test.cjs" "$web" "$out/csp"
NODE_PATH=$modules/node_modules node "$here/manifest_test.cjs" "$web"
