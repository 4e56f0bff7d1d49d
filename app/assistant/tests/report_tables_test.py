#!/usr/bin/env python3
"""Sub-summary and grand summary parts of reports with totals, against Python's reading of the rules.

Feeds report descriptions (fixed cases and generated ones) to report_plan_dump
and lays the same reports out in Python from the rules of the report builds:
the column map (body columns from 0, or from 111 + 10 per group, each 120
points for text and 75 for other fields, + 1; fields that do not resolve
skipped), sub-summaries walked outermost first when leading and innermost
first when trailing with break numbers 0, 1, 2..., the break field at
(i - 1) x 10 or (count - i) x 10, summaries under the column of the field
they summarise on its next line or else at the next free column (without
body columns at the column their field was given before), nothing placed
right of 7880 points, and each part (row gap + row height) x lines + 2
high; a grand summary part only when it holds a summary, the trailing one
with a rule 75 wide over the first line of each summary and the rule's pen
(2 points) added to its height. Every line must match, and the fixed cases must show what the rules
promise: three groups at h 0, 10, 20 with breaks 0, 1, 2 and trailing at
20, 10, 0; two summaries of one field stacked in a part (1 + row height)
x 2 + 2 high; a summary of a field that is no column at the next free column.

usage: report_tables_test.py <report_plan_dump>
"""
import random
import subprocess
import sys

from dump_compare import compare_lines

LIMIT = 7880


def width_of(field):
    name, kind = field.rsplit(":", 1)
    return 0 if kind == "x" else 120 if kind == "t" else 75


def key_of(field):
    return field.rsplit(":", 1)[0]


def place(field, width, line, h, placed, rule=False):
    """Returns (fits, new h)."""
    if field.endswith(":x"):
        return True, h
    width = width or width_of(field)
    fits = h <= LIMIT
    if fits and rule and line == 0:
        placed.append(("rule", key_of(field), h, 75))
    if fits:
        placed.append(("place", key_of(field), h, width, line))
    return fits, h + width + 1


def layout(report):
    part, has_columns, row_height, row_gap, break_width, columns, groups = report[:7]
    grand = report[7] if len(report) > 7 else []
    lines_out = []
    count = len(groups)
    if has_columns:
        left = 111 + 10 * count if count else 0
        column_map = []
        for field in columns:
            column_map.append([key_of(field), left, 0])
            left += width_of(field) + 1
        next_free = left
    else:
        column_map, next_free = [], 111 + 10 * count
    stored = {}

    def summaries(entries, rule, placed):
        nonlocal next_free
        for summary, summarised in entries:
            if has_columns:
                shown = False
                for column in column_map:
                    if column[0] == summarised:
                        shown = True
                        place(summary, 0, column[2], column[1], placed, rule)
                        column[2] += 1
                if not shown:
                    _, next_free = place(summary, 0, 0, next_free, placed, rule)
            elif key_of(summary) in stored:
                place(summary, 0, 0, stored[key_of(summary)], placed, rule)
            else:
                fits, h_after = place(summary, 0, 0, next_free, placed, rule)
                if fits:
                    stored[key_of(summary)] = next_free
                    next_free = h_after
        lines = max([1] + [c[2] for c in column_map]) if has_columns else 1
        for column in column_map:
            column[2] = 0
        return lines

    if part in (2, 6):
        placed = []
        lines = summaries(grand, part == 6, placed)
        if placed:
            ruled = 2 if any(p[0] == "rule" for p in placed) else 0
            lines_out.append(("part", part, 0, (row_height + row_gap) * lines + ruled + 2, lines))
            lines_out += placed
        lines_out.append(("next", next_free))
        return lines_out
    order = list(range(count)) if part == 3 else list(reversed(range(count)))
    for walked, index in enumerate(order):
        break_field, leading, trailing = groups[index]
        placed = []
        h = 10 * (walked if part == 3 else count - 1 - walked)
        place(break_field, break_width, 0, h, placed)
        lines = summaries(leading if part == 3 else trailing, False, placed)
        lines_out.append(("part", part, walked, (row_gap + row_height) * lines + 2, lines))
        lines_out += placed
    lines_out.append(("next", next_free))
    return lines_out


def describe(report):
    part, has_columns, row_height, row_gap, break_width, columns, groups = report[:7]
    words = ["report", str(part), str(int(has_columns)), str(row_height), str(row_gap), str(break_width), "columns"]
    words += columns
    for break_field, leading, trailing in groups:
        words += [";", "group", break_field, "lead"] + [f"{s}={f}" for s, f in leading]
        words += ["trail"] + [f"{s}={f}" for s, f in trailing]
    if len(report) > 7:
        words += ["grand"] + [f"{s}={f}" for s, f in report[7]]
    return " ".join(words)


def text_of(number, entries):
    out = []
    for entry in entries:
        if entry[0] == "part":
            out.append(f"report {number} part {entry[1]} break {entry[2]} height {entry[3]} lines {entry[4]}")
        elif entry[0] == "place":
            out.append(f"report {number} place {entry[1]} {entry[2]} {entry[3]} line {entry[4]}")
        elif entry[0] == "rule":
            out.append(f"report {number} rule {entry[1]} {entry[2]} {entry[3]}")
        else:
            out.append(f"report {number} next {entry[1]}")
    return out


