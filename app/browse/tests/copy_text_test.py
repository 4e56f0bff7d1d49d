#!/usr/bin/env python3
"""Browse mode's Copy as text over a layout, by tqdb copytext.

A file made with tqdb build from copy_text_fixture.py (a repeating Tags
field, one record holding x, nothing and z, a container, a portal of three
rows, a return and a tab inside values); Python builds the expected text from
the fixture's own values (no code of the program), records separated by a
return and no return at the end.
The copy of the current record, of every record and of a find request
(its criteria as typed) are compared byte for byte. A second copy walks no layout objects (the cached fields serve, also
from another run), and a changed layout (its change counter) is walked again.

Usage: copy_text_test.py TQDB
"""
import os
import subprocess
import sys
import tempfile

from copy_text_fixture import (RECORD_END, RECORDS, REPETITION, TAB, description,
                               expected_record)

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="copy_text_")
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def tqdb(*args):
    result = subprocess.run([TQDB, *args], cwd=WORK, capture_output=True)
    if result.returncode != 0:
        raise SystemExit("tqdb %s failed: %s %s" % (" ".join(args), result.stdout, result.stderr))
    return result.stdout.decode("mac_roman")


with open(os.path.join(WORK, "c.txt"), "w") as f:
    f.write(description())
tqdb("build", "C.TQ5", "c.txt")
# Notes hold a return and a tab: set as stored bytes.
for number, r in enumerate(RECORDS, 1):
    path = os.path.join(WORK, "notes.bin")
    with open(path, "wb") as f:
        f.write(r["Notes"].encode("mac_roman"))
    tqdb("set", "C.TQ5", str(number), "Notes", "@notes.bin")


def copy(*args):
    out = tqdb("copytext", "C.TQ5", *args)
    runs = []
    for line in out.splitlines():
        word, _, rest = line.partition(" ")
        if word == "walked":
            runs.append({"walked": int(rest)})
        elif word == "text":
            runs[-1]["text"] = bytes.fromhex(rest).decode("mac_roman")
        elif word == "records":
            runs[-1]["records"] = int(rest)
    return runs


# The current record (the first): one line of its own, one of its region's second record.
runs = copy("--times", "2")
check(runs[0]["text"] == expected_record(RECORDS[0]), "current record: %r, expected %r" %
      (runs[0]["text"], expected_record(RECORDS[0])))
check(runs[0]["walked"] == 7, "the first copy walked %d objects, not the layout's 7" % runs[0]["walked"])
check(runs[1]["walked"] == 0 and runs[1]["text"] == runs[0]["text"], "the repeated copy walked %d objects" %
      runs[1]["walked"])
# Every record, from the cache kept in the file by the run before.
runs = copy("--all")
want = RECORD_END.join(expected_record(r) for r in RECORDS)
check(runs[0]["walked"] == 0, "the cache did not serve another run: walked %d" % runs[0]["walked"])
check(runs[0]["records"] == 3 and runs[0]["text"] == want, "all records: %r, expected %r" % (runs[0]["text"], want))
check(not runs[0]["text"].endswith(RECORD_END), "a return at the end")
# Record 2: a repeating field with two values of three, a tab inside a value.
runs = copy("--record", "2")
check(runs[0]["text"] == expected_record(RECORDS[1]), "record 2: %r" % runs[0]["text"])
# A find request copies its criteria as typed: the layout's fields in order,
# the empty ones (repetitions, the container, the portal's) as empty values,
# no line for portal rows it has no related records for.
runs = copy("--request", "Name=Ada", "--request", "Notes=>b")
want = TAB.join(["Ada", REPETITION * 2, "", "", "", ">b"])
check(runs[0]["text"] == want, "find request: %r, expected %r" % (runs[0]["text"], want))
# The layout changed (its change counter raised, as layout mode does): walked again, then cached.
tqdb("put", "C.TQ5", "04/01/01/00", "4000")
runs = copy("--times", "2")
check([run["walked"] for run in runs] == [7, 0], "after the layout changed: walked %s" %
      [run["walked"] for run in runs])

if FAILURES:
    print("%d failures" % len(FAILURES))
    sys.exit(1)
print("copy text checks passed in", WORK)
