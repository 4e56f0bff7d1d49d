#!/usr/bin/env python3
"""Writes the indent markers of the text ruler in 16 colours: the first-line
indent (1430), pointing down, and the left and right indents (1431),
pointing up. They are drawn in the standard button colours (black outline,
white light edge, grey face, dark grey shadow), which the program replaces
with the system's, on the mask colour magenta.

usage: make_ruler_markers.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_about_pictures import bmp  # noqa: E402

COLOURS = {".": (255, 0, 255), "K": (0, 0, 0), "W": (255, 255, 255), "F": (192, 192, 192), "S": (128, 128, 128)}
FIRST_LINE = [
    "KKKKKKKKK",
    "KWWWWWWSK",
    "KWFFFFFSK",
    ".KWFFFSK.",
    "..KWFSK..",
    "...KSK...",
    "....K....",
]
INDENTS = [
    "....K....",
    "...KWK...",
    "..KWFSK..",
    ".KWFFFSK.",
    "KWFFFFFSK",
    "KWSSSSSSK",
    "KKKKKKKKK",
]


def picture(lines):
    return [[COLOURS[c] for c in line] for line in lines]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for number, lines in ((1430, FIRST_LINE), (1431, INDENTS)):
        with open(os.path.join(folder, "ruler%d.bmp" % number), "wb") as out:
            out.write(bmp(picture(lines), 4))


if __name__ == "__main__":
    main(sys.argv[1])
