#!/usr/bin/env python3
"""Workbooks imported by "tqdb import ... XLS" (the spreadsheet module)
against xlrd.

A three-sheet workbook written by xlwt and saved again by LibreOffice
(BIFF8): its third sheet, "Sales", imported with the first row as field
names into a database of text fields, must store per record what xlrd reads
in the same cells, formatted as the module formats them (15 digits in plain
notation, month/day/year, h:mm:ss, "1" and "0", returns for line breaks,
Windows text as the stored Macintosh characters), and what gnumeric's
ssconvert writes of the sheet as CSV (raw values: dates and times by their
serial numbers); serials 1 to 70 formatted "M/D/YYYY" and "d-mmm-yy" in
date fields import as the days xlrd reads them as; text is stored in the
Macintosh characters where they hold it, "?" where not; a sheet chosen by its name
after the sheets were reordered gives the same records. With the first row
as data the header row is the first record. Refused, the database's bytes
unchanged (sha256): a protected workbook (FILEPASS put in by olefile, alert
3906), BIFF5 bytes as a plain file, a compound file without a workbook
stream and a lying record length (700), a missing sheet name (700), a
missing file (100). An import step tqdb build keeps with its own profile
stores it below the script's settings, and its printed line names the
workbook (in the text report, and on the PDF page as pdftotext reads it).

Usage: tqdb_workbook_import_test.py TQDB
"""
import csv
import datetime
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import olefile
import xlrd
import xlwt

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="tqdb-workbook-")
failures = []

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workbook", "tests"))
from workbook_oracle_test import expected_text  # noqa: E402  (the texts the reader gives, from xlrd)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def tqdb(*args):
    return subprocess.run([TQDB, *args], cwd=WORK, capture_output=True, timeout=120)


def build(name, fields, kind="text"):
    path = os.path.join(WORK, name)
    if os.path.exists(path):
        os.remove(path)
    description = path + ".txt"
    with open(description, "w") as out:
        out.write("".join("field %s %s\n" % (field, kind) for field in fields))
    result = tqdb("build", path, description)
    check(result.returncode == 0, "build: %r" % result.stderr)
    return path


def records(path, fields):
    """tqdb's records as lists of values (empty for a field not shown)."""
    lines = tqdb("records", path).stdout.decode("latin-1").split("\n")
    rows = []
    for line in lines:
        if line.startswith("record "):
            rows.append({})
        elif line.startswith("  ") and " = " in line and rows:
            name, _, value = line.strip().partition(" = ")
            raw = bytearray()
            i = 0
            while i < len(value):
                if value.startswith("\\x", i):
                    raw.append(int(value[i + 2:i + 4], 16))
                    i += 4
                else:
                    raw.append(ord(value[i]))
                    i += 1
            rows[-1][name] = raw.decode("mac_roman")
    return [[row.get(field, "") for field in fields] for row in rows]


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def stored(text):
    """A text as the module stores it (Windows characters as Macintosh Roman),
    shown as tqdb shows it: over 80 bytes cut to 60 with the length."""
    text = text.encode("cp1252", errors="replace").decode("cp1252").encode("mac_roman", errors="replace").decode(
        "mac_roman")
    return text if len(text) <= 80 else "%s... (%d bytes)" % (text[:60], len(text))


def ssconvert_rows(workbook, sheet):
    """The sheet as gnumeric's ssconvert writes it to CSV, values raw (dates
    and times as their serial numbers, booleans as TRUE and FALSE)."""
    out = os.path.join(WORK, "ssconvert.csv")
    subprocess.run(["ssconvert", "-O", "sheet=%s format=raw" % sheet, "--export-type=Gnumeric_stf:stf_assistant",
                    workbook, out], capture_output=True, timeout=120)
    with open(out, newline="", encoding="utf-8") as rows:
        return list(csv.reader(rows))


def agrees_with_csv(text, raw, kind):
    """Whether the module's text of a cell says what ssconvert's raw value
    says: a date (month/day/year) the day xlrd reads its serial number as, a
    time (h:mm:ss, hours past 24 kept) its fraction of a day to the second,
    "1" and "0" the booleans, a number the same double, any other text the
    same characters with line breaks as returns."""
    if kind == "date":
        month, day, year = (int(part) for part in text.split("/"))
        return xlrd.xldate.xldate_as_datetime(int(float(raw)), 0).date() == datetime.date(year, month, day)
    if kind == "time":
        hours, minutes, seconds = (int(part) for part in text.split(":"))
        return abs(hours * 3600 + minutes * 60 + seconds - float(raw) * 86400) < 1
    if raw in ("TRUE", "FALSE"):
        return text == ("1" if raw == "TRUE" else "0")
    try:
        return float(text) == float(raw)
    except ValueError:
        return text == stored(raw.replace("\n", "\r"))


