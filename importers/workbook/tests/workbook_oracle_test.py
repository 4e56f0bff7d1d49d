#!/usr/bin/env python3
"""The workbook reader against xlrd, over workbooks other programs wrote.

A source workbook is written with xlwt (three sheets; the third, "Sales",
holds texts with line breaks, accents and a 300-character string, dates,
times and numbers in custom and built-in formats, booleans, integers that
become RK and MULRK records, a number that is an RK divided by 100, a missing
cell, a range that starts at column C, and formulas gnumeric computes),
plus a 1904 book and a sheet of 600 long strings whose shared-string table
runs over CONTINUE records. LibreOffice (BIFF8) and gnumeric (BIFF7 "Book",
BIFF8) write it again. For every file the reader's kind, sheet names, used
range and every cell's text (workbook_dump) must equal what xlrd reads,
formatted by the rules the reader follows (15 digits in plain notation,
month/day/year, h:mm:ss, "1"/"0", the error names) with the format kinds
worked out here from xlrd's formats.

Then damaged files must be refused: BIFF5 bytes as a plain file, a compound
file without a workbook stream, lying record lengths, SST counts, sector
chains (a loop, a sector past the end) and DIMENSIONS, truncated files; a
FILEPASS record put in by Python and olefile marks the workbook protected.

Usage: workbook_oracle_test.py WORKBOOK_DUMP
"""
import datetime
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import olefile
import xlrd
import xlwt

DUMP = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def dump(path, sheet=None):
    args = [DUMP, path] + ([] if sheet is None else [str(sheet)])
    result = subprocess.run(args, capture_output=True, timeout=60)
    check(result.returncode in (0, 2), f"{path}: workbook_dump ended with {result.returncode}: {result.stderr!r}")
    return result.stdout.decode("cp1252", errors="replace").split("\n")


# --- the texts the reader gives, from xlrd's values --------------------------

def number_text(value, hundredths=False):
    if math.isinf(value):
        return "ERR" if value > 0 else "NA"
    if value == 0:
        return "0"
    mantissa, exponent = ("%.14e" % abs(value)).split("e")
    digits = mantissa.replace(".", "")
    point = int(exponent) + 1
    if hundredths:
        digits, point = digits[:13], point - 2
    if point <= 0:
        whole, fraction = "0", "0" * -point + digits
    elif point >= len(digits):
        whole, fraction = digits + "0" * (point - len(digits)), ""
    else:
        whole, fraction = digits[:point], digits[point:]
    fraction = fraction.rstrip("0")
    text = ("-" if value < 0 else "") + whole + ("." + fraction if fraction else "")
    return "?" if len(text) > 255 else text


def date_text(value, date1904):
    # xlrd's own reading of a serial (the 1900 system's day that never was
    # included); a fraction of a day is no part of the date.
    try:
        date = xlrd.xldate.xldate_as_datetime(math.trunc(value) if value >= 0 else math.floor(value),
                                              1 if date1904 else 0).date()
    except (OverflowError, ValueError):
        return ""
    return "" if date.year > 3000 or date.year < 1 else f"{date.month}/{date.day}/{date.year:04d}"


def time_text(value):
    x = (abs(value) + 0.5 / 86400) * 24
    hours = math.trunc(x)
    minutes = math.trunc((x - hours) * 60)
    seconds = math.trunc(((x - hours) * 60 - minutes) * 60)
    return ("-" if value < 0 else "") + f"{hours}:{minutes:02d}:{seconds:02d}"


BUILT_IN_DATES = set(range(14, 18)) | {22, 30, 31} | set(range(55, 59))
BUILT_IN_TIMES = set(range(18, 22)) | {32, 33, 45, 46, 47}


