"""The printed scripts read back by pdftotext against Python's pages.

A file built by `tqdb build` holds two scripts: "Ring" (an If inside a Loop
with an Else, a step with three notes, a sort without a kept order, a
comment) and one whose name has 45 characters, with a comment that wraps
over four lines placed so that the page ends inside it and 120 Beeps after
it. `tqdb scripts --pdf` composes them as the print run does (Courier 9,
A4 with 18-point margins) with the pages numbered from 3. Python lays the
same steps out by the report's rules (lines of 10 points, 4 between steps, 2
after a step's rest carried to the next page, the body ending 4 lines above
the page's end and its last line a line and 2 points above that; steps at
20 points plus 20 per block level, wrapped lines and notes 18 further) and
pdftotext -bbox must read, page by page: the script's name as the header;
every line's words, its left edge and its baseline (one constant offset from
the expected baselines over every page); the footer's date at 18 points, the
file name and the script name (cut to 37 characters and "..."), centred, and
"-N-" ending 13 points from the right, N counting from 3 for each script.
usage: tqdb_scripts_report_pdf.py TQDB
"""
import os
import re
import subprocess
import sys
import tempfile

CHAR = 5.4  # Courier at 9 points
WIDTH, HEIGHT, MARGIN = 559, 806, 18
ASCENT, LINE = 8, 10
BODY_TOP = 26
BODY_BOTTOM = HEIGHT - 4 * LINE
LAST = BODY_BOTTOM - (LINE + 2)
LONG_NAME = "Quarterly summary of every region's open bill"
assert len(LONG_NAME) == 45
WORDS = " ".join(f"w{i:03d}" for i in range(60))


def scripts():
    """Per script: (name, steps), each step (build line, level, line, notes)."""
    ring = [
        ("step 71 0", 0, "Loop", []),
        ("step 68 0x4000 calc=Name > 10", 1, "If [ Name > 10 ]", []),
        ("step 16 0x2022 choice=5:17", 2, "Go to Record/Request/Page [ 17 ]",
         ["[ By number, Perform without dialog, Exit after last ]"]),
        ("step 69 0", 1, "Else", []),
        ("step 39 0", 2, "Sort", []),
        ("step 70 0", 1, "End If", []),
        ("step 73 0", 0, "End Loop", []),
        ("step 89 0x4000 text=tidy up", 0, '# "tidy up"', []),
    ]
    # 51 Beeps bring the comment (four lines) to 26 + 51 * 14 = 740, where
    # (754 - 740) / 10 = 1 of its lines fits: the other three go over.
    long = [("step 93 0", 0, "Beep", []) for _ in range(51)]
    long.append((f"step 89 0x4000 text={WORDS}", 0, f'# "{WORDS}"', []))
    long += [("step 93 0", 0, "Beep", []) for _ in range(120)]
    return [("Ring", ring), (LONG_NAME, long)]


def wrap(text, width, first, rest):
    """Greedy lines of whole words within the column's width (first line at
    `first`, the others at `rest`); widths in Courier."""
    lines, line, x, start = [], "", first, first
    for word in text.split(" "):
        piece = word if not line else " " + word
        if line and x + len(piece) * CHAR > width:
            lines.append((start, line))
            line, x, start = word, rest + len(word) * CHAR, rest
        else:
            line += piece
            x += len(piece) * CHAR
    lines.append((start, line))
    return lines


