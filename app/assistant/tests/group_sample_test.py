#!/usr/bin/env python3
"""The grouping page's sample for 0 to 5 groups and every selection,
against Python's own reading of the sample's rules: all 119 cells grey;
the levels (at most 4) shaped: for each level d from 2, row d-1 white
from cell d and cell d-1 white from row d down; for the innermost level L
row L, row L+5 and row L+9 white from cell L+1 and cell L white between
them (rows L+1..L+4, L+6..L+8, L+10..16); then the bars (k, k) for each
level, (L+5, L) and (L+9, L) grey, and the selected level S's bar (S, S)
blue, with (L+5, L) and (L+9, L) when S is L. Every drawn cell must match;
the plain sample (no groups) is all 96 bars grey, and five groups show
four levels with the fifth row's click selecting the fourth.
usage: group_sample_test.py <group_sample_dump>
"""
import subprocess
import sys


def sample(count, selected):
    cells = [[1] * 7 for _ in range(17)]

    def put(row, cell, value):
        if 0 <= row <= 16 and 0 <= cell <= 6:
            cells[row][cell] = value

    levels = min(max(count, 0), 4)
    if 1 <= levels <= 4:
        for d in range(2, levels + 1):
            for c in range(d, 7):
                put(d - 1, c, 0)
            for r in range(d, 17):
                put(r, d - 1, 0)
        b = levels + 1
        for row in (levels, levels + 5, levels + 9):
            for c in range(b, 7):
                put(row, c, 0)
        for first, last in ((levels + 1, levels + 4), (levels + 6, levels + 8), (levels + 10, 16)):
            for r in range(first, last + 1):
                put(r, levels, 0)
    shown = min(max(selected, 0), levels)
    for k in range(1, levels + 1):
        put(k, k, 1)
    put(levels + 5, levels, 1)
    put(levels + 9, levels, 1)
    put(shown, shown, 2)
    if shown == levels:
        put(levels + 5, levels, 2)
        put(levels + 9, levels, 2)
    lines = [f"groups {count} selected {selected} levels {levels} shown {shown}"]
    lines += ["".join(str(cells[r][c]) for c in range(1, 7)) for r in range(1, 17)]
    return lines


def main():
    got = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout.splitlines()
    want = []
    for count in range(6):
        for selected in range(count + 1):
            want += sample(count, selected)
    failures = [f"line {i}: {g!r} != {w!r}" for i, (g, w) in enumerate(zip(got, want)) if g != w]
    if len(got) != len(want):
        failures.append(f"{len(got)} lines, not {len(want)}")
    plain = got[1:17]
    if "".join(plain) != "1" * 96:
        failures.append("the plain sample is not all grey")
    if "groups 5 selected 5 levels 4 shown 4" not in got:
        failures.append("five groups do not show four levels with the fourth selected")
    print("\n".join(failures) or f"{len(want) // 17} samples as Python draws them")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
