#!/usr/bin/env python3
"""New database files made from foreign files by "tqdb newfrom", checked
against Python's csv module, a DIF written here and xlrd.

- A comma-separated "a.b.csv" (quotes, commas and doubled quotes inside
  values, an empty last value, an accented name in Windows-1252) becomes
  "a.TQ5", a second conversion "a 2.TQ5"; its fields are the generic f1 to
  f3 and its records equal Python's csv reading, the text as Macintosh Roman.
- A merge file's header names the fields: "Net+Tax" becomes "Net_Tax", a
  leading digit and a duplicate get "_" in front, names nothing fixes take
  the generic names on one counter (a header name "f1" then takes "_f1").
- A five-column tab-separated file without a header gets f1 to f5.
- A DIF file's LABEL items name its fields; its records are its tuples.
- A two-sheet workbook xlwt writes, read by the spreadsheet module: its
  "Sales" sheet with the first row as names gives the cleaned header names
  and records equal to xlrd's reading as the module formats cells; with the
  first row as data, generic names and the header as record 1; the
  module's choices stored with the new file under [2][21].
- Each file: "tqdb check" finds it sound, its current layout [2][1] is one
  layout holding a field object per field, and a source that is not of
  its type (DIF version 2) makes no file (700).
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_records import read_records  # noqa: E402
from dif_text import write_dif  # noqa: E402

import xlrd  # noqa: E402
import xlwt  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "importers", "workbook",
                                "tests"))
from workbook_oracle_test import expected_text  # noqa: E402  (the texts the module gives, from xlrd)

TQDB = sys.argv[1]
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL", text)


def run(*arguments, ok=True):
    done = subprocess.run([TQDB, *arguments], capture_output=True, text=True, encoding="latin-1")
    if ok and done.returncode != 0:
        failures.append(f"{arguments}: {done.stdout}{done.stderr}")
    return done


def converted(source, kind):
    """The new file's path and field names, as tqdb newfrom printed them."""
    done = run("newfrom", source, kind)
    lines = done.stdout.splitlines()
    path = next((l[len("database "):] for l in lines if l.startswith("database ")), None)
    fields = [l[len("field "):] for l in lines if l.startswith("field ")]
    return path, fields


def stored(path, folder):
    listing = os.path.join(folder, "listing.txt")
    with open(listing, "w") as out:
        subprocess.run([TQDB, "records", path], stdout=out, check=True)
    return read_records(listing)


def expect_records(path, folder, fields, rows, what):
    records = stored(path, folder)
    check(len(records) == len(rows), f"{what}: {len(records)} records, Python read {len(rows)}")
    for number, (record, row) in enumerate(zip(records, rows), 1):
        values = [record.get(name, "") for name in fields]
        check(values == row, f"{what}: record {number} {values} != {row}")


def expect_sound(path, fields, what):
    check("sound" in run("check", path).stdout, f"{what}: not sound")
    layouts = run("layouts", path).stdout
    check(layouts.count("layout ") >= 1 and f"fields {len(fields)}" in layouts,
          f"{what}: no layout of {len(fields)} fields:\n{layouts}")
    # The current layout [2][1] holds the key of the one layout made.
    keys = run("keys", path).stdout.splitlines()
    check("[2][1] = 0101" in keys and layouts.count("\nlayout ") + layouts.startswith("layout ") == 1,
          f"{what}: current layout {[k for k in keys if k.startswith('[2][1] ')]}")