def format_kind(book, xf_index):
    """'date', 'time' or 'number', by the format text's letters."""
    key = book.xf_list[xf_index].format_key
    fmt = book.format_map.get(key)
    if fmt is None or (key < 60 and key not in {f.format_key for f in book.format_list}):
        return "date" if key in BUILT_IN_DATES else "time" if key in BUILT_IN_TIMES else "number"
    # xlrd tells dates and times from numbers by the format's codes; a code
    # of a day, month or year makes a date of the rest.
    if fmt.type != xlrd.formatting.FDT:
        return "number"
    text = re.sub(r'"[^"]*"|\\.|[*_].|\[(?![hms]+\])[^\]]*\]|am/pm|a/p', "", fmt.format_str.lower())
    if "y" in text or "d" in text:
        return "date"
    return "time" if "h" in text or "s" in text else "date"


def expected_text(book, sheet, row, column, biff8):
    cell = sheet.cell(row, column)
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ""
    if cell.ctype == xlrd.XL_CELL_TEXT:
        text = cell.value.replace("\n", "\r").encode("cp1252", errors="replace").decode("cp1252")
        return text if biff8 else text[:255]
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "1" if cell.value else "0"
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return xlrd.error_text_from_code[cell.value]
    kind = format_kind(book, sheet.cell_xf_index(row, column))
    if kind == "date":
        return date_text(cell.value, book.datemode == 1)
    if kind == "time":
        return time_text(cell.value)
    return number_text(cell.value)


