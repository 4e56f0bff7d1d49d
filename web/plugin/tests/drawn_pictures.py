#!/usr/bin/env python3
"""Pictures drawn with text, polygons, arcs and regions, written byte by
byte as the formats define them, with the geometry they draw: a version 2
QuickDraw picture (a container's 'PICT' item: no 512-byte file header) and
a Windows metafile in a container's 'META' item (the 24-byte flattened
header, then the metafile's bits).

Each maker gives the item's bytes, the frame (width, height) and the
shapes: (colour, inside(x, y)) where inside says whether a pixel's centre
lies in the shape, and a text's word with the box it is drawn in.

Run as a script it writes both items: drawn_pictures.py PICT_PATH META_PATH.
"""
import math
import struct
import sys

RED, GREEN, BLUE, BLACK = (0xE0, 0x10, 0x10), (0x10, 0xB0, 0x10), (0x10, 0x20, 0xE0), (0, 0, 0)
MAGENTA, CYAN = (0xD0, 0x10, 0xD0), (0x10, 0xC0, 0xC0)


def inside_polygon(points):
    """Even-odd rule over the polygon's edges, at pixel centres."""
    def inside(x, y):
        px, py, hit = x + 0.5, y + 0.5, False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def inside_wedge(left, top, right, bottom, start, extent):
    """An oval's wedge, angles in degrees clockwise from twelve o'clock as QuickDraw counts them."""
    cx, cy, rx, ry = (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2

    def inside(x, y):
        dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        if dx * dx + dy * dy > 1:
            return False
        angle = math.degrees(math.atan2(dx, -dy)) % 360
        return (angle - start) % 360 < extent
    return inside


def inside_ellipse(left, top, right, bottom):
    return inside_wedge(left, top, right, bottom, 0, 360)


def inside_rects(rects):
    return lambda x, y: any(l <= x < r and t <= y < b for l, t, r, b in rects)


# The picture: a red triangle, a green quarter of an oval from twelve to
# three o'clock, a blue L-shaped region, and a word in black.
PICT_WIDTH, PICT_HEIGHT = 480, 200
TRIANGLE = [(10, 150), (70, 10), (130, 150)]
ARC = (140, 10, 220, 90)  # left, top, right, bottom
ARC_ANGLES = (0, 90)
REGION = [(150, 110, 230, 135), (150, 135, 180, 160)]  # left, top, right, bottom, by bands
PICT_WORD = "TABULO"
PICT_TEXT_AT = (250, 120)  # the baseline's start
PICT_TEXT_SIZE = 48


def _rect(left, top, right, bottom):
    return struct.pack(">4h", top, left, bottom, right)


def _region(bands):
    """A region's bytes from rectangles stacked in bands (each band one rectangle, the bands touching):
    scan lines of inversion points, as QuickDraw keeps them."""
    box = (min(b[0] for b in bands), min(b[1] for b in bands), max(b[2] for b in bands), max(b[3] for b in bands))
    lines, previous = [], set()
    edges = sorted({b[1] for b in bands} | {b[3] for b in bands})
    for y in edges:
        current = set()
        for left, top, right, bottom in bands:
            if top <= y < bottom:
                current |= {left, right}
        flips = sorted(previous ^ current)
        if flips:
            lines.append(struct.pack(">h", y) + b"".join(struct.pack(">h", x) for x in flips) + struct.pack(">h", 0x7FFF))
        previous = current
    body = b"".join(lines) + struct.pack(">h", 0x7FFF)
    return struct.pack(">h", 10 + len(body)) + _rect(*box) + body


def _op(code, data=b""):
    data += b"\0" * (len(data) % 2)  # every opcode of a version 2 picture starts on an even offset
    return struct.pack(">H", code) + data


def make_pict():
    w, h = PICT_WIDTH, PICT_HEIGHT
    # The extended header: version -2, reserved, 72 dpi both ways, the source rectangle, reserved.
    header = struct.pack(">hhii", -2, 0, 0x00480000, 0x00480000) + _rect(0, 0, w, h) + b"\0" * 4
    ops = [_op(0x0011, b"\x02\xff"), _op(0x0C00, header), _op(0x0001, struct.pack(">h", 10) + _rect(0, 0, w, h))]
    ops.append(_op(0x001A, struct.pack(">3H", *(c * 257 for c in RED))))
    points = TRIANGLE + TRIANGLE[:1]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    polygon = struct.pack(">h", 10 + 4 * len(points)) + _rect(min(xs), min(ys), max(xs), max(ys))
    polygon += b"".join(struct.pack(">2h", y, x) for x, y in points)
    ops.append(_op(0x0071, polygon))
    ops.append(_op(0x001A, struct.pack(">3H", *(c * 257 for c in GREEN))))
    ops.append(_op(0x0061, _rect(*ARC) + struct.pack(">2h", *ARC_ANGLES)))
    ops.append(_op(0x001A, struct.pack(">3H", *(c * 257 for c in BLUE))))
    ops.append(_op(0x0081, _region(REGION)))
    ops.append(_op(0x001A, struct.pack(">3H", *(c * 257 for c in BLACK))))
    name = b"Arial"
    ops.append(_op(0x002C, struct.pack(">hh", 3 + len(name), 1000) + bytes([len(name)]) + name))
    ops.append(_op(0x0003, struct.pack(">h", 1000)))
    ops.append(_op(0x000D, struct.pack(">h", PICT_TEXT_SIZE)))
    word = PICT_WORD.encode("ascii")
    ops.append(_op(0x0028, struct.pack(">2h", PICT_TEXT_AT[1], PICT_TEXT_AT[0]) + bytes([len(word)]) + word))
    ops.append(_op(0x00FF))
    body = _rect(0, 0, w, h) + b"".join(ops)
    data = struct.pack(">H", (len(body) + 2) & 0xFFFF) + body
    shapes = [(RED, inside_polygon(TRIANGLE)), (GREEN, inside_wedge(*ARC, *ARC_ANGLES)),
              (BLUE, inside_rects(REGION))]
    text_box = (PICT_TEXT_AT[0] - 4, PICT_TEXT_AT[1] - PICT_TEXT_SIZE - 4, w, PICT_TEXT_AT[1] + PICT_TEXT_SIZE // 3)
    return data, (w, h), shapes, (PICT_WORD, text_box)


# The metafile: a magenta ellipse, a cyan triangle and a word in black, on
# a window of the frame's size.
META_WIDTH, META_HEIGHT = 640, 200
ELLIPSE = (20, 20, 180, 180)
META_TRIANGLE = [(200, 180), (260, 20), (320, 180)]
META_WORD = "METAFILE"
META_TEXT_AT = (340, 70)  # the text's top left
META_TEXT_HEIGHT = 56


def _record(function, *words, data=b""):
    params = b"".join(struct.pack("<H", w & 0xFFFF) for w in words) + data
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def _colour(rgb):
    value = rgb[0] | rgb[1] << 8 | rgb[2] << 16
    return value & 0xFFFF, value >> 16


def make_meta():
    w, h = META_WIDTH, META_HEIGHT
    word = META_WORD.encode("ascii")
    face = b"Arial".ljust(32, b"\0")
    logfont = struct.pack("<5h8B", -META_TEXT_HEIGHT, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0) + face
    records = [
        _record(0x020B, 0, 0),  # SetWindowOrg (y, x)
        _record(0x020C, h, w),  # SetWindowExt (height, width)
        _record(0x02FA, 5, 0, 0, 0, 0),  # CreatePenIndirect: a null pen, object 0
        _record(0x012D, 0),
        _record(0x02FC, 0, *_colour(MAGENTA), 0),  # CreateBrushIndirect: solid, object 1
        _record(0x012D, 1),
        _record(0x0418, ELLIPSE[3], ELLIPSE[2], ELLIPSE[1], ELLIPSE[0]),  # Ellipse (bottom, right, top, left)
        _record(0x01F0, 1),  # DeleteObject: object 1 is free again
        _record(0x02FC, 0, *_colour(CYAN), 0),
        _record(0x012D, 1),
        _record(0x0324, len(META_TRIANGLE), *[c for p in META_TRIANGLE for c in p]),  # Polygon
        _record(0x02FB, data=logfont),  # CreateFontIndirect, object 2
        _record(0x012D, 2),
        _record(0x0209, *_colour(BLACK)),  # SetTextColor
        _record(0x0102, 1),  # SetBkMode: transparent
        _record(0x0521, len(word), data=word + b"\0" * (len(word) % 2) + struct.pack("<2h", META_TEXT_AT[1],
                                                                                       META_TEXT_AT[0])),  # TextOut
        _record(0x0000),
    ]
    body = b"".join(records)
    largest = max(struct.unpack_from("<I", r)[0] for r in records)
    bits = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 3, largest, 0) + body
    # Bounds in points, 72 units an inch, mapping mode 8 (anisotropic), extents in 0.01 mm.
    header = struct.pack("<5hH3i", 0, 0, w, h, 72, 0x4A4C, 8, round(w * 2540 / 72), round(h * 2540 / 72))
    shapes = [(MAGENTA, inside_ellipse(*ELLIPSE)), (CYAN, inside_polygon(META_TRIANGLE))]
    text_box = (META_TEXT_AT[0] - 4, META_TEXT_AT[1] - 4, w, META_TEXT_AT[1] + META_TEXT_HEIGHT + 8)
    return header + bits, (w, h), shapes, (META_WORD, text_box)


def main():
    for maker, path in ((make_pict, sys.argv[1]), (make_meta, sys.argv[2])):
        with open(path, "wb") as f:
            f.write(maker()[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
