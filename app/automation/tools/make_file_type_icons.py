#!/usr/bin/env python3
"""Draws the icons of the program's file types (resources 2 to 8): a white
page with a folded corner and a band in the type's colour, 32 x 32 pixels
at 32 bits, written as .ico files into the given folder."""
import struct
import sys
from pathlib import Path

SIZE = 32
# Resource id and band colour (red, green, blue) of each file type.
TYPES = {2: (0x1F, 0x5F, 0xBF), 3: (0x2F, 0x9F, 0x4F), 4: (0xBF, 0x7F, 0x1F), 5: (0x8F, 0x3F, 0xAF),
         6: (0xBF, 0x2F, 0x2F), 7: (0x1F, 0x9F, 0x9F), 8: (0x6F, 0x6F, 0x6F)}


def pixel(x, y, band):
    """(b, g, r, a) of the pixel at x, y counted from the top left."""
    left, right, top, bottom, fold = 5, 26, 2, 29, 7
    if not (left <= x <= right and top <= y <= bottom):
        return (0, 0, 0, 0)
    # The folded corner: cut off above the diagonal, drawn as a grey triangle below it.
    dx, dy = x - (right - fold), y - top
    if dx > 0 and dy < fold:
        if dx > dy:
            return (0, 0, 0, 0)
        return (0xC0, 0xC0, 0xC0, 0xFF)
    if x in (left, right) or y in (top, bottom) or (dx > 0 and dx == dy):
        return (0x40, 0x40, 0x40, 0xFF)
    if 16 <= y <= 23:
        return (band[2], band[1], band[0], 0xFF)
    return (0xFF, 0xFF, 0xFF, 0xFF)


def icon(band):
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as bitmaps are stored
        rows.append(b"".join(bytes(pixel(x, y, band)) for x in range(SIZE)))
    colour = b"".join(rows)
    mask = bytes(SIZE * SIZE // 8)  # the alpha channel decides; the AND mask is clear
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for number, band in TYPES.items():
        (folder / f"filetype{number}.ico").write_bytes(icon(band))


if __name__ == "__main__":
    main()
