#!/usr/bin/env python3
"""Browse mode's Copy as text over a layout, by tqdb copytext.

A file made with tqdb build: a layout showing Name, a repeating Tags field
(three repetitions, one record holding x, nothing and z), a container, a
portal of three rows over the records of the same region (their Name and
Amount), then Notes. Python builds the expected text from the fixture's
own values (no code of the program): values separated by tabs in the
layout's order, a return inside a value as character 11 and a tab as a
space, repetitions joined by character 29, containers empty, every further
related record of the portal on a line of its own whose own fields are left
empty (tabs only), records separated by a return and no return at the end.
The copy of the current record, of every record and of a find request
(its criteria as typed) are compared byte for byte. A second copy walks no layout objects (the cached fields serve, also
from another run), and a changed layout (its change counter) is walked again.

Usage: copy_text_test.py TQDB
"""
import os
import subprocess
import sys
import tempfile

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="copy_text_")
FAILURES = []
RECORD_END, TAB, LINE_BREAK, REPETITION = "\r", "\t", "\x0b", "\x1d"


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def tqdb(*args):
    result = subprocess.run([TQDB, *args], cwd=WORK, capture_output=True)
    if result.returncode != 0:
        raise SystemExit("tqdb %s failed: %s %s" % (" ".join(args), result.stdout, result.stderr))
    return result.stdout.decode("mac_roman")


# The records: Name, Notes, Tags (three repetitions), Region, Amount.
RECORDS = [
    {"Name": "Ada", "Notes": "two\rlines", "Tags": ["x", "", "z"], "Region": "North", "Amount": "10"},
    {"Name": "Bob", "Notes": "a\ttab", "Tags": ["p", "q"], "Region": "South", "Amount": "20"},
    {"Name": "Cy", "Notes": "plain", "Tags": [], "Region": "North", "Amount": "5"},
]
PORTAL_ROWS = 3

lines = ["field Name text", "field Notes text", "field Tags text reps 3", "field Photo container",
         "field Region text", "field Amount number"]
for r in RECORDS:
    lines.append("record %s||%s|TEXT:picture|%s|%s" % (r["Name"], ";".join(r["Tags"]), r["Region"], r["Amount"]))
lines += ["relate Same Region - Region", "layout Copy", "part body 200",
          "field Name 10 10 26 100", "field Tags 10 110 26 200 reps 3", "field Photo 10 210 26 260",
          "portal 40 10 100 300 rows %d relation Same" % PORTAL_ROWS,
          "field Name 42 12 58 100 portal 3 relation Same", "field Amount 42 110 58 200 portal 3 relation Same",
          "field Notes 120 10 136 100"]
with open(os.path.join(WORK, "c.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
tqdb("build", "C.TQ5", "c.txt")
# Notes hold a return and a tab: set as stored bytes.
for number, r in enumerate(RECORDS, 1):
    path = os.path.join(WORK, "notes.bin")
    with open(path, "wb") as f:
        f.write(r["Notes"].encode("mac_roman"))
    tqdb("set", "C.TQ5", str(number), "Notes", "@notes.bin")


def value(text):
    return text.replace(RECORD_END, LINE_BREAK).replace(TAB, " ")


def expected_record(r):
    related = [o for o in RECORDS if o["Region"] == r["Region"]]
    tags = (r["Tags"] + ["", "", ""])[:3]
    first = [value(r["Name"]), REPETITION.join(value(t) for t in tags), "",
             related[0]["Name"], related[0]["Amount"], value(r["Notes"])]
    out = [TAB.join(first)]
    for row in range(1, min(PORTAL_ROWS, len(related))):
        out.append(TAB.join(["", "", "", related[row]["Name"], related[row]["Amount"], ""]))
    return RECORD_END.join(out)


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
