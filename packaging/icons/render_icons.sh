#!/usr/bin/env bash
# Renders the hand-made SVG icons beside this script to the PNG sizes of the
# hicolor theme, into hicolor/NxN/{apps,mimetypes}/. Run once by hand after
# changing an SVG and commit the PNGs: the build installs the committed files
# and does not need the renderer. Needs: rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps" "hicolor/${size}x${size}/mimetypes"
  rsvg-convert -w "$size" -h "$size" io.github.vornidax.Vornidax.svg \
    -o "hicolor/${size}x${size}/apps/io.github.vornidax.Vornidax.png"
  rsvg-convert -w "$size" -h "$size" application-x-vornidax-effect.svg \
    -o "hicolor/${size}x${size}/mimetypes/application-x-vornidax-effect.png"
done
echo "icons rendered"
