#!/usr/bin/env python3
"""Writes test_bitmap.bmp: a 5 x 2 device-independent bitmap of 4 bits per
pixel whose first five colours are black, dark grey, light grey, white and
red, one pixel of each per row (row 2 in reverse order)."""
import struct

palette = [(0, 0, 0), (0x80, 0x80, 0x80), (0xC0, 0xC0, 0xC0), (0xFF, 0xFF, 0xFF), (0xFF, 0, 0)]
palette += [(0, 0, 0x80)] * (16 - len(palette))
width, height = 5, 2
rows = [[0, 1, 2, 3, 4], [4, 3, 2, 1, 0]]  # top row first
stride = ((width * 4 + 31) // 32) * 4
pixels = b""
for row in reversed(rows):  # bottom-up
    nibbles = row + [0] * (stride * 2 - width)
    pixels += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))
colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
offset = 14 + len(info) + len(colours)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
with open("test_bitmap.bmp", "wb") as f:
    f.write(header + info + colours + pixels)
