#!/usr/bin/env python3
"""Writes the size palette's picture (2730): beside each of its six cells
(left, top, right, bottom, width, height) a black sign of what the cell
measures, on the mask colour magenta. The palette draws it at (3, 5); cell
i spans rows 16 i + 5 to 16 i + 20 of the palette (16 i + 11 to 16 i + 26
for the width and the height), so each sign is centred on its cell's rows.

usage: make_size_palette_picture.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_about_pictures import bmp  # noqa: E402

MAGENTA, BLACK = (255, 0, 255), (0, 0, 0)
WIDTH, HEIGHT = 16, 102
# Where the picture stands in the palette, and the first palette row of each cell.
ORIGIN = (3, 5)
CELL_TOPS = [16 * i + 5 for i in range(4)] + [16 * i + 11 for i in (4, 5)]
SIGNS = {
    "left": ["K........", "K...K....", "K..K.....", "K.KKKKKKK", "KK.......", "K.KKKKKKK",
             "K..K.....", "K...K....", "K........"],
    "top": ["KKKKKKKKK", "....K....", "...KKK...", "..K.K.K..", ".K.K.K.K.", "...K.K...",
            "...K.K...", "...K.K...", "...K.K..."],
}


def turned(sign):
    """The sign turned a quarter clockwise."""
    return ["".join(sign[len(sign) - 1 - r][c] for r in range(len(sign))) for c in range(len(sign[0]))]


def mirrored(sign):
    return [row[::-1] for row in sign]


SIGNS["right"] = mirrored(SIGNS["left"])
SIGNS["bottom"] = SIGNS["top"][::-1]
SIGNS["width"] = ["K.......K", "K..K.K..K", "K.K...K.K", "KKKKKKKKK", "KK.....KK", "KKKKKKKKK",
                  "K.K...K.K", "K..K.K..K", "K.......K"]
SIGNS["height"] = turned(SIGNS["width"])
ORDER = ["left", "top", "right", "bottom", "width", "height"]


def rows():
    """The picture, row by row, each a list of (r, g, b)."""
    picture = [[MAGENTA] * WIDTH for _ in range(HEIGHT)]
    for cell, name in enumerate(ORDER):
        sign = SIGNS[name]
        top = CELL_TOPS[cell] + (16 - len(sign)) // 2 - ORIGIN[1]
        for dy, line in enumerate(sign):
            for dx, mark in enumerate(line):
                if mark == "K":
                    picture[top + dy][(WIDTH - len(line)) // 2 + dx] = BLACK
    return picture


def main(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "sizepalette2730.bmp"), "wb") as out:
        out.write(bmp(rows(), 4))


if __name__ == "__main__":
    main(sys.argv[1])
