#!/usr/bin/env bash
# Holds the includes to the layer matrix: each layer includes only itself and the layers below it; a
# backend's headers are seen only inside that backend (and its tests); and the native headers of every
# window system this project knows, built or planned, appear only inside the backend (and program)
# that is theirs. C, C++ and Objective-C(++) sources are scanned, #include and #import alike.
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the repository); exits 1 and lists every breach.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

find src resources tools tests bench -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.c' \
  -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' -o -name '*.m' -o -name '*.mm' \) -print0 2>/dev/null |
  xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*(include|import)[[:space:]]*["<]' |
  awk '
BEGIN {
  # layer folder           the project folders its files may include from
  allowed["src/calc"]      = "calc"
  allowed["resources"]     = "resources"
  allowed["src/screen"]    = "screen calc resources"
  allowed["src/platform"]  = "platform"
  # A backend shows the surface, so it may take the screen layer: the fit to the display.
  allowed["src/platform/<name>"] = "platform screen"
  allowed["src/state"]     = "state calc screen"
  allowed["src/input"]     = "input state screen calc platform resources"
  allowed["src/app"]       = "app input state screen calc platform resources"
  allowed["src/programs"]  = "programs app input state screen calc platform resources replay"

  # native headers (matched case-blind)          the only folders that may include them
  n = 0
  nativeName[++n] = "SDL";     nativeHeader[n] = "^(sdl[a-z0-9_]*\\.h|sdl2/)"
  nativePlaces[n] = "src/platform/sdl tests/platform/sdl bench/window"
  nativeName[++n] = "X11";     nativeHeader[n] = "^(x11/|xcb/|xkbcommon/)"
  nativePlaces[n] = "src/platform/sdl src/platform/x11 tests/platform/sdl tests/platform/x11 bench/window"
  nativeName[++n] = "Windows"
  nativeHeader[n] = "^(windows|windowsx|imm|shellscalingapi|winuser|wingdi|winbase|winver|winnls|wtypes|shellapi|shlobj|commctrl|dwmapi|uxtheme|objbase|ole2|versionhelpers)\\.h$"
  nativePlaces[n] = "src/platform/win32 tests/platform/win32 src/programs/windows tests/e2e/windows"
  nativeName[++n] = "Wayland"; nativeHeader[n] = "^(wayland-[a-z0-9_-]*\\.h|xdg-[a-z0-9_-]*\\.h|libdecor)"
  nativePlaces[n] = "src/platform/wayland tests/platform/wayland"
  nativeName[++n] = "Cocoa";   nativeHeader[n] = "^(cocoa|appkit|foundation|coregraphics|quartzcore|carbon|applicationservices|metal|metalkit)/"
  nativePlaces[n] = "src/platform/cocoa tests/platform/cocoa src/programs/macos"
  nativeName[++n] = "emscripten"; nativeHeader[n] = "^emscripten[/.]"
  nativePlaces[n] = "src/platform/web"
  # The program draws from its stored glyphs; fonts and iconv serve only the generators.
  nativeName[++n] = "font";    nativeHeader[n] = "^(ft2build\\.h|freetype/|fontconfig/|iconv\\.h)"
  nativePlaces[n] = "tools/glyph_atlas tools/formula_image"
  breaches = 0
}
function inside(dir, places,    k, p, i) {
  k = split(places, p, " ")
  for (i = 1; i <= k; i++) if (dir == p[i] || index(dir, p[i] "/") == 1) return 1
  return 0
}
function breach(msg) { print msg; breaches++ }
{
  # file:line:text
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  lineno = rest; sub(/:.*/, "", lineno)
  text = substr(rest, length(lineno) + 2)
  quoted = text ~ /(include|import)[[:space:]]*"/
  inc = text; sub(/^[^"<]*["<]/, "", inc); sub(/[">].*$/, "", inc)
  dir = file; sub(/\/[^\/]*$/, "", dir)
  where = file ":" lineno ": "

  for (i = 1; i <= n; i++)
    if (tolower(inc) ~ nativeHeader[i] && !inside(dir, nativePlaces[i]))
      breach(where "includes <" inc ">, a " nativeName[i] " header, which only its backend may")

  # A backend header ("platform/<name>/...") only inside that backend and its tests.
  if (quoted && inc ~ /^platform\/[^\/]+\//) {
    owner = inc; sub(/^platform\//, "", owner); sub(/\/.*/, "", owner)
    if (!inside(dir, "src/platform/" owner " tests/platform/" owner))
      breach(where "sees the backend header \"" inc "\"; above the platform only Window and backend.h are seen")
  }

  layer = dir; backend = ""
  if (index(dir, "src/platform/") == 1) {
    backend = substr(dir, length("src/platform/") + 1); sub(/\/.*/, "", backend)
    layer = "src/platform/<name>"
  } else if (index(dir, "src/programs/") == 1) {
    layer = "src/programs"
  }
  if (!quoted || index(inc, "/") == 0 || !(layer in allowed)) next
  top = inc; sub(/\/.*/, "", top)
  if (index(" " allowed[layer] " ", " " top " ") == 0)
    breach(where layer " may not include \"" inc "\"")
}
END {
  if (breaches > 0) {
    printf "check-layers: %d include(s) break the layer matrix (docs/DESIGN.md, Layers)\n", breaches > "/dev/stderr"
    exit 1
  }
  print "check-layers: every include keeps to its layer"
}'
