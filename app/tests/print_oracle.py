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

The pages themselves follow from the part heights (preview_oracle.pages).
"""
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


def record_values(records):
    """Name and Amount of each record, in the file's order."""
    values, current = [], None
    for line in open(records):
        words = line.split()
        if words[:1] == ["record"]:
            current = {}
            values.append(current)
        elif current is not None and len(words) >= 3 and words[1] == "=":
            current[words[0]] = words[2]
    return [(v.get("Name", ""), v.get("Amount", "")) for v in values]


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


if __name__ == "__main__":
    if sys.argv[1] == "make":
        preview_oracle.make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], LAYOUT)
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:9]))
