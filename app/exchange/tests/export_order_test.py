#!/usr/bin/env python3
"""The export order dialog's rules over a real file, by tqdb exportorder.

Checks, case by case, what the order and summary dialogs leave in the file:
the export order under key segments 12,1 and the group-by list under 12,2
(walked with tqdb walk and taken apart with struct: 2-byte serial keys, each
order entry the relationship name, NUL, the field key segment and for a
summary-by row NUL and the break field's key; each group-by entry the
field's value key), the export setting under 2,15 (flag, format code and
character set). Refusals: a container field for tab text (3900, no row, but
taken for a new database), an empty order's OK (410, nothing stored), the
same field moved twice (one row). DBF fixes the DOS character set (item 2)
and the unformatted output; two group-by fields give two summary-by rows
under the summary field and the names text "Region...". An order stored for
a new database opens for tab text without its container. A group-by list the
sort order no longer fits asks 3352. Finally tqdb export of the stored order
writes the columns in the order's sequence, read back by Python's csv.

Usage: export_order_test.py TQDB
"""
import csv
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stored_export_lists  # noqa: E402

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="export_order_")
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


def build():
    lines = ["field Name text", "field Region text", "field Amount number", "field Photo container",
             "summary Total 1 Amount", "record Ada|North|10|", "record Bob|South|20|", "record Cy|North|5|",
             "relate Same Region - Region"]
    with open(os.path.join(WORK, "d.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    if os.path.exists(os.path.join(WORK, "D.TQ5")):
        os.remove(os.path.join(WORK, "D.TQ5"))
    tqdb("build", "D.TQ5", "d.txt")


def field_serials():
    return stored_export_lists.field_serials(tqdb("fields", "D.TQ5"))


def walked(prefix):
    return stored_export_lists.walked(tqdb("walk", "D.TQ5"), prefix)


def stored_rows(read):
    """A stored list, an out-of-sequence key counted as a failure."""
    try:
        return read(tqdb("walk", "D.TQ5"))
    except ValueError as error:
        check(False, str(error))
        return []


def stored_order():
    """The stored order as (relationship, field serial, break serial or None), by struct."""
    return stored_rows(stored_export_lists.stored_order)


def stored_group_by():
    return stored_rows(stored_export_lists.stored_group_by)


def stored_setting():
    value = bytes.fromhex(tqdb("get", "D.TQ5", "02/0F").split()[-1])
    length, flag, code, charset = struct.unpack(">BB4sB", value)
    return flag, code.decode(), charset


def printed(out, word):
    return [line[len(word) + 1:] for line in out.splitlines() if line.startswith(word + " ")]


build()
S = field_serials()

# Each case: format, steps, the alerts, the rows shown last, what is stored
# afterwards (None: the order stored before stays).
CASES = [
    ("TABS", ["move", "Name", "move", "Photo", "move", "Name", "move", "Total", "ok"], ["3900"],
     "Name|Total", [("", S["Name"], None), ("", S["Total"], None)]),
    ("QVPR", ["move", "Photo", "move", "Same::Name", "ok"], [],
     "Name|Total|Photo|Same::Name", [("", S["Name"], None), ("", S["Total"], None), ("", S["Photo"], None),
                                    ("Same", S["Name"], None)]),
    ("TABS", ["clearall", "ok"], ["410"], "", None),
    ("TABS", ["clearall", "moveall", "clear", "1", "ok"], [], "Region|Amount|Total",
     [("", S["Region"], None), ("", S["Amount"], None), ("", S["Total"], None)]),
]
before = None
for fmt, steps, alerts, rows, order in CASES:
    previous = stored_order()
    out = tqdb("exportorder", "D.TQ5", fmt, *steps)
    check(printed(out, "alert") == alerts, "%s %s: alerts %s" % (fmt, steps, printed(out, "alert")))
    check(printed(out, "rows")[-1] == rows, "%s %s: rows %s" % (fmt, steps, printed(out, "rows")[-1]))
    expected = previous if order is None else order
    check(stored_order() == expected, "%s %s: stored %s, expected %s" % (fmt, steps, stored_order(), expected))
    if order is not None:
        check(stored_setting() == (0, fmt, 0), "%s: setting %s" % (fmt, stored_setting()))

# The order a new-database export stored opens for a text export without its container.
tqdb("exportorder", "D.TQ5", "QVPR", "clearall", "moveall", "ok")
out = tqdb("exportorder", "D.TQ5", "TABS")
check(printed(out, "rows")[0] == "Name|Region|Amount|Total", "opened for TABS: " + printed(out, "rows")[0])
check(S["Photo"] in [serial for _, serial, _ in stored_order()], "the container stays stored for new databases")

# DBF: item 2 (DOS) and unformatted, neither to be changed.
out = tqdb("exportorder", "D.TQ5", "DBF ", "charset", "3", "formatted", "1", "ok")
check("opened format 0 charset 1 formatting fixed charsets fixed" in out, "DBF opening: " + out)
check(stored_setting() == (0, "DBF ", 1), "DBF setting %s" % (stored_setting(),))
# WKS opens on DOS 437 and may be changed; formatted output may be chosen.
out = tqdb("exportorder", "D.TQ5", "WKS ", "formatted", "1", "ok")
check("opened format 0 charset 3 formatting open charsets open" in out, "WKS opening: " + out)
check(stored_setting() == (1, "WKS ", 3), "WKS setting %s" % (stored_setting(),))

# Two group-by fields: two summary-by rows under the summary field, "Region..." as the names.
out = tqdb("exportorder", "D.TQ5", "TABS", "--sort", "Region", "--sort", "Name", "clearall", "move", "Name",
           "move", "Total", "by", "Region,Name", "ok")
check(printed(out, "names") == ["Region..."], "names " + str(printed(out, "names")))
check(printed(out, "rows")[-1] == "Name|Total|*Total by Region|*Total by Name", "rows " + printed(out, "rows")[-1])
check(stored_order() == [("", S["Name"], None), ("", S["Total"], None), ("", S["Total"], S["Region"]),
                         ("", S["Total"], S["Name"])], "summary-by order %s" % stored_order())
check(stored_group_by() == [S["Region"], S["Name"]], "group-by list %s" % stored_group_by())
# Opened again on the same sort: the rows and names come back; one field unchecked drops its row.
out = tqdb("exportorder", "D.TQ5", "TABS", "--sort", "Region", "--sort", "Name", "by", "Name")
check(out.splitlines()[0].endswith("names Region..."), "reopened: " + out.splitlines()[0])
check(printed(out, "rows")[0] == "Name|Total|*Total by Region|*Total by Name", "reopened rows " + printed(out, "rows")[0])
check(printed(out, "rows")[-1] == "Name|Total|*Total by Name", "unchecked Region: " + printed(out, "rows")[-1])
check(stored_group_by() == [S["Name"]], "group-by list after unchecking %s" % stored_group_by())

# Unsorted, the stored group-by list no longer fits: declined keeps it and loads no order; agreed forgets it.
out = tqdb("exportorder", "D.TQ5", "TABS", "--decline")
check("question 3352 declined" in out and printed(out, "rows")[0] == "", "declined: " + out)
check(stored_group_by() == [S["Name"]], "declined keeps the group-by list")
out = tqdb("exportorder", "D.TQ5", "TABS")
check("question 3352 agreed" in out and printed(out, "rows")[0] == "Name|Total", "agreed: " + out)
check(walked(["0C", "02"]) == {}, "agreed forgets the group-by list")

# The exported file follows the stored order.
tqdb("exportorder", "D.TQ5", "TABS", "clearall", "move", "Amount", "move", "Name", "move", "Region", "ok")
tqdb("export", "D.TQ5", "out.tab", "TABS", "--stored")
with open(os.path.join(WORK, "out.tab"), newline="", encoding="cp1252") as f:
    table = list(csv.reader(f, delimiter="\t"))
check(table == [["10", "Ada", "North"], ["20", "Bob", "South"], ["5", "Cy", "North"]], "exported %s" % table)

if FAILURES:
    print("%d failures" % len(FAILURES))
    sys.exit(1)
print("export order checks passed in", WORK)
