#!/usr/bin/env bash
# Regenerates the encoder-made image fixtures from the pattern files beside
# this script (plain PPM/PGM text: the pixels every fixture must hold). Run
# once by hand; the tests use the committed files and need neither ImageMagick
# nor netpbm. Needs: imagemagick (convert), netpbm (ppmtobmp, pamtotga, ppmtoppm).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rgb5=pattern_rgb_5x3.ppm
rgb7=pattern_rgb_7x2.ppm
convert pattern_rgba_4x3_colour.ppm pattern_rgba_4x3_alpha.pgm -alpha off -compose CopyOpacity -composite \
  pam:"$tmp/rgba.pam"

# Windows bitmaps, bottom-up unless named otherwise.
convert $rgb5 -type TrueColor BMP3:im_info_5x3.bmp      # 40-byte info header
convert $rgb5 -type TrueColor BMP:im_v5_5x3.bmp         # 124-byte V5 header
convert $rgb5 -type TrueColor BMP2:im_core_5x3.bmp      # 12-byte core header
convert $rgb7 -type TrueColor BMP3:im_info_7x2.bmp      # 3 bytes of row padding
ppmtobmp -windows -bpp 24 $rgb5 > netpbm_info_5x3.bmp 2>/dev/null
ppmtobmp -os2 -bpp 24 $rgb7 > netpbm_core_7x2.bmp 2>/dev/null
# No encoder here writes a top-down bitmap: turn ImageMagick's bottom-up one
# around (rows reversed, height negated). ImageMagick then reads it back as
# the pattern, which the check below confirms.
python3 - im_info_5x3.bmp im_info_top_down_5x3.bmp <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
offset, = struct.unpack_from('<I', data, 10)
width, height = struct.unpack_from('<ii', data, 18)
stride = (width * 3 + 3) & ~3
rows = [data[offset + r * stride: offset + (r + 1) * stride] for r in range(height)]
struct.pack_into('<i', data, 22, -height)
data[offset:offset + stride * height] = b''.join(reversed(rows))
open(sys.argv[2], 'wb').write(data)
PY

# Binary pixmaps.
convert $rgb5 PPM:im_5x3.ppm
ppmtoppm < $rgb7 > netpbm_7x2.ppm 2>/dev/null

# TGA. netpbm writes true bottom-left files (bottom row first); ImageMagick
# writes top-left ones with -orient TopLeft (top row first).
pamtotga -rgb -norle $rgb5 > netpbm_raw24_bottom_left_5x3.tga
pamtotga -rgb $rgb5 > netpbm_rle24_bottom_left_5x3.tga
pamtotga -rgb -norle "$tmp/rgba.pam" > netpbm_raw32_bottom_left_4x3.tga
pamtotga -rgb "$tmp/rgba.pam" > netpbm_rle32_bottom_left_4x3.tga
convert $rgb5 -orient TopLeft -compress None TGA:im_raw24_top_left_5x3.tga
convert $rgb7 -orient TopLeft -compress RLE TGA:im_rle24_top_left_7x2.tga
convert "$tmp/rgba.pam" -orient TopLeft -compress None TGA:im_raw32_top_left_4x3.tga
convert "$tmp/rgba.pam" -orient TopLeft -compress RLE TGA:im_rle32_top_left_4x3.tga

# Each fixture must hold its pattern as ImageMagick reads it back. ImageMagick
# lists TGA rows in the order the file stores them, whatever the origin bits,
# so a bottom-left file lists the pattern's rows from the bottom (-flip).
check() {  # fixture pattern [-flip]
  if ! cmp -s <(convert "$1" txt:- | tail -n +2) <(convert "$2" ${3:-} txt:- | tail -n +2); then
    echo "fixture $1 does not hold $2" >&2
    exit 1
  fi
}
for f in im_info_5x3.bmp im_v5_5x3.bmp im_core_5x3.bmp netpbm_info_5x3.bmp im_info_top_down_5x3.bmp im_5x3.ppm \
         im_raw24_top_left_5x3.tga; do
  check $f $rgb5
done
for f in im_info_7x2.bmp netpbm_core_7x2.bmp netpbm_7x2.ppm im_rle24_top_left_7x2.tga; do check $f $rgb7; done
for f in netpbm_raw24_bottom_left_5x3.tga netpbm_rle24_bottom_left_5x3.tga; do check $f $rgb5 -flip; done
for f in im_raw32_top_left_4x3.tga im_rle32_top_left_4x3.tga; do check $f "$tmp/rgba.pam"; done
for f in netpbm_raw32_bottom_left_4x3.tga netpbm_rle32_bottom_left_4x3.tga; do check $f "$tmp/rgba.pam" -flip; done
echo "fixtures written and checked"
