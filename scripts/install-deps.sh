#!/usr/bin/env bash
# Installs the Debian packages the calculator needs to build, run and test, but only when one is missing,
# so running it again costs nothing.
set -euo pipefail
# libsdl2-dev and libxcb-shm0-dev only for the bare programs the window benchmark compares with; the
# calculator itself links libX11 and libXext alone.
packages=(build-essential cmake pkg-config libx11-dev libxext-dev libxtst-dev libsdl2-dev libxcb-shm0-dev libfreetype-dev libfontconfig-dev zlib1g-dev
  fonts-ipafont-mincho fonts-dejavu-core googletest libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick openbox weston xwayland clang-format desktop-file-utils appstream
  python3 file lintian strace xsettingsd shellcheck emscripten zopfli terser chromium firefox-esr webkit2gtk-driver devscripts
  valgrind clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 osslsigncode openssl)
# The browser tests install their npm packages with npm. A Node.js from elsewhere (nodesource) brings
# its own npm, and Debian's would conflict with it; Debian's Node.js needs Debian's npm.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}); run this script as root." >&2; exit 1; }
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
