"""Checks the repeated columns layout mode drew for a multi-column layout.

  check_column_bands.py SHOT LISTING LX LY PRINTABLE

LISTING is what `tqdb layouts` printed for the file: its first layout's
flags, its "columns COUNT width POINTS" line and its parts give, at zoom
100 (a point a pixel), the band the columns repeat (the body from its top
to its bottom; with columns filled down first, flag 0x0100, every part
from the leading to the trailing grand summary, deleted ones, flag 0x0001,
left out) and each column's place from the layout's corner (LX, LY on the
screen); the columns end where the printable width (PRINTABLE points) does.
The screenshot must show, inside the band, every column after the first
shaded light grey (#A0A0A0) and at the right edge of each column before it a
vertical line dashed six dark-grey (#1A1A1A) rows in every eight; outside
the band (above it, beside the header), in the first column away from its
objects and past the printable width, white. Prints each problem and exits 1.
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from screen_pixels import screen  # noqa: E402

WHITE, LIGHT, DARK = (255, 255, 255), (160, 160, 160), (26, 26, 26)


DOWN_FIRST, DELETED = 0x0100, 0x0001
LEADING_GRAND, BODY, TRAILING_GRAND = 2, 4, 6


def first_layout(listing):
    columns = width = None
    flags = 0
    parts = []
    for line in open(listing):
        words = line.split()
        if words[:1] == ["layout"]:
            if words[1] != "1":
                break
            flags = int(words[words.index("flags") + 1], 16)
        if words[:1] == ["columns"]:
            columns, width = int(words[1]), int(words[3])
        elif words[:1] == ["part"] and not int(words[words.index("flags") + 1], 16) & DELETED:
            parts.append((int(words[1]), int(words[3]), int(words[5])))
    return flags, columns, width, parts


def band_rows(flags, parts):
    """The band's top and bottom in points, None without one."""
    if flags & DOWN_FIRST:
        inside = [(top, height) for kind, top, height in parts if LEADING_GRAND <= kind <= TRAILING_GRAND]
    else:
        inside = [(top, height) for kind, top, height in parts if kind == BODY][:1]
    height = sum(h for _, h in inside)
    return (inside[0][0], inside[0][0] + height) if height > 0 else None


def main(shot, listing, lx, ly, printable):
    flags, columns, width, parts = first_layout(listing)
    rows = band_rows(flags, parts)
    if columns is None or rows is None:
        print(f"no columns or band in {listing}")
        return 1
    top, bottom = ly + rows[0], ly + rows[1]
    pixel = screen(shot)
    problems = []

    def expect(x, y, colour, what):
        got = pixel(x, y)
        if got != colour:
            problems.append(f"{what} at {x},{y}: {got}, expected {colour}")

    for k in range(1, columns):
        if k * width >= printable:
            break
        left, end = lx + k * width, lx + min((k + 1) * width, printable)
        for x in (left, (left + end) // 2, end - 3):
            for y in range(top + 2, bottom - 3, 7):
                expect(x, y, LIGHT, f"column {k + 1}")
            expect(x, top - 5, WHITE, f"above the band in column {k + 1}")
        edge = left - 1
        rows = [pixel(edge, y) for y in range(top, bottom - 1)]
        if set(rows) - {DARK, WHITE}:
            problems.append(f"the edge at {edge} holds {sorted(set(rows) - {DARK, WHITE})}")
        for start in range(0, len(rows) - 8):
            dark = sum(1 for p in rows[start:start + 8] if p == DARK)
            if dark != 6:
                problems.append(f"the edge at {edge} has {dark} dark rows of 8 from {top + start}")
                break
        expect(edge, top - 5, WHITE, "the edge above the band")
    expect(lx + width - 10, top + 3, WHITE, "the first column")
    if columns * width > printable:
        expect(lx + printable + 4, top + 3, WHITE, "past the printable width")
    for p in problems[:12]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], *map(int, sys.argv[3:6])))
