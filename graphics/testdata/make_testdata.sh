#!/usr/bin/env bash
# Makes the GIF test files and, with ImageMagick, the pixels each one must
# show: the frame filled with the background colour and every image drawn over
# it (raw RGB, 3 bytes a pixel). Run by hand; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
# No global colour table, two images with local tables, one interlaced, odd widths.
gifbuild local_tables.txt > local_tables.gif
# 300 pixels wide (rows packed with 2-byte lengths), a global table, noise.
convert -size 300x7 -seed 7 plasma:fractal -colors 200 wide.gif
# 7 pixels wide (row bytes 8: 1-byte lengths), interlaced, 19 rows.
convert -size 7x19 gradient:red-blue -colors 16 -interlace GIF narrow_interlaced.gif
for gif in local_tables wide narrow_interlaced; do
  # Without a global table the background is white; the other files cover their whole frame.
  convert "$gif.gif" -background white -layers flatten -depth 8 "rgb:$gif.rgb"
done
# A grey JPEG 9 pixels wide (odd row bytes above 8).
convert -size 9x5 gradient:gray20-gray90 -depth 8 pgm:- | cjpeg -grayscale > grey_9x5.jpg
# A progressive JPEG whose coefficients do not fit the decoder's 1 MiB memory limit.
convert -size 1100x1000 gradient:navy-orange -depth 8 ppm:- | cjpeg -progressive > progressive_1100x1000.jpg
