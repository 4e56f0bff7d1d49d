"""Checks the page background a window drew, against the page and layout.

  check_page_background.py SHOT LINE DESCRIPTION

LINE is the program's "page-background" trace line (mode, margins shown,
printable area, the layout's right and bottom edges, the content's corner
on the screen, its size and the zoom); DESCRIPTION the preview oracle's
description of the file, whose part heights give the layout's bottom. The
page is the sheet every document has without a printer: 540 x 720 points
inside 36-point margins. The expected places are worked out here from the
zoom; the screenshot must show, where the content reaches them: in preview,
light grey (#EEEEEE) margins, the printable area's edge in grey dots, the
dark fill (#808080) right of and below the sheet with the sheet's edges in
black; in layout mode without page margins, white down to the layout's
bottom (halfway across, clear of the last part's label) and the dark fill
below it.
"""
import subprocess
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from preview_oracle import heights  # noqa: E402

WIDTH, HEIGHT, MARGIN = 540, 720, 36


def field(words, name, count):
    at = words.index(name) + 1
    return [int(w) for w in words[at:at + count]]


def main(shot, line, description):
    words = line.split()
    mode, margins = field(words, "mode", 1)[0], field(words, "margins", 1)[0]
    printable = field(words, "printable", 4)
    layout = field(words, "layout", 2)
    x, y = field(words, "at", 2)
    width, height = field(words, "size", 2)
    zoom = field(words, "zoom", 1)[0]

    def s(n):
        return n * zoom // 100

    problems = []
    if mode == 3:
        expected = [s(MARGIN), s(MARGIN), s(MARGIN) + s(HEIGHT), s(MARGIN) + s(WIDTH)]
        expected_layout = [s(2 * MARGIN + WIDTH), s(2 * MARGIN + HEIGHT)]
    else:
        expected = [0, 0, s(HEIGHT), s(WIDTH)]
        expected_layout = [s(WIDTH), s(sum(heights(description).values()))]
    if margins != 0 or printable != expected or layout != expected_layout:
        problems.append(f"geometry: margins {margins} printable {printable} layout {layout}, "
                        f"expected 0 {expected} {expected_layout}")

    rows = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                          capture_output=True, text=True, check=True).stdout.splitlines()[1:]
    pixels = {}
    for row in rows:
        place, _, rest = row.partition(":")
        h, v = map(int, place.split(","))
        pixels[(h, v)] = rest.split("#")[1][:6].upper()

    def colour(h, v, want, what):
        if 0 <= h < width and 0 <= v < height:
            got = pixels.get((h, v))
            if got != want:
                problems.append(f"{what} at {h},{v}: #{got}, expected #{want}")
            return True
        return False

    def dotted(points, what):
        points = [p for p in points if 0 <= p[0] < width and 0 <= p[1] < height]
        if len(points) < 20:
            return
        black = sum(pixels.get(p) == "000000" for p in points)
        white = sum(pixels.get(p) == "FFFFFF" for p in points)
        # The grey pattern: every other pixel black, the rest white.
        if abs(black - len(points) / 2) > 2 or black + white != len(points):
            problems.append(f"{what}: {black} black and {white} white of {len(points)}")

    right, bottom = layout
    top, left, low, far = printable
    shown = []
    if mode == 3:
        shown.append(colour(left // 2, top // 2, "EEEEEE", "the top left margin"))
        dotted([(h, top - 1) for h in range(left, far)], "the printable area's top edge")
        dotted([(left - 1, v) for v in range(top, low)], "the printable area's left edge")
        shown.append(colour(left + 4, low - 4, "FFFFFF", "the printable area"))
        if colour(right + 3, 5, "808080", "the dark fill right of the sheet"):
            colour(right, 5, "000000", "the sheet's right edge")
            shown.append(True)
        if colour(5, bottom + 3, "808080", "the dark fill below the sheet"):
            colour(5, bottom, "000000", "the sheet's bottom edge")
            shown.append(True)
    else:
        # Halfway across: the last part's label tab sits at the layout's left.
        shown.append(colour(right // 2, max(bottom - 3, 0), "FFFFFF", "the layout"))
        shown.append(colour(5, bottom, "808080", "the dark fill below the layout"))
        shown.append(colour(width - 2, bottom + 3, "808080", "the dark fill below the layout"))
    if not any(shown):
        problems.append("nothing of the background is in view")
    if problems:
        sys.exit("; ".join(problems))
    print(f"page background mode {mode} at zoom {zoom}: printable {printable} layout {layout}, "
          f"{sum(shown)} places in view as expected")


if __name__ == "__main__":
    main(*sys.argv[1:4])
