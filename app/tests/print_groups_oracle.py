"""Python's side of the grouped print test.

  print_groups_oracle.py make KIND SEED OUT
        a seeded description for "tqdb build": fields Group, Name (a unique
        word) and Amount, the summary Total of Amount, and one layout:
          report  a title header, a header, a leading sub-summary by Group
                  showing the group, a body (Name, Amount) breaking the page
                  after every 3, a trailing sub-summary by Group with Total,
                  a footer; 11 records in three groups
          across  a header and 100-point bodies in 2 columns 250 points wide
                  filled across, on facing pages within fixed margins; 20 records
          down    the same filled down first
          wide    2 columns and a body taller than any page (no room),
                  the layout taller than 32,000 dots at 300 dpi
          eps     an empty header, a body with the container
                  field Picture (keeping proportions, enlarged or reduced);
                  one record
          slide   a header and a sliding body: Amount slides left into
                  what Name leaves free, Notes (three lines, one word or
                  empty) and Group below it slide up and reduce the body;
                  the field Notes added; 20 records
  print_groups_oracle.py report RECORDS TEXT HEIGHT [by-total]
        the words of each printed page (pdftotext's output, pages ended by
        form feeds) against the report's pages on a page HEIGHT points high,
        worked out from the part heights, the sort by Group (by-total: the
        groups in the order of their totals, smallest first), the groups'
        sub-summaries with their totals and the break after every third body
  print_groups_oracle.py first-total RECORDS HEIGHT
        the page of the first group's trailing sub-summary and its total
  print_groups_oracle.py blank RECORDS TEXT
        one page with the title header alone (a blank record shows no values)
  print_groups_oracle.py frames PGM MARGIN boxed|plain
        the body fields of a blank record's page (Ghostscript's 72-dpi grey
        picture) framed on every side, or with nothing drawn on their outline
  print_groups_oracle.py same-page TEXT N OCR
        the words tesseract read off a preview page (OCR, a text file) equal
        the words of printed page N of TEXT (pdftotext's output), in order
  print_groups_oracle.py current RECORDS TEXT NAME
        one page: the title header and the body of the record named NAME
  print_groups_oracle.py slides RECORDS BBOX|OCR HEIGHT MARGIN [SHOWN SPREAD]
        the places of the sliding body's words (pdftotext -bbox, or
        tesseract's TSV of a preview page made by ocr-words) against the
        places the slides give them: each body as high as what its Notes
        left free allows, Group moved up by the free lines of Notes, Amount
        moved left to just after Name's printed width; only bodies within
        SHOWN points of the sheet's top are checked, the words' distances
        below their fields' tops within SPREAD points of each other
  print_groups_oracle.py ocr-words TSV LEFT TOP SCALE BORDER
        tesseract's TSV words of a crop enlarged SCALE times with a BORDER
        as a page of words placed in points from the crop's LEFT TOP
  print_groups_oracle.py eps-items DIR
        the Picture value's items: DIR/pict (a picture whose frame gives the
        bounds) and DIR/eps (the code; it fills its bounding box and draws a
        square partly below it)
  print_groups_oracle.py eps JOB GSBOX MARGIN
        the printed job's EPS wrapper lines, in order, place the code's box
        on the picture fitted into the field (points from the printable
        area's corner at the printer's 300 dpi); Ghostscript's box of the
        page (GSBOX, gs -sDEVICE=bbox's output) lies on the fitted picture,
        its bottom cut off at the field's bottom edge
  print_groups_oracle.py columns KIND RECORDS BBOX HEIGHT MARGIN
        the places pdftotext -bbox gives each name (points from the sheet's
        top left) against the column, row and page side the layout puts it
        in: odd pages start at the layout's left margin, even pages at its
        right margin, the printable area MARGIN points into the sheet
"""
import ast
import difflib
import random
import re
import struct
import sys

from print_oracle import record_values

