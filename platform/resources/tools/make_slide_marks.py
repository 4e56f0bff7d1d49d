#!/usr/bin/env python3
"""Writes the slide marks layout mode draws on sliding objects, each a
black arrow on white and its mask (the arrow grown by a pixel, black on
white: merge-painted first, it clears a white edge round the arrow the
image then ANDs in): 1520 the arrow pointing left, 11 x 16, with its mask
1522; 1521 the arrow pointing up, 16 x 11, with its mask 1523.

usage: make_slide_marks.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_about_pictures import bmp  # noqa: E402

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
LONG, SHORT = 16, 11


def left_arrow():
    """The cells of an arrow pointing left: its tip at column 1, its head
    five columns long, its shaft two rows high out to column 9."""
    cells = set()
    for x in range(1, 6):
        for y in range(LONG):
            if abs(y - 7.5) <= x - 0.5:
                cells.add((x, y))
    for x in range(6, 10):
        cells |= {(x, 7), (x, 8)}
    return cells


def grown(cells):
    return {(x + dx, y + dy) for x, y in cells for dx in (-1, 0, 1) for dy in (-1, 0, 1)
            if 0 <= x + dx < SHORT and 0 <= y + dy < LONG}


def picture(cells, width, height, turned):
    return [[BLACK if ((y, x) if turned else (x, y)) in cells else WHITE for x in range(width)]
            for y in range(height)]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    arrow = left_arrow()
    pictures = {1520: picture(arrow, SHORT, LONG, False), 1522: picture(grown(arrow), SHORT, LONG, False),
                1521: picture(arrow, LONG, SHORT, True), 1523: picture(grown(arrow), LONG, SHORT, True)}
    for number, rows in pictures.items():
        with open(os.path.join(folder, "slide%d.bmp" % number), "wb") as out:
            out.write(bmp(rows, 24))


if __name__ == "__main__":
    main(sys.argv[1])
