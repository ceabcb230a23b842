#!/usr/bin/env bash
# The layer check passes on the tree as it is and names each kind of breach planted in a copy of it:
# one file per breach, so that each must be reported on its own. Files planted in a backend's folder
# are new ones, so the test does not depend on which backends the tree has.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
bash "$repo/scripts/check-layers.sh" "$repo" >/dev/null

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -r "$repo/src" "$repo/resources" "$repo/tools" "$repo/tests" "$repo/bench" "$tree/"

# planted in                         the line                                  the breach
breaches=(
  "src/screen/surface.h|#include \"app/program.h\""                 # up the layers
  "src/calc/strength.h|#include \"screen/surface.h\""                # calc knows nothing else
  "src/platform/window.h|#include \"state/app_state.h\""             # the platform knows no state
  "src/platform/sdl/planted_window.cpp|#include \"app/program.h\""       # a backend includes the program
  "src/platform/web/planted_keys.cpp|#include \"input/context.h\""       # a backend takes input's part
  "src/platform/keys.h|#include \"screen/display_fit.h\""           # the core draws nothing
  "src/platform/sdl/planted_keys.h|#include \"state/app_state.h\""      # nor a backend knows state
  "src/input/context.h|#include \"platform/sdl/sdl_window.h\""       # a backend seen from above
  "src/programs/linux/main.cpp|#include \"platform/win32/win32_window.h\"" # the program names a backend
  "tools/replay/script.cpp|#include \"platform/web/web_window.h\""   # a tool names a backend
  "src/app/program.cpp|#include <SDL.h>"                             # SDL outside its backend
  "src/app/program_texts.cpp|#include <SDL2/SDL_video.h>"
  "src/input/screen_wait.cpp|#include <X11/Xlib.h>"                  # X11 and xcb outside theirs
  "src/platform/web/planted_window.cpp|#include <xcb/xcb.h>"
  "src/app/restart_point.cpp|#include <windowsx.h>"                  # Windows outside its backend
  "src/platform/sdl/planted_keys.cpp|#include <Windows.h>"
  "src/app/wait_loop.cpp|#include <wayland-client.h>"                # Wayland
  "src/app/screen_cycle.cpp|#include <Cocoa/Cocoa.h>"                # Cocoa and AppKit
  "src/platform/sdl/window_mac.mm|#import <AppKit/AppKit.h>"         # Objective-C++ is scanned
  "src/input/keys_mac.m|#import <Foundation/Foundation.h>"           # Objective-C is scanned
  "src/platform/win32/planted_window.cpp|#include <emscripten.h>"      # emscripten outside its backend
  "src/screen/surface.cpp|#include <ft2build.h>"                     # a font library in the program
  "src/screen/cp932.cpp|#include <iconv.h>"                          # iconv in the program
)
for b in "${breaches[@]}"; do
  mkdir -p "$(dirname "$tree/${b%%|*}")"
  printf '%s\n' "${b#*|}" >>"$tree/${b%%|*}"
done
# allowed: a backend fits the surface to its display
mkdir -p "$tree/src/platform/sdl"
printf '#include "screen/display_fit.h"\n' >"$tree/src/platform/sdl/planted_fit.h"

if out=$(bash "$repo/scripts/check-layers.sh" "$tree" 2>&1); then
  echo "the check passed a tree with breaches"
  exit 1
fi
for b in "${breaches[@]}"; do
  grep -q "^${b%%|*}:" <<<"$out" || { echo "breach in ${b%%|*} (${b#*|}) not reported:"; echo "$out"; exit 1; }
done
if grep -q "^src/platform/sdl/planted_fit.h:" <<<"$out"; then
  echo "a backend's include of the screen layer was reported:"
  echo "$out"
  exit 1
fi
echo "layer check: ok"
