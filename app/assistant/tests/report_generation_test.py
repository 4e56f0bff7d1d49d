#!/usr/bin/env python3
"""Grouped reports and reports with totals made by `tqdb generate --work` on
files `tqdb build` makes, read back with `tqdb layouts` and `tqdb walk`,
against Python's own layout of the same reports from the report rules:
- the header: header items 80 wide for the page number and the date, at the
  left (0), centre ((540 - w) / 2) or right (540 - w) of the printable width,
  the header (text line + 10) + 5 + (title line + 10 with columns) high, the
  column titles at its bottom less the title line and 2;
- a leading sub-summary per group outermost first, the break field at
  (i - 1) x 10, trailing ones innermost first at (count - i) x 10, each
  (row gap + row height) x lines + 2 high with the group's break field;
- the body's fields under the column map from 111 + 10 per group (120 for
  text, 75 for others, + 1), summaries under the column of the field they
  summarise on its next line, or at the next free column;
- grand summaries only for report kinds 12 and 13, the trailing one with a
  rule 75 wide just above each summary's first line, its pen added;
- a footer of the custom text centred, (text line + 10) high;
- every chosen field a break field gives no body; nothing chosen and no
  group gives a single body of the row height; no object starts right of
  7880 points in a report of 70 columns; summary fields defined on the
  totals page exist afterwards and total what Python's decimal totals;
- the chosen sort stored as the file's sort order (key 10) City ascending
  then Amount descending (`struct` over `tqdb walk`); the report's script
  "Print by city" in the Scripts menu with steps 6 (4), 39 (0x60), 41
  (0x20), 55 (0), 6 (4) and that sort kept with it; no work area (241)
  left behind; every file sound (`tqdb check`);
- an assistant's columnar list: the layout's name centred in the header,
  the date 80 wide at the footer's right, the header, body and footer, its
  sort Amount descending copied;
- the first report chosen page by page through `tqdb assist` equals it
  (layout, sort, script), and the pages refuse as they must: Add with no
  summary 3422, a group not found 3423, a second picture in the header
  3420, the script page without a name 3704, a picture field grouped 3058;
  a sub-total of a summary field defined on the totals page lies under the
  Amount column, and the field exists afterwards totalling what Python does.
The measured inputs (field, title and text line heights and the pen) are
read from the layout itself; every position is Python's.
usage: report_generation_test.py TQDB SAMPLE.txt
"""
import decimal
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_calls import layout_lines, runner  # noqa: E402

TQDB, SAMPLE = sys.argv[1], sys.argv[2]
tq = runner(TQDB)
LIMIT, PRINTABLE, GAP = 7880, 540, 1
TYPES = {"Customer": "t", "City": "t", "Amount": "n", "Order Date": "d", "Notes": "t", "Total Amount": "n",
         "Average Amount": "n", "Sum by city": "n", "Count": "n"}
# The summaries and the fields they summarise.
SUMMARISED = {"Total Amount": "Amount", "Average Amount": "Amount", "Sum by city": "Amount", "Count": "Customer"}


def width(name):
    return 120 if TYPES[name] == "t" else 75


def read_layout(path, name):
    parts, objects = [], []
    for words in layout_lines(tq, path, name):
        if words[:1] == ["part"]:
            brk = " ".join(words[words.index("break") + 1:]) if "break" in words else None
            parts.append((int(words[1]), int(words[3]), int(words[5]), brk))
        elif words[:1] == ["object"]:
            objects.append((int(words[3]),) + tuple(int(w) for w in words[5:9]))
    return parts, objects