SYLLABLES = ["ka", "lo", "mi", "ne", "ru", "ta", "be", "so", "vi", "da", "po", "ze"]
GROUPS = {"Alpha": 5, "Beta": 2, "Gamma": 4}
TITLE, CONTINUED, TOTAL = "Group report", "Continued", "Total"
# Part heights of the report, as its layout gives them.
REPORT = {"title-header": 60, "header": 40, "leading-subsummary": 40, "body": 40,
          "trailing-subsummary": 40, "footer": 30}
EVERY = 3
# The column layouts: layout margins (top, left, bottom, right), column width.
MARGINS = (36, 36, 36, 72)
COLUMN_WIDTH, COLUMN_HEADER, COLUMN_BODY = 250, 40, 100
NAME_TOP, NAME_LEFT = 20, 10
# The sliding layout: its header, its body, and its fields' rectangles in the body.
SLIDE_HEADER, SLIDE_BODY, SLIDE_LINE = 40, 104, 16  # a 12-point line as tqdb styles it: size + size / 4 + 1
# Amount lies 10 points right of Name, so that the two stay apart for tesseract once Amount slides.
SLIDE_FIELDS = {"Name": (8, 40, 28, 140), "Amount": (8, 150, 28, 250), "Notes": (30, 40, 78, 300),
                "Group": (80, 40, 100, 300)}
SLIDE_MARKS = {"Name": "lr", "Amount": "lr", "Notes": "ur", "Group": "ur"}
# The EPS layout: its header, and the container field in the body (points
# from the body's top), whose picture format 7 enlarges, reduces and keeps
# proportions, centred; the code's bounding box and the picture's frame.
EPS_HEADER, EPS_FIELD, EPS_BOX = 40, (20, 40, 220, 240), (0, 0, 100, 50)


