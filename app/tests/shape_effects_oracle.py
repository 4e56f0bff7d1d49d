"""Python's side of the shape effects test: where to look on a screenshot
and the colour each place must have, derived from the fills by the drawing
rules (not read from the program).

  shape_effects_oracle.py layout GIF          the layout's lines, its picture
      objects showing the GIF file GIF
  shape_effects_oracle.py points ZOOM X Y W H
                                             lines "h v RRGGBB what": the
      screen pixel (content corner X, Y; layout points times ZOOM / 100)
      and the colour the rule gives it, for the places inside the content
      (W by H pixels) shows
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
# Pictures and portals framed by a one-point black pen.
PICTURE_SHADOWED = (10, 250, 50, 310)
PICTURE_EMBOSSED = (70, 250, 110, 310)
PORTAL_ENGRAVED = (120, 170, 170, 300)
PORTAL_SHADOWED = (180, 10, 230, 150)

LAYOUT = f"""relate Self Name - Name
layout Shapes
part body 250
rect {' '.join(map(str, SHADOWED))} fill {BLUE} effect 4
rect {' '.join(map(str, EMBOSSED))} fill {BLUE} effect 1
rect {' '.join(map(str, ENGRAVED))} fill {BLUE} effect 2
oval {' '.join(map(str, OVAL))} fill {OCHRE} effect 1
roundrect {' '.join(map(str, ROUNDED))} fill {BLUE}
field Name {' '.join(map(str, FIELD))} fill {GREEN} effect 1
portal {' '.join(map(str, PORTAL_ENGRAVED))} rows 2 relation Self pen 1 000000 fill {GREEN} effect 2
portal {' '.join(map(str, PORTAL_SHADOWED))} rows 2 relation Self pen 1 000000 fill {OCHRE} effect 4
"""


def layout(gif):
    pictures = "".join(f"picture {' '.join(map(str, box))} pen 1 000000 fill {BLUE} effect {effect} | GIFf={gif}\n"
                       for box, effect in ((PICTURE_SHADOWED, 4), (PICTURE_EMBOSSED, 1)))
    return LAYOUT + pictures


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


def points(zoom, x, y, width, height):
    px = lambda p: p * zoom // 100
    w = pen(zoom)
    out = []

    def shadow(box, colour, what):
        # Drop shadow: the rectangle's last pen width on the right and bottom.
        t, l, b, r = (px(v) for v in box)
        out.append((l + (r - l) // 2, b - 1, darken(colour), f"{what}shadow below"))
        out.append((r - 1, t + (b - t) // 2, darken(colour), f"{what}shadow right"))

    def bevel(box, colour, what, inset, lit):
        # The bevel `inset` pixels inside the edge: `lit` above and left
        # (embossed), the other shade below and right.
        t, l, b, r = (px(v) for v in box)
        dark = darken if lit is lighten else lighten
        out.append((l + (r - l) // 2, t + inset, lit(colour), f"{what} top"))
        out.append((l + inset, t + (b - t) // 2, lit(colour), f"{what} left"))
        out.append((l + (r - l) // 2, b - inset - 1, dark(colour), f"{what} bottom"))
        out.append((r - inset - 1, t + (b - t) // 2, dark(colour), f"{what} right"))

    # Embossed: the pen at the edge, the bevel inside it, lit above and left;
    # engraved: the bevel at the edge, dark above and left. Pictures and
    # portals as the rectangles.
    shadow(SHADOWED, BLUE, "")
    bevel(EMBOSSED, BLUE, "embossed", w, lighten)
    bevel(ENGRAVED, BLUE, "engraved", 0, darken)
    shadow(PICTURE_SHADOWED, BLUE, "picture's ")
    shadow(PORTAL_SHADOWED, OCHRE, "portal's ")
    bevel(PICTURE_EMBOSSED, BLUE, "embossed picture's", w, lighten)
    bevel(PORTAL_ENGRAVED, GREEN, "engraved portal's", 0, darken)
    t, l, b, r = (px(v) for v in OVAL)
    out.append((l + w, t + (b - t) // 2, lighten(OCHRE), "embossed oval's left"))
    out.append((r - w - 1, t + (b - t) // 2, darken(OCHRE), "embossed oval's right"))
    t, l, b, r = (px(v) for v in FIELD)
    # A field without a pen: its bevel at the edge, a pen's width.
    out.append((l + (r - l) // 2, t, lighten(GREEN), "embossed field's top"))
    out.append((l + (r - l) // 2, b - 1, darken(GREEN), "embossed field's bottom"))
    for h, v, colour, what in out:
        if h >= width or v >= height:
            continue  # the window shows that far only at a smaller zoom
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
        sys.stdout.write(layout(sys.argv[2]))
    elif sys.argv[1] == "points":
        points(*map(int, sys.argv[2:7]))
    elif sys.argv[1] == "corner":
        corner(int(sys.argv[2]))
