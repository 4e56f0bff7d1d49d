#!/usr/bin/env python3
"""Writes the tool bar button images of the resource library: one 24-bit
BMP per tool bar, 16 x 15 pixels a button, each button a coloured face with
a frame and a two-letter label in a 3 x 5 pixel font. The buttons of each
bar are listed here in the order of the bar's TOOLBAR resource.

usage: make_toolbar_bitmaps.py <output folder>
"""
import os
import struct
import sys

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

# Per bar: (label, face colour) of each button.
GREEN, BLUE, ORANGE, GREY, RED, PURPLE = (0x60, 0xC0, 0x60), (0x60, 0x90, 0xE0), (0xF0, 0xB0, 0x40), \
    (0xC8, 0xC8, 0xC8), (0xE0, 0x60, 0x60), (0xB0, 0x80, 0xE0)
FILE = [("NW", GREY), ("OP", GREY)]
EDIT = [("CT", BLUE), ("CP", BLUE), ("PS", BLUE), ("UN", BLUE)]
MODES = [("BR", GREEN), ("FD", GREEN), ("LY", GREEN), ("PV", GREEN)]
BARS = {
    1020: FILE + [("PR", GREY)] + EDIT + MODES + [("NR", ORANGE), ("DR", ORANGE), ("SO", ORANGE), ("SA", ORANGE),
                                                  ("?", GREY)],
    1021: FILE + EDIT + MODES + [("NL", PURPLE), ("DF", PURPLE), ("TO", PURPLE)],
    1022: FILE + EDIT[:3] + MODES + [("AR", RED), ("DR", RED), ("FI", RED)],
    1023: [("FN", GREY), ("SZ", GREY), ("P", GREY), ("B", GREY), ("I", GREY), ("U", GREY), ("<", BLUE), ("=", BLUE), (">", BLUE), ("J", BLUE),
           ("-", ORANGE), ("+", ORANGE), ("C", RED)],
    1024: [("-", ORANGE), ("+", ORANGE), ("<", ORANGE), (">", ORANGE)],
    1025: [("Z+", GREEN), ("Z-", GREEN), ("MX", GREEN)],
    1026: [("BF", PURPLE), ("FW", PURPLE), ("BW", PURPLE), ("BK", PURPLE), ("GR", BLUE), ("UG", BLUE), ("LK", BLUE),
           ("UL", BLUE), ("RO", BLUE), ("AL", ORANGE)],
    1027: [("PT", GREY), ("T", GREY), ("LN", GREY), ("RC", GREY), ("RR", GREY), ("OV", GREY), ("BT", GREY),
           ("FL", GREY)],
}
W, H = 16, 15


def button(label, face):
    pixels = [[face] * W for _ in range(H)]
    dark, light = (0x40, 0x40, 0x40), (0xFF, 0xFF, 0xFF)
    for x in range(W):
        pixels[0][x] = light
        pixels[H - 1][x] = dark
    for y in range(H):
        pixels[y][0] = light
        pixels[y][W - 1] = dark
    width = 4 * len(label) - 1
    left, top = (W - width) // 2, (H - 5) // 2
    for i, ch in enumerate(label):
        bits = FONT[ch]
        for row in range(5):
            for col in range(3):
                if bits[row * 3 + col] == "1":
                    pixels[top + row][left + 4 * i + col] = (0, 0, 0)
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


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for bar, buttons in BARS.items():
        images = [button(label, face) for label, face in buttons]
        rows = [sum((image[y] for image in images), []) for y in range(H)]
        write_bmp(os.path.join(out, "toolbar%d.bmp" % bar), rows)


if __name__ == "__main__":
    main()
