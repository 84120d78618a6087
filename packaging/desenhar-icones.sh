#!/usr/bin/env bash
# Renders the icon's PNGs in the hicolor sizes from nubra.svg (rsvg-convert,
# Debian's librsvg2-bin). Run after changing the SVG; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" nubra.svg -o "icones/nubra-$size.png"
done