def words_of(rng, count):
    words = set()
    while len(words) < count:
        words.add("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize())
    # Shuffled from their sorted order, not the set's hash order, so the
    # file is the same on every run.
    order = sorted(words)
    rng.shuffle(order)
    return order


def make(kind, seed, out):
    rng = random.Random(seed)
    if kind == "eps":
        t, left, b, right = EPS_FIELD
        lines = ["field Name text", "field Picture container", "record Solo|", "layout Pictures",
                 f"part header {EPS_HEADER}",
                 "part body 300", f"field Picture {EPS_HEADER + t} {left} {EPS_HEADER + b} {right} picture 7"]
        with open(out, "w") as f:
            f.write("\n".join(lines) + "\n")
        return
    lines = ["field Group text", "field Name text", "field Amount number", "summary Total 1 Amount"]
    if kind == "report":
        names = iter(words_of(rng, sum(GROUPS.values())))
        # The groups interleaved, each group's records in their own order.
        groups = [g for g, n in GROUPS.items() for _ in range(n)]
        rng.shuffle(groups)
        lines += [f"record {g}|{next(names)}|{rng.randint(100, 999)}" for g in groups]
        # Objects lie in the layout's coordinates: their part's top added.
        tops, top = {}, 0
        for kind, height in REPORT.items():
            tops[kind] = top
            top += height

        def at(kind, t, left, b, right):
            return f"{tops[kind] + t} {left} {tops[kind] + b} {right}"
        lines += [
            "layout Report",
            f"part title-header {REPORT['title-header']}",
            f"text {at('title-header', 10, 20, 34, 400)} size 18 bold | {TITLE}",
            f"part header {REPORT['header']}",
            f"text {at('header', 8, 20, 28, 300)} size 12 | {CONTINUED}",
            f"part leading-subsummary {REPORT['leading-subsummary']} break Group",
            f"field Group {at('leading-subsummary', 8, 20, 30, 300)} size 14 bold",
            f"part body {REPORT['body']} flags 2 every {EVERY}",
            f"field Name {at('body', 8, 40, 28, 300)} size 12",
            f"field Amount {at('body', 8, 320, 28, 420)} size 12",
            f"part trailing-subsummary {REPORT['trailing-subsummary']} break Group",
            f"text {at('trailing-subsummary', 8, 40, 28, 120)} size 12 | {TOTAL}",
            f"field Total {at('trailing-subsummary', 8, 320, 28, 420)} size 12",
            f"part footer {REPORT['footer']}",
        ]
    elif kind == "slide":
        lines.insert(3, "field Notes text")
        names = words_of(rng, 40)
        amounts = rng.sample(range(100, 1000), 20)
        # Every other record has a one-word note; its word is unique, as a name is.
        for i in range(20):
            note = names[20 + i] + "s" if i % 2 else ""
            lines.append(f"record {rng.choice(list(GROUPS))}|{names[i]}|{amounts[i]}|{note}")
        lines += ["layout Slides", f"part header {SLIDE_HEADER}", "text 8 20 28 300 size 12 | Slides",
                  f"part body {SLIDE_BODY} flags 80"]
        for field, (t, left, b, right) in SLIDE_FIELDS.items():
            lines.append(f"field {field} {SLIDE_HEADER + t} {left} {SLIDE_HEADER + b} {right} size 12 "
                         f"slide {SLIDE_MARKS[field]}")
    else:
        for name in words_of(rng, 20):
            lines.append(f"record {rng.choice(list(GROUPS))}|{name}|{rng.randint(100, 999)}")
        # The wide body is also taller than 32,000 dots at 300 dpi.
        body = 7700 if kind == "wide" else COLUMN_BODY
        view = "down " if kind == "down" else ""
        lines += [
            f"layout Columns columns 2 {COLUMN_WIDTH} {view}facing margins {' '.join(map(str, MARGINS))}",
            f"part header {COLUMN_HEADER}",
            "text 8 20 28 300 size 12 | Columns",
            f"part body {body}",
            f"field Name {COLUMN_HEADER + NAME_TOP} {NAME_LEFT} {COLUMN_HEADER + NAME_TOP + 24} 240 size 16",
        ]
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def records_of(path):
    """Group, Name and Amount of each record, in the file's order."""
    return record_values(path, ("Group", "Name", "Amount"))


def sorted_records(path, by_total=False):
    # The records in the order the sort by Group gives; records of a group
    # keep the order they were made in. By total, the groups follow their
    # totals, the smallest first.
    records = records_of(path)
    if by_total:
        totals = {g: int(group_total(records, g)) for g in GROUPS}
        if len(set(totals.values())) != len(totals) or sorted(totals, key=totals.get) == sorted(totals):
            sys.exit(f"the totals {totals} do not order the groups apart from their names")
        return sorted(records, key=lambda r: totals[r[0]])
    return sorted(records, key=lambda r: r[0])


def report_pages(path, height, by_total=False):
    """Each page's parts in order: (kind, record) pairs."""
    records = sorted_records(path, by_total)
    sequence = []
    for i, record in enumerate(records):
        if i == 0 or records[i - 1][0] != record[0]:
            sequence.append(("leading-subsummary", record))
        sequence.append(("body", record))
        if i + 1 == len(records) or records[i + 1][0] != record[0]:
            sequence.append(("trailing-subsummary", record))
    pages, page, bodies = [], None, 0
    position = bottom = 0

    def new_page():
        nonlocal page, position, bottom
        page = [("title-header" if not pages else "header", None)]
        pages.append(page)
        position = REPORT[page[0][0]]
        bottom = height - REPORT["footer"]

    new_page()
    for kind, record in sequence:
        # Every part is kept whole; a leading sub-summary goes with its first body.
        room = REPORT[kind] + (REPORT["body"] if kind == "leading-subsummary" else 0)
        if len(page) > 1 and position + room > bottom:
            new_page()
        page.append((kind, record))
        position += REPORT[kind]
        if kind == "body":
            bodies += 1
            if bodies == EVERY:  # a break after every third body; the next part starts a page
                bodies = 0
                new_page()
    return pages


def group_total(records, group):
    return str(sum(int(r[2]) for r in records if r[0] == group))


def page_words(parts, records):
    words = []
    for kind, record in parts:
        if kind == "title-header":
            words += TITLE.split()
        elif kind == "header":
            words += CONTINUED.split()
        elif kind == "leading-subsummary":
            words.append(record[0])
        elif kind == "body":
            words += [record[1], record[2]]
        elif kind == "trailing-subsummary":
            words += [TOTAL, group_total(records, record[0])]
    return words


def printed_pages(text):
    printed = [page.split() for page in open(text).read().split("\f")]
    if printed and not printed[-1]:
        printed.pop()
    return printed


def compare(printed, expected):
    if printed != expected:
        sys.exit(f"printed {printed}\nexpected {expected}")
    print(len(expected))


def same_page(text, number, ocr):
    """Numbers must be read exactly; a word tesseract misreads at screen size
    ("Potahe" for "Potabe") must still be nearer the printed word than any
    other word of the job, so that a wrong or missing record is not passed."""
    printed = printed_pages(text)
    if not 1 <= number <= len(printed):
        sys.exit(f"the job has {len(printed)} pages, no page {number}")
    # Tesseract reads a long dash, a stray mark at a part's edge or the
    # printable area's dotted edge ("_") as a word of its own; words hold a
    # letter or a digit.
    read = [w for w in open(ocr).read().split() if re.search(r"[^\W_]", w)]
    expected = printed[number - 1]
    vocabulary = sorted({w for page in printed for w in page if not w.isdigit()})

    def nearness(a, b):
        return difflib.SequenceMatcher(None, a.lower(), b.lower()).ratio()

    def same(seen, word):
        if seen == word:
            return True
        if word.isdigit() or not vocabulary:
            return False
        best = max(vocabulary, key=lambda v: nearness(seen, v))
        others = [nearness(seen, v) for v in vocabulary if v != word]
        return best == word and nearness(seen, word) >= 0.6 and nearness(seen, word) > max(others, default=0)

    if len(read) != len(expected) or not all(same(r, w) for r, w in zip(read, expected)):
        sys.exit(f"preview page {number} reads {read}\nprinted page {number} has {expected}")
    print(len(read))


def report(path, text, height, by_total=False):
    records = records_of(path)
    compare(printed_pages(text), [page_words(parts, records) for parts in report_pages(path, height, by_total)])


def first_total(path, height):
    """The page of the first trailing sub-summary and its group's total."""
    records = records_of(path)
    for number, parts in enumerate(report_pages(path, height), 1):
        for kind, record in parts:
            if kind == "trailing-subsummary":
                return f"{number} {group_total(records, record[0])}"


def field_frames(pgm, margin):
    """How much of the body fields' outlines is inked on a 72-dpi grey page
    (a Ghostscript PGM): the fraction of dark pixels along the four sides
    of Name and Amount where the first page's body puts them."""
    data = open(pgm, "rb").read()
    header, at = [], 0
    while len(header) < 4:  # P5, width, height, largest value; "#" starts a comment line
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        header.append(data[at:end])
        at = end
    width = int(header[1])
    pixels = data[at + 1:]
    top = margin + REPORT["title-header"]
    dark = total = 0
    for t, left, b, right in ((8, 40, 28, 300), (8, 320, 28, 420)):
        y0, y1, x0, x1 = top + t, top + b, margin + left, margin + right
        # Each side within a point of where it lies.
        sides = [[(x, y) for x in range(x0 + 3, x1 - 3) for y in (y0 - 1, y0, y0 + 1)],
                 [(x, y) for x in range(x0 + 3, x1 - 3) for y in (y1 - 1, y1, y1 + 1)],
                 [(x, y) for y in range(y0 + 3, y1 - 3) for x in (x0 - 1, x0, x0 + 1)],
                 [(x, y) for y in range(y0 + 3, y1 - 3) for x in (x1 - 1, x1, x1 + 1)]]
        for side in sides:
            lines = {}
            for x, y in side:
                key = (x, None) if side is sides[0] or side is sides[1] else (None, y)
                lines[key] = lines.get(key, False) or pixels[y * width + x] < 128
            dark += sum(lines.values())
            total += len(lines)
    return dark / total


def frames(pgm, margin, expected):
    inked = field_frames(pgm, margin)
    if (expected == "boxed") != (inked > 0.95) or (expected == "plain" and inked > 0.02):
        sys.exit(f"{inked:.2f} of the fields' outlines are inked, expected them {expected}")
    print(f"{inked:.2f}")


def current(path, text, name):
    record = next(r for r in records_of(path) if r[1] == name)
    compare(printed_pages(text), [page_words([("title-header", None), ("body", record)], [])])


def blank(path, text):
    compare(printed_pages(text), [TITLE.split()])


def eps_items(folder):
    llx, lly, urx, ury = EPS_BOX
    # A version 1 picture: its size, its frame (top, left, bottom, right), the
    # version opcode and the end.
    frame = (0, 0, ury - lly, urx - llx)
    pict = struct.pack(">H4h", 13, *frame) + bytes([0x11, 0x01, 0xFF])
    open(f"{folder}/pict", "wb").write(pict)
    code = ("%!PS-Adobe-3.0 EPSF-3.0\n"
            f"%%BoundingBox: {llx} {lly} {urx} {ury}\n"
            f"0 setgray {llx} {lly} {urx - llx} {ury - lly} rectfill\n"
            # a square below the box's middle, partly outside the field
            f"{llx + 40} {lly - 40} 20 20 rectfill\n"
            "showpage\n")
    open(f"{folder}/eps", "w").write(code)


def fitted_picture():
    """The picture's box fitted into the field (format 7, centred), in
    points from the body's top left."""
    t, left, b, right = EPS_FIELD
    llx, lly, urx, ury = EPS_BOX
    sw, sh, fw, fh = urx - llx, ury - lly, right - left, b - t
    rw, rh = sw / fw, sh / fh
    w, h = (fw, round(sh / rw)) if rw > rh else (round(sw / rh), fh)
    dh, dv = fw // 2 - w // 2, fh // 2 - h // 2
    return (t + dv, left + dh, t + dv + h, left + dh + w)


def eps(job, gsbox, margin):
    text = open(job, "rb").read().decode("latin-1")
    number = r"(-?\d+\.\d{4})"
    pair = number + " " + number
    wrapper = re.compile(
        r"/originalState save def /showpage \{\} def 1 -1 scale\r\n?"
        + pair + r" translate\r\n?"
        + r"initclip newpath " + pair + " moveto " + pair + " lineto " + pair + " lineto " + pair + " lineto "
        + pair + r" lineto clip\r\n?"
        + r"newpath\r\n?" + pair + r" scale\r\n?"
        + r"(%!PS-Adobe-3.0 EPSF-3.0.*?showpage\n)"
        + r"originalState restore\r", re.S)
    found = wrapper.findall(text)
    if len(found) != 1:
        sys.exit(f"{len(found)} EPS wrappers in the job")
    v = [float(x) for x in found[0][:14]]
    tx, ty, (x1, y1), (_, y2), (x2, _), sx, sy = v[0], v[1], v[2:4], v[4:6], v[6:8], v[12], v[13]
    llx, lly, urx, ury = EPS_BOX
    dots = 300 / 72  # device dots per point
    top = EPS_HEADER  # the body's top below the printable area's corner
    fitted = fitted_picture()
    want = {"left": fitted[1], "bottom": top + fitted[2], "width": fitted[3] - fitted[1],
            "height": fitted[2] - fitted[0]}
    # The port's corner is the printable area's: the box's lower left lands
    # on the fitted picture's bottom left, its size scaled onto the picture's.
    got = {"left": (tx + llx * sx) / dots, "bottom": (-ty - lly * sy) / dots, "width": (urx - llx) * sx / dots,
           "height": (ury - lly) * sy / dots}
    for key in want:
        if abs(got[key] - want[key]) > 1:
            sys.exit(f"the wrapper puts the picture's {key} at {got[key]:.2f} points, not {want[key]}")
    if abs(sx - sy) > 0.01 * sx:
        sys.exit(f"the scale {sx} {sy} does not keep the proportions")
    # The clip path: the whole field (it lies on the page), measured from the
    # fitted picture's bottom left in the translated space.
    t, left, b, right = EPS_FIELD
    clip = {"width": (x2 - x1) / dots, "height": (y2 - y1) / dots}
    for key, value in (("width", right - left), ("height", b - t)):
        if abs(clip[key] - value) > 1:
            sys.exit(f"the clip path is {clip[key]:.2f} points in {key}, the field {value}")
    found = re.search(r"%%HiResBoundingBox: ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)", open(gsbox).read())
    if not found:
        sys.exit("Ghostscript gave no box")
    box = [float(x) for x in found.groups()]
    # In PostScript's points from the A4 sheet's bottom left.
    sheet = 842
    expect = [margin + fitted[1], sheet - (margin + top + b), margin + fitted[3], sheet - (margin + top + fitted[0])]
    if any(abs(a - e) > 1.5 for a, e in zip(box, expect)):
        sys.exit(f"Ghostscript's box {box} is not the fitted picture cut at the field's bottom {expect}")
    print(" ".join(f"{x:.1f}" for x in box))


def columns(kind, path, listing, height, margin):
    names = [r[1] for r in records_of(path)]
    top, left, bottom, right = MARGINS
    # The printable area's top and bottom with the layout's own margins.
    area = (height + margin - bottom) - (top - margin) - COLUMN_HEADER
    rows = area // COLUMN_BODY
    per_page = rows * 2
    words = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>')
    printed = [{w: (float(x), float(y)) for x, y, w in words.findall(page)}
               for page in open(listing).read().split("<page ")[1:]]
    expected_pages = (len(names) + per_page - 1) // per_page
    if len(printed) != expected_pages:
        sys.exit(f"{len(printed)} pages printed, {expected_pages} expected ({rows} rows of 2)")
    offsets = set()
    for k, name in enumerate(names):
        page, at = divmod(k, per_page)
        row, column = (at % rows, at // rows) if kind == "down" else divmod(at, 2)
        side = left if page % 2 == 0 else right  # even pages (2, 4...) start at the right margin
        x = side + column * COLUMN_WIDTH + NAME_LEFT
        y = top + COLUMN_HEADER + row * COLUMN_BODY + NAME_TOP
        if name not in printed[page]:
            sys.exit(f"{name} is not on page {page + 1}: {sorted(printed[page])}")
        px, py = printed[page][name]
        if abs(px - x) > 3:
            sys.exit(f"{name} on page {page + 1} starts at x {px}, its field at {x}")
        offsets.add(round(py - y, 1))
    # Each name the same distance below its field's top (device dots' rounding).
    if max(offsets) - min(offsets) > 0.6 or not (0 <= min(offsets) and max(offsets) <= 16):
        sys.exit(f"the names lie {sorted(offsets)} points below their fields' tops")
    print(len(printed))


def slide_pages(path, height):
    """Each page's bodies: (record, position, free height of Notes). A body
    loses what its Notes leave free (two of three lines with a word, all
    three without) and what Group's one line leaves of its own height; it
    keeps together on a page below the header."""
    pages, position = [[]], SLIDE_HEADER
    notes_height = SLIDE_FIELDS["Notes"][2] - SLIDE_FIELDS["Notes"][0]
    group_free = SLIDE_FIELDS["Group"][2] - SLIDE_FIELDS["Group"][0] - SLIDE_LINE
    for record in record_values(path, ("Group", "Name", "Amount", "Notes")):
        free = notes_height - (SLIDE_LINE if record[3] else 0)
        body = SLIDE_BODY - free - group_free
        if position != SLIDE_HEADER and position + body > height:
            pages.append([])
            position = SLIDE_HEADER
        pages[-1].append((record, position, free))
        position += body
    return pages


def bbox_words(listing):
    """Each page's words as (word, xMin, yMin, xMax), from pdftotext -bbox."""
    words = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)</word>')
    return [[(w, float(x0), float(y0), float(x1)) for x0, y0, x1, w in words.findall(page)]
            for page in open(listing).read().split("<page ")[1:]]


def ocr_words(tsv, left, top, scale, border):
    """One page of words from tesseract's TSV of an enlarged crop, in points from the sheet's corner."""
    words = []
    for line in open(tsv).read().splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) < 12 or cells[0] != "5" or not re.search(r"\w", cells[11]):
            continue
        x, y, w = (int(cells[6]) - border) / scale, (int(cells[7]) - border) / scale, int(cells[8]) / scale
        words.append((cells[11], round(left + x, 1), round(top + y, 1), round(left + x + w, 1)))
    return words


