#!/usr/bin/env python3
"""Pixels of the layout assistant's samples on a screenshot.

kind SHOT BMP OTHER LEFT TOP: the picture BMP (24-bit, read here from the
file the build drew) stands at LEFT TOP of the screen: at least 99% of its
pixels within 8 per channel, and the picture OTHER does not (the picture
changes with the kind).

style SHOT THEMES POSITION LEFT TOP RIGHT BOTTOM: the sample of theme
POSITION of THEMES (xml.etree) fills the client area LEFT TOP RIGHT BOTTOM:
header from the top to 130 above the bottom, body from 129 to 30 above it,
footer the last 29; the body's field label at (1, 1) 93 by 40 and field from
(91, 1) to (196, 41) on the body, each filled 7 across and 9 down inside its
frame. Every fill the theme sets with a colour (header, body, footer, field
label, field) is checked 3 pixels inside the bottom right of what it fills.
"""
import struct
import sys
import xml.etree.ElementTree as ET

from screen_pixels import screen


def picture(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        line = data[offset + (height - 1 - y) * stride:] if height > 0 else data[offset + y * stride:]
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]) for x in range(width)])
    return rows


def near(a, b):
    return a is not None and all(abs(p - q) <= 8 for p, q in zip(a, b))


def matched(pixel, rows, left, top):
    total = sum(len(row) for row in rows)
    good = sum(near(pixel(left + x, top + y), colour) for y, row in enumerate(rows) for x, colour in enumerate(row))
    return good / total


def kind(shot, bmp, other, left, top):
    pixel = screen(shot)
    shown, wrong = matched(pixel, picture(bmp), left, top), matched(pixel, picture(other), left, top)
    print(f"kind picture {bmp}: {shown:.1%} of its pixels shown, {wrong:.1%} of {other}'s")
    return shown >= 0.99 and wrong < 0.99


def rgb(text):
    value = int(text[1:], 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)


def style(shot, themes, position, left, top, right, bottom):
    pixel = screen(shot)
    theme = ET.parse(themes).getroot().findall("QVTHEME")[position]
    width, height = right - left, bottom - top
    body_top, footer_top = height - 129, height - 29
    # What fills what: (what, element, the filled rectangle in client coordinates).
    places = [("header", theme.find("HEADERPART/FILL"), (0, 0, width, body_top)),
              ("body", theme.find("BODYPART/FILL"), (0, body_top, width, footer_top)),
              ("footer", theme.find("FOOTERPART/FILL"), (0, footer_top, width, height)),
              ("field label", theme.find("BODYPART/TEXTLABEL/FILL"), (1 + 7, body_top + 1 + 9, 94 - 7, body_top + 41 - 9)),
              ("field", theme.find("BODYPART/FIELD/FILL"), (91 + 7, body_top + 1 + 9, 196 - 7, body_top + 41 - 9))]
    checked, ok = 0, True
    for what, fill, (x0, y0, x1, y1) in places:
        if fill is None or not fill.get("COLOR") or "NONE" in fill.get("PATTERN", ""):
            continue
        x, y = left + x1 - 3, top + y1 - 3
        got, want = pixel(x, y), rgb(fill.get("COLOR"))
        checked += 1
        if not near(got, want):
            ok = False
            print(f"FAIL: the {what}'s fill at ({x}, {y}) is {got}, the themes file says {want}")
        else:
            print(f"the {what}'s fill at ({x}, {y}) is {got} as the file says")
    return ok and checked >= 3


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "kind":
        return 0 if kind(args[0], args[1], args[2], int(args[3]), int(args[4])) else 1
    return 0 if style(args[0], args[1], int(args[2]), *map(int, args[3:7])) else 1


if __name__ == "__main__":
    sys.exit(main())
