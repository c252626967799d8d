#!/usr/bin/env bash
# The executable's icon group from the logo mark: ten images of 16 to 256 pixels, 32 bits each
# (8-bit RGBA), in one .ico. Run again whenever the mark changes, and commit the result:
#
#   tools/make-icons.sh page/src/ui/assets/brand/logo-mark.png host/resources/setup.ico
#
# Until the brand mark exists, `--placeholder <file.png>` draws a stand-in mark of our own
# (a violet rounded tile with a light crescent), 512 by 512 pixels.
set -euo pipefail

SIZES=(256 128 96 64 48 40 32 24 20 16)

if [ "${1:-}" = "--placeholder" ]; then
  out=${2:?usage: make-icons.sh --placeholder <out.png>}
  convert -size 512x512 xc:none \
    -fill '#2a1f4d' -draw 'roundrectangle 16,16 495,495 112,112' \
    -fill '#8f7bff' -draw 'roundrectangle 40,40 471,471 96,96' \
    -fill '#f4f1ff' -draw 'circle 256,256 256,96' \
    -fill '#8f7bff' -draw 'circle 316,220 316,84' \
    -depth 8 "PNG32:$out"
  exit 0
fi

mark=${1:?usage: make-icons.sh <logo-mark.png> <out.ico>}
out=${2:?usage: make-icons.sh <logo-mark.png> <out.ico>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

frames=()
for size in "${SIZES[@]}"; do
  # Each size from the full mark (not from the next larger image), so small sizes stay crisp;
  # PNG32 keeps the alpha channel even where the picture happens to be opaque.
  convert "$mark" -background none -filter Lanczos -resize "${size}x${size}" \
    -gravity center -extent "${size}x${size}" -depth 8 "PNG32:$work/$size.png"
  frames+=("$work/$size.png")
done
convert "${frames[@]}" "$out"

# The group must hold every size at 32 bits per pixel; refuse to leave a wrong file behind.
found=$(identify -format '%w %z %[channels]\n' "$out" | sort -n | tr '\n' ';')
expected=""
for size in $(printf '%s\n' "${SIZES[@]}" | sort -n); do expected+="$size 8 srgba;"; done
if [ "$found" != "$expected" ]; then
  rm -f "$out"
  echo "make-icons: unexpected images in the icon group: $found" >&2
  exit 1
fi