def main():
    with tempfile.TemporaryDirectory() as folder:
        # Comma-separated, no header: generic names.
        rows = [["Ann\u00e9e", "1,5", 'say "hi"'], ["Bo", "2", ""], ["", "x", "last"]]
        text = io.StringIO()
        csv.writer(text, lineterminator="\r\n").writerows(rows)
        source = os.path.join(folder, "a.b.csv")
        with open(source, "wb") as out:
            out.write(text.getvalue().encode("cp1252"))
        with open(source, newline="", encoding="cp1252") as back:
            python_rows = list(csv.reader(back))
        first, fields = converted(source, "COMS")
        check(first == os.path.join(folder, "a.TQ5"), f"proposed {first}")
        check(fields == ["f1", "f2", "f3"], f"comma fields {fields}")
        expect_records(first, folder, fields, python_rows, "comma")
        expect_sound(first, fields, "comma")
        second, _ = converted(source, "COMS")
        check(second == os.path.join(folder, "a 2.TQ5"), f"proposed again {second}")

        # Merge text: the header names the fields.
        header = ["Net+Tax", "2024", "Qty", "Qty", "a::b", "f1", "Unit price"]
        rows = [["1", "2", "3", "4", "5", "6", "7"], ["a", "", "c", "d", "e", "f", "g"]]
        merge = os.path.join(folder, "orders.mer")
        with open(merge, "w", newline="") as out:
            csv.writer(out, lineterminator="\r\n").writerows([header] + rows)
        with open(merge, newline="") as back:
            python_rows = list(csv.reader(back))[1:]
        path, fields = converted(merge, "MRGE")
        check(fields == ["Net_Tax", "_2024", "Qty", "_Qty", "f1", "_f1", "Unit price"], f"merge fields {fields}")
        expect_records(path, folder, fields, python_rows, "merge")
        expect_sound(path, fields, "merge")

        # Tab-separated, five columns.
        rows = [[f"r{r}c{c}" for c in range(1, 6)] for r in range(1, 5)]
        tabs = os.path.join(folder, "five.tab")
        with open(tabs, "w", newline="") as out:
            csv.writer(out, delimiter="\t", lineterminator="\r\n").writerows(rows)
        with open(tabs, newline="") as back:
            python_rows = list(csv.reader(back, delimiter="\t"))
        path, fields = converted(tabs, "TABS")
        check(fields == ["f1", "f2", "f3", "f4", "f5"], f"tab fields {fields}")
        expect_records(path, folder, fields, python_rows, "tab")
        expect_sound(path, fields, "tab")

        # DIF with LABEL items.
        labels, rows = ["City", "Zip+4"], [["Oslo", "150"], ["Bergen", "5003"]]
        dif = os.path.join(folder, "cities.dif")
        write_dif(dif, labels, rows)
        path, fields = converted(dif, "DIF ")
        check(fields == ["City", "Zip_4"], f"dif fields {fields}")
        expect_records(path, folder, fields, rows, "dif")
        expect_sound(path, fields, "dif")

        # A workbook through the spreadsheet module.
        header = ["Region", "Net+Tax", "Units", "When"]
        cells = [["North", 12.5, 3, "x"], ["South", "n/a", 40, ""], ["", 0.999999, 1e300, True]]
        book = xlwt.Workbook()
        book.add_sheet("Notes").write(0, 0, "not this one")
        sheet = book.add_sheet("Sales")
        for row, values in enumerate([header] + cells):
            for column, value in enumerate(values):
                if value != "":
                    sheet.write(row, column, value)
        workbook = os.path.join(folder, "sales.2024.xls")
        book.save(workbook)
        read = xlrd.open_workbook(workbook, formatting_info=True)
        sales = read.sheet_by_name("Sales")
        python_rows = [[expected_text(read, sales, r, c, True) for c in range(sales.ncols)]
                       for r in range(sales.nrows)]
        done = run("newfrom", workbook, "XLS ", "--sheet", "Sales", "--names")
        fields = [l[len("field "):] for l in done.stdout.splitlines() if l.startswith("field ")]
        path = os.path.join(folder, "sales.TQ5")
        check(fields == ["Region", "Net_Tax", "Units", "When"], f"workbook fields {fields}")
        expect_records(path, folder, fields, python_rows[1:], "workbook")
        expect_sound(path, fields, "workbook")
        # The module's choices kept with the new file: XLS, version 1, its
        # flags, field names (2), the second sheet (01 00) and its name.
        stored = [k for k in run("keys", path).stdout.splitlines() if k.startswith("[2][21] = ")]
        check(len(stored) == 1 and stored[0][10:22] == "584C53200001" and stored[0][30:] == "0201000553616C6573",
              f"workbook profile {stored}")
        done = run("newfrom", workbook, "XLS ", "--sheet", "Sales")
        fields = [l[len("field "):] for l in done.stdout.splitlines() if l.startswith("field ")]
        check(fields == ["f1", "f2", "f3", "f4"], f"workbook generic fields {fields}")
        expect_records(os.path.join(folder, "sales 2.TQ5"), folder, fields, python_rows, "workbook as data")

        # Not of its type: no file.
        bad = os.path.join(folder, "bad.dif")
        with open(bad, "w", newline="") as out:
            out.write("TABLE\r\n0,2\r\n\"\"\r\n")
        done = run("newfrom", bad, "DIF ", ok=False)
        check(done.returncode != 0 and "alert 700" in done.stdout, f"bad DIF: {done.stdout}")
        check(not os.path.exists(os.path.join(folder, "bad.TQ5")), "bad DIF made a file")

    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all conversions as Python reads them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
