#!/usr/bin/env bash
# Redraws the hicolor PNGs from the SVG. Run it after editing the SVG and commit the PNGs with it:
# the build installs them as they are so that it needs no rasteriser.
set -euo pipefail
cd "$(dirname "$0")/icons"
id=io.github.toneria.Anchor
command -v convert >/dev/null || { echo "ImageMagick's convert is needed (apt-get install imagemagick)" >&2; exit 1; }
for n in 48 128 256; do
  mkdir -p "${n}x${n}"
  # A high density first, then down-sampling, gives smoother edges at 48 px than rendering at size.
  convert -background none -density 384 "scalable/$id.svg" -resize "${n}x${n}" -strip "PNG32:${n}x${n}/$id.png"
done
# The Windows program's icon, every size the shell asks for in one .ico that windres embeds; made from
# the largest PNG, as the SVG is already rasterised there.
mkdir -p windows
convert "256x256/$id.png" -define icon:auto-resize=256,64,48,32,24,16 "windows/$id.ico"
