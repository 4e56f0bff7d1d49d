"""Python's side of the print test.

  print_oracle.py make COUNT SEED OUT     a seeded description for "tqdb build"
                                          fields Name, Amount and Note (NOTE
                                          in every record), the layout
                                          "Print": a header with its title,
                                          a body of 200 points, a footer
  print_oracle.py check DESCRIPTION RECORDS TEXT HEIGHT FIRST LAST COPIES
                                          the words of each printed page
                                          (pdftotext's output, pages ended by
                                          form feeds) against the pages the
                                          layout makes of the records on a
                                          page HEIGHT points high: pages FIRST
                                          to LAST of each copy, the header's
                                          title then each record's name,
                                          amount as `tqdb records` gives
                                          them and note

  print_oracle.py bbox DESCRIPTION RECORDS BBOX HEIGHT MARGIN
                                          the places of the words pdftotext
                                          -bbox gives (points from the sheet's
                                          top left): each page's title where
                                          the header puts it, each name where
                                          its body puts it (header height plus
                                          200 points a body below the printable
                                          area's top, MARGIN points into the
                                          sheet), every name the same distance
                                          (to within the rounding to device
                                          dots) below its field's top; each
                                          note on two lines, wrapped between
                                          words inside its field, the word
                                          after its tab at the first 36-point
                                          stop past the word before it

The pages themselves follow from the part heights (preview_oracle.pages).
"""
import re
import sys

import preview_oracle
from preview_oracle import pages

TITLE = "Printed list"
# Wider than its field: it wraps onto a second line. The tab puts the
# word after it at the default stops, every 36 points.
NOTE = "Box\tthe second parcel to the north gate"
NOTE_BOUNDS = (140, 40, 180, 200)  # top, left, bottom, right in layout points
TAB_INTERVAL = 36


LAYOUT = f"""layout Print
part header 40
text 8 20 32 300 size 16 bold | {TITLE}
part body 200
field Name 60 40 84 400 size 16
field Amount 100 40 124 200 size 16
field Note {' '.join(map(str, NOTE_BOUNDS))} size 12
part footer 30
"""


def make(count, seed, out):
    """preview_oracle's records with the note as a third value."""
    preview_oracle.make(count, seed, out, LAYOUT)
    lines = []
    for line in open(out).read().splitlines():
        if line.startswith("record "):
            line += "|" + NOTE
        lines.append(line)
        if line == "field Amount number":
            lines.append("field Note text")
    open(out, "w").write("\n".join(lines) + "\n")


def record_values(records, fields=("Name", "Amount")):
    """The fields' values of each record, in the file's order."""
    values, current = [], None
    for line in open(records):
        words = line.split()
        if words[:1] == ["record"]:
            current = {}
            values.append(current)
        elif current is not None and len(words) >= 3 and words[1] == "=":
            current[words[0]] = words[2]
    return [tuple(v.get(field, "") for field in fields) for v in values]


def check(description, records, text, height, first, last, copies):
    values = record_values(records)
    composed = pages(description, records, height)
    chosen = composed[first - 1:last]
    expected = []
    for _ in range(copies):
        for page in chosen:
            words = TITLE.split()
            for position in page:
                words += list(values[position - 1]) + NOTE.split()
            expected.append(words)
    printed = [page.split() for page in open(text).read().split("\f")]
    if printed and not printed[-1]:
        printed.pop()
    if printed != expected:
        sys.exit(f"printed {printed}\nexpected {expected}")
    print(len(expected))


def bbox(description, records, listing, height, margin):
    values = record_values(records)
    parts = preview_oracle.heights(description)
    composed = pages(description, records, height)
    words = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)</word>')
    printed = [[(float(x), float(y), float(x_max), w) for x, y, x_max, w in words.findall(page)]
               for page in open(listing).read().split("<page ")[1:]]
    if len(printed) != len(composed):
        sys.exit(f"{len(printed)} pages placed, {len(composed)} composed")
    offsets = set()
    for page, positions in zip(printed, composed):
        title = [(x, y) for x, y, _, w in page if w == TITLE.split()[0]]
        # The title's text object: top 8, left 20 on the page.
        if len(title) != 1 or not (margin + 8 <= title[0][1] <= margin + 8 + 16) or abs(title[0][0] - margin - 20) > 3:
            sys.exit(f"the title is placed at {title}")
        for k, position in enumerate(positions):
            name = values[position - 1][0]
            placed = [(x, y) for x, y, _, w in page if w == name]
            # The Name field's top is 20 points into its body, its left 40.
            top = margin + parts["header"] + k * parts["body"] + 20
            if len(placed) != 1 or abs(placed[0][0] - margin - 40) > 3:
                sys.exit(f"{name} is placed at {placed}, its field at {margin + 40} {top}")
            offsets.add(round(placed[0][1] - top, 1))
            check_note(page, margin + parts["header"] + k * parts["body"] - 40, margin)
    # The same to within device dots' rounding (a dot is 0.24 points at 300 dpi).
    if max(offsets) - min(offsets) > 0.6 or not (0 <= min(offsets) and max(offsets) <= 16):
        sys.exit(f"the names lie {sorted(offsets)} points below their fields' tops")
    print(len(printed))


def check_note(page, body_top, margin):
    """The note of the body whose layout point 0 lies body_top points down
    the sheet: its words on two lines inside the field, broken between
    words, the word after the tab at the stop Python works out."""
    top, left, bottom, right = NOTE_BOUNDS
    top, bottom, left, right = body_top + top, body_top + bottom, margin + left, margin + right
    inside = sorted((y, x, x_max, w) for x, y, x_max, w in page if top <= y < bottom)
    lines = []
    for y, x, x_max, w in inside:
        if not lines or abs(y - lines[-1][0][0]) > 2:
            lines.append([])
        lines[-1].append((y, x, x_max, w))
    lines = [sorted(line, key=lambda word: word[1]) for line in lines]
    words = [[w for _, _, _, w in line] for line in lines]
    if len(lines) != 2 or words[0] + words[1] != NOTE.split() or len(words[0]) < 3:
        sys.exit(f"the note at {top} is printed as {words}")
    # Both lines start at the field's left edge, the first ends inside it,
    # the second is one line of 12-point text below.
    (y1, x1, _, _), (y2, x2, _, _) = lines[0][0], lines[1][0]
    if abs(x1 - left) > 3 or abs(x2 - left) > 3 or lines[0][-1][2] > right + 1 or not 11 <= y2 - y1 <= 20:
        sys.exit(f"the note's lines at {top} lie at {lines}")
    # The tab: from the text's left, the first stop past the first word.
    first_end = lines[0][0][2] - x1
    stop = x1 + (int(first_end // TAB_INTERVAL) + 1) * TAB_INTERVAL
    if abs(lines[0][1][1] - stop) > 1.5:
        sys.exit(f"the word after the tab lies at {lines[0][1][1]}, its stop at {stop}")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:9]))
    elif sys.argv[1] == "bbox":
        bbox(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:7]))
