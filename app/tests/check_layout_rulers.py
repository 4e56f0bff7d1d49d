#!/usr/bin/env python3
"""Checks layout mode's top ruler in a screenshot against the ruler table
worked out here: with the unit's spacing (inch 72, centimetre 72 / 2.54,
point 100 pixels; 8, 4 and 10 ticks per unit; scaled by zooms above 50, the
numbers multiplied at 50 and below) from the layout's left edge, the unit ticks the program traced are where the table puts them;
in the screenshot each tick's column is black from the base line (3 pixels
above the band's bottom) over its length (unit 18, long 11, middle 9, short
7 pixels for a ruler 18 thick) and not one pixel beyond (unless a number of
two digits or more stands there); tesseract reads
the one-digit numbers beside the unit ticks 1 to 5, set side by side (points,
counted in hundreds, have none).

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
# Above zoom 50 a unit is scaled to the screen; at 50 and below it keeps
# its size and its numbers count for the reduction.
scale = F(zoom, 100) if zoom > 50 else F(1)
factor = 100 // zoom if zoom < 100 else 1
spacing = {0: F(72), 1: F(72) / F(254, 100), 2: F(100)}[unit] * scale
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
        # A number of two digits or more right of the unit tick before may
        # stand above a short tick: there the ink beyond it is the number's.
        before = math.floor(origin + (i - 1) * spacing)
        digits = len(str((i - 1) * (100 if unit == 2 else 1) * factor))
        under_number = digits > 1 and before < pos <= before + 1 + 7 * digits
        beyond = kind == "unit" or under_number or not ink(pos, base - reach)
        if not (inked and beyond):
            problems.append(f"tick {kind} at {pos}")
assert not problems, problems

# The numbers beside the unit ticks 1 to 5, cut out between their tick and
# the next tick and set side by side, read as one line.
def number(i):
    return i * (100 if unit == 2 else 1) * factor
shown = [i for i in range(1, 6) if math.floor(origin + (i + 1) * spacing) < band_right and number(i) < 10]
crops = []
# Up to the next tick's column (7 pixels in inches, 6 in centimetres).
wide = min(7, whole // n - 1)
for i in shown:
    x = math.floor(origin + i * spacing)
    crops.append(f"{work}/ruler-number-{i}.png")
    subprocess.run(["convert", png, "-crop", f"{wide}x{thickness - 5}+{x + 1}+{corner_y + 1}", "+repage",
                    "-bordercolor", "white", "-border", "3x0", crops[-1]], check=True)
want = "".join(str(number(i)) for i in shown)
if not shown:
    # Points count in hundreds: no one-digit number to read between the ticks.
    print(f"ruler unit {unit} zoom {zoom}: {len(traced)} unit ticks at {traced[:4]}... as the table puts them, "
          "no one-digit numbers")
    sys.exit(0)
# Tesseract reads such small digits unevenly: a few enlargements and page
# modes are tried, as the program's other screen readings do.
readings = []
for psm, percent in (("7", 800), ("8", 800), ("13", 1200), ("7", 1200)):
    line = f"{work}/ruler-numbers-{psm}-{percent}.png"
    subprocess.run(["convert", *crops, "+append", "-colorspace", "gray", "-threshold", "50%", "-bordercolor", "white",
                    "-border", "10", "-resize", f"{percent}%", "-blur", "0x1", line], check=True)
    text = subprocess.run(["tesseract", line, "-", "--psm", psm, "-c", "tessedit_char_whitelist=0123456789"],
                          capture_output=True, text=True, env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
    readings.append("".join(text.stdout.split()))
    if readings[-1] == want:
        break
assert readings[-1] == want, f"tesseract read {readings}, not {want}"
numbers = readings[-1:]
print(f"ruler unit {unit} zoom {zoom}: {len(traced)} unit ticks at {traced[:4]}... as the table puts them, numbers {numbers}")
