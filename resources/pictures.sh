#!/usr/bin/env bash
# Makes the raw pictures that the program reads (program.rgba, alternate.rgba: 64 x 64 pixels of
# 8-bit RGBA, row by row) from the PNG files beside them, with ImageMagick's convert (Debian
# package imagemagick). The raw files are committed, so a build needs no converter; run this
# after changing a PNG.
set -euo pipefail
cd "$(dirname "$0")"
for name in program alternate; do
  [ "$(identify -format '%wx%h' "$name.png")" = 64x64 ] || { echo "$name.png is not 64 x 64" >&2; exit 1; }
  convert "$name.png" -depth 8 "rgba:$name.rgba"
done
