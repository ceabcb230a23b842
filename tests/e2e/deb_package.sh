#!/usr/bin/env bash
# Builds the Debian package from the build directory, as README tells a packager to, into a staging
# directory, and requires lintian to report neither an error nor a warning on it.
# Usage: deb_package.sh TONERIA_ANCHOR [TONERIA_REPLAY]  (TONERIA_ANCHOR sits in the build directory)
set -uo pipefail
app=$1
build=$(cd "$(dirname "$app")" && pwd)
[ -f "$build/CPackConfig.cmake" ] || { echo "no CPackConfig.cmake in $build: is $app in a build directory?"; exit 1; }
command -v lintian >/dev/null || { echo "lintian is not installed (bash scripts/install-deps.sh)"; exit 1; }
cpack_cmd=$(sed -n 's/^CMAKE_CPACK_COMMAND:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$cpack_cmd" ] || cpack_cmd=cpack

staging=$(mktemp -d /tmp/toneria-deb.XXXXXX)
trap 'rm -rf "$staging"' EXIT
if ! out=$("$cpack_cmd" --config "$build/CPackConfig.cmake" -G DEB -B "$staging" 2>&1); then
  echo "FAIL: cpack could not build the package:"
  echo "$out"
  exit 1
fi
deb=$(find "$staging" -maxdepth 1 -name 'toneria-anchor_*.deb' | head -n1)
[ -n "$deb" ] || { echo "FAIL: cpack wrote no toneria-anchor_*.deb:"; echo "$out"; exit 1; }

# Root is what CI runs as; lintian only advises against it.
report=$(lintian --fail-on error,warning --allow-root "$deb" 2>&1)
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAIL: lintian reports on $(basename "$deb") (exit code $rc):"
  echo "$report"
  exit 1
fi
echo "lintian clean on $(basename "$deb")${report:+ (info: $(echo "$report" | wc -l) line(s))}"