def slides(path, places, height, margin, shown=10000, spread=0.6):
    expected_pages = slide_pages(path, height)
    printed = bbox_words(places) if places.endswith(".html") else [ast.literal_eval(open(places).read())]
    if not places.endswith(".html"):
        expected_pages = expected_pages[:1]
    if len(printed) != len(expected_pages):
        sys.exit(f"{len(printed)} pages printed, {len(expected_pages)} expected")

    def near(a, b):
        return a == b or (not b.isdigit() and difflib.SequenceMatcher(None, a.lower(), b.lower()).ratio() >= 0.75)

    offsets, checked = [], 0
    for number, (bodies, words) in enumerate(zip(expected_pages, printed), 1):
        unused = list(words)

        def take(word, y):
            # The word read nearest the height it is looked for at.
            found = [w for w in unused if near(w[0], word)]
            if not found:
                sys.exit(f"page {number}: {word} not found near {y} in {[w[0] for w in words]}")
            best = min(found, key=lambda w: abs(w[2] - y))
            unused.remove(best)
            return best

        for (group, name, amount, note), position, free in bodies:
            if position + SLIDE_FIELDS["Group"][2] - free > shown:
                continue
            checked += 1
            top = margin + position
            fields = {"Name": (name, SLIDE_FIELDS["Name"][1], SLIDE_FIELDS["Name"][0]),
                      "Group": (group, SLIDE_FIELDS["Group"][1], SLIDE_FIELDS["Group"][0] - free)}
            if note:
                fields["Notes"] = (note, SLIDE_FIELDS["Notes"][1], SLIDE_FIELDS["Notes"][0])
            found = {}
            for field, (word, left, t) in fields.items():
                w = take(word, top + t)
                if abs(w[1] - (margin + left)) > 3 * spread / 0.6:
                    sys.exit(f"page {number}: {word} of {field} starts at x {w[1]}, its field at {margin + left}")
                offsets.append((w[2] - (top + t), f"{field} {word}"))
                found[field] = w
            # Amount starts where Name's text ends (its rounded width and a
            # point), and the 10 points between the two fields.
            w = take(amount, top + SLIDE_FIELDS["Amount"][0])
            name = found["Name"]
            want = name[3] + 1 + SLIDE_FIELDS["Amount"][1] - SLIDE_FIELDS["Name"][3]
            if abs(w[1] - want) > 2 * spread / 0.6 + 1:
                sys.exit(f"page {number}: {amount} starts at x {w[1]}, not {want:.1f} after {name[0]} "
                         f"({name[1]:.1f} to {name[3]:.1f}); unslid it would be at {name[1] + 110:.1f}")
            offsets.append((w[2] - (top + SLIDE_FIELDS["Amount"][0]), f"Amount {amount}"))
    if checked < 3:
        sys.exit(f"only {checked} bodies to check")
    values = [o for o, _ in offsets]
    if max(values) - min(values) > spread or not (0 <= min(values) and max(values) <= 16):
        sys.exit(f"the words lie {sorted(offsets)} points below their fields' tops")
    print(f"{len(expected_pages)} {checked}")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif command == "report":
        report(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:6] == ["by-total"])
    elif command == "eps-items":
        eps_items(sys.argv[2])
    elif command == "eps":
        eps(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif command == "same-page":
        same_page(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif command == "current":
        current(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == "blank":
        blank(sys.argv[2], sys.argv[3])
    elif command == "columns":
        columns(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
    elif command == "first-total":
        print(first_total(sys.argv[2], int(sys.argv[3])))
    elif command == "frames":
        frames(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif command == "slides":
        slides(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), *map(float, sys.argv[6:8]))
    elif command == "ocr-words":
        print(repr(ocr_words(sys.argv[2], *map(float, sys.argv[3:7]))))
    elif command == "first":
        print(sorted_records(sys.argv[2])[0][1])
