#!/usr/bin/env python3
"""Compares the engine's rotated drawings with its upright one turned here:
the folder's turns.txt lists pictures (PGM) with their angle (tenths of a
degree, counter-clockwise) and the text's rectangle on the screen (left,
top, right, bottom). The ink (pixels darker than mid-grey) in each
rectangle must be the upright rectangle's ink turned by the angle: at most
3 % of either side's ink may lie farther than one pixel from the other's
(rotated glyphs are rasterised on their own), and the ink's bounding boxes
agree within two pixels.

usage: check_rotated_text.py <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app", "tests"))
from screen_pixels import picture  # noqa: E402


def read_picture(path):
    """Rows of grey levels (the pictures are grey: the red byte stands for all three)."""
    width, height, pixels = picture(path)
    return [[pixels[y * width + x][0] for x in range(width)] for y in range(height)]


def ink(picture, left, top, right, bottom):
    return [[picture[y][x] < 128 for x in range(left, right)] for y in range(top, bottom)]


def turned(mask, angle):
    """The mask turned counter-clockwise (as the screen shows it) by a quarter turn per 900."""
    for _ in range(angle // 900):
        height, width = len(mask), len(mask[0])
        mask = [[mask[x][width - 1 - y] for x in range(height)] for y in range(width)]
    return mask


def points(mask):
    return {(x, y) for y, row in enumerate(mask) for x, on in enumerate(row) if on}


def far_share(these, others):
    far = [p for p in these if not any((p[0] + dx, p[1] + dy) in others for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
    return len(far) / max(1, len(these))


def box(pts):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def main():
    folder = sys.argv[1]
    turns = []
    for line in open(os.path.join(folder, "turns.txt")):
        name, *numbers = line.split()
        turns.append((name, *map(int, numbers)))
    upright = next((t for t in turns if t[1] == 0), None)
    if upright is None or len(turns) < 4:
        sys.exit("turns.txt lists %s" % [t[1] for t in turns])
    base = ink(read_picture(os.path.join(folder, upright[0])), *upright[2:])
    failures = []
    for name, angle, *rect in turns:
        if angle == 0:
            continue
        want = points(turned(base, angle))
        got = points(ink(read_picture(os.path.join(folder, name)), *rect))
        if not want or not got:
            failures.append("%d: no ink (%d expected, %d drawn)" % (angle, len(want), len(got)))
            continue
        missing, extra = far_share(want, got), far_share(got, want)
        boxes = box(want), box(got)
        off = max(abs(a - b) for a, b in zip(*boxes))
        print("angle %d: %d ink pixels (upright turned %d), %.1f %% missing, %.1f %% extra, boxes %s %s"
              % (angle, len(got), len(want), 100 * missing, 100 * extra, *boxes))
        if missing > 0.03 or extra > 0.03 or off > 2:
            failures.append("%d: not the upright drawing turned" % angle)
    if failures:
        sys.exit("; ".join(failures))


if __name__ == "__main__":
    main()
