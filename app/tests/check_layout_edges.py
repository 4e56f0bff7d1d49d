"""Checks where layout mode shows the layout's printable width and bottom
when the page margins are hidden.

  check_layout_edges.py SHOT LX LY PRINTLINE MARGINS BOTTOM ZOOM FROM

PRINTLINE is the program's "print page W x H margins T L B R" trace line
(the printer's printable page and its margins, in points), MARGINS the
layout's fixed margins "T L B R" (points from the sheet's edges, "-" for
none), BOTTOM the layout's bottom in points (its parts' heights summed),
ZOOM the window's zoom; LX, LY the layout's corner on the screen. The
printable width is the printer's page less what the fixed margins take
beyond the printer's own; at that many pixels (scaled) right of LX the
screenshot must show a vertical line from LY down to two rows above the
layout's bottom in the pattern two rows black, two white, and at zoom 100
and above a second one a column to the right, its pattern one row higher;
the column right of them white but where the part boundaries cross. The layout's bottom line (the row above
the bottom) must be dark grey, six pixels of every eight black, from FROM
(pixels right of LX, clear of the objects and labels) to the printable edge.
Prints each problem and exits 1.
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from screen_pixels import screen  # noqa: E402

BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def printable_width(print_line, margins):
    words = print_line.split()
    width = int(words[2])
    own = [int(w) for w in words[words.index("margins") + 1:][:4]]
    if margins == "-":
        return width
    fixed = [int(w) for w in margins.split()]
    return width - max(0, fixed[1] - own[1]) - max(0, fixed[3] - own[3])


def main(shot, lx, ly, print_line, margins, bottom, zoom, start):
    lx, ly, bottom, zoom, start = int(lx), int(ly), int(bottom), int(zoom), int(start)
    scale = lambda n: n * zoom // 100  # noqa: E731
    edge = lx + scale(printable_width(print_line, margins))
    last = ly + scale(bottom) - 2
    pixel = screen(shot)
    problems = []
    lines = [edge, edge + 1] if zoom >= 100 else [edge]
    columns = {x: [pixel(x, y) for y in range(ly, last + 1)] for x in lines + [lines[-1] + 1]}
    for x in lines:
        rows = columns[x]
        if set(rows) - {BLACK, WHITE}:
            problems.append(f"column {x} holds {sorted(set(rows) - {BLACK, WHITE})}")
            continue
        on = [p == BLACK for p in rows]
        for y in range(1, len(on) - 4):
            if sum(on[y:y + 4]) != 2 or (on[y] and not on[y - 1] and not on[y + 1]):
                problems.append(f"column {x} is not two rows black, two white from row {ly + y}")
                break
    if zoom >= 100 and columns[edge + 1][:-1] != columns[edge][1:]:
        problems.append(f"column {edge + 1} is not column {edge}'s pattern one row higher")
    # Right of the edge only the boundary lines cross (rows dark further right too).
    beside = lines[-1] + 1
    if any(p != WHITE and pixel(beside + 3, ly + y) == WHITE and pixel(beside + 4, ly + y) == WHITE
           for y, p in enumerate(columns[beside])):
        problems.append(f"column {beside}, right of the edge, is not white")
    row = [pixel(x, last + 1) for x in range(lx + start, edge)]
    if set(row) - {BLACK, WHITE}:
        problems.append(f"the bottom row {last + 1} holds {sorted(set(row) - {BLACK, WHITE})}")
    for x in range(len(row) - 8):
        black = sum(1 for p in row[x:x + 8] if p == BLACK)
        if black != 6:
            problems.append(f"the bottom row {last + 1} has {black} black of 8 from {lx + start + x}")
            break
    for p in problems[:12]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:9]))
