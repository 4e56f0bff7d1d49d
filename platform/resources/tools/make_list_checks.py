#!/usr/bin/env python3
"""Draws the list control's check-box strip, bitmap 31000: three 13 x 13
boxes side by side, unchecked, checked and a greyed third (which the list
control does not draw). Usage: make_list_checks.py OUTPUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_bitmaps import write_bmp  # noqa: E402

SIZE = 13
WHITE, BLACK, FRAME, GREY = (0xFF, 0xFF, 0xFF), (0, 0, 0), (0x80, 0x80, 0x80), (0xC0, 0xC0, 0xC0)
# The check mark: a short stroke down to the right, a long one up to the right.
MARK = [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]


def box(fill, mark):
    rows = [[FRAME if x in (0, SIZE - 1) or y in (0, SIZE - 1) else fill for x in range(SIZE)] for y in range(SIZE)]
    if mark is not None:
        for x, y in MARK:
            rows[y][x] = rows[y + 1][x] = mark
    return rows


def main():
    os.makedirs(sys.argv[1], exist_ok=True)
    boxes = [box(WHITE, None), box(WHITE, BLACK), box(GREY, FRAME)]
    rows = [sum((b[y] for b in boxes), []) for y in range(SIZE)]
    write_bmp(os.path.join(sys.argv[1], "list31000.bmp"), rows)


if __name__ == "__main__":
    main()
