#!/usr/bin/env python3
"""Writes the pictures of the dialogs' lists and pop-ups:

- cursors 2800 (over a row's handle: a hand between two arrows pointing up
  and down) and 3000 (over a row's check box: an arrow with a tick), and
  table view's 3300 (over a column's edge: a bar between arrows pointing
  left and right; layout mode's 2900, dragging a column band's edge, the same) and 3400 (carrying columns: a cell between two such
  arrows), 32 x 32, black and white with their transparent parts, the hot
  spot where the drawing has "@";
- bitmaps 1901 to 1903, the font types of font menus (1 a printer font, 2 a
  scalable outline font, 3 a font of the type manager), 12 x 12;
- bitmap 560 (the state column of order lists) and 1560 to 1565 (an order
  entry's state: rising, falling or by a list of values; the same three
  greyed for locked entries), 16 x 12.

usage: make_list_pictures.py <output folder>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_bitmaps import write_bmp  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)
GREY = (0x80, 0x80, 0x80)
BLUE = (0x20, 0x40, 0xC0)


def from_art(art, ink, paper=WHITE):
    return [[ink if c == "#" else paper for c in line] for line in art]


# Cursor drawings: "#" black, "." white, anything else transparent; "@" the
# hot spot (black).
HANDLE_CURSOR = [
    "       #        ",
    "      #.#       ",
    "     #...#      ",
    "    #######     ",
    "       #        ",
    "  ###########   ",
    "  #.........#   ",
    "  ###########   ",
    "  #.........#   ",
    "  ###@#######   ",
    "  #.........#   ",
    "  ###########   ",
    "       #        ",
    "    #######     ",
    "     #...#      ",
    "      #.#       ",
    "       #        ",
]
CHECK_CURSOR = [
    "@               ",
    "##              ",
    "#.#             ",
    "#..#            ",
    "#...#           ",
    "#....#          ",
    "#.....#         ",
    "#......#        ",
    "#.......#       ",
    "#....#####      ",
    "#.#..#          ",
    "##  #..#     #  ",
    "#   #..#    ##  ",
    "     #..#  ##   ",
    "     #..# ##    ",
    "      ## ##     ",
    "        ##      ",
]

COLUMN_RESIZE_CURSOR = [
    "      #..#      ",
    "      #..#      ",
    "      #..#      ",
    "   #  #..#  #   ",
    "  ##  #..#  ##  ",
    " #.####..####.# ",
    "#......@.......#",
    " #.####..####.# ",
    "  ##  #..#  ##  ",
    "   #  #..#  #   ",
    "      #..#      ",
    "      #..#      ",
    "      #..#      ",
]
COLUMN_MOVE_CURSOR = [
    "    ########    ",
    "  # #......# #  ",
    " ## #......# ## ",
    "#.###..@...###.#",
    " ## #......# ## ",
    "  # #......# #  ",
    "    ########    ",
]
CURSORS = {2800: HANDLE_CURSOR, 2900: COLUMN_RESIZE_CURSOR, 3000: CHECK_CURSOR, 3300: COLUMN_RESIZE_CURSOR,
           3400: COLUMN_MOVE_CURSOR}


def write_cursor(path, art, size=32):
    """A monochrome cursor file: the colour plane and the transparency mask."""
    hot = next((x, y) for y, line in enumerate(art) for x, c in enumerate(line) if c == "@")
    stride = size // 8
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(size)):  # bottom-up rows
        line = art[y] if y < len(art) else ""
        xor_row, and_row = bytearray(stride), bytearray(stride)
        for x in range(size):
            c = line[x] if x < len(line) else " "
            bit = 0x80 >> (x % 8)
            if c == " ":
                and_row[x // 8] |= bit  # transparent: screen kept
            elif c == ".":
                xor_row[x // 8] |= bit  # white
        xor += xor_row
        mask += and_row
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


FONT_TYPES = {
    1: ["            ", " ######     ", " #     #    ", " #     #    ", " ######     ", " #          ",
        " #          ", " #          ", " #          ", " #          ", "            ", "            "],
    2: ["            ", "#####  #####", "  #      #  ", "  #      #  ", "  #      #  ", "  #      #  ",
        "  #      #  ", "  #      #  ", "  #      #  ", "  #      #  ", "            ", "            "],
    3: ["            ", "     #      ", "    # #     ", "   #   #    ", "   #   #    ", "  #######   ",
        "  #     #   ", " #       #  ", " #       #  ", "###     ### ", "            ", "            "],
}

RISING = ["                ", "       #        ", "      ###       ", "     #####      ", "    #######     ",
          "   #########    ", "       #        ", "       #        ", "       #        ", "       #        ",
          "       #        ", "                "]
BY_LIST = ["                ", "   ##########   ", "                ", "   ##########   ", "                ",
           "   ##########   ", "                ", "   ##########   ", "                ", "   ##########   ",
           "                ", "                "]
COLUMN = ["                ", "  ############  ", "  #          #  ", "  #          #  ", "  ############  ",
          "                ", "  ############  ", "  #          #  ", "  #          #  ", "  ############  ",
          "                ", "                "]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, art in CURSORS.items():
        write_cursor(os.path.join(out, "cursor%d.cur" % number), art)
    for font_type, art in FONT_TYPES.items():
        write_bmp(os.path.join(out, "font%d.bmp" % (1900 + font_type)), from_art(art, BLUE))
    write_bmp(os.path.join(out, "order560.bmp"), from_art(COLUMN, BLACK))
    states = [RISING, list(reversed(RISING)), BY_LIST]
    for locked in (0, 1):
        for state, art in enumerate(states):
            number = 1560 + state + 3 * locked
            write_bmp(os.path.join(out, "order%d.bmp" % number), from_art(art, GREY if locked else BLACK))


if __name__ == "__main__":
    main()