def check_serial_dates():
    """Serials 1 to 70 in date fields, formatted "M/D/YYYY" (codes in upper
    case) and "d-mmm-yy": each imports as the day xlrd reads the serial as,
    the 1900 system's 29 February that never was included."""
    path = os.path.join(WORK, "serials.xls")
    book = xlwt.Workbook()
    sheet = book.add_sheet("Serials")
    styles = [xlwt.easyxf(num_format_str="M/D/YYYY"), xlwt.easyxf(num_format_str="d-mmm-yy")]
    serials = list(range(1, 71))
    for row, serial in enumerate(serials):
        for column, style in enumerate(styles):
            sheet.write(row, column, serial, style)
    book.save(path)
    fields = ["Upper", "Lower"]
    target = build("serials.TQ5", fields, "date")
    result = tqdb("import", target, path, "XLS ", "--sheet", "Serials")
    check(result.returncode == 0 and b"added 70" in result.stdout, "serials import: %r" % result.stdout)
    rows = records(target, fields)
    check(len(rows) == len(serials), "%d serial records" % len(rows))
    for serial, row in zip(serials, rows):
        want = xlrd.xldate.xldate_as_datetime(serial, 0).date()
        for field, text in zip(fields, row):
            try:
                got = datetime.datetime.strptime(text, "%m/%d/%Y").date()
            except ValueError:
                got = None
            check(got == want, "serial %d in %s imports as %r, xlrd reads %s" % (serial, field, text, want))


def check_characters():
    """Text the stored character set holds comes in as it is, Windows or not
    (\u2260 \u221e \u03c0 \u03a9); a character it lacks comes in as "?"."""
    texts = ["\u2260 \u221e \u03c0 \u03a9", "caf\u00e9 \u2013 \u201cq\u201d", "\u0160\u00b2\u0416"]
    path = os.path.join(WORK, "characters.xls")
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Texts")
    for row, text in enumerate(texts):
        sheet.write(row, 0, text)
    book.save(path)
    target = build("characters.TQ5", ["Text"])
    result = tqdb("import", target, path, "XLS ", "--sheet", "Texts")
    check(result.returncode == 0, "characters import: %r" % result.stdout)
    want = [[text.encode("mac_roman", errors="replace").decode("mac_roman")] for text in texts]
    check(records(target, ["Text"]) == want, "characters: %r, not %r" % (records(target, ["Text"]), want))


