#!/usr/bin/env python3
"""Writes the two sample pictures of the graphic format dialog in 24-bit
colour: a wide one (1298, 64 x 48: a sun over hills under a sky) and a tall
one (1299, 40 x 150: a tower), so that the fitting modes show on both.

usage: make_graphic_samples.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_about_pictures import bmp  # noqa: E402


def wide(width=64, height=48):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            hill = y > 30 + 6 * ((x - 32) / 32.0) ** 2 * (1 if x < 32 else -1)
            sun = (x - 46) ** 2 + (y - 12) ** 2 < 49
            row.append((40, 140, 60) if hill else (250, 210, 40) if sun else (120, 170, 230 - y))
        rows.append(row)
    return rows


def tall(width=40, height=150):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            tower = 12 <= x < 28 and y >= 20
            roof = abs(x - 20) < (y + 1) // 2 and y < 20
            window = tower and (x - 12) % 8 in (3, 4) and y % 20 in range(8, 14)
            row.append((250, 240, 150) if window else (150, 90, 60) if tower else (180, 40, 40) if roof
                       else (200, 220, 240))
        rows.append(row)
    return rows


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for number, rows in ((1298, wide()), (1299, tall())):
        with open(os.path.join(folder, "graphic%d.bmp" % number), "wb") as out:
            out.write(bmp(rows, 24))


if __name__ == "__main__":
    main(sys.argv[1])
