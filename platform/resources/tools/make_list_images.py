#!/usr/bin/env python3
"""Writes the small images of the definition lists: bitmap 1511, one
16 x 16 image a row kind, the first of them the field row's (a blue field
box with a white line of text). The top left pixel is the mask colour.

usage: make_list_images.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_bitmaps import write_bmp  # noqa: E402

MASK = (0xFF, 0x00, 0xFF)
FRAME = (0x20, 0x30, 0x70)
FACE = (0x30, 0x60, 0xC0)
LINE = (0xFF, 0xFF, 0xFF)


def field_image():
    pixels = [[MASK] * 16 for _ in range(16)]
    for y in range(4, 12):
        for x in range(1, 15):
            edge = y in (4, 11) or x in (1, 14)
            pixels[y][x] = FRAME if edge else FACE
    for x in range(3, 11):
        pixels[8][x] = LINE
    return pixels


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "list1511.bmp"), field_image())


if __name__ == "__main__":
    main()
