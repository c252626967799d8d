#!/usr/bin/env bash
# The executable's icon group from the logo mark: ten images of 16 to 256 pixels, 32 bits each
# (8-bit RGBA), in one .ico. Images of 64 pixels and up are stored as PNG, as Windows reads them
# since Vista (a 128-pixel bitmap alone is 67 KB); the small ones stay bitmaps, which every reader
# of icons knows. Run again whenever the mark changes, and commit the result:
#
#   tools/make-icons.sh page/src/ui/assets/brand/logo-mark.png host/resources/setup.ico
set -euo pipefail

SIZES=(256 128 96 64 48 40 32 24 20 16)
PNG_FROM=64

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
# ImageMagick writes every image but the 256-pixel one as a bitmap: take its small bitmaps and
# put the PNG files themselves in for the large sizes.
convert "${frames[@]}" "$work/bitmaps.ico"
python3 - "$work" "$out" "$PNG_FROM" "${SIZES[@]}" <<'PY'
import struct, sys
work, out, png_from, sizes = sys.argv[1], sys.argv[2], int(sys.argv[3]), [int(s) for s in sys.argv[4:]]
bitmaps = open(f"{work}/bitmaps.ico", "rb").read()
count = struct.unpack_from("<HHH", bitmaps)[2]
images = {}
for i in range(count):
    width, _, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", bitmaps, 6 + 16 * i)
    images[width or 256] = (planes, bits, bitmaps[offset:offset + size])
for size in sizes:
    if size >= png_from:
        images[size] = (1, 32, open(f"{work}/{size}.png", "rb").read())
header = struct.pack("<HHH", 0, 1, len(sizes))
entries, data = b"", b""
offset = 6 + 16 * len(sizes)
for size in sizes:
    planes, bits, image = images[size]
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, planes, bits, len(image),
                           offset + len(data))
    data += image
open(out, "wb").write(header + entries + data)
PY

# The group must hold every size at 32 bits per pixel; refuse to leave a wrong file behind.
found=$(identify -format '%w %z %[channels]\n' "$out" | sort -n | tr '\n' ';')
expected=""
for size in $(printf '%s\n' "${SIZES[@]}" | sort -n); do expected+="$size 8 srgba;"; done
if [ "$found" != "$expected" ]; then
  rm -f "$out"
  echo "make-icons: unexpected images in the icon group: $found" >&2
  exit 1
fi
