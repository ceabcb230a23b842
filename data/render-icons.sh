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
