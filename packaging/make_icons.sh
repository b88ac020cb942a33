#!/usr/bin/env bash
# Renders the program's icon (src/resources/zarvowin.ico, 32 x 32 pixel art) as the PNG sizes of the
# freedesktop hicolor theme, into packaging/icons/. The PNGs are kept in the repository, so building
# and installing need no image tools; run this again after the icon changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v convert >/dev/null || { echo "make_icons: ImageMagick's convert is not installed" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    out="$root/packaging/icons/${size}x${size}/apps"
    mkdir -p "$out"
    # Whole multiples keep the pixels square and sharp; the smaller sizes are averaged down.
    if [ "$size" -ge 32 ]; then filter=point; else filter=box; fi
    convert "$root/src/resources/zarvowin.ico" -filter "$filter" -resize "${size}x${size}" \
        -strip "PNG32:$out/zarvowin.png"
done
