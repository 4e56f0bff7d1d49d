#!/usr/bin/env python3
"""Renders the metafile the recording tests wrote (recorded_shapes.wmf) with
an outside tool, wmf2svg of libwmf, and checks that the SVG holds the shapes
that were recorded, in the frame's units (100 by 60): a frame around the
whole picture, a black rectangle (10,10)-(41,31) (filled shapes cover their
right and bottom edge), an oval centred at (70,30) with radii 20, and a
one-pixel line along y = 50 from x = 10 to 40.
Usage: check_recorded_wmf.py <file.wmf>; exit status 0 when all are found."""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

TOLERANCE = 1.5


def near(a, b):
    return abs(a - b) <= TOLERANCE


def main():
    wmf = sys.argv[1]
    svg = subprocess.run(["wmf2svg", "-o", "/dev/stdout", wmf], check=True,
                         capture_output=True, text=True).stdout
    root = ET.fromstring(svg[svg.index("<svg"):])
    problems = []
    if not (near(float(root.get("width")), 100) and near(float(root.get("height")), 60)):
        problems.append("size %s x %s" % (root.get("width"), root.get("height")))
    rects = [e for e in root.iter() if e.tag.endswith("rect")]
    ellipses = [e for e in root.iter() if e.tag.endswith("ellipse")]
    polygons = [e for e in root.iter() if e.tag.endswith("polygon") or e.tag.endswith("polyline")]

    def rect_box(e):
        x, y = float(e.get("x")), float(e.get("y"))
        return x, y, x + float(e.get("width")), y + float(e.get("height"))

    def poly_box(e):
        numbers = [float(n) for n in re.findall(r"-?[0-9.]+", e.get("points"))]
        xs, ys = numbers[0::2], numbers[1::2]
        return min(xs), min(ys), max(xs), max(ys)

    boxes = [(rect_box(e), e.get("style", "")) for e in rects] + \
            [(poly_box(e), e.get("style", "")) for e in polygons]
    filled = [b for b, style in boxes if "fill:black" in style]
    if not any(all(near(a, b) for a, b in zip(box, (10, 10, 41, 31))) for box in filled):
        problems.append("no black rectangle at (10,10)-(41,31): %s" % filled)
    if not any(near(box[0], 10) and near(box[2], 40) and near(box[1], 50) and box[3] - box[1] <= 2
               for box in filled):
        problems.append("no line along y = 50 from 10 to 40: %s" % filled)
    if not any(near(float(e.get("cx")), 70) and near(float(e.get("cy")), 30) and
               near(float(e.get("rx")), 20) and near(float(e.get("ry")), 20) for e in ellipses):
        problems.append("no oval at (70,30) with radii 20: %s" % [e.attrib for e in ellipses])
    # The frame: a shape reaching all four edges of the picture.
    outlines = [b for b, _ in boxes] + [rect_box(e) for e in rects]
    if not any(near(b[0], 0) and near(b[1], 0) and near(b[2], 100) and near(b[3], 60) for b in outlines):
        problems.append("no frame around the picture: %s" % outlines)
    for problem in problems:
        print(problem)
    print("wmf2svg rendering: %s" % ("shapes differ" if problems else "same shapes"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
