#!/usr/bin/env bash
# The executable's icon group from the logo mark: ten images of 16 to 256 pixels, 32 bits each
# (8-bit RGBA), in one .ico. Run again whenever the mark changes, and commit the result:
#
#   tools/make-icons.sh page/src/ui/assets/brand/logo-mark.png host/resources/setup.ico
set -euo pipefail

SIZES=(256 128 96 64 48 40 32 24 20 16)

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
