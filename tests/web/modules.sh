#!/usr/bin/env bash
# Installs the browser tests' npm packages (the pinned puppeteer-core) into WEB_BUILD_DIR/test-node,
# again only when the lock file changed; the browser tests and the page benchmark both take them there.
# Usage: tests/web/modules.sh WEB_BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modules=$1/test-node
command -v npm >/dev/null || { echo "modules.sh: npm is missing (Debian package npm, or Node.js from nodesource)" >&2; exit 1; }
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
