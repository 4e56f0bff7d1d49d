#!/usr/bin/env python3
"""Checks layout mode's top ruler in a screenshot against the ruler table
worked out here: with the unit's spacing (inch 72, centimetre 72 / 2.54,
point 100 pixels at zoom 100; 8, 4 and 10 ticks per unit) from the layout's
left edge, the unit ticks the program traced are where the table puts them;
in the screenshot each tick's column is black from the base line (3 pixels
above the band's bottom) over its length (unit 18, long 11, middle 9, short
7 pixels for a ruler 18 thick) and not one pixel beyond; tesseract reads
the numbers beside the unit ticks 1 to 5, set side by side.

usage: check_layout_rulers.py <screenshot.png> <rulers trace line> <page-background trace line> <work folder>"""
import math
import subprocess
import sys
from fractions import Fraction as F

png, rulers, background, work = sys.argv[1:5]


def field(words, name, count):
    at = words.index(name)
    return [int(w) for w in words[at + 1:at + 1 + count]]


r = rulers.split()
unit, zoom, thickness = field(r, "unit", 1)[0], field(r, "zoom", 1)[0], field(r, "thickness", 1)[0]
corner_x, corner_y = field(r, "at", 2)
traced = [int(w) for w in r[r.index("top") + 1:r.index("side")]]
b = background.split()
top, left = field(b, "printable", 2)
ox, oy = field(b, "at", 2)
width = field(b, "size", 1)[0]
origin = ox + left
assert zoom == 100, zoom
spacing = {0: F(72), 1: F(72) / F(254, 100), 2: F(100)}[unit]
n = {0: 8, 1: 4, 2: 10}[unit]
kinds = {0: {4: "long", 2: "middle", 6: "middle"}, 1: {2: "middle"}, 2: {5: "middle"}}[unit]
length = {"unit": thickness, "long": thickness - 7, "middle": thickness - 9, "short": thickness - 11}

band_left, band_right = corner_x + thickness, corner_x + width
expected = [math.floor(origin + i * spacing) for i in range(-2, 200)]
expected = [x for x in expected if band_left <= x < band_right]
assert traced == expected, f"unit ticks {traced}, the table's {expected}"

shot = subprocess.run(["convert", png, "-crop", f"{width}x{thickness}+{corner_x}+{corner_y}", "+repage",
                       "-colorspace", "gray", "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
def ink(x, y):
    return shot[(y - corner_y) * width + (x - corner_x)] < 64
base = corner_y + thickness - 3
whole = math.floor(spacing)
problems = []
for i in range(0, 200):
    x = math.floor(origin + i * spacing)
    if x >= band_right:
        break
    for k in range(0, n):
        pos = x - k * whole // n
        if pos < band_left + 1 or pos >= band_right:
            continue
        kind = "unit" if k == 0 else kinds.get(n - k, "short")
        reach = min(length[kind], base - corner_y + 1)  # the unit tick runs past the band's top
        inked = all(ink(pos, base - d) for d in range(reach))
        beyond = kind == "unit" or not ink(pos, base - reach)
        if not (inked and beyond):
            problems.append(f"tick {kind} at {pos}")
assert not problems, problems

# The numbers beside the unit ticks 1 to 5, cut out between their tick and
# the next tick and set side by side, read as one line.
shown = [i for i in range(1, 6) if math.floor(origin + (i + 1) * spacing) < band_right]
crops = []
for i in shown:
    x = math.floor(origin + i * spacing)
    crops.append(f"{work}/ruler-number-{i}.png")
    subprocess.run(["convert", png, "-crop", f"7x{thickness - 5}+{x + 1}+{corner_y + 1}", "+repage",
                    "-bordercolor", "white", "-border", "3x0", crops[-1]], check=True)
line = f"{work}/ruler-numbers.png"
subprocess.run(["convert", *crops, "+append", "-colorspace", "gray", "-threshold", "50%", "-bordercolor", "white",
                "-border", "10", "-resize", "400%", line], check=True)
text = subprocess.run(["tesseract", line, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789"],
                      capture_output=True, text=True, env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
numbers = text.stdout.split()
want = ["".join(str(i * (100 if unit == 2 else 1)) for i in shown)]
assert "".join(numbers) == want[0], f"tesseract read {numbers}, not {want}"
print(f"ruler unit {unit}: {len(traced)} unit ticks at {traced[:4]}... as the table puts them, numbers {numbers}")
