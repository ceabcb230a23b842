#!/usr/bin/env bash
# The browser tests: installs the pinned puppeteer-core from package-lock.json into the web build
# folder (it drives the system's Chromium and Firefox and downloads no browser), then runs every
# tests/web/*_test.cjs once per engine it names in a line "// Engines: ..." (Chromium alone when it
# names none), and says which engine failed which file. A file's arguments are those its line
# "// Usage: node NAME.cjs ..." names: BUILD_WEB_DIR, TONERIA_REPLAY, OUT_DIR (all three, in that
# order, when it has none).
# Usage: run.sh BUILD_WEB_DIR TONERIA_REPLAY
# BROWSER_ENGINES="chromium firefox webkit" (the default) picks the engines to run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
replay=$2
command -v node >/dev/null || { echo "run.sh: Node.js is missing (Debian package nodejs)" >&2; exit 1; }
command -v npm >/dev/null || { echo "run.sh: npm is missing (Debian package npm, or Node.js from nodesource)" >&2; exit 1; }
[ -f "$web/toneria-anchor.html" ] || { echo "run.sh: $web/toneria-anchor.html is missing: run make web" >&2; exit 1; }
wanted=${BROWSER_ENGINES:-chromium firefox webkit}
for e in $wanted; do
  case $e in
    chromium | firefox | webkit) ;;
    *) echo "run.sh: unknown engine '$e' in BROWSER_ENGINES (chromium, firefox, webkit)" >&2; exit 2 ;;
  esac
done

bash "$here/modules.sh" "$web"
modules=$web/test-node
out=$web/browser-test
rm -rf "$out"

failed=()
summary=()
for test in "$here"/*_test.cjs; do
  name=$(basename "$test" .cjs)
  engines=$(sed -n 's|^// Engines: *||p' "$test" | head -n1)
  [ -n "$engines" ] || echo "($name names no engines: it runs in Chromium only)"
  usage=$(sed -n "s|^// Usage:.* node $name\.cjs *||p" "$test" | head -n1)
  read -r -a words <<<"${usage:-BUILD_WEB_DIR TONERIA_REPLAY OUT_DIR}"
  for engine in ${engines:-chromium}; do
    case " $wanted " in *" $engine "*) ;; *) continue ;; esac
    echo "=== $name in $engine"
    args=()
    for w in "${words[@]}"; do
      case $w in
        BUILD_WEB_DIR) args+=("$web") ;;
        TONERIA_REPLAY) args+=("$replay") ;;
        OUT_DIR) args+=("$out/$engine/$name") ;;
        *) echo "run.sh: $name.cjs asks in its Usage line for '$w'; only BUILD_WEB_DIR, TONERIA_REPLAY and OUT_DIR are known" >&2; exit 2 ;;
      esac
    done
    started=$SECONDS
    if BROWSER_ENGINE=$engine NODE_PATH=$modules/node_modules node "$test" "${args[@]}"; then
      summary+=("$name in $engine: passed in $((SECONDS - started)) s")
    else
      summary+=("$name in $engine: FAILED after $((SECONDS - started)) s")
      failed+=("$name in $engine")
    fi
  done
done
echo "=== browser tests"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "browser tests failed: ${failed[*]}"
  exit 1
fi