def expected(case, fh, title_line, text_line, pen, texts):
    """Parts (type, top, height, break) and objects (type, top, left, bottom, right)."""
    groups, totals = case["groups"], case["kind"] == 8
    grand = totals and case.get("report") in (12, 13)
    columns = [f for f in case["fields"] if f not in groups]
    count = len(groups)
    parts, objects = [], []
    items = case.get("items", {})

    def item_objects(slots, top, bottom):
        placed = False
        for slot in slots:
            kind = items.get(slot, 0)
            if kind in (0, 6):
                continue
            w = 80 if kind in (1, 2) else texts[slot]
            left = [0, (PRINTABLE - w) // 2, PRINTABLE - w][slot % 3]
            objects.append((1, top, left, bottom, left + w))
            placed = True
        return placed

    header_items = item_objects((0, 1, 2), 0, text_line)
    header = (text_line + 10 if header_items else 0) + 5 + (title_line + 10 if columns else 0)
    top = 0  # the next part's top
    v = GAP
    title_top = header - title_line - 2
    if columns or header_items:
        parts.append((1, 0, header, None))
        top, v = header, v + header
    left = 111 + 10 * count if count else 0
    cmap = []
    for f in columns:
        cmap.append([f, left, 0])
        left += width(f) + 1
    state = {"free": left if columns else 111 + 10 * count, "stored": {}}

    def place(name, w, line, h, at, ruled):
        """Returns (fits, h after); appends objects at part row `at`."""
        w = w or width(name)
        fits = h <= LIMIT
        if fits and ruled is not None and line == 0:
            objects.append((4, at - 1, h, at - 1 + pen, h + 75))
            ruled[0] = pen
        if fits:
            off = ruled[0] if ruled is not None else 0
            row = at + off + line * (fh + 1)
            objects.append((0, row, h, row + fh, h + w))
        return fits, h + w + 1

    def summaries(names, at, rule):
        ruled = [0] if rule else None
        for name in names:
            if columns:
                shown = False
                for col in cmap:
                    if col[0] == SUMMARISED[name]:
                        shown = True
                        place(name, 0, col[2], col[1], at, ruled)
                        col[2] += 1
                if not shown:
                    _, state["free"] = place(name, 0, 0, state["free"], at, ruled)
            elif name in state["stored"]:
                place(name, 0, 0, state["stored"][name], at, ruled)
            else:
                fits, after = place(name, 0, 0, state["free"], at, ruled)
                if fits:
                    state["stored"][name] = state["free"]
                    state["free"] = after
        lines = max([1] + [c[2] for c in cmap]) if columns else 1
        for col in cmap:
            col[2] = 0
        return lines, (ruled[0] if ruled else 0)

    def add(kind, height, brk=None):
        nonlocal top, v
        parts.append((kind, top, height, brk))
        top += height
        v += height

    def grand_part(kind, names):
        mark = len(objects)
        lines, ruled = summaries(names, v, kind == 6)
        if len(objects) > mark:
            add(kind, (fh + GAP) * lines + ruled + 2)

    def subsummaries(kind, break_width):
        order = list(range(count)) if kind == 3 else list(reversed(range(count)))
        for walked, index in enumerate(order):
            name = groups[index]
            place(name, break_width, 0, 10 * (walked if kind == 3 else count - 1 - walked), v, None)
            subs = case.get("subs", {}).get(name, ([], []))
            lines, _ = summaries(subs[0] if kind == 3 else subs[1], v, False) if totals else (1, 0)
            add(kind, (GAP + fh) * lines + 2, name)

    if grand:
        grand_part(2, case.get("grand", ([], []))[0])
    subsummaries(3, 120 if totals else 200)
    if columns:
        row = []
        if totals:
            for col in cmap:
                if col[1] > LIMIT:
                    break
                row.append((col[0], col[1]))
        else:
            h = (count + 1) * 10
            for f in columns:
                if h > LIMIT:
                    break
                row.append((f, h))
                h += width(f) + 1
        for f, h in row:
            objects.append((1, title_top, h, title_top + title_line + 2, h + width(f)))
            objects.append((0, v, h, v + fh, h + width(f)))
        add(4, GAP + fh)
    if totals:
        subsummaries(5, 120)
    if grand:
        grand_part(6, case.get("grand", ([], []))[1])
    if item_objects((3, 4, 5), v + 2, v + 2 + text_line + 2):
        add(7, text_line + 10)
    if not parts:
        add(4, fh)
    return parts, objects


def description(case):
    lines = [f"name {case['name']}"]
    if "report" in case:
        lines.append(f"report {case['report']}")
    lines += [f"field {f}" for f in case["fields"]] + [f"group {g}" for g in case["groups"]]
    lines += [f"define {name}|{kind}|{field}" for name, kind, field in case.get("define", [])]
    for group, (leading, trailing) in case.get("subs", {}).items():
        lines += [f"sub {group}|leading|{s}" for s in leading] + [f"sub {group}|trailing|{s}" for s in trailing]
    leading, trailing = case.get("grand", ([], []))
    lines += [f"grand leading {s}" for s in leading] + [f"grand trailing {s}" for s in trailing]
    lines += [f"sort {d} {f}" for d, f in case.get("sort", [])]
    if "script" in case:
        lines.append(f"script {case['script']}")
    for slot, kind in case.get("items", {}).items():
        lines.append(f"item {slot} {kind} {case.get('text', '')}".rstrip())
    return "\n".join(lines) + "\n"


def run(work, path, case, steps=None):
    """The case made by a described work area, or by the assistant's steps."""
    if steps is None:
        desc = os.path.join(work, case["name"].replace(" ", "_") + ".txt")
        with open(desc, "w") as out:
            out.write(description(case))
        tq("generate", path, str(case["kind"]), "--work", desc)
    else:
        tq("assist", path, *steps)
    parts, objects = read_layout(path, case["name"])
    fields = [o for o in objects if o[0] == 0]
    fh = fields[0][3] - fields[0][1] if fields else 14
    titles = [o for o in objects if o[0] == 1 and o[1] > 0 and (parts[0][0] == 1 and o[3] <= parts[0][2])]
    texts_h = [o for o in objects if o[0] == 1 and o[1] == 0]
    title_line = max([o[3] - o[1] - 2 for o in titles if o[1] > 0] or [0])
    text_line = (texts_h[0][3] - texts_h[0][1]) if texts_h else 12
    rules = [o for o in objects if o[0] == 4]
    pen = rules[0][3] - rules[0][1] if rules else 1
    # A custom text's measured width; its place is Python's.
    texts = {}
    for slot, kind in case.get("items", {}).items():
        if kind in (3, 4, 5):
            band = [o for o in objects if o[0] == 1 and (o[1] == 0 if slot < 3 else o[1] > parts[-1][1])]
            found = [o for o in band if slot % 3 != 1 or o[2] > 0]
            texts[slot] = found[0][4] - found[0][2] if found else -1
    want_parts, want_objects = expected(case, fh, title_line, text_line, pen, texts)
    problems = []
    if parts != want_parts:
        problems.append(f"parts {parts} != {want_parts}")
    if sorted(objects) != sorted(want_objects):
        problems.append(f"objects {sorted(objects)} != {sorted(want_objects)}")
    for p in case.get("checks", []):
        problem = p(parts, objects)
        if problem:
            problems.append(problem)
    return problems


def no_part(kinds):
    return lambda parts, objects: None if not any(p[0] in kinds for p in parts) else f"parts {kinds} in {parts}"


def has_part(kinds):
    return lambda parts, objects: None if all(any(p[0] == k for p in parts) for k in kinds) else f"no {kinds} in {parts}"


def sub_hs(kind, want):
    """The break fields' h in the sub-summaries of a kind, in part order."""
    def check(parts, objects):
        subs = [p for p in parts if p[0] == kind]
        got = [min(o[2] for o in objects if o[0] == 0 and p[1] <= o[1] < p[1] + p[2]) for p in subs]
        return None if got == want else f"sub-summaries {kind} at {got}, not {want}"
    return check


def stacked(parts, objects):
    subs = [p for p in parts if p[0] == 5]
    fh = [o for o in objects if o[0] == 0][0]
    rh = fh[3] - fh[1]
    return None if subs and subs[0][2] == (1 + rh) * 2 + 2 else f"two summaries do not stack: {subs}"


def nothing_right(parts, objects):
    lefts = [o[2] for o in objects]
    return None if lefts and max(lefts) <= LIMIT and max(lefts) > LIMIT - 200 else f"objects reach {max(lefts)}"


CASES = [
    {"name": "Print by city", "kind": 8, "report": 13, "fields": ["Customer", "City", "Amount"], "groups": ["City"],
     "subs": {"City": ([], ["Total Amount"])}, "grand": ([], ["Total Amount"]),
     "sort": [("asc", "City"), ("desc", "Amount")], "items": {0: 1, 2: 2, 4: 5}, "text": "Thank you", "script": "Print by city",
     "checks": [has_part([1, 3, 4, 5, 6, 7]), no_part([2])]},
    {"name": "Three groups", "kind": 8, "report": 11, "fields": ["Amount", "Notes"],
     "groups": ["City", "Order Date", "Customer"], "subs": {"City": (["Total Amount"], ["Total Amount"])},
     "grand": (["Total Amount"], ["Total Amount"]),
     "checks": [no_part([2, 6]), sub_hs(3, [0, 10, 20]), sub_hs(5, [20, 10, 0])]},
    {"name": "Stacked", "kind": 8, "report": 12, "fields": ["Customer", "Amount"], "groups": ["City"],
     "subs": {"City": ([], ["Total Amount", "Average Amount"])}, "grand": (["Total Amount"], ["Total Amount"]),
     "checks": [stacked, has_part([2, 6])]},
    {"name": "Free column", "kind": 8, "report": 13, "fields": ["Customer", "City"], "groups": ["City"],
     "subs": {"City": (["Total Amount"], [])}, "grand": ([], ["Total Amount", "Average Amount"])},
    {"name": "No columns", "kind": 8, "report": 13, "fields": ["City"], "groups": ["City"],
     "subs": {"City": (["Total Amount"], ["Total Amount"])}, "grand": (["Total Amount"], ["Total Amount"]),
     "checks": [no_part([4])]},
    {"name": "Defined", "kind": 8, "report": 11, "fields": ["Customer", "Amount"], "groups": ["City"],
     "define": [("Sum by city", 1, "Amount"), ("Count", 6, "Customer")],
     "subs": {"City": (["Count"], ["Sum by city"])}},
    {"name": "Grouped", "kind": 7, "fields": ["Customer", "City", "Amount", "Notes"], "groups": ["City", "Customer"],
     "items": {1: 3}, "checks": [sub_hs(3, [0, 10]), no_part([5])]},
    {"name": "Breaks only", "kind": 7, "fields": ["City"], "groups": ["City"], "checks": [no_part([1, 4])]},
    {"name": "Nothing", "kind": 7, "fields": [], "groups": []},
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "s.tq5")
        tq("build", path, SAMPLE)
        tq("addsummary", path, "Average Amount", "2", "Amount")
        for case in CASES:
            for problem in run(work, path, case):
                failures.append(f"{case['name']}: {problem}")
        # The chosen sort of the first case is the file's sort order.
        ids = {}
        for line in tq("walk", path).splitlines():
            words = line.split()
            if len(words) == 2 and words[0].startswith("03/01/"):
                name = bytes.fromhex(words[0][6:]).decode("latin-1")
                ids[name] = bytes.fromhex(words[1])
        # The last report sorted nothing new: the first one's sort stands.
        sort = [bytes.fromhex(w.split()[1]) for w in tq("walk", path).splitlines()
                if w.startswith("0A/") and len(w.split()) == 2]
        entries = [struct.unpack(">BB6s6s6s", s.ljust(20, b"\0")) for s in sort]
        # Entries: byte 0, the direction (0x01 ascending, 0x02 descending),
        # the field key [2][1][id].
        want = [(0x01, ids["CITY"][1]), (0x02, ids["AMOUNT"][1])]
        got = [(e[1], e[2][2]) for e in entries if e[2][:2] == b"\x02\x01"]
        if got != want or len(entries) != 2:
            failures.append(f"sort order {entries}, not {want}")
        # The report's script: Go to Layout (4, the report by name), Sort
        # (0x60), Enter Preview (0x20), Enter Browse (0), Go to Layout (4, no
        # name), steps as `tqdb scripts` lists them (code, flags big-endian),
        # the sort kept with it the file's.
        listing = tq("scripts", path).splitlines()
        steps = [bytes.fromhex(line.split()[1]) for line in listing if line.startswith("  ")]
        got_steps = [(st[0], struct.unpack(">I", st[1:5])[0]) for st in steps]
        if got_steps != [(6, 4), (39, 0x60), (41, 0x20), (55, 0), (6, 4)]:
            failures.append(f"script steps {got_steps}")
        if steps and steps[0][5:] != bytes([len("Print by city")]) + b"Print by city" or steps[-1][5:] != b"\0":
            failures.append(f"Go to Layout names {steps[0][5:]!r}, {steps[-1][5:]!r}")
        if not any(line.startswith("script 1 Print by city") and line.endswith("menu") for line in listing):
            failures.append(f"no Print by city in the Scripts menu: {listing}")
        kept = [w.split()[1] for w in tq("walk", path).splitlines()
                if w.startswith("11/05/") and "/0A/" in w and len(w.split()) == 2]
        if [bytes.fromhex(k) for k in kept] != sort:
            failures.append(f"the script keeps {kept}, not the file's sort")
        if any(line.startswith("F1") for line in tq("walk", path).splitlines()):
            failures.append("a work area (241) was left behind")
        tq("check", path)
        # The fields the totals page defined exist as summary fields, and
        # total what Python totals from the sample.
        listed = tq("fields", path)
        for name in ("Sum by city", "Count"):
            if f" {name} kind=3 " not in listed:
                failures.append(f"no summary field {name}")
        amounts = [line.split("|")[2] for line in open(SAMPLE) if line.startswith("record ")]
        total = sum(decimal.Decimal(a) for a in amounts if a)
        got = tq("summary", path, "Sum by city").split()[-1]
        if decimal.Decimal(got) != total:
            failures.append(f"Sum by city {got}, not {total}")
        # The first case again, chosen page by page as the assistant's pages
        # do (`tqdb assist`), on a fresh file: the same layout, script and sort.
        assisted = os.path.join(work, "a.tq5")
        tq("build", assisted, SAMPLE)
        rows = {name: row for row, name in enumerate(
            ["Customer", "City", "Amount", "Order Date", "Order Time", "Notes", "Tags", "Photo", "Currency",
             "Total Amount", "Gross"])}
        steps = ["name=Print by city", "row=1", "next", "kind=13", "next",
                 f"move={rows['Customer']},{rows['City']},{rows['Amount']}", "next", f"group={rows['City']}", "next",
                 f"sortdesc={rows['Amount']}", "next", f"total={rows['Total Amount']}:0:1", "next",
                 f"total={rows['Total Amount']}:-1:1", "next", "next", "item=0:1", "item=2:2", "item=4:5:Thank you",
                 "next", "next", "script=Print by city", "next", "finish"]
        for problem in run(work, assisted, CASES[0], steps):
            failures.append(f"assisted: {problem}")
        assisted_sort = [w.split()[1] for w in tq("walk", assisted).splitlines()
                         if w.startswith("0A/") and len(w.split()) == 2]
        if [bytes.fromhex(k) for k in assisted_sort] != sort:
            failures.append(f"assisted sort {assisted_sort}")
        if tq("scripts", assisted) != tq("scripts", path):
            failures.append("the assisted script differs")
        # The pages' refusals as the assistant answers them.
        said = tq("assist", assisted, "row=1", "next", "kind=13", "next", "moveall", "next",
                  "group=" + ",".join(str(r) for r in [0, 1, 2, 3, 4, 5, 10]), "next", "next",
                  "total=99:0:1", "total=9:7:1", "next", "next", "next", "item=0:6", "item=1:6", "next",
                  "script=", "next")
        alerts = [int(line.split()[1]) for line in said.splitlines() if line.startswith("alert ")]
        # Seven groups (a calculation among them), so group row 7 is none.
        if alerts != [3422, 3423, 3420, 3704]:
            failures.append(f"refusals {alerts}")
        # A summary field defined on the totals page exists afterwards and totals what Python totals.
        said = tq("assist", assisted, "name=Defined here", "row=1", "next", "kind=11", "next",
                  f"move={rows['City']},{rows['Amount']}", "next", f"group={rows['City']}", "next", "next",
                  f"define=Amount by city:1:{rows['Amount']}", "total=d0:0:1", "next", "next", "next", "next",
                  "next", "finish")
        if " Amount by city kind=3 " not in tq("fields", assisted):
            failures.append("the defined summary field was not made")
        elif decimal.Decimal(tq("summary", assisted, "Amount by city").split()[-1]) != total:
            failures.append("the defined summary field does not total the amounts")
        defined_parts, defined_objects = read_layout(assisted, "Defined here")
        trailing = [p for p in defined_parts if p[0] == 5]
        # City is the break field: Amount is the first column, right of the one group.
        amount_left = 111 + 10
        if not trailing or not any(o[0] == 0 and o[2] == amount_left and trailing[0][1] <= o[1] < trailing[0][1] +
                                   trailing[0][2] for o in defined_objects):
            failures.append(f"the defined sub-total is not under Amount: {defined_parts} {defined_objects}")
        said = tq("assist", assisted, "row=1", "next", "kind=11", "next", "moveall", "next", "group=7")
        if "alert 3058" not in said:
            failures.append(f"a picture field grouped: {said}")
        # A columnar list of the assistant (kind 4 with the report pages'
        # choices): the layout's name centred in the header above the
        # titles, the date at the footer's right, the sort copied.
        columnar = os.path.join(work, "c.tq5")
        tq("build", columnar, SAMPLE)
        desc = os.path.join(work, "columnar.txt")
        with open(desc, "w") as out:
            out.write("name Columns\nreport 8\nfield Customer\nfield Amount\nsort desc Amount\nitem 1 3\nitem 5 2\n")
        tq("generate", columnar, "4", "--work", desc)
        parts, objects = read_layout(columnar, "Columns")
        texts = [o for o in objects if o[0] == 1]
        name = [o for o in texts if o[1] == 0]
        text_line = name[0][3] - name[0][1] if name else 0
        footer = parts[-1] if parts else (0, 0, 0, None)
        if [p[0] for p in parts] != [1, 4, 7] or footer[2] != text_line + 10:
            failures.append(f"columnar parts {parts}")
        if len(name) != 1 or name[0][2] != (PRINTABLE - (name[0][4] - name[0][2])) // 2:
            failures.append(f"columnar name {name}")
        # The footer's places sit 2 below its top, one text line + 2 high.
        date = [o for o in texts if o[1] == footer[1] + 2]
        if len(date) != 1 or (date[0][2], date[0][3], date[0][4]) != (PRINTABLE - 80, date[0][1] + text_line + 2,
                                                                        PRINTABLE):
            failures.append(f"columnar date {date}")
        col_sort = [bytes.fromhex(w.split()[1]) for w in tq("walk", columnar).splitlines()
                    if w.startswith("0A/") and len(w.split()) == 2]
        if [(e[1], e[2][2]) for e in (struct.unpack(">BB6s6s6s", x.ljust(20, b"\0")) for x in col_sort)] != \
                [(2, ids["AMOUNT"][1])]:
            failures.append(f"columnar sort {col_sort}")
        # A report of 70 columns: nothing starts right of 7880.
        wide = os.path.join(work, "wide.txt")
        with open(wide, "w") as out:
            out.write("".join(f"field C{i} text\n" for i in range(70)))
        wide_path = os.path.join(work, "w.tq5")
        tq("build", wide_path, wide)
        for i in range(70):
            TYPES[f"C{i}"] = "t"
        for kind in (7, 8):
            case = {"name": f"Wide {kind}", "kind": kind, "report": 11, "fields": [f"C{i}" for i in range(70)],
                    "groups": ["C0"], "checks": [nothing_right]}
            for problem in run(work, wide_path, case):
                failures.append(f"{case['name']}: {problem}")
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"{len(CASES) + 2} reports as Python lays them out")


main()
