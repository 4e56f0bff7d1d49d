"""Python's side of the preview test.

  preview_oracle.py make COUNT SEED OUT   a seeded description for "tqdb build":
                                          fields Name (a unique word) and
                                          Amount, and the layout "Pages":
                                          header, a body as tall as a page
                                          holds once, footer
  preview_oracle.py pages DESCRIPTION RECORDS [HEIGHT]
                                          the pages the layout makes of the
                                          records on a 540 x 720 point page
                                          (or one HEIGHT points high), one
                                          line of record positions a page
  preview_oracle.py check DESCRIPTION RECORDS PAGES [HEIGHT]
                                          compares `tqdb pages` output with them
  preview_oracle.py deleting OUT NAME     a second file's description: one record
                                          NAME, related by Name to Pages.TQ5, and
                                          a portal of one row that deletes
  preview_oracle.py beside-row            "h v" in the portal's row right of its field
  preview_oracle.py alert-text RC LIST ITEM
                                          item ITEM of string list LIST in RC

The pages follow from the part heights alone: the body area of a page is the
page height less header and footer; a body part that must stay whole goes
to the next page when it does not fit below the last one.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_context_menu import string_list  # noqa: E402

PAGE_HEIGHT = 720
SYLLABLES = ["ka", "lo", "mi", "ne", "ru", "ta", "be", "so", "vi", "da", "po", "ze"]


LAYOUT = """layout Pages
part header 40
text 8 20 32 300 size 16 bold | Preview list
part body 600
field Name 60 40 88 400 size 20 bold
field Amount 100 40 128 200 size 20 bold
part footer 40
"""

# The portal over Pages.TQ5: one row, its field ending 60 points before its right edge.
PORTAL = (20, 20, 60, 320)
PORTAL_FIELD_RIGHT = 260


def deleting(out, name):
    top, left, bottom, right = PORTAL
    with open(out, "w") as f:
        f.write(f"""field Name text
relate Pages Name Pages.TQ5 Name
record {name}
layout Deleting
part body 200
portal {top} {left} {bottom} {right} rows 1 relation Pages delete 1
field Name {top + 2} {left + 2} {bottom - 2} {PORTAL_FIELD_RIGHT} portal 0 relation Pages border b
""")


def make(count, seed, out, layout=LAYOUT):
    """The records, then the layout's lines."""
    rng = random.Random(seed)
    words = set()
    while len(words) < count:
        words.add("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize())
    with open(out, "w") as f:
        f.write("field Name text\nfield Amount number\n")
        # Shuffled from their sorted order: a set's own order changes with
        # each run's string hashing, and the file must be the same each time.
        order = sorted(words)
        rng.shuffle(order)
        for word in order:
            f.write(f"record {word}|{rng.randint(100, 999)}\n")
        f.write(layout)


def heights(description):
    parts = {}
    for line in open(description):
        words = line.split()
        if words[:1] == ["part"]:
            parts[words[1]] = int(words[2])
    return parts


def record_count(records):
    return sum(1 for line in open(records) if line.startswith("record "))


def pages(description, records, page_height=PAGE_HEIGHT):
    parts = heights(description)
    area = page_height - parts.get("header", 0) - parts.get("footer", 0)
    per_page = max(1, area // parts["body"])
    count = record_count(records)
    return [list(range(first + 1, min(first + per_page, count) + 1))
            for first in range(0, count, per_page)] if count else []


def check(description, records, listing, page_height=PAGE_HEIGHT):
    expected = pages(description, records, page_height)
    got, bodies = [], None
    for line in open(listing):
        words = line.split()
        if words[:1] == ["page"]:
            bodies = []
            got.append(bodies)
        elif words[:2] == ["part", "body"]:  # "part body record N at ..."
            bodies.append(int(words[3]))
    if got != expected:
        sys.exit(f"tqdb composed {got}, Python {expected}")
    print(len(expected))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == "pages":
        for page in pages(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:5])):
            print(" ".join(map(str, page)))
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4], *map(int, sys.argv[5:6]))
    elif sys.argv[1] == "deleting":
        deleting(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "beside-row":
        top, left, bottom, right = PORTAL
        print((PORTAL_FIELD_RIGHT + right) // 2, (top + bottom) // 2)
    elif sys.argv[1] == "alert-text":
        print(string_list(sys.argv[2], int(sys.argv[3]))[int(sys.argv[4]) - 1])
