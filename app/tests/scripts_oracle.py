"""Python's side of the printed scripts.

  scripts_oracle.py make FIELD OUT
        "tqdb build" lines of two scripts whose steps name FIELD, the layout
        "Definitions" and the first script (appended to OUT)
  scripts_oracle.py check BBOX FILENAME MARGIN
        the words pdftotext -bbox places on each printed page: the script's
        name above its steps, each step's line and notes as expected, each
        at its block's indent (20 points into the printable area and 20 more
        per level, notes 18 further), every script on pages of its own, the
        footer's file name and script name, "-N-" counted from 1 for each
        script; prints the page count
"""
import re
import sys

# Per script: (build line, level, printed line, printed notes or None).
def scripts(field):
    return [
        ("Monthly", [
            ("step 71 0", 0, "Loop", None),
            ("step 68 0x4000 text=1", 1, "If [ ]", None),
            ("step 6 0x44 layout=Definitions", 2, 'Go to Layout [ "Definitions" ]', "[ Refresh window ]"),
            ("step 69 0", 1, "Else", None),
            ("step 16 0x2022 choice=5:17", 2, "Go to Record/Request/Page [ 17 ]",
             "[ By number, Perform without dialog, Exit after last ]"),
            ("step 70 0", 1, "End If", None),
            ("step 73 0", 0, "End Loop", None),
            (f"step 61 0x4001 field={field} text=Hello\\rthere", 0, f'Insert Text [ {field}, "Hello there" ]', None),
            ("step 89 0x4000 text=tidy up", 0, "# tidy up", None),
            ("step 112 0x40", 0, "<Unknown>", "[ Refresh window ]"),
            ("step 93 0", 0, "Beep", None),
        ]),
        ("Tidy", [
            ("step 1 0x210 script=Monthly", 0, 'Perform Script [ "Monthly" ]', "[ Perform sub-scripts ]"),
            ("step 97 0x800000 choice=4:0", 0, "Set Zoom Level", "[ 100% ]"),
            ("step 90 0", 0, "Halt Script", None),
        ]),
    ]


def make(field, out):
    with open(out, "a") as f:
        for name, steps in scripts(field):
            f.write(f"script {name}\n")
            for line, *_ in steps:
                f.write(line + "\n")


def squeeze(text):
    return "".join(text.split())


def check(field, listing, filename, margin):
    word = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
    pages = [[(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in word.findall(page)]
             for page in open(listing).read().split("<page ")[1:]]
    expected = scripts(field)
    if len(pages) != len(expected):
        sys.exit(f"{len(pages)} pages printed for {len(expected)} short scripts")
    for number, (page, (name, steps)) in enumerate(zip(pages, expected), 1):
        lines = {}
        for x0, y0, x1, y1, w in sorted(page, key=lambda word: word[3]):
            bottom = next((y for y in lines if abs(y - y1) < 1), y1)
            lines.setdefault(bottom, []).append((x0, x1, w.replace("\xad", "-").replace("&lt;", "<")
                                                 .replace("&gt;", ">").replace("&quot;", '"')))
        ys = sorted(lines)
        header, footer, body = sorted(lines[ys[0]]), sorted(lines[ys[-1]]), ys[1:-1]
        if " ".join(w for *_, w in header) != name or abs(header[0][0] - margin - 18) > 2:
            sys.exit(f"page {number}: the header reads {header}, not {name} at 18")
        if footer[-1][2] != "-1-":
            sys.exit(f"page {number}: the footer ends {footer[-1]}, not -1- (each script counts from 1)")
        if squeeze(f"{filename} - {name}") not in squeeze(" ".join(w for *_, w in footer)):
            sys.exit(f"page {number}: the footer {footer} does not name {filename} - {name}")
        got = [(round(sorted(lines[y])[0][0] - margin), squeeze(" ".join(w for *_, w in sorted(lines[y]))))
               for y in body]
        want = []
        for _, level, text, notes in steps:
            want.append((20 + 20 * level, squeeze(text)))
            if notes:
                want.append((20 + 20 * level + 18, squeeze(notes)))
        if len(got) != len(want) or any(abs(g[0] - w[0]) > 2 or g[1] != w[1] for g, w in zip(got, want)):
            for g, w in zip(got, want):
                if abs(g[0] - w[0]) > 2 or g[1] != w[1]:
                    sys.exit(f"page {number}: printed {g}, expected {w}")
            sys.exit(f"page {number}: {len(got)} lines printed, {len(want)} expected")
    print(len(pages))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]))
