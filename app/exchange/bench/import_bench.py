#!/usr/bin/env python3
"""Import of a comma-separated file: "tqdb import" against sqlite3's .import.

Python writes ROWS rows (a name, a number, a date, a note with a comma and a
quote) once; each side imports the same file into an empty table of four
fields, and the wall time of each is printed with the ratio. Both sides'
record counts must equal ROWS, or the run fails: a figure for an import that
lost rows would mean nothing. The times are figures to read, not checked.

Usage: import_bench.py TQDB ROWS [--run WRAPPER]
  TQDB     the tqdb program (under Wine give --run tools/wine-run)
  ROWS     how many rows
"""
import csv
import os
import random
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
runner = []
if "--run" in args:
    at = args.index("--run")
    runner = [os.path.abspath(args[at + 1])]
    del args[at:at + 2]
if len(args) != 2:
    raise SystemExit(__doc__)
tqdb, rows = os.path.abspath(args[0]), int(args[1])
wine = bool(runner)


def path_for_tqdb(path):
    return "Z:" + path.replace("/", "\\") if wine else path


def run(*command):
    started = time.perf_counter()
    result = subprocess.run(list(command), capture_output=True)
    elapsed = time.perf_counter() - started
    if result.returncode != 0:
        raise SystemExit("%s failed: %s %s" % (command[:3], result.stdout[-400:], result.stderr[-400:]))
    return result.stdout.decode("latin-1"), elapsed


with tempfile.TemporaryDirectory() as work:
    source = os.path.join(work, "rows.csv")
    generator = random.Random(7)
    with open(source, "w", newline="", encoding="cp1252") as out:
        writer = csv.writer(out)
        for n in range(rows):
            writer.writerow(["Name %d" % n, "%d.%02d" % (generator.randrange(100000), generator.randrange(100)),
                             "%d/%d/%d" % (generator.randrange(1, 13), generator.randrange(1, 29),
                                           generator.randrange(1950, 2030)),
                             'note, "%d"' % generator.randrange(1000)])

    description = os.path.join(work, "target.txt")
    with open(description, "w") as out:
        out.write("field Name text\nfield Amount number\nfield Born date\nfield Note text\n")
    target = os.path.join(work, "target.TQ5")
    tq = runner + [tqdb]
    run(*tq, "build", path_for_tqdb(target), path_for_tqdb(description))
    output, ours = run(*tq, "import", path_for_tqdb(target), path_for_tqdb(source), "COMS", "--charset", "0")
    if "records %d" % rows not in output:
        raise SystemExit("tqdb import did not add %d records: %s" % (rows, output[-400:]))

    database = os.path.join(work, "target.sqlite")
    run("sqlite3", database, "CREATE TABLE target(Name TEXT, Amount NUMERIC, Born TEXT, Note TEXT);")
    _, theirs = run("sqlite3", database, ".mode csv", ".import %s target" % source)
    count, _ = run("sqlite3", database, "SELECT count(*) FROM target;")
    if int(count.strip()) != rows:
        raise SystemExit("sqlite3 imported %s rows, not %d" % (count.strip(), rows))

    print("%d rows: tqdb import %.2f s%s, sqlite3 .import %.2f s, ratio %.1f"
          % (rows, ours, " (under Wine)" if wine else "", theirs, ours / theirs if theirs > 0 else 0.0))