FIXED = [
    # Three groups, leading and trailing.
    (3, True, 17, 1, 120, ["Customer:t", "City:t", "Amount:n"],
     [("Region:t", [], []), ("City:t", [], []), ("Customer:t", [], [])]),
    (5, True, 17, 1, 120, ["Customer:t", "City:t", "Amount:n"],
     [("Region:t", [], []), ("City:t", [], []), ("Customer:t", [], [])]),
    # Two summaries of Amount stack under its column; one of Tax (no column) goes to the next free column.
    (5, True, 17, 1, 120, ["Customer:t", "Amount:n"],
     [("City:t", [], [("Total:n", "Amount"), ("Mean:n", "Amount"), ("TaxSum:n", "Tax")])]),
    # No body columns: a field keeps the column it was first given.
    (5, False, 17, 1, 120, [],
     [("Region:t", [], [("Total:n", "Amount")]), ("City:t", [], [("Total:n", "Amount"), ("Count:n", "Id")])]),
    # Columns past 7880 points: nothing starts right of it.
    (3, True, 17, 1, 120, ["Wide%d:t" % n for n in range(70)],
     [("City:t", [("Late:n", "Wide68"), ("Later:n", "Nowhere"), ("Early:n", "Wide0")], [])]),
    # A break field that does not resolve, and a summary that does not.
    (3, True, 17, 1, 200, ["Amount:n"], [("Gone:x", [("Lost:x", "Amount"), ("Total:n", "Amount")], [])]),
    # Grand summaries: trailing with rules, leading without; none for nothing placed.
    (6, True, 17, 1, 120, ["Customer:t", "Amount:n"], [("City:t", [], [])],
     [("Total:n", "Amount"), ("Count:n", "Amount"), ("TaxSum:n", "Tax")]),
    (2, True, 17, 1, 120, ["Customer:t", "Amount:n"], [("City:t", [], [])], [("Total:n", "Amount")]),
    (6, True, 17, 1, 120, ["Customer:t"], [], [("Lost:x", "Customer")]),
]


def generated(seed, count):
    rng = random.Random(seed)
    reports = []
    for _ in range(count):
        names = [f"F{n}" for n in range(rng.randint(1, 12))]
        kinds = {name: rng.choice("ttnnnx") for name in names}
        columns = [f"{n}:{kinds[n]}" for n in rng.sample(names, rng.randint(0, len(names)))]
        groups = []
        for g in range(rng.randint(0, 5)):
            def summaries():
                return [(f"S{rng.randint(0, 6)}:{rng.choice('nnx')}", rng.choice(names)) for _ in range(rng.randint(0, 4))]
            groups.append((f"G{g}:{rng.choice('tnx')}", summaries(), summaries()))
        grand = [(f"S{rng.randint(0, 6)}:{rng.choice('nnx')}", rng.choice(names)) for _ in range(rng.randint(0, 4))]
        reports.append((rng.choice((2, 3, 5, 6)), bool(columns) and rng.random() < 0.8, rng.randint(10, 30),
                        rng.randint(0, 3), rng.choice((120, 200)), columns, groups, grand))
    return reports


def main():
    reports = FIXED + generated(1105, 300)
    run = subprocess.run([sys.argv[1]], input="\n".join(describe(r) for r in reports) + "\n",
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(f"FAIL: report_plan_dump ended with {run.returncode}: {run.stderr}")
        sys.exit(1)
    got = run.stdout.splitlines()
    want = [line for n, r in enumerate(reports) for line in text_of(n, layout(r))]
    failures = compare_lines(got, want, "reports")

    # What the rules promise, on Python's own layout of the fixed cases.
    def parts(n):
        return [e for e in layout(FIXED[n]) if e[0] == "part"]

    def places(n):
        return [e for e in layout(FIXED[n]) if e[0] == "place"]

    def rules(n):
        return [e for e in layout(FIXED[n]) if e[0] == "rule"]

    promises = [
        ([p[2] for p in parts(0)] == [0, 1, 2], "leading break numbers 0, 1, 2"),
        ([e[2] for e in places(0)] == [0, 10, 20], "leading groups at h 0, 10, 20"),
        ([e[1] for e in places(1)] == ["Customer", "City", "Region"] and [e[2] for e in places(1)] == [20, 10, 0],
         "trailing groups innermost first at h 20, 10, 0"),
        (parts(2)[0][3] == (1 + 17) * 2 + 2 and parts(2)[0][4] == 2, "two summaries stack: (1 + 17) x 2 + 2 high"),
        (places(2)[1][2] == places(2)[2][2] == 111 + 10 + 121 and [e[4] for e in places(2)[1:3]] == [0, 1],
         "two summaries of Amount under its column, lines 0 and 1"),
        (places(2)[3][2] == 111 + 10 + 121 + 76, "a summary of a field that is no column at the next free column"),
        ([e[2] for e in places(3) if e[1] == "Total"] == [131, 131], "a field keeps the column it was given"),
        (all(e[2] <= LIMIT for e in places(4)) and "Later" not in [e[1] for e in places(4)],
         "nothing starts right of 7880"),
        ([e[1] for e in places(5)] == ["Total"], "fields that do not resolve are skipped"),
        (parts(6)[0][3] == (17 + 1) * 2 + 2 + 2 and [e[1] for e in rules(6)] == ["Total", "TaxSum"],
         "the trailing grand summary rules each summary's first line and grows by the pen"),
        (parts(7)[0][3] == 17 + 1 + 2 and not rules(7), "the leading grand summary has no rules"),
        (parts(8) == [], "a grand summary that places nothing is no part"),
    ]
    for holds, what in promises:
        if not holds:
            print(f"FAIL: the rules' promise does not hold: {what}")
            failures += 1
    print(f"{len(reports)} reports, {len(want)} lines compared")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
