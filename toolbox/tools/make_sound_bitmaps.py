#!/usr/bin/env python3
"""Draws the recording dialog's images as 24-bit BMP files, magenta where
transparent: sound_meter.bmp (bitmap 101, five 22 x 16 meter levels, 0 to 4
bars lit) and sound_buttons.bmp (bitmap 102, four 18 x 18 glyphs: record,
stop, pause, play). usage: make_sound_bitmaps.py <output folder>"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def meter(x, y):
    level, x = divmod(x, 22)
    # four bars from left to right, each lit up to the level
    for bar in range(4):
        left = 2 + bar * 5
        if left <= x < left + 3 and 14 - 3 * (bar + 1) <= y < 15:
            return (0, 160, 0) if bar < level else (128, 128, 128)
    return MAGENTA


def glyph(x, y):
    index, x = divmod(x, 18)
    cx, cy = x - 8.5, y - 8.5
    if index == 0:  # record: a red disc
        return (200, 0, 0) if cx * cx + cy * cy <= 36 else MAGENTA
    if index == 1:  # stop: a black square
        return (0, 0, 0) if 3 <= x <= 14 and 3 <= y <= 14 else MAGENTA
    if index == 2:  # pause: two bars
        return (0, 0, 0) if (4 <= x <= 7 or 10 <= x <= 13) and 3 <= y <= 14 else MAGENTA
    # play: a triangle pointing right
    return (0, 0, 0) if 4 <= x <= 14 and abs(cy) <= (14 - x) * 0.6 else MAGENTA


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "sound_meter.bmp"), 5 * 22, 16, meter)
    write_bmp(os.path.join(folder, "sound_buttons.bmp"), 4 * 18, 18, glyph)


if __name__ == "__main__":
    main()
