#!/usr/bin/env python3
"""Awkward records exported in every format the import reads and imported
back field by field: every difference is one the export or the import
counted.

A database of 12 records is made with tqdb: returns, line feeds, tabs, a
group separator inside a value that does not repeat, quotes, ";", accented
and non-Latin letters (Mac Roman holds all of them, DOS 437 not all), dates
before and after 1 March 1900 and a repeating field. Each of tab, comma,
merge and BASIC text, SYLK, DIF and WKS is written by "tqdb export" and read
into a new database of the same fields by "tqdb import" (each in the
character set its writer uses, no set given). The import must give as many
records as were exported, in order. A value read back differently must be
one of the changes the export's loss report counts, with at least as many
counted as were found of each kind: characters replaced (a line feed read
back as a return, a line break or tab as a space, a quote as an apostrophe,
a letter as "?", a control character dropped), repetitions left out. Anything else, and any difference a
report does not count, fails.

Usage: exchange_round_trip_test.py TQDB
"""
import datetime
import os
import re
import sys

from tqdb_records import read_records
from tqdb_session import Session

SESSION = Session(sys.argv[1], "exchange_round_trip_")
check, tqdb = SESSION.check, SESSION.run
GS = "\x1d"

NOTES = ["line1\rline2", "three\nfour", "five\r\nsix", "tab\there", "p" + GS + "q", 'say "hi"', "semi;colon",
         "caf\u00e9 Stra\u00dfe", "\u00c6r\u00f8sk\u00f8bing na\u00efve", "\u03c0 \u03a9 \u2260 \u221e", "plain", ""]
DAYS = ["1/1/1900", "2/28/1900", "3/1/1900", "12/31/2099", "2/29/2000", "", "7/4/1976", "1/15/2026", "1/2/1900",
        "", "10/31/1999", "6/1/1950"]
TAGS = [["a", "", "c"], ["x", "y"], ["z"], [], ["only"], ["", "second"]]
FIELDS = ["Name", "Notes", "Day", "Tags"]
# Format, file, and whether the format holds repetitions.
FORMATS = [("TABS", "r.tab", True), ("COMS", "r.csv", True), ("MRGE", "r.mer", True), ("BASC", "r.bas", True),
           ("SYLK", "r.slk", False), ("DIF ", "r.dif", True), ("WKS ", "r.wks", False)]
DEFINITIONS = "field Name text\nfield Notes text\nfield Day date\nfield Tags text reps 3\n"


def source_records():
    rows = []
    for i in range(len(NOTES)):
        rows.append({"Name": "R%02d" % (i + 1), "Notes": NOTES[i], "Day": DAYS[i], "Tags": TAGS[i % len(TAGS)]})
    return rows


def make_source(rows):
    with open(SESSION.path("source.txt"), "w") as f:
        f.write(DEFINITIONS)
        for row in rows:
            f.write("record %s||%s|%s\n" % (row["Name"], row["Day"], ";".join(row["Tags"])))
    check(tqdb("build", "Source.TQ5", "source.txt").returncode == 0, "tqdb build failed")
    for number, row in enumerate(rows, 1):
        with open(SESSION.path("value.bin"), "wb") as f:
            f.write(row["Notes"].encode("mac_roman"))
        result = tqdb("set", "Source.TQ5", str(number), "Notes", "@value.bin", "1")
        check(result.returncode == 0, "tqdb set %d: %s" % (number, result.stderr))


def report(text):
    counts = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "lost":
            counts[parts[1]] = int(parts[2])
        elif len(parts) == 2 and parts[0] in ("cut", "joined", "records", "added"):
            counts[parts[0]] = int(parts[1])
    return counts


def as_date(text):
    for pattern in ("%m/%d/%Y", "%m/%d/%y"):
        try:
            return datetime.datetime.strptime(text.strip(), pattern).date()
        except ValueError:
            pass
    return None


def repetitions(record, field):
    values = [record.get(field, "")] + [record.get("%s-%d" % (field, n), "") for n in (2, 3)]
    while values and values[-1] == "":
        values.pop()
    return values


def changes(stored, got):
    """The characters of `stored` that `got` holds otherwise, when they are
    changed as an export changes them: a line feed read back as a return, a
    line break or tab as a space, a quote as an apostrophe, a letter as "?",
    a control character dropped; None for any other difference."""
    allowed = {("\n", "\r"), ("\t", " "), ("\r", " "), ("\n", " "), ('"', "'")}
    changed, at = 0, 0
    for w in stored:
        if at < len(got) and got[at] == w:
            at += 1
        elif at < len(got) and ((w, got[at]) in allowed or (got[at] == "?" and ord(w) > 127)):
            at += 1
            changed += 1
        elif ord(w) < 32:
            changed += 1
        else:
            return None
    return changed if at == len(got) else None


def compare(fmt, holds_repetitions, rows, back, counts):
    """Checks each field; returns the differences found by kind."""
    found = {"characters": 0, "repetitions": 0}
    check(len(back) == len(rows), "%s: %d records back, %d exported" % (fmt, len(back), len(rows)))
    for row, record in zip(rows, back):
        check(record.get("Name") == row["Name"], "%s: %s comes back as %r" % (fmt, row["Name"], record.get("Name")))
        notes = record.get("Notes", "")
        changed = changes(row["Notes"], notes)
        check(changed is not None, "%s: %s Notes %r comes back as %r" % (fmt, row["Name"], row["Notes"], notes))
        found["characters"] += changed or 0
        day = record.get("Day", "")
        check(as_date(day) == as_date(row["Day"]) and (day == "") == (row["Day"] == ""),
              "%s: %s Day %r comes back as %r" % (fmt, row["Name"], row["Day"], day))
        tags = repetitions(record, "Tags")
        want = row["Tags"] if holds_repetitions else [t for t in row["Tags"][:1] if t]
        check(tags == want, "%s: %s Tags %r come back as %r" % (fmt, row["Name"], row["Tags"], tags))
        found["repetitions"] += len([t for t in row["Tags"][1:] if t]) if not holds_repetitions else 0
    for kind, number in found.items():
        check(counts.get(kind, 0) >= number,
              "%s: %d %s changed, the loss report counts %d" % (fmt, number, kind, counts.get(kind, 0)))


def main():
    rows = source_records()
    make_source(rows)
    with open(SESSION.path("target.txt"), "w") as f:
        f.write(DEFINITIONS)
    for fmt, name, holds_repetitions in FORMATS:
        exported = tqdb("export", "Source.TQ5", name, fmt, *FIELDS)
        counts = report(exported.stdout.decode("latin-1"))
        check(exported.returncode in (0, 3) and "kept 1" in exported.stdout.decode("latin-1"),
              "%s export: %s %s" % (fmt, exported.stdout, exported.stderr))
        target = "Back%s.TQ5" % fmt.strip()
        check(tqdb("build", target, "target.txt").returncode == 0, "tqdb build %s failed" % target)
        imported = tqdb("import", target, name, fmt)
        counts.update(report(imported.stdout.decode("latin-1")))
        check(imported.returncode == 0, "%s import: %s %s" % (fmt, imported.stdout, imported.stderr))
        with open(SESSION.path("back.txt"), "wb") as f:
            f.write(tqdb("records", target).stdout)
        compare(fmt, holds_repetitions, rows, read_records(SESSION.path("back.txt")), counts)
    return SESSION.finish("every format reads back what it wrote, each difference counted")


if __name__ == "__main__":
    sys.exit(main())
