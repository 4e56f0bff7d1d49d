"""Python's side of the printed field definitions.

  definitions_oracle.py make SEED OUT
        a seeded description for "tqdb build": 64 fields of every kind
        tqdb makes (text with repetitions, numbers with a range, global
        dates, unstored calculations, totals), one record and a layout
  definitions_oracle.py check SEED DESCRIPTION BBOX FILENAME MARGIN
        the words pdftotext -bbox places on each printed page: the column
        titles on every page, each field's name, type and option lines in
        their columns (the printable area's corner MARGIN points into the
        sheet; columns 18, 150 and 250 points into it), in the fields'
        order, a field's lines going on at the next page's top when its page
        is full; the footer's file name centred and "-N-" right-aligned 13
        points inside the printable width; prints the page count
"""
import random
import re
import sys

SYLLABLES = ["ka", "lo", "mi", "ren", "to", "sa", "vel", "dor", "ni", "bu"]
COLUMNS = (18, 150, 250)
WIDTH = 559


def fields(seed):
    rng = random.Random(seed)
    names = set()
    while len(names) < 64:
        names.add("".join(rng.choice(SYLLABLES) for _ in range(3)).capitalize())
    names = sorted(names)
    rng.shuffle(names)
    made = []
    for i, name in enumerate(names):
        kind = i % 5
        if kind == 0:
            reps = rng.randint(2, 9)
            made.append((f"field {name} text reps {reps}", name, "Text",
                         [f"Repeating field with a maximum of {reps} repetitions"]))
        elif kind == 1:
            low, high = rng.randint(1, 50), rng.randint(100, 900)
            made.append((f"field {name} number range {low} {high}", name, "Number", [f"In the range {low} to {high}"]))
        elif kind == 2:
            made.append((f"field {name} date global", name, "Global (Date)", []))
        elif kind == 3:
            source = next(m[1] for m in made if m[2] == "Number")
            factor = rng.randint(2, 9)
            made.append((f"calc {name} number = {source}*{factor}", name, "Calculation (Number)",
                         ["Unstored", "Formula:", f"{source}*{factor}"]))
        else:
            source = next(m[1] for m in reversed(made) if m[2] == "Number")
            made.append((f"summary {name} 1 {source}", name, "Summary (Number)", [f"= Total of {source}"]))
    return made


def make(seed, out):
    made = fields(seed)
    first = made[0][1]
    with open(out, "w") as f:
        for line, *_ in made:
            f.write(line + "\n")
        f.write("record One\nlayout Definitions\npart body 60\n")
        f.write(f"field {first} 10 10 30 300 size 12\n")


def squeeze(text):
    return "".join(text.split())


def check(seed, description, listing, filename, margin):
    made = fields_of(seed, description)
    word = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
    pages = [[(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in word.findall(page)]
             for page in open(listing).read().split("<page ")[1:]]
    rows = []  # [name, type, [option lines]]
    for number, page in enumerate(pages, 1):
        # Words on one baseline share their bottom; PostScript's hyphen reads as a soft one.
        lines = {}
        for x0, y0, x1, y1, w in sorted(page, key=lambda word: word[3]):
            bottom = next((y for y in lines if abs(y - y1) < 1), y1)
            lines.setdefault(bottom, []).append((x0, x1, w.replace("\xad", "-")))
        ys = sorted(lines)
        header, footer, body = lines[ys[0]], lines[ys[-1]], ys[1:-1]
        titles = [(round(x0 - margin), w) for x0, _, w in sorted(header)]
        if [w for _, w in titles] != ["Field", "Name", "Type", "Options"] or \
                any(abs(titles[i][0] - COLUMNS[c]) > 2 for i, c in ((0, 0), (2, 1), (3, 2))):
            sys.exit(f"page {number}: the column titles read {titles}")
        footer = sorted(footer)
        if footer[-1][2] != f"-{number}-" or abs(footer[-1][1] - margin - (WIDTH - 13)) > 2:
            sys.exit(f"page {number}: the footer ends {footer[-1]}, not -{number}- at {WIDTH - 13}")
        named = [f for f in footer if f[2] == filename]
        if len(named) != 1 or abs((named[0][0] + named[0][1]) / 2 - margin - (18 + WIDTH) / 2) > 2:
            sys.exit(f"page {number}: the file name {filename} is not centred in {footer}")
        for y in body:
            cells = ["", "", []]
            for x0, _, w in sorted(lines[y]):
                column = max(c for c in range(3) if x0 - margin >= COLUMNS[c] - 2)
                if abs(x0 - margin - COLUMNS[column]) > 2 and not cells[column]:
                    sys.exit(f"page {number}: {w} starts at {x0 - margin}, in no column")
                if column == 2:
                    if not cells[2]:
                        cells[2].append("")
                    cells[2][0] += w
                else:
                    cells[column] += w
            if cells[0]:
                rows.append([cells[0], cells[1], []])
            elif not rows:
                sys.exit(f"page {number}: a line without a field before any field: {lines[y]}")
            else:
                rows[-1][1] += cells[1]
            rows[-1][2] += cells[2]
    expected = [[squeeze(name), squeeze(kind), [squeeze(o) for o in options]] for _, name, kind, options in made]
    if rows != expected:
        for got, want in zip(rows, expected):
            if got != want:
                sys.exit(f"printed {got}, expected {want}")
        sys.exit(f"{len(rows)} fields printed, {len(expected)} defined")
    print(len(pages))


def fields_of(seed, description):
    """The seed's fields, which must be those the description defines."""
    made = fields(seed)
    defined = [line.strip() for line in open(description) if line.split()[:1] in (["field"], ["calc"], ["summary"])]
    if defined[:len(made)] != [m[0] for m in made]:
        sys.exit("the description does not define the seed's fields")
    return made


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), sys.argv[3])
    elif sys.argv[1] == "check":
        check(int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], float(sys.argv[6]))
