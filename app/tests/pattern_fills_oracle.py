"""Python's side of the pattern fills test: the layout, and the check of a
screenshot against the 8 x 8 patterns the fills' indexes stand for (the
standard grey patterns; other indexes the pattern palette's entry one
below, read with pefile from the resource library the program uses), not
read from the program's drawing.

  pattern_fills_oracle.py layout                       the tqdb build lines
      (four fills in patterns, and a rectangle's pen in one)
  pattern_fills_oracle.py check SHOT X Y QVRSRC.DLL    checks the screenshot
      (content corner X, Y); prints what differs and fails

Each object's inside (away from its edge and pen) must be its pattern
exactly, set bits in the fill's colour and clear bits white, at one of the
eight by eight placements of the pattern; and every object must agree on
the placement (the pattern repeats from one origin, not from each shape).
Lines with a patterned 6-point pen are checked along the middle of the band
the pen sweeps (pixels less than 3 from the diagonal its top-left corner
follows); an embossed rectangle's bevel, 4 pixels wide inside its 4-point
pen, in its fill's pattern: the top strip in the fill lightened by 0x4444 a
16-bit channel, the bottom strip darkened.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tests"))
import pefile  # noqa: E402
from pe_resources import resources  # noqa: E402
from screen_pixels import screen  # noqa: E402
from shape_effects_oracle import darken, lighten  # noqa: E402

STANDARD = {6: "DD77DD77DD77DD77", 7: "AA55AA55AA55AA55", 8: "8822882288228822"}


def box(t, l, b, r):
    return [(h, v) for v in range(t, b) for h in range(l, r)]


def band(t, l, size, rising):
    """The middle of the band a 6-pixel pen sweeps across a square from its
    top-left (falling) or bottom-left (rising) corner, away from its ends."""
    out = []
    for dh in range(8, size - 14):
        for dv in range(dh - 2, dh + 3):
            out.append((l + dh, t + size - 1 - dv if rising else t + dv))
    return out


EMBOSSED = (170, 320, 240, 470)
# kind, top, left, bottom, right (layout points, pixels at zoom 100), colour, pattern index, the pixels checked
# and their colour; the pen objects' pens, 4 points wide, are patterned: the rectangle's top and left strips are
# checked, the lines' bands
OBJECTS = [
    ("rect", 20, 20, 80, 120, "3366CC", 7, box(28, 28, 72, 112), None),
    ("roundrect", 20, 140, 80, 240, "CC9933", 6, box(32, 152, 68, 228), None),
    ("oval", 100, 20, 180, 140, "336633", 8, box(125, 60, 155, 100), None),
    ("field", 100, 160, 140, 300, "993366", 11, box(106, 166, 134, 294), None),
    ("pen", 190, 20, 230, 160, "336699", 7, box(190, 28, 194, 152), None),
    ("falling", 20, 320, 80, 380, "336699", 7, band(20, 320, 60, False), None),
    ("rising", 100, 320, 160, 380, "993366", 11, band(100, 320, 60, True), None),
    ("embossed", *EMBOSSED, "3366CC", 7, box(EMBOSSED[0] + 4, EMBOSSED[1] + 8, EMBOSSED[0] + 8, EMBOSSED[1] + 60),
     lighten("3366CC")),
    ("embossed", *EMBOSSED, "3366CC", 7, box(EMBOSSED[2] - 8, EMBOSSED[3] - 60, EMBOSSED[2] - 4, EMBOSSED[3] - 8),
     darken("3366CC")),
    ("pen", 190, 20, 230, 160, "336699", 7, box(198, 20, 222, 24), None),
]


def layout():
    lines = ["field Name text", "field Other text", "record Somebody|", "layout Patterns", "part body 250"]
    made = set()
    for kind, t, l, b, r, colour, pattern, _, _ in OBJECTS:
        if (kind, t, l) in made:  # a second region checked of one object
            continue
        made.add((kind, t, l))
        if kind == "pen":
            lines.append(f"rect {t} {l} {b} {r} pen 4 {colour} penpattern {pattern}")
        elif kind in ("falling", "rising"):
            lines.append(f"{kind} {t} {l} {b} {r} pen 6 {colour} penpattern {pattern}")
        elif kind == "embossed":
            lines.append(f"rect {t} {l} {b} {r} pen 4 000000 fill {colour} pattern {pattern} effect 1")
        else:
            name = "field Other" if kind == "field" else kind
            lines.append(f"{name} {t} {l} {b} {r} fill {colour} pattern {pattern}")
    print("\n".join(lines))


def palette(dll):
    for number, data in resources(pefile.PE(dll), "PAT_"):
        if number == 25000:
            return data
    raise SystemExit("pattern_fills_oracle: no PAT_ 25000 in " + dll)


def rows_of(index, data):
    if index in STANDARD:
        return bytes.fromhex(STANDARD[index])
    at = 4 + 8 * (index - 1)  # the entry one below the index, after the 4-byte header
    return data[at:at + 8]


def placements(pixel, rows, colour, region, x, y):
    want_set = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    found = set()
    for dy in range(8):
        for dx in range(8):
            good = True
            for h, v in region:
                sx, sy = x + h, y + v
                bit = (rows[(sy + dy) & 7] >> (7 - ((sx + dx) & 7))) & 1
                if pixel(sx, sy) != (want_set if bit else (255, 255, 255)):
                    good = False
                    break
            if good:
                found.add((dx, dy))
    return found


def check(shot, x, y, dll):
    pixel, data, shared, failed = screen(shot), palette(dll), None, False
    for kind, *_, fill, index, region, shade in OBJECTS:
        colour = shade or fill
        found = placements(pixel, rows_of(index, data), colour, region, x, y)
        if not found:
            print(f"{kind}: its inside is not pattern {index} ({rows_of(index, data).hex()}) in {colour} and white")
            failed = True
            continue
        shared = found if shared is None else shared & found
    if not failed and not shared:
        print("the objects' patterns do not repeat from one origin")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "layout":
        layout()
    else:
        sys.exit(check(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]))