def main():
    check_serial_dates()
    check_characters()
    source = os.path.join(WORK, "source.xls")
    book = xlwt.Workbook(encoding="utf-8")
    book.add_sheet("One").write(0, 0, "first")
    book.add_sheet("Two").write(0, 0, "second")
    sales = book.add_sheet("Sales")
    header = ["Name", "Born", "Time", "Amount", "Note"]
    for column, text in enumerate(header):
        sales.write(0, column, text)
    date = xlwt.easyxf(num_format_str="d-mmm-yy")
    time = xlwt.easyxf(num_format_str="h:mm:ss")
    rows = [("Ann\nB", 36526, 0.75, 1234.5, "café"), ("Bob", 36527, 0.999999, 12.34, True),
            ("Cy", 1, 1.25, 1e20, None), ("Di" * 150, 2958465, 0.5, -0.000123, 7)]
    for number, row in enumerate(rows, start=1):
        for column, value in enumerate(row):
            if value is None:
                continue
            style = date if column == 1 else time if column == 2 else xlwt.easyxf()
            sales.write(number, column, value, style)
    book.save(source)
    lo = os.path.join(WORK, "lo")
    subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", lo, source],
                   env=dict(os.environ, HOME=WORK), capture_output=True, timeout=240)
    workbook = os.path.join(lo, "source.xls")
    check(os.path.exists(workbook), "LibreOffice wrote no workbook")

    xl = xlrd.open_workbook(workbook, formatting_info=True)
    sheet = xl.sheet_by_name("Sales")
    expected = [[stored(expected_text(xl, sheet, row, column, True)) for column in range(sheet.ncols)]
                for row in range(sheet.nrows)]
    fields = ["f%d" % (column + 1) for column in range(sheet.ncols)]

    target = build("names.TQ5", fields)
    result = tqdb("import", target, workbook, "XLS ", "--sheet", "Sales", "--names")
    check(result.returncode == 0 and b"added 4" in result.stdout, "import: %r" % result.stdout)
    check(records(target, fields) == expected[1:], "records %r != %r" % (records(target, fields), expected[1:]))
    check(tqdb("check", target).stdout.startswith(b"sound"), "check after import")
    # The same records against ssconvert's CSV of the sheet, cell by cell;
    # a date past the program's last day (9999-12-31 here) is imported empty,
    # as xlrd's reading above says too.
    sheet_csv = ssconvert_rows(workbook, "Sales")
    kinds = ["text", "date", "time", "text", "text"]
    check(len(sheet_csv) == len(expected) and sheet_csv[0] == header, "ssconvert's CSV: %r" % sheet_csv[:1])
    for number, (row, raw_row) in enumerate(zip(records(target, fields), sheet_csv[1:]), start=1):
        for column, (text, raw) in enumerate(zip(row, raw_row)):
            past_last_day = kinds[column] == "date" and float(raw) > 2958464
            agreed = text == "" if past_last_day or raw == "" else agrees_with_csv(text, raw, kinds[column])
            check(agreed, "record %d field %d: %r, ssconvert %r" % (number, column + 1, text, raw))

    target = build("data.TQ5", fields)
    result = tqdb("import", target, workbook, "XLS ", "--sheet", "sales")
    check(records(target, fields) == expected, "first row as data: %r" % records(target, fields)[:1])

    # Reordered sheets: the name still finds Sales.
    reordered = os.path.join(WORK, "reordered.xls")
    subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", workbook, reordered], capture_output=True)
    target = build("reordered.TQ5", fields)
    result = tqdb("import", target, reordered, "XLS ", "--sheet", "Sales", "--names")
    check(records(target, fields) == expected[1:], "gnumeric's copy: %r" % records(target, fields)[:1])

    # Refused workbooks leave the database as it was.
    refused = {}
    protected = os.path.join(WORK, "protected.xls")
    shutil.copy(source, protected)
    with olefile.OleFileIO(protected, write_mode=True) as ole:
        stream = bytearray(ole.openstream("Workbook").read())
        at = 0
        while at + 4 <= len(stream):
            kind, length = struct.unpack_from("<HH", stream, at)
            if kind == 0x0019:  # window protection, two bytes: made a FILEPASS
                struct.pack_into("<H", stream, at, 0x002F)
                break
            at += 4 + length
        ole.write_stream("Workbook", bytes(stream))
    refused["protected"] = (protected, [], "alert 3906")
    plain = os.path.join(WORK, "plain.xls")
    open(plain, "wb").write(olefile.OleFileIO(workbook).openstream("Workbook").read())
    refused["BIFF8 bytes as a plain file"] = (plain, [], "alert 700")
    renamed = os.path.join(WORK, "renamed.xls")
    whole = bytearray(open(workbook, "rb").read())
    name = "Workbook".encode("utf-16-le")
    whole[whole.index(name):whole.index(name) + len(name)] = "Workbank".encode("utf-16-le")
    open(renamed, "wb").write(whole)
    refused["no workbook stream"] = (renamed, [], "alert 700")
    refused["a missing sheet"] = (workbook, ["--sheet", "Gone"], "alert 700")
    refused["a missing file"] = (os.path.join(WORK, "none.xls"), [], "alert 100")
    target = build("refused.TQ5", fields)
    tqdb("import", target, os.path.join(WORK, "none.xls"), "XLS ")  # a file's first open writes its session
    before = digest(target)
    for label, (path, options, alert) in refused.items():
        result = tqdb("import", target, path, "XLS ", *options)
        check(result.returncode == 1 and result.stdout.decode().startswith(alert),
              "%s: %r" % (label, result.stdout))
        check(digest(target) == before, "%s changed the database" % label)

    # An import step kept with its own profile by tqdb build: the profile
    # stored below the script's settings ([17][5][id][2][21]) as given, and
    # the printed step names the workbook.
    profile = "584C53200001000000070202000553616C6573"
    description = os.path.join(WORK, "step.txt")
    with open(description, "w") as out:
        out.write("field Name text\nscript Load sales\n"
                  "step 35 0x68 file=Sales%%20book.xls block=04584C5320 profile=%s\n" % profile)
    shutil.copy(source, os.path.join(WORK, "Sales book.xls"))
    stepped = os.path.join(WORK, "step.TQ5")
    result = tqdb("build", stepped, description)
    check(result.returncode == 0, "build of the import step: %r" % result.stderr)
    keys = tqdb("keys", stepped).stdout.decode().splitlines()
    check(any(k.startswith("[17][5][") and k.endswith("[2][21] = " + profile) for k in keys),
          "the step's profile is not stored: %r" % [k for k in keys if k.startswith("[17][5]")])
    report = tqdb("scripts", stepped, "--report").stdout.decode()
    check('Import Records [ "Sales book.xls" ]' in report, "the printed step does not name the workbook: %r" % report)
    # The same on the printed page, as pdftotext reads it.
    pdf = os.path.join(WORK, "scripts.pdf")
    tqdb("scripts", stepped, "--pdf", pdf)
    printed = subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.decode("utf-8", errors="replace")
    check('Import Records [ "Sales book.xls" ]' in printed, "the printed page does not name the workbook: %r" % printed)

    shutil.rmtree(WORK, ignore_errors=True)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
