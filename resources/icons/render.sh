#!/usr/bin/env bash
# Renders the icon's pictures from wittlet.svg (rsvg-convert, Debian package librsvg2-bin). The
# pictures are committed, so a build needs no rasterizer; run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" wittlet.svg --output "wittlet-$size.png"
done
