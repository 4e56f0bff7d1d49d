#!/usr/bin/env python3
"""Writes the sample database's picture: a small landscape (sky, sun, hill)
as a GIF file, 40 by 50 pixels in four colours.

usage: make_sample_picture.py OUT.gif
"""
import struct
import sys

WIDTH, HEIGHT = 40, 50
PALETTE = [(0x9C, 0xC8, 0xF0), (0xF0, 0xC8, 0x20), (0x38, 0x90, 0x38), (0xFF, 0xFF, 0xFF)]


def pixel(x, y):
    if (x - 28) ** 2 + (y - 12) ** 2 <= 36:
        return 1  # the sun
    if y >= 34 - ((x - 14) ** 2) // 40:
        return 2  # the hill
    return 0  # the sky


def lzw_literals(indices, min_code_size):
    """LZW data made only of literal codes, the table cleared before it
    would widen the codes: valid for every decoder, just not compressed."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    limit = (1 << width) - end - 2  # literals before the next code would need a wider field
    codes, run = [clear], 0
    for index in indices:
        if run == limit:
            codes.append(clear)
            run = 0
        codes.append(index)
        run += 1
    codes.append(end)
    bits = nbits = 0
    out = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif():
    data = lzw_literals([pixel(x, y) for y in range(HEIGHT) for x in range(WIDTH)], 2)
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    table = b''.join(bytes(c) for c in PALETTE)
    return (b'GIF89a' + struct.pack('<HHBBB', WIDTH, HEIGHT, 0x81, 0, 0) + table +
            b',' + struct.pack('<HHHHB', 0, 0, WIDTH, HEIGHT, 0) + bytes([2]) + blocks + b'\0;')


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as out:
        out.write(gif())
