#!/usr/bin/env bash
# The mechanical part of a release: from the three builds that make test has built and tested, the
# .deb, the Windows zip (signed if the Windows build was configured with a certificate), the page as
# one file, its installable folder as a zip, the release notes and SHA256SUMS, all in one folder.
# docs/RELEASING.md has the steps before and after it.
# Usage: release.sh BUILD WEB_BUILD WINDOWS_BUILD OUT
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: release.sh BUILD WEB_BUILD WINDOWS_BUILD OUT" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$1 web=$2 windows=$3 out=$4

version=$(sed -n 's/^project(toneria_anchor VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[ -n "$version" ] || { echo "release.sh: no project VERSION in CMakeLists.txt" >&2; exit 1; }
# A build configured before the version bump would put the old number on its files.
for dir in "$build" "$web" "$windows"; do
  cache=$dir/CMakeCache.txt
  [ -f "$cache" ] || { echo "release.sh: $dir is not built: run make build web windows (or make release)" >&2; exit 1; }
  built=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
  if [ "$built" != "$version" ]; then
    echo "release.sh: $dir was configured for version '$built', the project is $version: build it again" >&2
    exit 1
  fi
done

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

deb=toneria-anchor_${version}_amd64.deb
(cd "$build" && cpack -G DEB >cpack-release.log 2>&1) || { cat "$build/cpack-release.log" >&2; exit 1; }
cp "$build/$deb" "$out/"

zip=toneria-anchor-${version}-windows-x64.zip
(cd "$windows" && cpack -G ZIP >cpack-release.log 2>&1) || { cat "$windows/cpack-release.log" >&2; exit 1; }
cp "$windows/$zip" "$out/"

cp "$web/toneria-anchor.html" "$out/toneria-anchor-${version}.html"
# The served folder as a zip with one top folder, its entries sorted and dated 1980-01-01, so the same
# build gives the same bytes.
python3 - "$web/app" "$out/toneria-anchor-${version}-web-app.zip" "toneria-anchor-${version}-web-app" <<'PY'
import pathlib, sys, zipfile
src, dest, top = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
with zipfile.ZipFile(dest, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for path in sorted(p for p in src.rglob("*") if p.is_file()):
        info = zipfile.ZipInfo(f"{top}/{path.relative_to(src).as_posix()}", (1980, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, path.read_bytes())
PY

python3 "$repo/scripts/changelog.py" "$repo/CHANGELOG.md" notes "$version" >"$out/toneria-anchor-${version}-notes.txt"

(cd "$out" && sha256sum -- * >SHA256SUMS)
echo "release $version in $out:"
(cd "$out" && ls -l)
