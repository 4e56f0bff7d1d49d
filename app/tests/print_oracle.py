"""Python's side of the print test.

  print_oracle.py make COUNT SEED OUT     a seeded description for "tqdb build"
                                          fields Name and Amount, the layout
                                          "Print": a header with its title,
                                          a body of 200 points, a footer
  print_oracle.py check DESCRIPTION RECORDS TEXT HEIGHT FIRST LAST COPIES
                                          the words of each printed page
                                          (pdftotext's output, pages ended by
                                          form feeds) against the pages the
                                          layout makes of the records on a
                                          page HEIGHT points high: pages FIRST
                                          to LAST of each copy, the header's
                                          title then each record's name and
                                          amount as `tqdb records` gives them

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
                                          dots) below its field's top

The pages themselves follow from the part heights (preview_oracle.pages).
"""
import re
import sys

import preview_oracle
from preview_oracle import pages

TITLE = "Printed list"


LAYOUT = f"""layout Print
part header 40
text 8 20 32 300 size 16 bold | {TITLE}
part body 200
field Name 60 40 84 400 size 16
field Amount 100 40 124 200 size 16
part footer 30
"""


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
                words += list(values[position - 1])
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
    words = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>')
    printed = [[(float(x), float(y), w) for x, y, w in words.findall(page)]
               for page in open(listing).read().split("<page ")[1:]]
    if len(printed) != len(composed):
        sys.exit(f"{len(printed)} pages placed, {len(composed)} composed")
    offsets = set()
    for page, positions in zip(printed, composed):
        title = [(x, y) for x, y, w in page if w == TITLE.split()[0]]
        # The title's text object: top 8, left 20 on the page.
        if len(title) != 1 or not (margin + 8 <= title[0][1] <= margin + 8 + 16) or abs(title[0][0] - margin - 20) > 3:
            sys.exit(f"the title is placed at {title}")
        for k, position in enumerate(positions):
            name = values[position - 1][0]
            placed = [(x, y) for x, y, w in page if w == name]
            # The Name field's top is 20 points into its body, its left 40.
            top = margin + parts["header"] + k * parts["body"] + 20
            if len(placed) != 1 or abs(placed[0][0] - margin - 40) > 3:
                sys.exit(f"{name} is placed at {placed}, its field at {margin + 40} {top}")
            offsets.add(round(placed[0][1] - top, 1))
    # The same to within device dots' rounding (a dot is 0.24 points at 300 dpi).
    if max(offsets) - min(offsets) > 0.6 or not (0 <= min(offsets) and max(offsets) <= 16):
        sys.exit(f"the names lie {sorted(offsets)} points below their fields' tops")
    print(len(printed))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        preview_oracle.make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], LAYOUT)
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:9]))
    elif sys.argv[1] == "bbox":
        bbox(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:7]))
