#!/usr/bin/env python3
"""Buttons built by `tqdb build` and clicked by `tqdb trace FILE button=L:O`.
A Perform Script button's group keeps, on both its markers, step 1 and the
id `tqdb scripts` gives the script; the click runs that script's steps in
its stored order (and a sub-script's, then back). A Copy button (a field
step naming no field) is refused with 4100 and runs nothing; Go to Field
and Beep run at once. A key over 5 bytes is refused when the file is built.
Run: button_test.py --tqdb TQDB
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import build_file, report, run, tqdb_option  # noqa: E402

DESCRIPTION = """\
field Name text
field Notes text
record Ada|
record Bob|
layout Form
part body 240
field Name 10 10 30 200
objgroup
roundrect 40 10 70 120
text 40 10 70 120 | Rank
endgroup
objgroup
rect 80 10 110 120
endgroup
objgroup
rect 120 10 150 120
endgroup
objgroup
oval 160 10 190 120
endgroup
script Inner
step 80 0
script Rank
step 93 0
step 1 0x210 script=Inner
step 80 0
button 1 1 1 0x10 script=Rank
button 1 5 5 0
button 1 8 17 0
button 1 11 93 0
"""

# (object, expected step code, expected result, the steps the click runs as
# (script, code)).
CLICKS = [
    # A performed script's first step runs inside the step that performs it.
    (1, 1, 0, [("Rank", 93), ("", 1), ("Inner", 80), ("Rank", 1), ("Rank", 80)]),
    (5, 5, 4100, []),
    (8, 17, 0, [("", 17)]),
    (11, 93, 0, [("", 93)]),
]


def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        path = build_file(tqdb, work, "Buttons.TQ5", DESCRIPTION)

        ids = dict((m.group(2), m.group(3)) for m in
                   re.finditer(r"^script (\d+) (\S+) id ([0-9A-F]+)", run(tqdb, "scripts", path).stdout, re.M))
        layouts = run(tqdb, "layouts", path).stdout
        buttons = {}
        for m in re.finditer(r"^  object (\d+) type (\d+) .* button (\d+) options ([0-9A-F]+) key ([0-9A-F]+)$",
                             layouts, re.M):
            buttons.setdefault((int(m.group(3)), m.group(4), m.group(5)), []).append((int(m.group(1)), int(m.group(2))))
        expected = {
            (1, "00000010", ids["Rank"]): [(1, 9), (4, 8)],
            (5, "00000000", "00"): [(5, 9), (7, 8)],
            (17, "00000000", "00"): [(8, 9), (10, 8)],
            (93, "00000000", "00"): [(11, 9), (13, 8)],
        }
        if buttons != expected:
            failures.append(f"stored buttons {buttons} != {expected}")

        for obj, code, result, steps in CLICKS:
            out = run(tqdb, "trace", path, f"button=1:{obj}").stdout
            clicked = re.search(r"^button (\d+) result (-?\d+)$", out, re.M)
            if not clicked or (int(clicked.group(1)), int(clicked.group(2))) != (code, result):
                failures.append(f"button {obj}: {out!r}")
            ran = [(m.group(1), int(m.group(3))) for m in re.finditer(r"^step (\S*) (-?\d+) (\d+) (-?\d+)$", out, re.M)]
            if ran != steps:
                failures.append(f"button {obj} ran {ran}, expected {steps}")
            if "ended frames 0 loops 0 running 0" not in out:
                failures.append(f"button {obj} left a script running: {out!r}")

        too_long = DESCRIPTION + "button 1 1 93 0 key=06010203040506\n"
        description = os.path.join(work, "long.txt")
        with open(description, "w") as out:
            out.write(too_long)
        refused = run(tqdb, "build", os.path.join(work, "Long.TQ5"), description, check=False)
        if refused.returncode == 0:
            failures.append("a 6-byte button key was stored")
        out = run(tqdb, "trace", path, "button=1:2", check=False)
        if out.returncode == 0:
            failures.append("a rectangle was clicked as a button")
    return report("button test", failures)


if __name__ == "__main__":
    sys.exit(main())
