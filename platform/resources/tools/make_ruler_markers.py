#!/usr/bin/env python3
"""Writes the pictures of the text ruler:
- the indent markers in 16 colours: the first-line indent (1430), pointing
  down, and the left and right indents (1431), pointing up, drawn in the
  standard button colours (black outline, white light edge, grey face, dark
  grey shadow), which the program replaces with the system's, on the mask
  colour magenta;
- the tab stop markers by kind (1420 left, 1421 right, 1422 centre, 1423 on
  the alignment character), 8 x 9, black on white, anded onto the ruler:
  the stop's line and a foot pointing the way its text runs from it;
- the item strip's image list (1400): eleven 20 x 17 images side by side,
  black on the mask colour magenta: 0 to 3 the alignments left, centre,
  right and full, 4 to 7 the tab kinds left, centre, right and alignment
  character, 8 to 10 bold, italic and underline.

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


# The tab stop markers: the stop's position is column 3.
TAB_LEFT = ["...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "...KKKKK",
            "...KKKKK"]
TAB_RIGHT = ["...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "KKKK....",
             "KKKK...."]
TAB_CENTRE = ["...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "...K....", "KKKKKKK.",
              "KKKKKKK."]
TAB_CHARACTER = ["...K....", "...K....", "...K....", "...K.KK.", "...K.KK.", "...K....", "...K....", "KKKKKKK.",
                 "KKKKKKK."]
TAB_MARKERS = {1420: TAB_LEFT, 1421: TAB_RIGHT, 1422: TAB_CENTRE, 1423: TAB_CHARACTER}

ITEM_WIDTH, ITEM_HEIGHT, ITEM_COUNT = 20, 17, 11


def text_lines(alignment):
    """Image 0 to 3: six lines of text, long and short by turns."""
    cells = set()
    for row, y in enumerate(range(3, 15, 2)):
        length = 14 if row % 2 == 0 or alignment == 3 else 9
        left = {0: 3, 1: 3 + (14 - length) // 2, 2: 17 - length, 3: 3}[alignment]
        cells.update((x, y) for x in range(left, left + length))
    return cells


def tab_kind(order):
    """Images 4 to 7: the marker of the kind (left, centre, right, character) twice as wide, over a base line."""
    marker = (TAB_LEFT, TAB_CENTRE, TAB_RIGHT, TAB_CHARACTER)[order]
    cells = set()
    for y, line in enumerate(marker):
        for x, c in enumerate(line):
            if c == "K":
                cells.update({(2 + 2 * x, 3 + y), (3 + 2 * x, 3 + y)})
    cells.update((x, 14) for x in range(2, 18))
    return cells


LETTERS = {
    "B": ["KKKKK.", "KK..KK", "KK..KK", "KKKKK.", "KK..KK", "KK..KK", "KK..KK", "KKKKK."],
    "I": ["..KKKK", "...KK.", "...KK.", "..KK..", "..KK..", ".KK...", ".KK...", "KKKK.."],
    "U": ["KK..KK", "KK..KK", "KK..KK", "KK..KK", "KK..KK", "KK..KK", "KK..KK", ".KKKK.", "......",
          "KKKKKK"],
}


def letter(name):
    """Images 8 to 10: B, I and U (underlined)."""
    return {(7 + x, 3 + y) for y, line in enumerate(LETTERS[name]) for x, c in enumerate(line) if c == "K"}


def item_strip():
    images = [text_lines(a) for a in range(4)] + [tab_kind(k) for k in range(4)] + [letter(n) for n in "BIU"]
    rows = [[COLOURS["."]] * (ITEM_WIDTH * ITEM_COUNT) for _ in range(ITEM_HEIGHT)]
    for index, cells in enumerate(images):
        for x, y in cells:
            rows[y][index * ITEM_WIDTH + x] = COLOURS["K"]
    return rows


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for number, lines in ((1430, FIRST_LINE), (1431, INDENTS)):
        with open(os.path.join(folder, "ruler%d.bmp" % number), "wb") as out:
            out.write(bmp(picture(lines), 4))
    white = dict(COLOURS, **{".": (255, 255, 255)})
    for number, lines in TAB_MARKERS.items():
        with open(os.path.join(folder, "ruler%d.bmp" % number), "wb") as out:
            out.write(bmp([[white[c] for c in line] for line in lines], 24))
    with open(os.path.join(folder, "ruler1400.bmp"), "wb") as out:
        out.write(bmp(item_strip(), 24))


if __name__ == "__main__":
    main(sys.argv[1])