def layout(steps):
    """Pages of (x, baseline, text) for the body, as the rules place them."""
    pages, y, pending = [[]], BODY_TOP, []

    def place(lines, gap):
        nonlocal y, pending
        fit = max(0, (LAST - y) // LINE)
        taken = lines[:fit]
        for i, (x, text) in enumerate(taken):
            pages[-1].append((x, y + ASCENT + i * LINE, text))
        pending = lines[fit:]
        if taken:
            y += len(taken) * LINE + gap
        return not pending

    for _, level, text, notes in steps:
        while y >= BODY_BOTTOM or pending:
            pages.append([])
            y = BODY_TOP
            if pending:
                place(pending, 2)
        left = 20 + 20 * level
        width = WIDTH - 18 - 40 - 20 * level
        lines = [(left + x, t) for x, t in wrap(text, width, 0, 18)]
        for note in notes:
            lines += [(left + x, t) for x, t in wrap(note, width, 18, 18)]
        place(lines, 4)
    while pending:
        pages.append([])
        y = BODY_TOP
        place(pending, 2)
    return pages


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def read_lines(page):
    lines = {}
    for x0, y0, x1, y1, w in sorted(((float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(page)),
                                    key=lambda word: (word[3], word[0])):
        y = next((known for known in lines if abs(known - y1) < 1), y1)
        lines.setdefault(y, []).append((x0, x1, w.replace("&quot;", '"').replace("&apos;", "'").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")))
    return [(y, sorted(lines[y])) for y in sorted(lines)]


def main(tqdb):
    work = tempfile.mkdtemp()
    description = os.path.join(work, "d.txt")
    with open(description, "w") as f:
        f.write("field Name text\nrecord a\n")
        for name, steps in scripts():
            f.write(f"script {name}\n")
            for line, *_ in steps:
                f.write(line + "\n")
    path = os.path.join(work, "Report.TQ5")
    subprocess.run([tqdb, "build", path, description], check=True, stdout=subprocess.DEVNULL)
    pdf = os.path.join(work, "scripts.pdf")
    out = subprocess.run([tqdb, "scripts", path, "--pdf", pdf, "--from", "3", "--date", "20.12.2026"],
                         check=True, capture_output=True, text=True).stdout
    printed = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    got_pages = printed.split("<page ")[1:]
    want = [(name, page) for name, steps in scripts() for page in layout(steps)]
    if len(got_pages) != len(want):
        sys.exit(f"{len(got_pages)} pages printed, Python makes {len(want)}:\n{out}")
    offset = None
    counter = {}
    for number, (page, (name, body)) in enumerate(zip(got_pages, want), 1):
        counter[name] = counter.get(name, 0) + 1
        lines = read_lines(page)
        header, footer, got = lines[0], lines[-1], lines[1:-1]
        if " ".join(w for *_, w in header[1]) != name or abs(header[1][0][0] - MARGIN - 18) > 0.5:
            sys.exit(f"page {number}: the header reads {header}, not {name} at 18")
        if len(got) != len(body):
            sys.exit(f"page {number}: {len(got)} lines, Python has {len(body)}:\n" +
                     "\n".join(" ".join(w for *_, w in words) for _, words in got))
        for (y, words), (x, baseline, text) in zip(got, body):
            read = " ".join(w for *_, w in words)
            if read != text or abs(words[0][0] - MARGIN - x) > 0.5:
                sys.exit(f"page {number}: read {read!r} at {words[0][0] - MARGIN}, expected {text!r} at {x}")
            if offset is None:
                offset = y - MARGIN - baseline
            if abs(y - MARGIN - baseline - offset) > 0.5:
                sys.exit(f"page {number}: {text!r} at {y - MARGIN}, expected {baseline + offset}")
        shown = "-" + str(2 + counter[name]) + "-"
        cut = name if len(name) <= 40 else name[:37] + "..."
        words = footer[1]
        if words[0][2] != "20.12.2026" or abs(words[0][0] - MARGIN - 18) > 0.5:
            sys.exit(f"page {number}: the footer starts {words[0]}, not the date at 18")
        if words[-1][2] != shown or abs(words[-1][1] - MARGIN - (WIDTH - 13)) > 1:
            sys.exit(f"page {number}: the footer ends {words[-1]}, not {shown} 13 points from the right")
        middle = words[1:-1]
        if " ".join(w for *_, w in middle) != f"Report.TQ5 - {cut}":
            sys.exit(f"page {number}: the footer names {middle}, not Report.TQ5 - {cut}")
        centre = (middle[0][0] + middle[-1][1]) / 2 - MARGIN
        if abs(centre - (18 + WIDTH) / 2) > 3:
            sys.exit(f"page {number}: the footer's name is centred on {centre}, not {(18 + WIDTH) / 2}")
    print(f"{len(want)} pages as Python lays them out")


if __name__ == "__main__":
    main(sys.argv[1])
