#!/usr/bin/env python3
"""Import of a large workbook: "tqdb import ... XLS " beside gnumeric's
ssconvert writing the same sheet as CSV.

xlwt writes ROWS rows (at most 65,536, the format's last row) of four cells
(a text, a number, a date, a boolean) once; tqdb imports the sheet with the
first row as data into a database of four text fields, ssconvert converts it
to CSV. The wall time of each and tqdb's rows per second are printed. The
record count tqdb reports and the CSV's line count must both equal ROWS, or
the run fails: a figure for a pass that lost rows would mean nothing. The
times are figures to read, not checked.

Usage: workbook_bench.py TQDB [ROWS] [--run WRAPPER]
  TQDB     the tqdb program (under Wine give --run tools/wine-run)
  ROWS     how many rows (65,536 when not given)
"""
import os
import subprocess
import sys
import tempfile
import time

import xlwt

args = sys.argv[1:]
runner = []
if "--run" in args:
    at = args.index("--run")
    runner = [os.path.abspath(args[at + 1])]
    del args[at:at + 2]
if len(args) not in (1, 2):
    raise SystemExit(__doc__)
tqdb = os.path.abspath(args[0])
rows = int(args[1]) if len(args) == 2 else 65536
if not 1 <= rows <= 65536:
    raise SystemExit("ROWS must lie between 1 and 65,536")
work = tempfile.mkdtemp(prefix="workbook-bench-")

book = xlwt.Workbook()
sheet = book.add_sheet("Rows")
date = xlwt.easyxf(num_format_str="d-mmm-yy")
for row in range(rows):
    sheet.write(row, 0, "name %d" % row)
    sheet.write(row, 1, row * 1.25)
    sheet.write(row, 2, 36526 + row % 3000, date)
    sheet.write(row, 3, row % 2 == 0)
source = os.path.join(work, "rows.xls")
book.save(source)

description = os.path.join(work, "fields.txt")
with open(description, "w") as out:
    out.write("".join("field f%d text\n" % n for n in range(1, 5)))
target = os.path.join(work, "Rows.TQ5")
subprocess.run(runner + [tqdb, "build", target, description], check=True, capture_output=True)

start = time.monotonic()
result = subprocess.run(runner + [tqdb, "import", target, source, "XLS ", "--sheet", "Rows"],
                        capture_output=True, timeout=3600)
imported = time.monotonic() - start
added = [line for line in result.stdout.decode("latin-1").splitlines() if line.startswith("added ")]
if result.returncode != 0 or added != ["added %d" % rows]:
    raise SystemExit("tqdb import did not add %d records: %r %r" % (rows, added, result.stderr[-400:]))

csv_path = os.path.join(work, "rows.csv")
start = time.monotonic()
subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", source, csv_path], check=True,
               capture_output=True, timeout=3600)
converted = time.monotonic() - start
with open(csv_path, newline="") as csv_file:
    lines = sum(1 for _ in csv_file)
if lines != rows:
    raise SystemExit("ssconvert wrote %d lines, not %d" % (lines, rows))

print("rows %d: tqdb import %.1f s (%.0f rows/s), ssconvert to CSV %.1f s" %
      (rows, imported, rows / imported, converted))
