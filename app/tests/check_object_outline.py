"""Whether a layout object's frame and selection handles show in a screenshot.

  check_object_outline.py SHOT X Y TOP LEFT BOTTOM RIGHT

X Y is the screen place of the layout's point (0, 0) at zoom 100 (a point
is a pixel); TOP LEFT BOTTOM RIGHT the object's bounds in points. Each side
must hold a dark line within 3 pixels of it over its middle half, and each
corner a dark handle pixel just outside it (handles are 4 pixels square, 2
outside the object). Exits 1 naming what is missing.
"""
import sys

from screen_pixels import screen


def main():
    shot = sys.argv[1]
    x, y, top, left, bottom, right = map(int, sys.argv[2:8])
    pixel = screen(shot)

    def dark(h, v):
        p = pixel(h, v)
        return p is not None and sum(p) < 3 * 100

    t, l, b, r = y + top, x + left, y + bottom, x + right

    def row_dark(v):
        span = range(l + (r - l) // 4, r - (r - l) // 4)
        return sum(dark(h, v) for h in span) >= 0.9 * len(span)

    def column_dark(h):
        span = range(t + (b - t) // 4, b - (b - t) // 4 + 1)
        return sum(dark(h, v) for v in span) >= 0.9 * len(span)

    sides = {"top": any(row_dark(v) for v in range(t - 1, t + 4)),
             "bottom": any(row_dark(v) for v in range(b - 4, b + 2)),
             "left": any(column_dark(h) for h in range(l - 1, l + 4)),
             "right": any(column_dark(h) for h in range(r - 4, r + 2))}
    handles = [dark(h, v) for h, v in ((l - 2, t - 2), (r + 1, t - 2), (l - 2, b + 1), (r + 1, b + 1))]
    missing = [side for side, shown in sides.items() if not shown]
    missing += ["handle %d" % i for i, shown in enumerate(handles) if not shown]
    if missing:
        sys.exit("not drawn: " + " ".join(missing))


if __name__ == "__main__":
    main()
