#!/usr/bin/env python3
"""Writes the image strip of the status area's buttons: bitmap 1350, twenty
17 x 17 images side by side, drawn in black on the mask colour (the top
left pixel; what shows through). By number: 0 to 7 the layout tools
(pointer, text, line, rectangle, rounded rectangle, oval, button, portal),
8 a colour, 9 a pattern, 10 line widths, 11 the fill, 12 the pen, 13 zoom
out, 14 zoom in, 15 the status area, 16 the part labels, 17 no pattern,
18 a blank, 19 the effects.

Also the arrow strip, bitmap 1380: seven 17 x 17 arrows drawn the same way,
each against the right edge of its cell and centred from top to bottom (a
pop-up button places it a few pixels from its right). By number: 0 the
format palette's pop-up buttons' small down arrow (5 wide), 1 the other
pop-ups' down arrow (7 wide), 2 up, 3 left, 4 right, 5 a small up arrow,
6 a small right arrow.

And the record book's rings, bitmap 1304: five 5 x 11 cells, 0 the ring
binding the book's two pages (a rounded frame with a grey shine inside);
1 to 4 are left blank for the strip's later images.

usage: make_status_strips.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_bitmaps import write_bmp  # noqa: E402

MASK = (0xFF, 0x00, 0xFF)
INK = (0x00, 0x00, 0x00)
SIZE, COUNT = 17, 20


def image(number):
    """The set cells of image `number` as (x, y) pairs within 17 x 17."""
    cells = set()

    def span(x0, x1, y):
        cells.update((x, y) for x in range(x0, x1 + 1))

    def column(x, y0, y1):
        cells.update((x, y) for y in range(y0, y1 + 1))

    def frame(x0, y0, x1, y1):
        span(x0, x1, y0)
        span(x0, x1, y1)
        column(x0, y0, y1)
        column(x1, y0, y1)

    def rounded(x0, y0, x1, y1):
        frame(x0, y0, x1, y1)
        cells.difference_update({(x0, y0), (x1, y0), (x0, y1), (x1, y1)})

    if number == 0:  # the pointer: an arrow
        for row in range(10):
            span(5, 5 + row // 2 + (1 if row < 9 else 0), 3 + row)
        column(7, 12, 13)
    elif number == 1:  # the text tool: an A
        for row in range(10):
            cells.update({(8 - row // 2, 3 + row), (8 + row // 2, 3 + row)})
        span(6, 10, 9)
    elif number == 2:  # a line
        cells.update((3 + i, 3 + i) for i in range(11))
    elif number == 3:
        frame(3, 4, 13, 12)
    elif number == 4:
        rounded(3, 4, 13, 12)
    elif number == 5:  # an oval
        span(6, 10, 4)
        span(6, 10, 12)
        column(3, 7, 9)
        column(13, 7, 9)
        cells.update({(4, 5), (5, 5), (4, 6), (11, 5), (12, 5), (12, 6), (4, 10), (4, 11), (5, 11), (12, 10),
                      (11, 11), (12, 11)})
    elif number == 6:  # a button
        rounded(2, 5, 14, 11)
        span(5, 11, 8)
    elif number == 7:  # a portal: a frame of rows
        frame(3, 3, 13, 13)
        span(3, 13, 7)
        span(3, 13, 10)
    elif number == 8:  # a colour: a filled square
        for y in range(4, 13):
            span(4, 12, y)
    elif number == 9:  # a pattern: a checkerboard
        cells.update((x, y) for y in range(4, 13) for x in range(4, 13) if (x + y) % 2 == 0)
    elif number == 10:  # line widths
        span(3, 13, 4)
        for y in (7, 8):
            span(3, 13, y)
        for y in (11, 12, 13):
            span(3, 13, y)
    elif number == 11:  # the fill: a bucket
        frame(4, 6, 12, 13)
        for y in range(9, 13):
            span(5, 11, y)
    elif number == 12:  # the pen: a slanted stroke
        cells.update((4 + i, 12 - i) for i in range(9))
        cells.update((5 + i, 12 - i) for i in range(8))
    elif number == 13:  # zoom out: a minus
        span(4, 12, 8)
    elif number == 14:  # zoom in: a plus
        span(4, 12, 8)
        column(8, 4, 12)
    elif number == 15:  # the status area: a window with its strip
        frame(3, 4, 13, 12)
        for x in (4, 5):
            column(x, 5, 11)
    elif number == 16:  # the part labels: a boundary with a label tab on it
        span(2, 14, 12)
        frame(3, 5, 8, 12)
    elif number == 17:  # no pattern: a crossed frame
        frame(3, 3, 13, 13)
        cells.update((3 + i, 13 - i) for i in range(11))
    elif number == 19:  # the effects: a raised square
        frame(3, 3, 11, 11)
        span(5, 13, 13)
        column(13, 5, 13)
    return cells


ARROWS = 7


def arrow(number):
    """The set cells of arrow `number`: a triangle of rows (or columns)
    narrowing by two, its widest side `width` cells, against the cell's
    right edge."""
    width = 5 if number in (0, 5, 6) else 7
    direction = {0: "down", 1: "down", 2: "up", 3: "left", 4: "right", 5: "up", 6: "right"}[number]
    steps = (width + 1) // 2
    cells = set()
    for i in range(steps):
        # Row (or column) i from the widest side holds width - 2i cells.
        across = range(i, width - i)
        if direction in ("down", "up"):
            y = SIZE // 2 - steps // 2 + (i if direction == "down" else steps - 1 - i)
            cells.update((SIZE - width + x, y) for x in across)
        else:
            x = SIZE - steps + (i if direction == "right" else steps - 1 - i)
            cells.update((x, SIZE // 2 - width // 2 + y) for y in across)
    return cells


RINGS, RING_WIDTH, RING_HEIGHT = 5, 5, 11


SHINE = (0x80, 0x80, 0x80)


def ring(number):
    """The ring: a 5 x 11 frame without its four corner cells, the wire's
    shine a grey line inside its left side; as {cell: colour}."""
    if number != 0:
        return {}
    cells = {(x, y): INK for x in (0, RING_WIDTH - 1) for y in range(1, RING_HEIGHT - 1)}
    cells.update({(x, y): INK for x in range(1, RING_WIDTH - 1) for y in (0, RING_HEIGHT - 1)})
    cells.update({(1, y): SHINE for y in range(2, RING_HEIGHT - 2)})
    return cells


def strip(count, cells_of, width=SIZE, height=SIZE):
    """The images side by side; cells_of gives an image's ink cells, or a
    mapping of its cells to their colours."""
    rows = [[MASK] * (width * count) for _ in range(height)]
    for number in range(count):
        cells = cells_of(number)
        for x, y in cells:
            rows[y][number * width + x] = cells[(x, y)] if isinstance(cells, dict) else INK
    return rows


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "status1350.bmp"), strip(COUNT, image))
    write_bmp(os.path.join(out, "status1380.bmp"), strip(ARROWS, arrow))
    write_bmp(os.path.join(out, "status1304.bmp"), strip(RINGS, ring, RING_WIDTH, RING_HEIGHT))


if __name__ == "__main__":
    main()
