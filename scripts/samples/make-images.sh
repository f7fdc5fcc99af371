#!/usr/bin/env bash
# Makes hero.png (1600×900 banner) and moodboard.jpg (1200×1600 portrait) in OUT_DIR.
set -euo pipefail
# shellcheck source=scripts/samples/lib.sh
source "$(dirname "$0")/lib.sh"
out=${1:?usage: make-images.sh OUT_DIR}
bold="$font_dir/NimbusSans-Bold.otf"
regular="$font_dir/NimbusSans-Regular.otf"
# No time stamps or tool comments in the files; the same pseudo-random texture every run.
plain=(-strip -define 'png:exclude-chunks=date,time,tEXt,zTXt,iTXt')

convert -size 1600x900 -define gradient:angle=135 gradient:'#E9B949-#B5651D' \
  -fill 'rgba(247,241,227,0.18)' -draw 'circle 1280,220 1280,520' -draw 'circle 1460,760 1460,900' \
  -fill 'rgba(62,44,35,0.12)' -draw 'circle 180,860 180,1160' \
  -font "$bold" -fill '#F7F1E3' -pointsize 120 -annotate +120+430 'Spring at Bloom' \
  -font "$regular" -pointsize 48 -annotate +126+520 'Fresh bread, fruit tarts and morning buns' \
  -depth 8 "${plain[@]}" "$out/hero.png"

# Each tile is a swatch or a seeded texture tinted with one of the palette's shades, with its
# name on a dark strip.
swatch() { # COLOUR OUT
  convert -size 538x438 "xc:$1" -bordercolor '#D9CDB4' -border 1 "$2"
}
texture() { # SEED COLOUR OUT
  convert -seed "$1" -size 540x440 plasma:grey35-grey85 -colorspace Gray -blur 0x4 \
    -fill "$2" -colorize 60% -colorspace sRGB "$3"
}
label() { # TILE TEXT
  convert "$1" -fill 'rgba(62,44,35,0.75)' -draw 'rectangle 0,380 540,440' \
    -font "$regular" -pointsize 30 -fill '#F7F1E3' -annotate +24+420 "$2" "$1"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
texture 11 '#B5651D' "$work/1.png" && label "$work/1.png" 'Crust: the loaf up close'
swatch '#F7F1E3' "$work/2.png" && label "$work/2.png" 'Flour'
swatch '#8A9A5B' "$work/3.png" && label "$work/3.png" 'Sage'
texture 23 '#E9B949' "$work/4.png" && label "$work/4.png" 'Honey: morning light'
texture 37 '#3E2C23' "$work/5.png" && label "$work/5.png" 'Rye: linen and wood'
swatch '#A23E48' "$work/6.png" && label "$work/6.png" 'Berry'
convert -size 1200x1600 xc:'#F7F1E3' \
  -font "$bold" -pointsize 64 -fill '#3E2C23' -annotate +40+110 'Moodboard: spring shoot' \
  -font "$regular" -pointsize 30 -annotate +42+160 'Side light, warm tones, real hands at work' \
  "$work/1.png" -geometry +40+200 -composite "$work/2.png" -geometry +620+200 -composite \
  "$work/3.png" -geometry +40+660 -composite "$work/4.png" -geometry +620+660 -composite \
  "$work/5.png" -geometry +40+1120 -composite "$work/6.png" -geometry +620+1120 -composite \
  -strip -sampling-factor 4:2:0 -quality 82 "$out/moodboard.jpg"
