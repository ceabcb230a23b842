#!/usr/bin/env bash
# Holds the includes to the layer matrix: each layer includes only itself and the layers below it, and
# a platform's own headers (SDL, X11, Windows, emscripten) appear only inside that platform's backend.
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the repository); exits 1 and lists every breach.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

find src resources tools tests bench -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' |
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

  # native headers                             the only folders that may include them
  nativeHeader[1] = "^(SDL[A-Za-z0-9_]*\\.h|X11/|xcb/)";      nativePlaces[1] = "src/platform/x11 tests/platform/x11 bench/window"
  nativeHeader[2] = "^(windows\\.h|imm\\.h|shellscalingapi\\.h)"; nativePlaces[2] = "src/platform/win32 tests/platform/win32"
  nativeHeader[3] = "^emscripten[/.]";                          nativePlaces[3] = "src/platform/web"
  # The program draws from its stored glyphs; fonts and iconv serve only the generators.
  nativeHeader[4] = "^(ft2build\\.h|freetype/|fontconfig/|iconv\\.h)"; nativePlaces[4] = "tools/glyph_atlas tools/formula_image"
  breaches = 0
}
function inside(dir, places,    n, p, i) {
  n = split(places, p, " ")
  for (i = 1; i <= n; i++) if (dir == p[i] || index(dir, p[i] "/") == 1) return 1
  return 0
}
function breach(msg) { print msg; breaches++ }
{
  # file:line:text
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  lineno = rest; sub(/:.*/, "", lineno)
  text = substr(rest, length(lineno) + 2)
  quoted = text ~ /include[[:space:]]*"/
  inc = text; sub(/^[^"<]*["<]/, "", inc); sub(/[">].*$/, "", inc)
  dir = file; sub(/\/[^\/]*$/, "", dir)

  for (i = 1; i in nativeHeader; i++)
    if (inc ~ nativeHeader[i] && !inside(dir, nativePlaces[i]))
      breach(file ":" lineno ": includes <" inc ">, which only its backend may")

  layer = dir; backend = ""
  if (index(dir, "src/platform/") == 1) {
    backend = substr(dir, length("src/platform/") + 1); sub(/\/.*/, "", backend)
    layer = "src/platform/<name>"
  }
  # A backend main is the top of its program and may include every layer.
  if (backend != "" && file ~ /\/main\.cpp$/) next
  if (!quoted || index(inc, "/") == 0 || !(layer in allowed)) next
  top = inc; sub(/\/.*/, "", top)
  if (index(" " allowed[layer] " ", " " top " ") == 0)
    breach(file ":" lineno ": " layer " may not include \"" inc "\"")
  else if (top == "platform" && inc ~ /^platform\/[^\/]+\// && index(inc, "platform/" backend "/") != 1)
    breach(file ":" lineno ": " layer " sees only the Window interface, not the backend header \"" inc "\"")
}
END {
  if (breaches > 0) {
    printf "check-layers: %d include(s) break the layer matrix (docs/DESIGN.md, Layers)\n", breaches > "/dev/stderr"
    exit 1
  }
  print "check-layers: every include keeps to its layer"
}'
