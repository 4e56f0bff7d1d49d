"""The pictures of the tool bar buttons, one per command, as small drawings
on a 16 x 16 grid of cells (x to the right, y down, 0 to 15). The same
drawing is painted at 16 and at 24 pixels by make_toolbar_bitmaps.py.

Each drawing is a list of steps painted in order:
  ("fill", x0, y0, x1, y1, colour)   the cells x0..x1, y0..y1
  ("box", x0, y0, x1, y1, colour)    the outline of those cells, one cell wide
  ("card", x0, y0, x1, y1)           a white card outlined in black
  ("line", x0, y0, x1, y1, colour)   one cell wide, from cell centre to cell centre
  ("poly", colour, (x, y), ...)      a filled polygon, corners on the grid lines
  ("oval", x0, y0, x1, y1, colour)   the ellipse within the cells x0..x1, y0..y1
  ("ring", x0, y0, x1, y1, colour)   that ellipse's outline, one cell wide
  ("bits", x, y, colour, rows...)    cells set where a row string has "#"
KEY is the mask colour: the tool bar shows its own face wherever a picture
has it, so every picture leaves the cells round its edge in KEY.
"""

KEY = (192, 192, 192)
BLACK, WHITE, GREY, DARK = (0, 0, 0), (255, 255, 255), (128, 128, 128), (64, 64, 64)
BLUE, SKY, RED, GREEN = (0, 64, 176), (120, 168, 232), (200, 32, 32), (24, 144, 48)
YELLOW, BROWN, PURPLE, TEAL = (248, 208, 72), (160, 96, 40), (128, 64, 176), (0, 128, 128)

