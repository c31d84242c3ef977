#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick, each at 1x (name.png), 1.5x (name@1.5x.png)
# and 2x (name@2x.png): a screen scaled to 150 % or 200 % gets a picture drawn at its own
# resolution instead of a 1x one blown up soft. Every picture is drawn at each scale from the
# same shapes (coordinates in 1x pixels, scaled by the drawing), never resized from another.
# The results are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
blue='#2832A8'; light='#E8ECF8'

# The scale of the set being drawn, and its file suffix ("" at 1x).
s=1; suffix=""
# A 1x length at the current scale, rounded to whole pixels.
px() { awk -v v="$1" -v s="$s" 'BEGIN { printf "%d", v * s + 0.5 }'; }
# A 1x size "WxH" at the current scale.
size() { echo "$(px "${1%x*}")x$(px "${1#*x}")"; }
# An -annotate offset "+X+Y" at the current scale.
at() { echo "+$(px "$1")+$(px "$2")"; }
out() { echo "$1$suffix.png"; }

draw_set() {
  # Window and tray tile: a blue rounded tile with a white heartbeat line, drawn at 256 and
  # brought down to 64 (the icon file's sizes come from the same master below).
  convert -size 256x256 xc:none -fill "$blue" -draw 'roundrectangle 8,8 247,247 48,48' \
    -stroke white -strokewidth 20 -fill none -draw 'stroke-linejoin round stroke-linecap round polyline 32,144 80,144 104,88 136,192 160,120 176,144 224,144' \
    -resize "$(size 64x64)" "$(out tav)"

  # Logo, 310 x 38: the tile, then the name.
  convert -size "$(size 310x38)" xc:none \
    \( "$(out tav)" -resize "$(size 34x34)" \) -geometry "$(at 2 2)" -composite \
    -font Carlito-Bold -pointsize "$(px 26)" -fill "$blue" -annotate "$(at 44 29)" 'TAV' \
    -font Carlito -pointsize "$(px 26)" -fill '#3C4150' -annotate "$(at 92 29)" 'Dashboard' \
    -font Carlito-Italic -pointsize "$(px 13)" -fill '#6B7080' -annotate "$(at 212 29)" 'by Brantwell' "$(out logo)"

  # Preferences, 24 x 24: a gear.
  convert -size 96x96 xc:none -fill '#4A5060' -stroke none \
    -draw 'circle 48,48 48,18' \
    -draw 'rectangle 41,4 55,26' -draw 'rectangle 41,70 55,92' -draw 'rectangle 4,41 26,55' -draw 'rectangle 70,41 92,55' \
    -draw 'translate 48,48 rotate 45 rectangle -7,-44 7,-22' -draw 'translate 48,48 rotate 45 rectangle -7,22 7,44' \
    -draw 'translate 48,48 rotate 45 rectangle -44,-7 -22,7' -draw 'translate 48,48 rotate 45 rectangle 22,-7 44,7' \
    \( -size 96x96 xc:none -fill black -draw 'circle 48,48 48,35' \) -compose DstOut -composite \
    -resize "$(size 24x24)" "$(out preferences)"

  # Background, 800 x 551: a light header band over a soft vertical gradient.
  convert -size "$(size 800x551)" gradient:'#FBFCFE'-'#E9EDF5' \
    -fill "$light" -draw "rectangle 0,0 $(px 800),$(px 33)" "$(out background)"

  # Contact window background, 800 x 400, drawn unscaled from the top left and cut off at the
  # window's 665 x 372: a soft left pane for the store's details beside a lighter form pane.
  convert -size "$(size 800x400)" gradient:'#FBFCFE'-'#EDF0F7' \
    -fill '#E8ECF8' -draw "rectangle 0,0 $(px 229),$(px 400)" \
    -fill none -stroke '#D5DBEA' -strokewidth "$(px 1)" -draw "line $(px 229),0 $(px 229),$(px 400)" \
    -stroke none -fill '#2832A8' -draw "rectangle 0,0 $(px 800),$(px 4)" "$(out contact)"

  # Tools window background, 400 x 220: the soft gradient with a thin blue top rule.
  convert -size "$(size 400x220)" gradient:'#FBFCFE'-'#E9EDF5' \
    -fill '#2832A8' -draw "rectangle 0,0 $(px 400),$(px 3)" "$(out tools)"

  # Tool pictures, 64 x 64: a broom for the cleaner, a shield for the malware scanner.
  convert -size 256x256 xc:none -fill '#E8ECF8' -stroke '#2832A8' -strokewidth 8 \
    -draw 'roundrectangle 8,8 247,247 40,40' \
    -stroke '#8A5A2B' -strokewidth 16 -draw 'line 176,48 112,150' \
    -stroke none -fill '#2832A8' -draw 'polygon 84,140 140,176 118,222 40,198' \
    -stroke '#E8ECF8' -strokewidth 6 -draw 'line 70,170 56,200' -draw 'line 96,184 86,214' \
    -resize "$(size 64x64)" "$(out cleaner)"
  convert -size 256x256 xc:none -fill '#E8ECF8' -stroke '#2832A8' -strokewidth 8 \
    -draw 'roundrectangle 8,8 247,247 40,40' \
    -stroke none -fill '#2832A8' -draw 'path "M 128,36 L 204,66 C 204,140 176,192 128,222 C 80,192 52,140 52,66 Z"' \
    -stroke white -strokewidth 16 -fill none -draw 'polyline 92,128 120,156 168,100' \
    -resize "$(size 64x64)" "$(out scanner)"

  # Appointment window background, 1009 x 415, filling the window: the soft gradient, a light
  # pane behind the store's details at the bottom left, and the blue top rule.
  convert -size "$(size 1009x415)" gradient:'#FBFCFE'-'#EDF0F7' \
    -fill '#E8ECF8' -draw "rectangle 0,$(px 192) $(px 211),$(px 415)" \
    -fill '#2832A8' -draw "rectangle 0,0 $(px 1009),$(px 4)" "$(out appointment)"
}

for scale in 1 1.5 2; do
  s=$scale
  if [ "$s" = 1 ]; then suffix=""; else suffix="@${s}x"; fi
  draw_set
done

# The icon file holds the sizes Windows asks for at 100 % to 200 % (small icons 16 to 32,
# large ones 32 to 64), each brought down from the 2x tile.
convert tav@2x.png -define icon:auto-resize=64,48,40,32,24,20,16 tav.ico

# Stored at 8 bits a channel: a 16-bit picture decodes into twice the memory, which is then
# converted again for the screen, and the display has 8 bits a channel anyway.
for f in *.png; do convert "$f" -depth 8 "$f"; done
