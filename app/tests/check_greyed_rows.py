#!/usr/bin/env python3
"""The greyed rows of a dropped-down list, read from its pixels.

usage: check_greyed_rows.py ROWS "R G B" < list.ppm

The image (binary PPM, as ImageMagick writes it) is the dropped list alone.
Its text lines are found as bands of pixel rows holding ink (a pixel unlike
the commonest colour of its row), left of the list's last quarter (where a
scroll bar would be) and inside its border. There must be ROWS of them. A
line is greyed when its ink holds pixels of exactly the colour R G B and
none of the window text's black. Prints the numbers (from 1) of the greyed
lines, blank-separated, and on a second line the middle row of each line.
"""
import collections
import sys


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return width, height, [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                           for y in range(height)]


def main():
    rows, grey = int(sys.argv[1]), tuple(int(v) for v in sys.argv[2].split())
    width, height, image = read_ppm(sys.stdin.buffer.read())
    left, right = 3, width * 3 // 4
    lines, middles, current = [], [], None
    for y in range(2, height - 2):
        row = image[y][left:right]
        commonest = collections.Counter(row).most_common(1)[0][0]
        ink = [p for p in row if p != commonest]
        if ink:
            if current is None:
                current, top = [], y
            current.extend(ink)
        elif current is not None:
            lines.append(current)
            middles.append(str((top + y - 1) // 2))
            current = None
    if current is not None:
        lines.append(current)
        middles.append(str((top + height - 3) // 2))
    if len(lines) != rows:
        sys.exit(f"{len(lines)} text lines in the list, not {rows}")
    greyed = [str(n) for n, ink in enumerate(lines, 1) if grey in ink and (0, 0, 0) not in ink]
    print(" ".join(greyed))
    print(" ".join(middles))


if __name__ == "__main__":
    main()
