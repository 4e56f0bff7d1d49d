#!/usr/bin/env python3
"""Writes the tool bar button images of the resource library from the
drawings of toolbar_drawings.py: for each TOOLBAR resource of
app_resources.rc one 24-bit BMP strip of 16 x 16 pixels a button
(toolbar<id>.bmp) and one of 24 x 24 (toolbar<id>_24.bmp), the buttons in
the order the resource lists them. The strips have 256 colours: a tool bar
maps the colour table's light grey, black, grey and white to the system's
button colours and shows its face where the light grey was, which it can do
for a colour table only. The strips are checked in beside the
resource scripts (images/); the toolbar_images test writes them again and
compares.

A drawing is painted on its 16 x 16 grid by sampling each pixel's centre:
at 16 pixels a cell is a pixel, at 24 a cell is one and a half.

usage: make_toolbar_bitmaps.py <app_resources.rc> <output folder>
"""
import math
import os
import re
import struct
import sys

from toolbar_drawings import DRAWINGS, KEY, BLACK, WHITE

SIZES = (16, 24)
GRID = 16


def toolbar_buttons(rc_text):
    """{toolbar id: [command, ...]} of the TOOLBAR resources, separators left out."""
    bars = {}
    for match in re.finditer(r"^(\d+) TOOLBAR [^\n]*\nBEGIN\n(.*?)^END", rc_text, re.S | re.M):
        bars[int(match.group(1))] = [int(n) for n in re.findall(r"BUTTON (\d+)", match.group(2))]
    return bars


def inside_polygon(x, y, corners):
    inside = False
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def in_cells(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 + 1 and y0 <= y < y1 + 1


def in_oval(x, y, x0, y0, x1, y1):
    rx, ry = (x1 + 1 - x0) / 2, (y1 + 1 - y0) / 2
    return ((x - x0 - rx) / rx) ** 2 + ((y - y0 - ry) / ry) ** 2 <= 1


def covers(step, x, y):
    """Whether the point (x, y) of the grid is painted by the step; its colour."""
    kind = step[0]
    if kind == "fill":
        return in_cells(x, y, *step[1:5]), step[5]
    if kind == "box":
        x0, y0, x1, y1 = step[1:5]
        return in_cells(x, y, x0, y0, x1, y1) and not in_cells(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1), step[5]
    if kind == "card":
        x0, y0, x1, y1 = step[1:5]
        if not in_cells(x, y, x0, y0, x1, y1):
            return False, None
        return True, WHITE if in_cells(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1) else BLACK
    if kind == "line":
        x0, y0, x1, y1 = step[1:5]
        return segment_distance(x, y, x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5) <= 0.5, step[5]
    if kind == "poly":
        return inside_polygon(x, y, list(step[2:])), step[1]
    if kind == "oval":
        return in_oval(x, y, *step[1:5]), step[5]
    if kind == "ring":
        x0, y0, x1, y1 = step[1:5]
        return in_oval(x, y, x0, y0, x1, y1) and not in_oval(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1), step[5]
    if kind == "bits":
        left, top, colour, rows = step[1], step[2], step[3], step[4:]
        row, col = math.floor(y) - top, math.floor(x) - left
        return 0 <= row < len(rows) and 0 <= col < len(rows[row]) and rows[row][col] == "#", colour
    raise ValueError("unknown drawing step %r" % (kind,))


def paint(drawing, size):
    """The drawing as rows of (r, g, b), size x size."""
    scale = size / GRID
    pixels = [[KEY] * size for _ in range(size)]
    for py in range(size):
        for px in range(size):
            x, y = (px + 0.5) / scale, (py + 0.5) / scale
            for step in drawing:
                painted, colour = covers(step, x, y)
                if painted:
                    pixels[py][px] = colour
    return pixels


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_indexed_bmp(path, rows):
    """An 8-bit BMP of the rows, its colour table the colours they use."""
    table = sorted({colour for row in rows for colour in row})
    if len(table) > 256:
        sys.exit("%s: more than 256 colours" % path)
    index = {colour: i for i, colour in enumerate(table)}
    height, width = len(rows), len(rows[0])
    stride = (width + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytes(index[colour] for colour in row)
        data += line + bytes(stride - len(line))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, len(table), 0)
    with open(path, "wb") as f:
        f.write(header + info + colours + data)


def strip_name(bar, size):
    return "toolbar%d.bmp" % bar if size == 16 else "toolbar%d_%d.bmp" % (bar, size)


def main():
    rc_path, out = sys.argv[1], sys.argv[2]
    with open(rc_path, encoding="latin-1") as f:
        bars = toolbar_buttons(f.read())
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        images = {command: paint(drawing, size) for command, drawing in DRAWINGS.items()}
        for bar, commands in bars.items():
            missing = [c for c in commands if c not in images]
            if missing:
                sys.exit("no drawing for the commands %s of tool bar %d" % (missing, bar))
            rows = [sum((images[c][y] for c in commands), []) for y in range(size)]
            write_indexed_bmp(os.path.join(out, strip_name(bar, size)), rows)


if __name__ == "__main__":
    main()
