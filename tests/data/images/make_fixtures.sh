#!/usr/bin/env bash
# Regenerates the encoder-made image fixtures from the pattern files beside
# this script (plain PPM/PGM text: the pixels every fixture must hold). Run
# once by hand; the tests use the committed files and need neither ImageMagick
# nor netpbm. Needs: imagemagick (convert), netpbm (ppmtobmp, pamtotga, ppmtoppm).
# PNG rows are always top row first; every PNG here must hold its pattern
# exactly (the test reads them with libpng and compares pixel for pixel).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rgb5=pattern_rgb_5x3.ppm
rgb7=pattern_rgb_7x2.ppm
convert pattern_rgba_4x3_colour.ppm pattern_rgba_4x3_alpha.pgm -alpha off -compose CopyOpacity -composite \
  pam:"$tmp/rgba.pam"
convert pattern_rgba_palette_4x2_colour.ppm pattern_rgba_palette_4x2_alpha.pgm -alpha off -compose CopyOpacity \
  -composite pam:"$tmp/rgba_palette.pam"
# Grey and alpha both from the alpha pattern: a grey-alpha file with G = A.
convert pattern_rgba_4x3_alpha.pgm pattern_rgba_4x3_alpha.pgm -alpha off -compose CopyOpacity -composite \
  pam:"$tmp/grey_alpha.pam"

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

# PNG, one file per colour type, bit depth and interlacing the reader converts.
grey9=pattern_grey_9x9.pgm
png() { convert "${@:1:$#-1}" -define png:exclude-chunks=date,time "${@: -1}"; }  # ... OUTPUT
png $rgb5 PNG24:im_rgb_5x3.png
png "$tmp/rgba.pam" PNG32:im_rgba_4x3.png
png $grey9 -define png:color-type=0 -define png:bit-depth=8 PNG:im_grey_9x9.png
png pattern_grey_4_levels_7x2.pgm -define png:color-type=0 -define png:bit-depth=2 PNG:im_grey_2bit_7x2.png
png "$tmp/grey_alpha.pam" -define png:color-type=4 -define png:bit-depth=8 PNG:im_grey_alpha_4x3.png
png $rgb5 PNG8:im_palette_5x3.png
png "$tmp/rgba_palette.pam" -type PaletteAlpha PNG:im_palette_alpha_4x2.png
png $rgb5 -depth 16 PNG48:im_rgb16_5x3.png
png "$tmp/rgba.pam" -depth 16 PNG64:im_rgba16_4x3.png
png $rgb5 -interlace PNG PNG24:im_interlaced_rgb_5x3.png
png $grey9 -interlace PNG -define png:color-type=0 -define png:bit-depth=8 PNG:im_interlaced_grey_9x9.png

# Each fixture must hold its pattern as ImageMagick reads it back. ImageMagick
# lists TGA rows in the order the file stores them, whatever the origin bits,
# so a bottom-left file lists the pattern's rows from the bottom (-flip).
check() {  # fixture pattern [-flip]
  if ! cmp -s <(convert "$1" -depth 8 txt:- | tail -n +2) <(convert "$2" ${3:-} txt:- | tail -n +2); then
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
for f in im_rgb_5x3.png im_palette_5x3.png im_rgb16_5x3.png im_interlaced_rgb_5x3.png; do check $f $rgb5; done
for f in im_rgba_4x3.png im_rgba16_4x3.png; do check $f "$tmp/rgba.pam"; done
for f in im_grey_9x9.png im_interlaced_grey_9x9.png; do check $f $grey9; done
check im_grey_2bit_7x2.png pattern_grey_4_levels_7x2.pgm
check im_grey_alpha_4x3.png "$tmp/grey_alpha.pam"
check im_palette_alpha_4x2.png "$tmp/rgba_palette.pam"
echo "fixtures written and checked"
