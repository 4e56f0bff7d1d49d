"""Python's side of the shape effects test: where to look on a screenshot
and the colour each place must have, derived from the fills by the drawing
rules (not read from the program).

  shape_effects_oracle.py points ZOOM X Y    lines "h v RRGGBB what": the
      screen pixel (content corner X, Y; layout points times ZOOM / 100)
      and the colour the rule gives it
  shape_effects_oracle.py corner ZOOM        the first pixel along the
      rounded rectangle's diagonal from its corner that its shape covers, for
      the corner the rule chooses, then for the one the other rule would
"""
import math
import sys

SHADE = 0x4444
BLUE, OCHRE, GREEN = "3366CC", "CC9933", "99CC66"
# top, left, bottom, right in layout points, as the description gives them
SHADOWED = (10, 10, 50, 70)
EMBOSSED = (10, 90, 50, 150)
ENGRAVED = (10, 170, 50, 230)
OVAL = (70, 10, 130, 110)
ROUNDED = (70, 130, 100, 230)  # 30 points high
FIELD = (140, 10, 165, 150)

LAYOUT = f"""layout Shapes
part body 200
rect {' '.join(map(str, SHADOWED))} fill {BLUE} effect 4
rect {' '.join(map(str, EMBOSSED))} fill {BLUE} effect 1
rect {' '.join(map(str, ENGRAVED))} fill {BLUE} effect 2
oval {' '.join(map(str, OVAL))} fill {OCHRE} effect 1
roundrect {' '.join(map(str, ROUNDED))} fill {BLUE}
field Name {' '.join(map(str, FIELD))} fill {GREEN} effect 1
"""


def shaded(hex_colour, amount):
    """Each byte expanded to 16 bits (times 257), moved by amount, held in
    0..0xFFFF, and back to its high byte."""
    out = ""
    for i in range(0, 6, 2):
        channel = int(hex_colour[i:i + 2], 16) * 257 + amount
        out += f"{max(0, min(0xFFFF, channel)) >> 8:02X}"
    return out


def lighten(c):
    return shaded(c, SHADE)


def darken(c):
    return shaded(c, -SHADE)


def pen(zoom):
    """A one-point pen (the shapes' own), scaled, at least a pixel."""
    return max(1 * zoom // 100, 1)


def points(zoom, x, y):
    px = lambda p: p * zoom // 100
    w = pen(zoom)
    out = []
    t, l, b, r = (px(v) for v in SHADOWED)
    # Drop shadow: the rectangle's last pen width on the right and bottom.
    out.append((l + (r - l) // 2, b - 1, darken(BLUE), "shadow below"))
    out.append((r - 1, t + (b - t) // 2, darken(BLUE), "shadow right"))
    t, l, b, r = (px(v) for v in EMBOSSED)
    # Embossed: the pen at the edge, the bevel inside it, lit above and left.
    out.append((l + (r - l) // 2, t + w, lighten(BLUE), "embossed top"))
    out.append((l + w, t + (b - t) // 2, lighten(BLUE), "embossed left"))
    out.append((l + (r - l) // 2, b - w - 1, darken(BLUE), "embossed bottom"))
    out.append((r - w - 1, t + (b - t) // 2, darken(BLUE), "embossed right"))
    t, l, b, r = (px(v) for v in ENGRAVED)
    # Engraved: the bevel at the edge, dark above and left.
    out.append((l + (r - l) // 2, t, darken(BLUE), "engraved top"))
    out.append((l + (r - l) // 2, b - 1, lighten(BLUE), "engraved bottom"))
    t, l, b, r = (px(v) for v in OVAL)
    out.append((l + w, t + (b - t) // 2, lighten(OCHRE), "embossed oval's left"))
    out.append((r - w - 1, t + (b - t) // 2, darken(OCHRE), "embossed oval's right"))
    t, l, b, r = (px(v) for v in FIELD)
    # A field without a pen: its bevel at the edge, a pen's width.
    out.append((l + (r - l) // 2, t, lighten(GREEN), "embossed field's top"))
    out.append((l + (r - l) // 2, b - 1, darken(GREEN), "embossed field's bottom"))
    for h, v, colour, what in out:
        print(x + h, y + v, colour, what.replace(" ", "_"))


def first_covered(diameter):
    """The first pixel (0 at the corner) along the diagonal whose centre
    the corner's arc holds."""
    r = diameter / 2
    t = 0
    while math.hypot(r - t - 0.5, r - t - 0.5) > r:
        t += 1
    return t


def corner(zoom):
    t, l, b, r = (v * zoom // 100 for v in ROUNDED)
    small = min(b - t, r - l) < 36
    chosen = (10 if small else 16) * zoom // 100
    # The other rule judges the unzoomed points.
    unzoomed = (10 if min(ROUNDED[2] - ROUNDED[0], ROUNDED[3] - ROUNDED[1]) < 36 else 16) * zoom // 100
    print(l, t, first_covered(chosen), first_covered(unzoomed))


if __name__ == "__main__":
    if sys.argv[1] == "layout":
        sys.stdout.write(LAYOUT)
    elif sys.argv[1] == "points":
        points(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "corner":
        corner(int(sys.argv[2]))
