#!/usr/bin/env python3
"""Makes the shape fixtures of the picture raster tests.

One picture, written opcode by opcode as a version 2 PICT: a painted
polygon (red), a painted arc of a square (blue), a painted region of two
bands (green) and an inverted, then erased, rectangle (nothing left), over
a white ground. ImageMagick draws the same shapes from the same numbers
into a PPM without anti-aliasing: the polygon as a polygon, the arc as a
path from the centre along the circle, the region as its bands. QuickDraw
puts coordinates on the lines between pixels; ImageMagick on the pixels'
centres, so every coordinate given to it is moved up and left by half a
pixel. The tests compare the pixels where ImageMagick's drawing holds one
colour all around (the edges, where the two rasterisers may round
differently, are left out).

Run from this folder: python3 make_pict_shapes.py
"""
import math
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pict")
WIDTH, HEIGHT = 96, 64
RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 160, 0)
POLYGON = [(4, 4), (40, 10), (22, 40), (8, 30)]  # (h, v)
ARC = (50, 4, 90, 44)  # left, top, right, bottom
ARC_START, ARC_EXTENT = 30, 240  # degrees clockwise from twelve o'clock
BANDS = [(10, 44, 60, 52), (30, 52, 44, 62)]  # left, top, right, bottom
ERASED = (64, 48, 92, 62)


def rect(left, top, right, bottom):
    return struct.pack(">4h", top, left, bottom, right)


def region(bands):
    """QuickDraw's region form of stacked bands: each scan line where the
    inside changes lists the points where it flips."""
    box = (min(b[0] for b in bands), min(b[1] for b in bands), max(b[2] for b in bands), max(b[3] for b in bands))
    body, previous = b"", set()
    for y in sorted({b[1] for b in bands} | {b[3] for b in bands}):
        current = set()
        for left, top, right, bottom in bands:
            if top <= y < bottom:
                current ^= {left, right}
        flips = sorted(previous ^ current)
        if flips:
            body += struct.pack(">h", y) + b"".join(struct.pack(">h", x) for x in flips) + struct.pack(">h", 0x7FFF)
        previous = current
    body += struct.pack(">h", 0x7FFF)
    return struct.pack(">h", 10 + len(body)) + rect(*box) + body


def op(code, data=b""):
    return struct.pack(">H", code) + data + b"\0" * (len(data) % 2)


def colour(rgb):
    return op(0x001A, struct.pack(">3H", *(c * 257 for c in rgb)))


def picture():
    points = POLYGON + POLYGON[:1]
    hs, vs = [p[0] for p in points], [p[1] for p in points]
    polygon = struct.pack(">h", 10 + 4 * len(points)) + rect(min(hs), min(vs), max(hs), max(vs))
    polygon += b"".join(struct.pack(">2h", v, h) for h, v in points)
    ops = [op(0x0011, b"\x02\xff"), op(0x0001, struct.pack(">h", 10) + rect(0, 0, WIDTH, HEIGHT)),
           colour(RED), op(0x0071, polygon),
           colour(BLUE), op(0x0061, rect(*ARC) + struct.pack(">2h", ARC_START, ARC_EXTENT)),
           colour(GREEN), op(0x0081, region(BANDS)),
           op(0x0033, rect(*ERASED)), op(0x003A),  # invert it, then erase the same rectangle
           op(0x00FF)]
    body = rect(0, 0, WIDTH, HEIGHT) + b"".join(ops)
    return struct.pack(">H", (len(body) + 2) & 0xFFFF) + body


def magick_drawing():
    """ImageMagick's -draw primitives of the same shapes, on pixel centres."""
    def at(h, v):
        return "%g,%g" % (h - 0.5, v - 0.5)
    draws = ["fill rgb%s polygon %s" % (str(RED).replace(" ", ""), " ".join(at(h, v) for h, v in POLYGON))]
    left, top, right, bottom = ARC
    cx, cy, r = (left + right) / 2, (top + bottom) / 2, (right - left) / 2

    def on_circle(degrees):
        a = math.radians(degrees)
        return at(cx + r * math.sin(a), cy - r * math.cos(a))
    large = 1 if ARC_EXTENT > 180 else 0
    draws.append("fill rgb%s path 'M %s L %s A %g,%g 0 %d,1 %s Z'" % (
        str(BLUE).replace(" ", ""), at(cx, cy), on_circle(ARC_START), r, r, large,
        on_circle(ARC_START + ARC_EXTENT)))
    for left, top, right, bottom in BANDS:
        # A rectangle primitive fills the pixels from its first to its last corner.
        draws.append("fill rgb%s rectangle %d,%d %d,%d" % (str(GREEN).replace(" ", ""), left, top, right - 1,
                                                           bottom - 1))
    return draws


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "shapes_96x64.pict"), "wb") as f:
        f.write(b"\0" * 512 + picture())
    command = ["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "xc:white", "+antialias", "-stroke", "none"]
    for draw in magick_drawing():
        command += ["-draw", draw]
    subprocess.run(command + ["-depth", "8", os.path.join(OUT, "shapes_96x64.ppm")], check=True)


if __name__ == "__main__":
    main()
