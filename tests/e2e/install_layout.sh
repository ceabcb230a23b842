#!/usr/bin/env bash
# Installs the build into a staging directory, once with --prefix and once with DESTDIR as packagers
# do, and checks that exactly the desktop program's files land where Linux desktops look for them,
# that they name each other consistently and that the freedesktop validators accept them.
# Usage: install_layout.sh TONERIA_ANCHOR [TONERIA_REPLAY]  (TONERIA_ANCHOR sits in the build directory)
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
build=$(cd "$(dirname "$app")" && pwd)
id=io.github.toneria.Anchor

[ -f "$build/cmake_install.cmake" ] || { echo "no cmake_install.cmake in $build: is $app in a build directory?"; exit 1; }
cmake_cmd=$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$cmake_cmd" ] || cmake_cmd=cmake
[ -n "$version" ] || { echo "no CMAKE_PROJECT_VERSION in $build/CMakeCache.txt"; exit 1; }

staging=$(mktemp -d /tmp/toneria-install.XXXXXX)
# Every install rewrites the build directory's install_manifest.txt; a developer's real install
# uninstalls with that file, so it must survive this test.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$staging/manifest.saved"
cleanup() {
  if [ -f "$staging/manifest.saved" ]; then cp -p "$staging/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$staging"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

expected=(
  bin/toneria-anchor
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/icons/hicolor/48x48/apps/$id.png"
  "share/icons/hicolor/128x128/apps/$id.png"
  "share/icons/hicolor/256x256/apps/$id.png"
  share/man/man1/toneria-anchor.1.gz
  share/doc/toneria-anchor/changelog.gz
  share/doc/toneria-anchor/copyright
  share/doc/toneria-anchor/glyphs.atlas
)

# desktop_key FILE KEY: the value of an untranslated key of the [Desktop Entry] group.
desktop_key() {
  awk -v key="$2" -F= '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# png_size FILE: "WIDTHxHEIGHT" from the IHDR chunk, or nothing when the file is not a PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 0
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
  echo "${w}x${h}"
}

# check_tree ROOT TOP LABEL: TOP is the directory the install wrote into (ROOT or above it);
# nothing may appear under TOP but the expected files under ROOT.
check_tree() {
  local root=$1 top=$2 label=$3 f rel
  for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "$label: $f was not installed"
  done
  while IFS= read -r f; do
    rel=${f#"$root"/}
    [[ " ${expected[*]} " == *" $rel "* ]] || fail "$label: unexpected file ${f#"$top"/}"
  done < <(find "$top" -type f -o -type l | sort)
  [ -f "$root/bin/toneria-anchor" ] || return 0

  [ -x "$root/bin/toneria-anchor" ] || fail "$label: bin/toneria-anchor is not executable"
  cmp -s "$app" "$root/bin/toneria-anchor" || fail "$label: bin/toneria-anchor differs from the built $app"

  local desktop=$root/share/applications/$id.desktop
  if [ -f "$desktop" ]; then
    local exec_cmd icon
    exec_cmd=$(desktop_key "$desktop" Exec)
    icon=$(desktop_key "$desktop" Icon)
    [ -x "$root/bin/${exec_cmd%% *}" ] || fail "$label: Exec=$exec_cmd names no installed program in bin/"
    [ "$icon" = "$id" ] || fail "$label: Icon=$icon, but the icons are installed as $id"
    [ "$(desktop_key "$desktop" StartupWMClass)" = "toneria-anchor" ] ||
      fail "$label: StartupWMClass must be the window class toneria-anchor"
  fi

  local size png
  for size in 48x48 128x128 256x256; do
    png=$root/share/icons/hicolor/$size/apps/$id.png
    [ -f "$png" ] || continue
    local got
    got=$(png_size "$png")
    [ "$got" = "$size" ] || fail "$label: $size/apps/$id.png is ${got:-not a PNG}, not $size"
  done
  local svg=$root/share/icons/hicolor/scalable/apps/$id.svg
  if [ -f "$svg" ] && command -v xmllint >/dev/null; then
    [ "$(xmllint --xpath 'local-name(/*)' "$svg" 2>/dev/null)" = "svg" ] ||
      fail "$label: $id.svg is not a well-formed SVG document"
  fi

  local meta=$root/share/metainfo/$id.metainfo.xml
  if [ -f "$meta" ]; then
    # The release list is in document order, newest first.
    [ "$(grep -o '<id>[^<]*</id>' "$meta" | head -n1)" = "<id>$id</id>" ] ||
      fail "$label: the metainfo's <id> is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
      fail "$label: the metainfo does not launch $id.desktop"
    grep -q '<binary>toneria-anchor</binary>' "$meta" || fail "$label: the metainfo does not provide the binary toneria-anchor"
    local newest
    newest=$(grep -o '<release [^>]*version="[^"]*"' "$meta" | head -n1 | sed 's/.*version="//; s/"$//')
    [ "$newest" = "$version" ] ||
      fail "$label: the newest release in the metainfo is '${newest}', the project is $version"
  fi

  local man=$root/share/man/man1/toneria-anchor.1.gz
  if [ -f "$man" ]; then
    zcat "$man" 2>/dev/null | head -n1 | grep -q "toneria-anchor $version" ||
      fail "$label: the manual page does not carry version $version"
    local section
    for section in "EXIT STATUS" ENVIRONMENT; do
      zcat "$man" 2>/dev/null | grep -qx "\.SH $section" || fail "$label: the manual page has no $section section"
    done
    local variable
    for variable in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do
      zcat "$man" 2>/dev/null | sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' | grep -qx "\.B $variable" ||
        fail "$label: the manual page's ENVIRONMENT does not name $variable"
    done
  fi
  local changelog=$root/share/doc/toneria-anchor/changelog.gz
  if [ -f "$changelog" ]; then
    zcat "$changelog" 2>/dev/null | head -n1 | grep -q "^toneria-anchor ($version) " ||
      fail "$label: the newest changelog entry is not for version $version"
  fi
  # The glyphs are derived from IPAMincho, whose licence must travel with them.
  local doc=$root/share/doc/toneria-anchor
  if [ -f "$doc/copyright" ]; then
    grep -q "^License: IPA-1" "$doc/copyright" && grep -q "IPA Font License Agreement v1.0" "$doc/copyright" &&
      grep -q "Article 5 (Governing Law)" "$doc/copyright" ||
      fail "$label: the copyright file lacks the whole IPA Font License Agreement v1.0"
  fi
  if [ -f "$doc/glyphs.atlas" ]; then
    cmp -s "$doc/glyphs.atlas" "$here/../../resources/glyphs.atlas" ||
      fail "$label: the installed glyphs.atlas is not the one built into the program"
  fi
}

validate() {
  local root=$1 out
  if command -v desktop-file-validate >/dev/null; then
    # Hints count: "more than one main category" is only a hint, yet it puts the entry in the menu twice.
    out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1)
    [ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate is not clean on $id.desktop:"$'\n'"$out"
  else
    echo "skipped: desktop-file-validate is not installed (package desktop-file-utils)"
  fi
  if command -v appstreamcli >/dev/null; then
    out=$(appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" 2>&1) ||
      fail "appstreamcli validate rejects $id.metainfo.xml:"$'\n'"$out"
  else
    echo "skipped: appstreamcli is not installed (package appstream)"
  fi
}

prefix=$staging/prefix
if out=$("$cmake_cmd" --install "$build" --prefix "$prefix" 2>&1); then
  check_tree "$prefix" "$prefix" "--prefix"
  validate "$prefix"
else
  fail "cmake --install $build --prefix $prefix failed:"$'\n'"$out"
fi

destdir=$staging/destdir
if out=$(DESTDIR=$destdir "$cmake_cmd" --install "$build" --prefix /usr 2>&1); then
  check_tree "$destdir/usr" "$destdir" "DESTDIR"
else
  fail "DESTDIR=$destdir cmake --install $build --prefix /usr failed:"$'\n'"$out"
fi

# The installed program as Debian checks its own: PIE, stack protector, fortified functions, RELRO
# and immediate binding; the resources in a read-only section and no section writable and executable.
# Control-flow marks survive the link only when every object has them, and Debian's C start-up files
# have none, so they are checked where they are made: in each of this build's own objects.
installed=$prefix/bin/toneria-anchor
if [ -x "$installed" ]; then
  if command -v hardening-check >/dev/null; then
    out=$(hardening-check --nocfprotection "$installed" 2>&1) || fail "hardening-check:"$'\n'"$out"
  else
    fail "hardening-check is missing (Debian package devscripts)"
  fi
  out=$(python3 "$here/../packaging/binary_sections.py" "$installed" "$here/../../resources/formula.dib" \
    "$here/../../resources/glyphs.atlas" 2>&1) || fail "sections of the installed program:"$'\n'"$out"
fi
if grep -q '^TONERIA_HAS_fcf_protection:INTERNAL=1$' "$build/CMakeCache.txt"; then
  unmarked=0
  while IFS= read -r -d '' object; do
    readelf -n "$object" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' || unmarked=$((unmarked + 1))
  done < <(find "$build/src" "$build/resources" -name '*.o' -print0)
  [ "$unmarked" -eq 0 ] || fail "$unmarked object(s) of the program built without -fcf-protection's marks"
fi

# The dock ties a window to its launcher entry by StartupWMClass, so the installed program's window
# must really carry that class.
if [ -x "$prefix/bin/toneria-anchor" ] && command -v Xvfb >/dev/null && command -v openbox >/dev/null &&
  command -v xdotool >/dev/null; then
  E2E_OUT=$staging/e2e
  # shellcheck source=lib.sh
  source "$here/lib.sh"
  set +e
  start_display 96
  trap 'stop_display; cleanup' EXIT
  start_app "$prefix/bin/toneria-anchor"
  want=$(desktop_key "$prefix/share/applications/$id.desktop" StartupWMClass)
  xdotool search --all --pid "$APP_PID" --class "^${want}\$" 2>/dev/null | grep -qx "$WID" ||
    fail "the installed program's window does not have the class '$want' that StartupWMClass names"
else
  echo "skipped: the window class check needs Xvfb, openbox and xdotool"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures installation check(s) failed"
  exit 1
fi
echo "install layout ok: --prefix and DESTDIR, version $version"