def escaped(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\0", "\\0")


def trimmed(rows):
    rows = [list(row) for row in rows]
    for row in rows:
        while row and row[-1] == "":
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def compare_with_xlrd(path, label):
    book = xlrd.open_workbook(path, formatting_info=True, encoding_override="cp1252")
    lines = dump(path)
    kind = lines[0].split()
    biff8 = book.biff_version >= 80
    check(kind[3] == ("0600" if biff8 else "0500"), f"{label}: version {kind[3]}, xlrd says BIFF {book.biff_version}")
    names = [line[6:] for line in lines[1:] if line.startswith("sheet ")]
    check(names == book.sheet_names(), f"{label}: sheets {names} != {book.sheet_names()}")
    for index, sheet in enumerate(book.sheets()):
        lines = dump(path, index)
        extent = next((line for line in lines if line.startswith("extent ")), None)
        if sheet.nrows == 0:
            check(extent is None, f"{label}/{sheet.name}: an empty sheet was located")
            continue
        if extent is None:
            check(False, f"{label}/{sheet.name}: not located: {lines}")
            continue
        _, rows, columns, _, first = extent.split()
        rows, columns, first = int(rows), int(columns), int(first)
        check(first + rows == sheet.nrows and columns == sheet.ncols,
              f"{label}/{sheet.name}: extent {rows}x{columns} from {first}, xlrd {sheet.nrows}x{sheet.ncols}")
        got = [line.split("\t") for line in lines[lines.index(extent) + 1:]]
        want = [[escaped(expected_text(book, sheet, row, column, biff8)) for column in range(sheet.ncols)]
                for row in range(first, sheet.nrows)]
        got, want = trimmed(got), trimmed(want)
        for number, (got_row, want_row) in enumerate(zip(got, want)):
            check(got_row == want_row, f"{label}/{sheet.name} row {number + 1}: {got_row[:6]} != {want_row[:6]}")
        check(len(got) == len(want), f"{label}/{sheet.name}: {len(got)} rows, xlrd {len(want)}")


# --- the workbooks -------------------------------------------------------------

def write_source(path):
    book = xlwt.Workbook(encoding="utf-8")
    book.add_sheet("One").write(0, 0, "first")
    book.add_sheet("Two").write(0, 0, "second")
    sheet = book.add_sheet("Sales")
    styles = {name: xlwt.easyxf(num_format_str=name)
              for name in ("d-mmm-yy", "0.00;[Red]0.00", "hh:mm", "mmm", "M/D/YY", "h:mm:ss")}
    header = ["Name", "Date of birth", "Time", "Amount", "Note", "Line\ntwo"]
    for column, text in enumerate(header):
        sheet.write(0, column, text)
    rows = [
        ("a\nb", (36526, "d-mmm-yy"), (0.75, "hh:mm"), 1234.5, "café €", 1),
        ("x" * 300, (36526, "M/D/YY"), (0.999999, "h:mm:ss"), 0.000123, "中文", 2),
        ("plain", (36526, "mmm"), (1.25, "h:mm:ss"), 1e20, True, 3),
        ("neg", (-1.5, "0.00;[Red]0.00"), None, 1e300, False, 4),
        ("rk", 12.34, 1234, 5678, 91011, -7),
    ]
    for number, row in enumerate(rows, start=1):
        for column, value in enumerate(row):
            if value is None:
                continue  # a missing cell
            if isinstance(value, tuple):
                sheet.write(number, column, value[0], styles[value[1]])
            else:
                sheet.write(number, column, value)
    sheet.write(6, 0, xlwt.Formula('"abc"'))
    sheet.write(6, 1, xlwt.Formula("1=1"))
    sheet.write(6, 2, xlwt.Formula("1/0"))
    sheet.write(6, 3, xlwt.Formula("2+3"))
    sheet.write(6, 4, xlwt.Formula('"x"&"' + "y" * 200 + '"&"' + "z" * 200 + '"'))
    offset = book.add_sheet("From C")
    offset.write(2, 2, "c3")
    offset.write(3, 3, 42)
    long_strings = book.add_sheet("Long")
    for row in range(600):
        long_strings.write(row, 0, f"{row:04d} " + ("é" if row % 3 == 0 else "e") * 40 + "end")
        long_strings.write(row, 1, row * 3)
    book.save(path)


def write_1904(path):
    book = xlwt.Workbook()
    book.dates_1904 = True
    sheet = book.add_sheet("Dates")
    sheet.write(0, 0, 36526, xlwt.easyxf(num_format_str="d-mmm-yy"))
    sheet.write(0, 1, 0.5, xlwt.easyxf(num_format_str="hh:mm"))
    book.save(path)


def records(stream):
    """(offset, type, length) of every record of a workbook stream."""
    at, found = 0, []
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        found.append((at, kind, length))
        at += 4 + length
    return found


def with_stream(source, target, change):
    """A copy of `source` whose workbook stream `change` alters (same size)."""
    shutil.copy(source, target)
    with olefile.OleFileIO(target, write_mode=True) as ole:
        name = "Workbook" if ole.exists("Workbook") else "Book"
        stream = bytearray(ole.openstream(name).read())
        change(stream)
        ole.write_stream(name, bytes(stream))


def first_record(stream, kind):
    return next(at for at, record, _ in records(stream) if record == kind)


def refused(path, label, detail="700"):
    lines = dump(path)
    check(lines[0] == f"error {detail}", f"{label}: {lines[0]!r}, not error {detail}")


def main():
    work = tempfile.mkdtemp(prefix="workbook-oracle-")
    try:
        source = os.path.join(work, "source.xls")
        write_source(source)
        write_1904(os.path.join(work, "dates1904.xls"))
        converted = {"xlwt": source, "xlwt 1904": os.path.join(work, "dates1904.xls")}
        lo_dir = os.path.join(work, "lo")
        env = dict(os.environ, HOME=work)
        subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", lo_dir, source], env=env,
                       capture_output=True, timeout=240)
        converted["LibreOffice BIFF8"] = os.path.join(lo_dir, "source.xls")
        for variant in ("biff7", "biff8"):
            target = os.path.join(work, f"gnumeric-{variant}.xls")
            subprocess.run(["ssconvert", "--recalc", "-T", f"Gnumeric_Excel:excel_{variant}", source, target],
                           capture_output=True, timeout=240)
            converted[f"gnumeric {variant}"] = target
        for label, path in converted.items():
            check(os.path.exists(path), f"{label}: not written")
            if os.path.exists(path):
                compare_with_xlrd(path, label)

        # The texts the edge cases name, in the LibreOffice file .
        lines = dump(converted["LibreOffice BIFF8"], 2)
        body = lines[lines.index(next(line for line in lines if line.startswith("extent "))) + 1:]
        check(body[1].split("\t")[1:4] == ["1/1/2000", "18:00:00", "1234.5"], f"row 2: {body[1][:60]!r}")
        check(body[5].split("\t")[:2] == ["rk", "12.34"], f"RK row: {body[5]!r}")
        lines = dump(converted["gnumeric biff8"], 2)  # formulas computed by gnumeric
        formulas = lines[-2].split("\t")
        check(formulas[:4] == ["abc", "1", "#DIV/0!", "5"] and formulas[4] == "x" + "y" * 200 + "z" * 200,
              f"formulas: {lines[-2][:80]!r}")
        lines = dump(converted["xlwt 1904"], 0)
        check(lines[0].split()[9] == "1" and lines[-2] == "1/2/2004\t12:00:00", f"1904 book: {lines}")
        stream_kinds = {kind for _, kind, _ in records(olefile.OleFileIO(converted["LibreOffice BIFF8"])
                                                          .openstream("Workbook").read())}
        check({0x3C, 0xBD, 0x27E, 0xFC} <= stream_kinds, f"LibreOffice wrote no CONTINUE, MULRK or RK: {stream_kinds}")

        # Refused and protected workbooks.
        book5 = olefile.OleFileIO(converted["gnumeric biff7"]).openstream("Book").read()
        plain = os.path.join(work, "plain-biff5.xls")
        open(plain, "wb").write(book5)
        refused(plain, "BIFF5 bytes as a plain file")

        no_stream = os.path.join(work, "no-stream.xls")
        data = bytearray(open(source, "rb").read())
        name = "Workbook".encode("utf-16-le")
        data[data.index(name):data.index(name) + len(name)] = "Workbank".encode("utf-16-le")
        open(no_stream, "wb").write(data)
        refused(no_stream, "no workbook stream")

        lying = os.path.join(work, "lying-record.xls")
        with_stream(source, lying, lambda s: struct.pack_into("<H", s, first_record(s, 0x00FD) + 2, 0xFFF0))
        refused(lying, "a record length past the stream")

        lying_sst = os.path.join(work, "lying-sst.xls")
        with_stream(source, lying_sst, lambda s: struct.pack_into("<I", s, first_record(s, 0x00FC) + 8, 0x7FFFFFFF))
        refused(lying_sst, "an SST count past its records")

        lying_dimensions = os.path.join(work, "lying-dimensions.xls")
        with_stream(source, lying_dimensions,
                    lambda s: struct.pack_into("<I", s, first_record(s, 0x0200) + 8, 70000))
        lines = dump(lying_dimensions, 0)
        check("dimensions lie" in lines, f"70,000 rows: {lines}")

        protected = os.path.join(work, "protected.xls")

        def add_filepass(stream):
            # The window protection record (type 0x19, two bytes) becomes a FILEPASS of the same size.
            at = first_record(stream, 0x0019)
            struct.pack_into("<H", stream, at, 0x002F)
        with_stream(source, protected, add_filepass)
        check(dump(protected)[0].split()[7] == "1", "FILEPASS: not marked protected")

        ole = olefile.OleFileIO(source)
        start = ole.direntries[ole._find("Workbook")].isectStart
        fat_sector = struct.unpack_from("<I", open(source, "rb").read(), 76)[0]
        ole.close()
        for label, successor in (("a sector chain that loops", start), ("a sector past the end", 0x7FFFFFF0)):
            target = os.path.join(work, label.replace(" ", "-") + ".xls")
            data = bytearray(open(source, "rb").read())
            struct.pack_into("<I", data, (fat_sector + 1) * 512 + 4 * start, successor)
            open(target, "wb").write(data)
            refused(target, label)

        whole = open(source, "rb").read()
        for length in (0, 7, 600, len(whole) // 2, len(whole) - 700):
            target = os.path.join(work, f"cut-{length}.xls")
            open(target, "wb").write(whole[:length])
            refused(target, f"cut to {length} bytes")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
