"""Python's side of the printed scripts.

  scripts_oracle.py make FIELD OUT
        "tqdb build" lines of two scripts whose steps name FIELD (a text
        field), the layout "Definitions", the first script and the file
        "Print.TQ5" (appended to OUT)
  scripts_oracle.py check BBOX FILENAME MARGIN [SCRIPT]
        the words pdftotext -bbox places on each printed page (of SCRIPT
        alone when it is given, else of every script): the script's
        name above its steps, each step's line and notes as expected, each
        at its block's indent (20 points into the printable area and 20 more
        per level, notes 18 further), every script on pages of its own, the
        footer's file name and script name, "-N-" counted from 1 for each
        script; prints the page count
"""
import re
import sys

# Per script: (build line, level, printed line, the lines printed below it:
# None, one line, or a list of lines).
def scripts(field):
    return [
        ("Monthly", [
            ("step 71 0", 0, "Loop", None),
            (f"step 68 0x4000 calc={field} > 10", 1, f"If [ {field} > 10 ]", None),
            ("step 6 0x44 layout=Definitions", 2, 'Go to Layout [ "Definitions" ]', "[ Refresh window ]"),
            ("step 69 0", 1, "Else", None),
            ("step 16 0x2022 choice=5:17", 2, "Go to Record/Request/Page [ 17 ]",
             "[ By number, Perform without dialog, Exit after last ]"),
            ("step 70 0", 1, "End If", None),
            ("step 73 0", 0, "End Loop", None),
            (f"step 61 0x4001 field={field} text=Hello\\rthere", 0, f'Insert Text [ {field}, "Hello there" ]', None),
            ("step 89 0x4000 text=tidy up", 0, '# "tidy up"', None),
            ("step 112 0x40", 0, "<Unknown>", "[ Refresh window ]"),
            # The import order kept with the script: a column left out is not
            # listed. Another file's script: that file is opened for its name,
            # which it does not hold.
            (f"step 35 0x48 file=Print.TQ5 imports={field},-,{field}", 0,
             f'Import Records [ "Print.TQ5", Import order: {field} (Text); {field} (Text) ]', "[ Restore import order ]"),
            ("step 1 0x18 script=Monthly file=Print.TQ5", 0, 'Perform Script [ "Print.TQ5", <Unknown> ]', None),
            # The sort order, find requests and export order kept with the script.
            (f"step 39 0x40 sorts={field},{field}:desc", 0, f"Sort [ Sort order: {field} ascending; {field} descending ]",
             "[ Restore sort order ]"),
            (f"step 28 0x40 finds={field}=abc,--or,--omit,{field}=x", 0,
             f"Perform Find [ Request 1: {field} abc; Request 2: Omit {field} x ]", "[ Restore find requests ]"),
            (f"step 36 0x40 exports={field}", 0, f"Export Records [ Export order: {field} (Text) ]",
             "[ Restore export order ]"),
            ("step 93 0", 0, "Beep", None),
        ]),
        ("Tidy", [
            ("step 1 0x210 script=Monthly", 0, 'Perform Script [ "Monthly" ]', "[ Perform sub-scripts ]"),
            ("step 97 0x800000 choice=4:0", 0, "Set Zoom Level", "[ 100% ]"),
            (f"step 76 0x4001 field={field} calc={field} * 2\\r+ 1", 0, f"Set Field [ {field}, {field} * 2 + 1 ]", None),
            ("step 37 0x28 choice=1:0", 0, "Save a Copy as [ <No file> ]",
             ["[ Perform without dialog ]", "Copy rebuilt entry by entry"]),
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


def check(field, listing, filename, margin, only=None):
    word = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')
    pages = [[(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in word.findall(page)]
             for page in open(listing).read().split("<page ")[1:]]
    expected = [script for script in scripts(field) if only is None or script[0] == only]
    if len(pages) != len(expected):
        sys.exit(f"{len(pages)} pages printed for {len(expected)} short scripts")
    for number, (page, (name, steps)) in enumerate(zip(pages, expected), 1):
        lines = {}
        for x0, y0, x1, y1, w in sorted(page, key=lambda word: word[3]):
            bottom = next((y for y in lines if abs(y - y1) < 1), y1)
            # The font's hyphen and semicolon glyphs read back as the soft
            # hyphen and the Greek question mark.
            lines.setdefault(bottom, []).append((x0, x1, w.replace("\xad", "-").replace("\u037e", ";").replace("&lt;", "<")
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
            for below in [notes] if isinstance(notes, str) else notes or []:
                want.append((20 + 20 * level + 18, squeeze(below)))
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
        check(sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]), sys.argv[6] if len(sys.argv) > 6 else None)
