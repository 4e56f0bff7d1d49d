#!/usr/bin/env python3
"""Writes a picture file above the size from which stored pictures are
streamed: netpbm's ppmtopict over a PPM of 200 colours in a scrambled
order, which its PackBits rows cannot shrink much. Rows are wider than 250
bytes, where a packed row's count is a word (ppmtopict writes words for
narrower rows too). Usage: OUT.pict"""
import os
import subprocess
import sys
import tempfile

WIDTH, HEIGHT, COLOURS = 300, 100, 200
STREAMED_FROM = 25000


def main():
    out = sys.argv[1]
    palette = [((i * 53) % 256, (i * 97) % 256, (i * 151) % 256) for i in range(COLOURS)]
    state = 12345
    pixels = bytearray()
    for _ in range(WIDTH * HEIGHT):
        state = (state * 1103515245 + 12345) % 2**31
        pixels += bytes(palette[(state >> 16) % COLOURS])
    with tempfile.TemporaryDirectory() as work:
        ppm = os.path.join(work, "noise.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + pixels)
        with open(out, "wb") as f:
            subprocess.run(["ppmtopict", ppm], stdout=f, stderr=subprocess.DEVNULL, check=True)
    size = os.path.getsize(out) - 512
    if size < STREAMED_FROM:
        sys.exit("the picture holds %d bytes, fewer than %d" % (size, STREAMED_FROM))


if __name__ == "__main__":
    main()