# The glyphs some pictures carry, five cells wide and seven high.
GLYPHS = {
    "A": ("..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"),
    "B": ("####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
    "I": ("..###", "...#.", "...#.", "..#..", "..#..", ".#...", "###.."),
    "U": ("#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "P": ("####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
}


def glyph(letter, x, y, colour):
    return ("bits", x, y, colour) + GLYPHS[letter]


def page(x0, y0, x1, y1, lines_colour=GREY):
    """A card with lines of text across it."""
    steps = [("card", x0, y0, x1, y1)]
    for y in range(y0 + 2, y1 - 1, 2):
        steps.append(("line", x0 + 2, y, x1 - 2, y, lines_colour))
    return steps


def magnifier(x0, y0, size, handle_end):
    return [("oval", x0, y0, x0 + size, y0 + size, SKY), ("ring", x0, y0, x0 + size, y0 + size, BLACK),
            ("line", x0 + size - 1, y0 + size - 1, handle_end, handle_end, BROWN),
            ("line", x0 + size, y0 + size - 1, handle_end, handle_end - 1, BROWN)]


def plus(x, y, colour):
    return [("fill", x - 1, y - 3, x, y + 2, colour), ("fill", x - 3, y - 1, x + 2, y, colour)]


def cross(x, y, colour):
    return [("line", x - 2, y - 2, x + 2, y + 2, colour), ("line", x - 1, y - 2, x + 3, y + 2, colour),
            ("line", x + 2, y - 2, x - 2, y + 2, colour), ("line", x + 3, y - 2, x - 1, y + 2, colour)]


def text_lines(widths, colour=BLACK, x=2, y=3):
    """Lines of text, one every third row, each starting where `x` gives."""
    steps = []
    for i, (start, end) in enumerate(widths):
        steps.append(("fill", x + start, y + 3 * i, x + end, y + 3 * i + 1, colour))
    return steps


def stack(colours):
    """Three overlapping squares, back to front."""
    steps = []
    for i, colour in enumerate(colours):
        x, y = 1 + 3 * i, 1 + 3 * i
        steps += [("fill", x, y, x + 7, y + 7, colour), ("box", x, y, x + 7, y + 7, BLACK)]
    return steps


def arrow_up(x, y, colour):
    return [("poly", colour, (x - 2.5, y + 3), (x + 0.5, y), (x + 3.5, y + 3)), ("fill", x - 1, y + 3, x + 1, y + 6, colour)]


DRAWINGS = {
    # File: new, open, print.
    57600: [("poly", WHITE, (3, 1), (10, 1), (13, 4), (13, 15), (3, 15)),
            ("line", 3, 1, 9, 1, BLACK), ("line", 9, 1, 12, 4, BLACK), ("line", 12, 4, 12, 14, BLACK),
            ("line", 12, 14, 3, 14, BLACK), ("line", 3, 14, 3, 1, BLACK), ("line", 9, 1, 9, 4, BLACK),
            ("line", 9, 4, 12, 4, BLACK), ("fill", 5, 10, 5, 10, YELLOW)],
    57601: [("fill", 1, 3, 6, 5, YELLOW), ("box", 1, 3, 6, 5, BROWN), ("fill", 1, 5, 13, 13, YELLOW),
            ("box", 1, 5, 13, 13, BROWN), ("poly", BROWN, (4, 8), (15, 8), (13, 14), (2, 14)),
            ("poly", YELLOW, (5, 9), (14, 9), (12.5, 13), (3.5, 13))],
    57607: [("card", 4, 1, 11, 7), ("fill", 1, 6, 14, 11, GREY), ("box", 1, 6, 14, 11, BLACK),
            ("card", 4, 10, 11, 14), ("line", 6, 12, 9, 12, GREY), ("fill", 12, 8, 12, 8, GREEN)],
    # Edit: cut, copy, paste, undo.
    57635: [("line", 5, 1, 10, 9, DARK), ("line", 10, 1, 5, 9, DARK), ("ring", 2, 9, 6, 13, RED),
            ("ring", 9, 9, 13, 13, RED)],
    57634: page(1, 1, 8, 10, BLUE) + page(6, 5, 13, 14, BLUE),
    57637: [("fill", 2, 2, 11, 14, BROWN), ("box", 2, 2, 11, 14, DARK), ("fill", 5, 1, 8, 3, GREY),
            ("box", 5, 1, 8, 3, BLACK)] + page(7, 6, 14, 14, BLUE),
    57643: [("line", 5, 5, 10, 5, BLUE), ("line", 5, 6, 10, 6, BLUE), ("line", 10, 5, 13, 8, BLUE),
            ("line", 10, 6, 12, 8, BLUE), ("line", 13, 8, 13, 12, BLUE), ("line", 12, 8, 12, 12, BLUE),
            ("line", 12, 12, 8, 12, BLUE), ("poly", BLUE, (1, 6), (5.5, 1.5), (5.5, 10.5))],
    # The modes: browse, find, layout, preview.
    49155: [("card", 2, 1, 13, 14), ("fill", 6, 3, 11, 4, SKY), ("fill", 6, 7, 11, 8, SKY), ("fill", 6, 11, 11, 12, SKY),
            ("line", 4, 3, 4, 3, BLACK), ("line", 4, 7, 4, 7, BLACK), ("line", 4, 11, 4, 11, BLACK)],
    49158: magnifier(1, 1, 9, 14),
    49156: [("poly", YELLOW, (2, 2), (2, 15), (15, 15)), ("line", 2, 2, 2, 14, BLACK), ("line", 2, 14, 14, 14, BLACK),
            ("line", 2, 2, 14, 14, BLACK), ("poly", KEY, (5, 8.5), (5, 12), (8.5, 12)),
            ("line", 11, 1, 11, 4, RED), ("line", 10, 3, 12, 3, RED)],
    49157: page(1, 1, 10, 14) + magnifier(7, 7, 5, 14),
    # Records: new, delete, sort, show all; help.
    50157: page(1, 4, 11, 14) + plus(12, 4, GREEN),
    50158: page(1, 4, 11, 14) + cross(11, 4, RED),
    50196: [("line", 3, 1, 3, 12, BLUE), ("poly", BLUE, (0.5, 11), (6.5, 11), (3.5, 14.5)),
            ("fill", 8, 2, 9, 3, BLACK), ("fill", 8, 6, 11, 7, BLACK), ("fill", 8, 10, 14, 11, BLACK)],
    50164: stack([WHITE, WHITE, WHITE]) + [("line", 10, 10, 14, 10, BLUE), ("line", 10, 12, 14, 12, BLUE)],
    57669: [("oval", 1, 1, 14, 14, BLUE), ("line", 5, 5, 6, 4, WHITE), ("line", 6, 4, 9, 4, WHITE),
            ("line", 9, 4, 10, 5, WHITE), ("line", 10, 5, 10, 6, WHITE), ("line", 10, 6, 8, 8, WHITE),
            ("line", 8, 8, 8, 9, WHITE), ("fill", 7, 11, 8, 12, WHITE)],
    # Layout mode's standard bar: new layout, define fields, tab order.
    51161: [("card", 1, 1, 12, 14), ("fill", 3, 3, 8, 5, SKY), ("box", 3, 3, 8, 5, BLACK), ("ring", 3, 7, 9, 12, PURPLE)]
    + plus(13, 12, GREEN),
    51154: [("card", 1, 2, 14, 13), ("fill", 2, 3, 13, 4, BLUE), ("line", 2, 7, 13, 7, GREY), ("line", 2, 10, 13, 10, GREY),
            ("line", 6, 5, 6, 12, GREY)],
    51188: [("fill", 1, 2, 5, 5, SKY), ("box", 1, 2, 5, 5, BLACK), ("fill", 10, 10, 14, 13, SKY),
            ("box", 10, 10, 14, 13, BLACK), ("line", 5, 7, 9, 11, RED), ("line", 6, 7, 9, 10, RED),
            ("poly", RED, (6, 11.5), (10.5, 11.5), (10.5, 7))],
    # Find mode's standard bar: new request, delete request, perform find.
    50209: magnifier(1, 5, 7, 12) + plus(12, 4, GREEN),
    50211: magnifier(1, 5, 7, 12) + cross(11, 4, RED),
    50172: magnifier(3, 1, 7, 10) + [("poly", GREEN, (9, 9), (15, 12), (9, 15))],
    # The text format bar: font, size, plain, bold, italic, underline, the
    # four alignments, smaller, larger, colour.
    50266: [glyph("A", 1, 4, BLACK), ("fill", 8, 12, 14, 12, GREY),
            ("bits", 8, 2, BLUE, "..#..", ".#.#.", "#...#", "#####", "#...#")],
    50265: [glyph("A", 1, 5, BLACK)] + arrow_up(11, 2, BLUE) + [("poly", BLUE, (8.5, 10), (11.5, 13), (14.5, 10))],
    49197: [glyph("P", 5, 4, BLACK)],
    49198: [glyph("B", 4, 4, BLACK), glyph("B", 5, 4, BLACK)],
    49199: [glyph("I", 5, 4, BLACK)],
    49200: [glyph("U", 5, 3, BLACK), ("fill", 4, 12, 11, 12, BLACK)],
    49212: text_lines([(0, 11), (0, 7), (0, 11), (0, 5)]),
    49213: text_lines([(0, 11), (2, 9), (0, 11), (3, 8)]),
    49214: text_lines([(0, 11), (4, 11), (0, 11), (6, 11)]),
    49215: text_lines([(0, 11), (0, 11), (0, 11), (0, 6)]),
    49175: [glyph("A", 6, 6, BLACK), ("fill", 1, 3, 4, 3, RED)],
    49176: [glyph("A", 6, 6, BLACK)] + plus(3, 4, GREEN),
    50264: [glyph("A", 5, 2, BLACK), ("fill", 2, 11, 13, 14, RED), ("box", 2, 11, 13, 14, BLACK)],
    # The text size steps: a point smaller, a point larger.
    49177: [glyph("A", 8, 6, BLACK), ("poly", RED, (1, 8.5), (5, 4.5), (5, 12.5))],
    49178: [glyph("A", 2, 6, BLACK), ("poly", GREEN, (15, 8.5), (11, 4.5), (11, 12.5))],
    # Zoom: in, out, and the window's size.
    49254: magnifier(1, 1, 9, 14) + [("fill", 5, 3, 6, 8, BLACK), ("fill", 3, 5, 8, 6, BLACK)],
    49255: magnifier(1, 1, 9, 14) + [("fill", 3, 5, 8, 6, BLACK)],
    49174: [("box", 1, 1, 14, 14, BLACK), ("fill", 2, 2, 13, 3, BLUE), ("poly", TEAL, (4, 6), (9, 6), (4, 11)),
            ("poly", TEAL, (12, 13), (7, 13), (12, 8))],
    # Arrange: to the front, forward, backward, to the back; group, ungroup,
    # lock, unlock, rotate, align.
    51176: stack([SKY, SKY, RED]),
    51177: stack([SKY, RED, SKY]),
    51178: stack([SKY, SKY, WHITE]) + [("fill", 6, 6, 9, 9, RED), ("box", 5, 5, 10, 10, BLACK),
                                        ("fill", 8, 8, 9, 9, WHITE)],
    51179: stack([RED, SKY, SKY]),
    51181: [("fill", 3, 3, 7, 7, SKY), ("box", 3, 3, 7, 7, BLACK), ("oval", 8, 8, 12, 12, PURPLE),
            ("fill", 1, 1, 2, 2, BLACK), ("fill", 13, 1, 14, 2, BLACK), ("fill", 1, 13, 2, 14, BLACK),
            ("fill", 13, 13, 14, 14, BLACK)],
    51182: [("fill", 1, 1, 5, 5, SKY), ("box", 1, 1, 5, 5, BLACK), ("oval", 10, 10, 14, 14, PURPLE),
            ("fill", 2, 8, 3, 9, BLACK), ("fill", 7, 2, 8, 3, BLACK), ("fill", 12, 6, 13, 7, BLACK),
            ("fill", 6, 12, 7, 13, BLACK)],
    51183: [("ring", 4, 1, 11, 9, GREY), ("fill", 2, 7, 13, 14, YELLOW), ("box", 2, 7, 13, 14, BROWN),
            ("fill", 7, 9, 8, 12, BLACK)],
    51184: [("ring", 8, 1, 15, 9, GREY), ("fill", 8, 5, 10, 6, KEY), ("fill", 1, 7, 12, 14, YELLOW),
            ("box", 1, 7, 12, 14, BROWN), ("fill", 6, 9, 7, 12, BLACK)],
    51185: [("ring", 2, 2, 13, 13, BLUE), ("fill", 8, 1, 14, 7, KEY), ("poly", BLUE, (8, 0.5), (12.5, 4), (8, 7.5)),
            ("fill", 6, 6, 9, 9, RED)],
    51186: [("line", 1, 1, 1, 14, BLACK), ("fill", 3, 2, 12, 5, SKY), ("box", 3, 2, 12, 5, BLACK),
            ("fill", 3, 9, 8, 12, PURPLE), ("box", 3, 9, 8, 12, BLACK)],
    # The tools: pointer, text, line, rectangle, rounded rectangle, oval,
    # button, field.
    51240: [("poly", BLACK, (4, 1), (4, 13), (7, 10), (9.5, 15), (11.5, 14), (9, 9), (13, 9)),
            ("poly", WHITE, (5, 3.5), (5, 11), (7.2, 8.6), (9.7, 13.6), (10.2, 13.4), (7.6, 8), (10.5, 8))],
    51241: [("fill", 2, 2, 13, 3, BLACK), ("fill", 2, 4, 3, 4, BLACK), ("fill", 12, 4, 13, 4, BLACK),
            ("fill", 7, 4, 8, 13, BLACK), ("fill", 5, 13, 10, 13, BLACK)],
    51242: [("line", 2, 13, 13, 2, BLACK), ("line", 3, 13, 13, 3, BLACK)],
    51243: [("box", 2, 3, 13, 12, BLACK)],
    51244: [("line", 5, 3, 10, 3, BLACK), ("line", 5, 12, 10, 12, BLACK), ("line", 2, 6, 2, 9, BLACK),
            ("line", 13, 6, 13, 9, BLACK), ("line", 2, 6, 5, 3, BLACK), ("line", 10, 3, 13, 6, BLACK),
            ("line", 13, 9, 10, 12, BLACK), ("line", 5, 12, 2, 9, BLACK)],
    51245: [("ring", 1, 3, 14, 12, BLACK)],
    51246: [("box", 1, 3, 14, 12, BLACK), ("line", 2, 4, 12, 4, WHITE), ("line", 2, 4, 2, 10, WHITE),
            ("line", 13, 4, 13, 11, GREY), ("line", 2, 11, 13, 11, GREY), ("fill", 4, 7, 11, 8, BLACK)],
    51247: [("box", 1, 4, 14, 11, BLACK), ("fill", 2, 5, 13, 10, WHITE), ("fill", 4, 6, 4, 9, BLACK),
            ("fill", 3, 6, 5, 6, BLACK), ("fill", 3, 9, 5, 9, BLACK)],
}
