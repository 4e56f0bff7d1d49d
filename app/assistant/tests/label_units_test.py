#!/usr/bin/env python3
"""The label set-up page in inches and centimetres against Python's exact fractions.

Runs label_units_dump on a table of papers, resolutions, units, separators
and typed measures. Python works each line out with fractions.Fraction: a
centimetre is 100/254 inch; a length shown in the unit is points / dpi
(x 254/100 in centimetres) rounded to 3 decimals for label sizes and 2 for
page margins, the system's separator, trailing zeros and a bare separator
dropped; a text is turned into points once over the whole quantity (the
width times the count across), rounded to the nearest point, the pitch the
total divided by the count; page margins turned one by one (-1 at 0x8000
points or more); then alert 3404 when the total is wider than the paper,
3403 for a pitch of 0, 3405 for a label taller than the paper; with the
margins box checked the fixed-margins flag, and a left margin inside the
unprintable strip moving the text right by what it lacks. A case whose
exact value lies within 1e-9 of a rounding tie is refused by the table
itself (the double arithmetic could go either way). The first texts of a
page, read back untouched, must give the points they were made from
wherever the shown unit's last decimal is finer than a point.

usage: label_units_test.py <label_units_dump>
"""
import subprocess
import sys
from fractions import Fraction as F

from dump_compare import compare_lines

INCH_PER_CM = F(100, 254)

CASES = [
    "first in . 72 72 612 792 18",
    "first cm , 72 72 612 792 20",
    "first in . 72 72 595 842 18",
    "first cm . 72 72 595 842 17",
    "first cm . 300 300 2550 3300 80",
    "first in , 300 600 2550 6600 90",
    "first cm , 600 600 4960 7016 100",
    "typed cm , 72 72 612 792 18 3 6,35 2,54 1 1,5 0,3 0,5",
    "typed in . 72 72 612 792 18 3 1.01 1 0.5 0.75 0.1 500",
    "typed cm . 72 72 612 792 18 4 6.35 2.54 0 0 0 0",
    "typed cm , 300 300 2480 3508 50 2 10,5 3,7 1,3 1,3 0,4 0,4",
    "typed in . 72 72 612 792 18 3 2.5 0 0 0 0 0",
    "typed in . 72 72 612 792 18 3 2.5 12 0 0 0 0",
    "typed in . 72 72 612 792 18 abc 2.5 1 x 0 0.25 0.25",
    "typed in . 72 72 612 792 18 120 0.05 1 0 0 0 0",
    "typed cm , 96 96 816 1056 24 5 3,81 2,12 0,85 0,85 0,1 0,1",
]


def nearest(x, what):
    """x rounded to the nearest whole number; a tie is no case of this table."""
    whole = x.numerator // x.denominator
    rest = x - whole
    assert abs(rest - F(1, 2)) > F(1, 10**9), f"{what}: {float(x)} lies on a rounding tie"
    return whole + (1 if rest > F(1, 2) else 0)


def shown(value, decimals, separator, what):
    """A non-negative length as the page shows it."""
    n = nearest(value * 10**decimals, what)
    text = f"{n // 10**decimals}.{n % 10**decimals:0{decimals}d}".rstrip("0").rstrip(".")
    return text.replace(".", separator)


def number(text, separator):
    """A typed text as a number, or None when it is none."""
    try:
        return F(text.replace(separator, "."))
    except ValueError:
        return None


def to_points(value, dpi, unit, what):
    return nearest(value * (INCH_PER_CM if unit == "cm" else 1) * dpi, what)


def in_unit(points, dpi, unit):
    return F(points, dpi) / (INCH_PER_CM if unit == "cm" else 1)


def expect(case):
    words = case.split()
    kind, unit, sep = words[:3]
    h, v, paper_w, paper_h, edge = map(int, words[3:8])
    printable_w = paper_w - 2 * edge
    if kind == "first":
        height_points = to_points(F(254, 100) if unit == "cm" else F(1), v, unit, "one inch")
        texts = ["3", shown(in_unit(printable_w // 3, h, unit), 3, sep, "width"),
                 shown(in_unit(height_points, v, unit), 3, sep, "height")]
        texts += [shown(in_unit(edge, dpi, unit), 2, sep, "margin") for dpi in (v, v, h, h)]
    else:
        texts = words[8:]
    lines = ["shown " + "|".join(texts)]
    paper_decimals = 2 if unit == "cm" else 3
    lines.append(f"paper {shown(in_unit(paper_w, h, unit), paper_decimals, sep, 'paper')} {unit}|"
                 f"{shown(in_unit(paper_h, v, unit), paper_decimals, sep, 'paper')} {unit}")
    count = number(texts[0], sep)
    columns = 1 if count is None or count < 1 else 99 if count > 99 else int(count)
    lengths = [number(t, sep) or F(0) for t in texts[1:]]
    width, height, top, bottom, left, right = lengths
    total = to_points(width * columns, h, unit, "total")
    pitch = total // columns
    vpitch = to_points(height, v, unit, "height")

    def margin(value, dpi):
        points = to_points(value, dpi, unit, "margin")
        return -1 if points >= 0x8000 else points

    top_p, bottom_p, left_p, right_p = margin(top, v), margin(bottom, v), margin(left, h), margin(right, h)
    alert = 3404 if total > paper_w else 3403 if vpitch == 0 or pitch == 0 else 3405 if vpitch > paper_h else 0
    offset = 6
    settings_left = settings_right = edge
    if alert == 0:
        if left_p < edge:
            offset += edge - left_p
        settings_left, settings_right = max(left_p, 0), max(right_p, 0)
    lines.append(f"record {int(alert == 0)} {alert} {vpitch} {pitch} {offset} {left_p} {right_p}")
    lines.append(f"settings 0x0040 {pitch} {columns} {top_p} {settings_left} {bottom_p} {settings_right}")
    if kind == "first":
        # Untouched texts measure what they came from where the unit's last
        # decimal is finer than a point (three widths for the total).
        step = lambda decimals, dpi: F(1, 10**decimals) * (INCH_PER_CM if unit == "cm" else 1) * dpi
        if 3 * step(3, h) < 1:
            assert pitch == printable_w // 3, (case, pitch)
        if step(2, h) < 1:
            assert left_p == right_p == edge, (case, left_p)
        if step(2, v) < 1:
            assert top_p == bottom_p == edge, (case, top_p)
    return lines


def main():
    dump = sys.argv[1]
    run = subprocess.run([dump], input="\n".join(CASES) + "\n", capture_output=True, text=True)
    if run.returncode != 0:
        print(f"FAIL: label_units_dump answered {run.returncode}: {run.stderr}")
        return 1
    want = [line for case in CASES for line in expect(case)]
    failures = compare_lines(run.stdout.splitlines(), want, "label units")
    print(f"{len(CASES)} cases, {len(want)} lines, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
