#!/usr/bin/env python3
"""Writes the pictures of the splash window and the about box: the name
banner (1128), the rule under it (1129) and the table emblem (1130) as
24-bit BMP files, and the same three in 16 colours (1138-1140) for screens
with few colours.

usage: make_about_pictures.py <output folder>
"""
import os
import struct
import sys

# The 3 x 5 pixel font of the banner's letters.
FONT = {  # 3 x 5, rows top to bottom, bits left to right
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "+": "000010111010000", "-": "000000111000000",
    "?": "110001010000010", "<": "001010100010001", ">": "100010001010100", "=": "000111000111000",
}

WHITE, NAVY, BLUE, SKY, ORANGE, GREY = (255, 255, 255), (0, 0, 128), (0x30, 0x60, 0xC0), (0xA0, 0xC8, 0xF0), \
    (0xF0, 0xA0, 0x30), (0xC0, 0xC0, 0xC0)
# The 16 colours of the standard VGA palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]


def banner():
    """'TABULO PRO' in the 3 x 5 font, 5 pixels a dot, navy on white."""
    text, scale, gap = "TABULO PRO", 5, 1
    width = len(text) * (3 + gap) * scale + 2 * scale
    height = 7 * scale
    rows = [[WHITE] * width for _ in range(height)]
    for i, ch in enumerate(text):
        if ch == " ":
            continue
        bits = FONT[ch]
        for r in range(5):
            for c in range(3):
                if bits[r * 3 + c] == "1":
                    for y in range(scale):
                        for x in range(scale):
                            rows[scale + r * scale + y][scale + (i * (3 + gap) + c) * scale + x] = NAVY
    return rows


def rule():
    """A blue band, orange at its left end."""
    return [[ORANGE if x < 40 else BLUE for x in range(240)] for _ in range(4)]


def emblem():
    """A table of 4 x 5 cells: a navy header row, sky-blue cells, grey lines."""
    size, rows_n, cols_n = 96, 5, 4
    cell_w, cell_h = size // cols_n, size // rows_n
    rows = []
    for y in range(cell_h * rows_n + 1):
        row = []
        for x in range(cell_w * cols_n + 1):
            if x % cell_w == 0 or y % cell_h == 0:
                row.append(GREY)
            elif y < cell_h:
                row.append(NAVY)
            else:
                row.append(SKY)
        rows.append(row)
    return rows


def nearest(colour):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, VGA[i])))


def bmp(rows, bits):
    height, width = len(rows), len(rows[0])
    if bits == 24:
        stride = (width * 3 + 3) & ~3
        palette = b""
        body = b"".join(bytes(v for (r, g, b) in row for v in (b, g, r)).ljust(stride, b"\0")
                        for row in reversed(rows))
    else:
        stride = ((width + 1) // 2 + 3) & ~3
        palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in VGA)
        lines = []
        for row in reversed(rows):
            idx = [nearest(c) for c in row] + [0]
            lines.append(bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2)).ljust(stride, b"\0"))
        body = b"".join(lines)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body), 2835, 2835,
                       16 if bits == 4 else 0, 0)
    return header + info + palette + body


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for number, picture in ((1128, banner()), (1129, rule()), (1130, emblem())):
        for base, bits in ((0, 24), (10, 4)):
            with open(os.path.join(folder, "about%d.bmp" % (number + base)), "wb") as out:
                out.write(bmp(picture, bits))


if __name__ == "__main__":
    main(sys.argv[1])
