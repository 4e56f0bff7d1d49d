#!/usr/bin/env python3
"""Exports of a small database read back by readers we did not write.

A fixture made with tqdb (texts with a return, a tab, a quote, ";" and
accents; numbers, also in a file whose decimal separator is a comma; dates,
times; a repeating field filled in repetitions 1 and 3; two related records;
a summary by group) is exported with "tqdb export" in every text format and
output character set, then read back: Python's csv module for tab, comma,
merge and BASIC text, LibreOffice (soffice --convert-to csv) and gnumeric
(ssconvert) for SYLK and DIF; the DBF table by Python's struct module, dbfread and
LibreOffice, the worksheet by LibreOffice, the HTML table by Python's html.parser, xmllint, LibreOffice and a headless Chromium's
screenshot read by tesseract.
A worksheet formatted by a layout's number formats is read by gnumeric and
LibreOffice as numbers and booleans; an export into a new database file is
reopened with tqdb (its fields, records and check).
Exact bytes are checked where the forms
matter (8-digit counts and their rewrite, line ends, returns as 11, doubled
quotes, owed repetition separators). File errors run in a private mount
namespace: a 64 KB disk gives the full-disk alert once and no file; a
read-only existing file stays as it was.

Usage: export_readers_test.py TQDB
"""
import csv
import datetime
import gzip
import re
import html.parser
import struct
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="export_readers_")
FAILURES = []

GS = "\x1d"
CHARSETS = {0: "cp1252", 1: "cp850", 2: "mac_roman", 3: "cp437"}
# The notes of record 1, as stored (Macintosh Roman) and as text.
NOTES = "line1\rline2\ttab \"quoted\" semi;colon caf\u00e9 \u00fc"
NOTES_STORED = NOTES.encode("mac_roman")


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def tqdb(*args, expect_ok=True):
    result = subprocess.run([TQDB, *args], cwd=WORK, capture_output=True)
    if expect_ok and result.returncode != 0:
        raise SystemExit("tqdb %s failed: %s %s" % (" ".join(args), result.stdout, result.stderr))
    return result


def format_record(thousands, decimal):
    def p(s, n):
        return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
    rec = (bytes([0]) + (";" if decimal == "," else ",").encode() + thousands.encode() + decimal.encode() +
           bytes([0]) + b"/:" + p(" AM", 6) + p(" PM", 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) +
           p("YyTt", 6) + p("NnFf", 6))
    return rec.hex()


def build(name, lines, decimal="."):
    path = os.path.join(WORK, name + ".txt")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    tqdb("build", name + ".TQ5", path)
    tqdb("put", name + ".TQ5", "02/0D", format_record("." if decimal == "," else ",", decimal))


def export(database, out, fmt, *fields, charset=0, extra=(), expect_kept=True):
    result = tqdb("export", database, out, fmt, "--charset", str(charset), *extra, *fields, expect_ok=False)
    text = result.stdout.decode()
    kept = "kept 1" in text
    check(kept == expect_kept, "%s %s %s: kept %s (%s %s)" % (database, fmt, out, kept, text, result.stderr))
    return text


def read(name):
    with open(os.path.join(WORK, name), "rb") as f:
        return f.read()


def make_fixtures():
    build("People", [
        "field Name text", "field City text", "field Amount number", "field Day date", "field At time",
        "field Notes text", "field Tags text reps 3", "summary Total 1 Amount",
        "record Ann|Oslo|12.5|1/15/2026|9:30:00||a;;c",
        "record Bob|Oslo|3|2/2/2026|14:05:00||x;y",
        "record Cy|Rome|-7.25|3/3/2026|8:00:00||",
    ])
    with open(os.path.join(WORK, "notes.bin"), "wb") as f:
        f.write(NOTES_STORED)
    tqdb("set", "People.TQ5", "1", "Notes", "@notes.bin")
    build("Items", ["field Owner text", "field Item text", "record Ann|pen", "record Ann|ink", "record Cy|cup"])
    tqdb("relate", "People.TQ5", "Items", "Name", "Items.TQ5", "Owner")
    build("Comma", ["field Name text", "field Amount number", "record Ann|12,5", "record Bob|3", "record Cy|-7,25"],
          decimal=",")


FIELDS = ["Name", "Amount", "Day", "At", "Notes", "Tags", "Items::Item"]


def expected_rows(notes):
    """The rows of the People export with FIELDS; repetitions joined by GS."""
    return [
        ["Ann", "12.5", "1/15/2026", "9:30:00", notes, "a" + GS + GS + "c", "pen"],
        ["", "", "", "", "", "", "ink"],
        ["Bob", "3", "2/2/2026", "14:05:00", "", "x" + GS + "y", ""],
        ["Cy", "-7.25", "3/3/2026", "8:00:00", "", "", "cup"],
    ]


def check_delimited():
    for charset, codec in CHARSETS.items():
        # Tab-separated: returns become 11, tabs spaces; no quoting at all.
        export("People.TQ5", "p%d.tab" % charset, "TABS", *FIELDS, charset=charset)
        data = read("p%d.tab" % charset)
        check(data.count(b"\r\n") == 4 and b"\n" not in data.replace(b"\r\n", b""), "TABS line ends")
        rows = [line.split("\t") for line in data.decode(codec).split("\r\n")[:-1]]
        want = expected_rows(NOTES.replace("\r", "\x0b").replace("\t", " "))
        check(rows == want, "TABS charset %d: %r" % (charset, rows))
        # Comma-separated: every value quoted, quotes doubled, numbers normalised
        # (two character sets each for it and merge text).
        if charset not in (0, 2):
            continue
        export("People.TQ5", "p%d.csv" % charset, "COMS", *FIELDS, charset=charset)
        rows = list(csv.reader(io.StringIO(read("p%d.csv" % charset).decode(codec), newline="")))
        check(rows == expected_rows(NOTES.replace("\r", "\x0b")), "COMS charset %d: %r" % (charset, rows))
        # Merge: the names line first.
        charset = 3 - charset
        codec = CHARSETS[charset]
        export("People.TQ5", "p%d.mer" % charset, "MRGE", *FIELDS, charset=charset)
        rows = list(csv.reader(io.StringIO(read("p%d.mer" % charset).decode(codec), newline="")))
        check(rows[0] == ["Name", "Amount", "Day", "At", "Notes", "Tags", "Items::Item"], "MRGE names %r" % rows[:1])
        check(rows[1:] == expected_rows(NOTES.replace("\r", "\x0b")), "MRGE charset %d: %r" % (charset, rows))
    # BASIC: numbers bare, texts quoted with double quotes made apostrophes.
    export("People.TQ5", "p.bas", "BASC", "Name", "Amount", "Notes", "City")
    data = read("p.bas")
    check(b",12.5," in data and b",-7.25," in data, "BASC numbers unquoted: %r" % data)
    rows = list(csv.reader(io.StringIO(data.decode("cp1252"), newline="")))
    check(rows[0] == ["Ann", "12.5", NOTES.replace('"', "'").replace("\r", " "), "Oslo"], "BASC %r" % rows[0])
    check(rows[1:] == [["Bob", "3", "", "Oslo"], ["Cy", "-7.25", "", "Rome"]], "BASC rows %r" % rows)
    # Edition is exported as tab-separated text, byte for byte.
    export("People.TQ5", "p.edtn", "EDTN", *FIELDS)
    check(read("p.edtn") == read("p0.tab"), "EDTN differs from TABS")
    # A decimal comma: comma-separated text says 12.5, tab-separated keeps 12,5.
    export("Comma.TQ5", "c.csv", "COMS", "Name", "Amount")
    check(list(csv.reader(io.StringIO(read("c.csv").decode(), newline=""))) ==
          [["Ann", "12.5"], ["Bob", "3"], ["Cy", "-7.25"]], "COMS decimal comma %r" % read("c.csv"))
    export("Comma.TQ5", "c.tab", "TABS", "Name", "Amount")
    check(read("c.tab") == b"Ann\t12,5\r\nBob\t3\r\nCy\t-7,25\r\n", "TABS decimal comma %r" % read("c.tab"))


def check_spreadsheet_bytes():
    export("People.TQ5", "p.slk", "SYLK", "Name", "Amount", "Notes", "Items::Item")
    data = read("p.slk")
    # 3 records, 4 rows: the count rewritten in place with 8 digits.
    check(data.startswith(b"ID;PTabulo Pro\r\nB;Y00000004;X4\r\nC;Y1;X1;K\"Ann\"\r\nC;X2;K12.5\r\n"), "SYLK start %r" % data[:80])
    check(b"semi;;colon" in data and b"line1\x1b :line2" in data and data.endswith(b"E\r\n"), "SYLK cell %r" % data)
    check(b"C;Y2;X4;K\"ink\"\r\n" in data, "SYLK related row %r" % data)
    export("People.TQ5", "p.dif", "DIF ", "Name", "Amount", "Notes", "Items::Item")
    data = read("p.dif")
    check(b"TUPLES\r\n0,00000004\r\n\"\"\r\n" in data and b"VECTORS\r\n0,4\r\n" in data, "DIF header %r" % data[:120])
    check(b"\r\n0,12.5\r\nV\r\n" in data and b"line1\x0bline2\ttab 'quoted'" in data, "DIF values %r" % data)
    check(data.endswith(b"-1,0\r\nEOD\r\n"), "DIF trailer")
    # Group-by: one row per city, its total; 3 records give 2 rows.
    export("People.TQ5", "g.slk", "SYLK", "City", "Total@City", extra=("--sort", "City", "--by", "City"))
    check(read("g.slk") == b"ID;PTabulo Pro\r\nB;Y00000002;X2\r\nC;Y1;X1;K\"Oslo\"\r\nC;X2;K15.5\r\n"
          b"C;Y2;X1;K\"Rome\"\r\nC;X2;K-7.25\r\nE\r\n", "SYLK group-by %r" % read("g.slk"))
    export("People.TQ5", "g.dif", "DIF ", "City", "Total@City", extra=("--sort", "City", "--by", "City"))
    check(b"TUPLES\r\n0,00000002\r\n" in read("g.dif"), "DIF group-by count %r" % read("g.dif")[:100])
    # Decimal comma: "." in both.
    export("Comma.TQ5", "c.slk", "SYLK", "Name", "Amount")
    export("Comma.TQ5", "c.dif", "DIF ", "Name", "Amount")
    check(b"C;X2;K12.5\r\n" in read("c.slk") and b"\r\n0,12.5\r\nV\r\n" in read("c.dif"), "decimal comma SYLK/DIF")


def spreadsheet_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return [row for row in csv.reader(f)]


def check_spreadsheet_readers():
    names = ["p.slk", "p.dif", "g.slk", "g.dif", "c.slk", "c.dif"]
    want = {
        "p": [["Ann", "12.5", None, "pen"], ["", "", "", "ink"], ["Bob", "3", "", ""], ["Cy", "-7.25", "", "cup"]],
        "g": [["Oslo", "15.5"], ["Rome", "-7.25"]],
        "c": [["Ann", "12.5"], ["Bob", "3"], ["Cy", "-7.25"]],
    }

    def compare(reader, name, rows):
        expected = [list(row) for row in want[name[0]]]
        rows = [row + [""] * (len(expected[0]) - len(row)) for row in rows]
        notes = None
        if name[0] == "p" and rows and len(rows[0]) > 2:
            notes, rows[0][2] = rows[0][2], None
        check(rows == expected, "%s %s: %r" % (reader, name, rows))
        if notes is not None:
            check(notes.startswith("line1") and "semi;colon" in notes, "%s %s notes %r" % (reader, name, notes))
            # LibreOffice reads SYLK text in its own system character set.
            if not (reader == "LibreOffice" and name.endswith(".slk")):
                check("caf\u00e9 \u00fc" in notes, "%s %s accents %r" % (reader, name, notes))

    if shutil.which("soffice"):
        out = os.path.join(WORK, "lo")
        os.mkdir(out)
        copies = []
        for name in names:
            copy = name.replace(".", "_") + "." + name.split(".")[1]
            shutil.copy(os.path.join(WORK, name), os.path.join(WORK, copy))
            copies.append(copy)
        # The DBF table and the worksheet go along (to lo/p_dbf.csv and
        # lo/p_wks.csv): one start of LibreOffice less.
        shutil.copy(os.path.join(WORK, "p.dbf"), os.path.join(WORK, "p_dbf.dbf"))
        shutil.copy(os.path.join(WORK, "p.wks"), os.path.join(WORK, "p_wks.wk1"))
        shutil.copy(os.path.join(WORK, "f.wks"), os.path.join(WORK, "f_wks.wk1"))
        subprocess.run(["soffice", "-env:UserInstallation=file://" + WORK + "/lo-profile", "--headless",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, *copies,
                        "p_dbf.dbf", "p_wks.wk1", "f_wks.wk1"],
                       cwd=WORK, capture_output=True, timeout=300)
        check_formatted_worksheet_in_libreoffice(out)
        for name, copy in zip(names, copies):
            result = os.path.join(out, copy.rsplit(".", 1)[0] + ".csv")
            check(os.path.exists(result), "LibreOffice did not read %s" % name)
            if os.path.exists(result):
                compare("LibreOffice", name, spreadsheet_rows(result))
    else:
        print("SKIP: LibreOffice (soffice) is not installed; tools/setup installs libreoffice-calc-nogui")
    if shutil.which("ssconvert"):
        for name in names:
            result = os.path.join(WORK, name + ".gnumeric.csv")
            subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", os.path.join(WORK, name), result],
                           capture_output=True, timeout=120)
            check(os.path.exists(result), "gnumeric did not read %s" % name)
            if os.path.exists(result):
                compare("gnumeric", name, spreadsheet_rows(result))
    else:
        print("SKIP: gnumeric (ssconvert) is not installed; tools/setup installs it")


TABLE_FIELDS = ["Name", "Amount", "Day", "At", "Tags", "Items::Item"]
DBF_COLUMNS = [("NAME", "C", 3, 0), ("AMOUNT", "N", 5, 2), ("DAY", "D", 8, 0), ("AT", "C", 8, 0),
               ("TAGS", "C", 1, 0), ("ITEMS__ITE", "C", 3, 0)]
DBF_ROWS = [["Ann", "12.50", "20260115", "9:30:00", "a", "pen"], ["", "", "", "", "", "ink"],
            ["Bob", "3.00", "20260202", "14:05:00", "x", ""], ["Cy", "-7.25", "20260303", "8:00:00", "", "cup"]]


def dbf_table(data):
    """Header, column descriptors and rows of a dBASE III table."""
    version, yy, mm, dd, count, header_length, record_length = struct.unpack_from("<BBBBIHH", data, 0)
    columns = []
    for at in range(32, header_length - 1, 32):
        name, kind, width, decimals = struct.unpack_from("<11sc4xBB14x", data, at)
        columns.append((name.rstrip(b"\0").decode(), kind.decode(), width, decimals))
    rows = []
    for at in range(header_length, len(data), record_length):
        record, offset = data[at:at + record_length], 1
        check(record[:1] == b" ", "DBF record %d is marked deleted" % len(rows))
        row = []
        for _, _, width, _ in columns:
            row.append(record[offset:offset + width].decode("cp850").strip())
            offset += width
        rows.append(row)
    return (version, (yy, mm, dd), count, header_length, record_length, data[header_length - 1]), columns, rows


class TableReader(html.parser.HTMLParser):
    """The outer table's rows; a cell holding a table reads as its cells."""

    def __init__(self):
        super().__init__()
        self.depth, self.rows, self.cell = 0, [], None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.depth += 1
            if self.depth == 2:
                self.cell = []
        elif tag == "tr" and self.depth == 1:
            self.rows.append([])
        elif tag in ("td", "th"):
            if self.depth == 1:
                self.cell = ""
            elif self.depth == 2:
                self.cell.append("")
        elif tag == "br":
            self.handle_data("\n")

    def handle_endtag(self, tag):
        if tag == "table":
            self.depth -= 1
        elif tag in ("td", "th") and self.depth == 1 and self.cell is not None:
            self.rows[-1].append(self.cell.strip("\n") if isinstance(self.cell, str) else self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is None:
            return
        if isinstance(self.cell, str):
            self.cell += data
        elif self.cell:
            self.cell[-1] = (self.cell[-1] + data).strip("\n") if data == "\n" else self.cell[-1] + data


def html_rows(name):
    check(subprocess.run(["xmllint", "--html", "--noout", os.path.join(WORK, name)], capture_output=True).stderr
          == b"", "xmllint finds faults in %s" % name)
    reader = TableReader()
    reader.feed(read(name).decode("ascii"))
    return reader.rows


def check_dbf_with_dbfread(name):
    """dbfread's reading: every column's type, width and decimals, and every row as typed values."""
    try:
        import dbfread
    except ImportError:
        print("SKIP: dbfread is not installed; tools/setup installs python3-dbfread")
        return
    table = dbfread.DBF(os.path.join(WORK, name), encoding="cp850", char_decode_errors="strict")
    columns = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
    check(columns == DBF_COLUMNS, "dbfread columns %r" % columns)
    rows = [list(record.values()) for record in table]
    want = [[row[0], float(row[1]) if row[1] else None,
             datetime.datetime.strptime(row[2], "%Y%m%d").date() if row[2] else None] + row[3:] for row in DBF_ROWS]
    check(rows == want, "dbfread rows %r" % rows)


def check_tables():
    """The DBF and HTML exports by struct, html.parser and xmllint."""
    before = datetime.date.today()
    export("People.TQ5", "p.dbf", "DBF ", *TABLE_FIELDS, charset=2)
    after = datetime.date.today()
    head, columns, rows = dbf_table(read("p.dbf"))
    days = [(d.year - 2000, d.month, d.day) for d in (before, after)]
    check(head[0] == 3 and head[1] in days and head[2:] == (4, 32 * 6 + 33, 29, 13), "DBF header %r" % (head,))
    check(columns == DBF_COLUMNS, "DBF columns %r" % columns)
    check(rows == DBF_ROWS, "DBF rows %r" % rows)
    check_dbf_with_dbfread("p.dbf")
    # Escapes, returns, accents and nested repetitions through html.parser.
    export("People.TQ5", "n.html", "HTML", "Name", "Notes", "Tags", "Items::Item")
    data = read("n.html")
    check(all(b < 128 for b in data) and data.endswith(b"</TABLE></BODY></HTML>\r\n"), "HTML bytes")
    notes = NOTES.replace("\r", "\n")
    check(html_rows("n.html") == [
        ["Name", "Notes", "Tags", "Item"],
        ["Ann", notes, ["a", "", "c"], "pen"], ["", "", ["", "", ""], "ink"],
        ["Bob", "", ["x", "y", ""], ""], ["Cy", "", ["", "", ""], "cup"]], "HTML rows %r" % html_rows("n.html"))
    export("People.TQ5", "p.html", "HTML", *TABLE_FIELDS)
    export("People.TQ5", "p.wks", "WKS ", *TABLE_FIELDS)


def check_html_in_chromium():
    """A headless Chromium draws the HTML table; tesseract reads the values back from the screenshot."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser or not shutil.which("tesseract"):
        print("SKIP: chromium or tesseract is not installed; tools/setup installs them")
        return
    shot = os.path.join(WORK, "p_html.png")
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + WORK + "/chromium",
                    "--force-device-scale-factor=2", "--window-size=700,300", "--screenshot=" + shot,
                    "file://" + os.path.join(WORK, "p.html")], capture_output=True, timeout=120)
    check(os.path.exists(shot), "Chromium made no screenshot of the HTML table")
    if not os.path.exists(shot):
        return
    text = subprocess.run(["tesseract", shot, "-"], capture_output=True).stdout.decode()
    # Cell borders read as strokes between the values, so each value is looked for on its own.
    want = ["Name", "Amount", "Ann", "12.5", "1/15/2026", "9:30:00", "pen", "ink", "Bob", "2/2/2026", "14:05:00",
            "Cy", "-7.25", "3/3/2026", "8:00:00", "cup"]
    missing = [value for value in want if value not in text]
    check(not missing, "Chromium's HTML table lacks %r in %r" % (missing, text))


def check_tables_in_libreoffice():
    """LibreOffice's reading of the DBF table (converted with the spreadsheets) and the HTML table."""
    if not shutil.which("soffice"):
        return
    out = os.path.join(WORK, "lo")
    shutil.copy(os.path.join(WORK, "p.html"), os.path.join(WORK, "p_html.html"))
    subprocess.run(["soffice", "-env:UserInstallation=file://" + WORK + "/lo-profile", "--headless",
                    "--infilter=calc_HTML_WebQuery", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                    "--outdir", out, "p_html.html"], cwd=WORK, capture_output=True, timeout=300)
    for name in ("p_dbf.csv", "p_html.csv", "p_wks.csv"):
        check(os.path.exists(os.path.join(out, name)), "LibreOffice did not read %s" % name)
    if os.path.exists(os.path.join(out, "p_dbf.csv")):
        rows = spreadsheet_rows(os.path.join(out, "p_dbf.csv"))
        check(rows[0] == ["NAME,C,3", "AMOUNT,N,5,2", "DAY,D", "AT,C,8", "TAGS,C,1", "ITEMS__ITE,C,3"],
              "LibreOffice DBF columns %r" % rows[0])
        dates = [row[2] and "20%s%s%s" % (row[2][6:], row[2][:2], row[2][3:5]) for row in rows[1:]]
        check([row[:2] + row[3:] for row in rows[1:]] == [row[:2] + row[3:] for row in DBF_ROWS] and
              dates == [row[2] for row in DBF_ROWS], "LibreOffice DBF rows %r" % rows)
    if os.path.exists(os.path.join(out, "p_html.csv")):
        rows = spreadsheet_rows(os.path.join(out, "p_html.csv"))
        want = [["Name", "Amount", "Day", "At", "Tags", "", "", "Item"],
                ["Ann", "12.5", "1/15/2026", "9:30:00", "a", "", "c", "pen"], ["", "", "", "", "", "", "", "ink"],
                ["Bob", "3", "2/2/2026", "14:05:00", "x", "y", "", ""], ["Cy", "-7.25", "3/3/2026", "8:00:00", "", "", "", "cup"]]
        check(rows == want, "LibreOffice HTML rows %r" % rows)

    if os.path.exists(os.path.join(out, "p_wks.csv")):
        # Dates and times are formula cells: LibreOffice shows them with its
        # own formats, read back here into YYYYMMDD and H:MM:SS.
        rows = spreadsheet_rows(os.path.join(out, "p_wks.csv"))
        read_back = []
        for row in rows:
            row = row + [""] * (6 - len(row))
            if row[2]:
                row[2] = datetime.datetime.strptime(row[2], "%d %B %y").strftime("%Y%m%d")
            if row[3]:
                row[3] = datetime.datetime.strptime(row[3], "%I:%M:%S %p").strftime("%-H:%M:%S")
            read_back.append(row)
        want = [[row[0], row[1].replace(".50", ".5").replace(".00", "")] + row[2:] for row in DBF_ROWS]
        check(read_back == want, "LibreOffice worksheet rows %r" % rows)


def wks_header(n, r):
    """The worksheet's fixed header block for n fields and r records, rendered from its table."""
    def rec(opcode, data):
        return struct.pack("<HH", opcode, len(data)) + data
    empty = b"\xff\xff\xff\xff\0\0\0\0"
    return (rec(0x00, b"\x06\x04") + rec(0x06, struct.pack("<4H", 0, 0, n - 1, r - 1)) +
            rec(0x96, b"".join(struct.pack("<3H", i, 0, r) for i in range(1, n + 1))) +
            rec(0x2F, b"\x01") + rec(0x02, b"\xff") + rec(0x03, b"\0") + rec(0x04, b"\0") + rec(0x05, b"\xff") +
            rec(0x07, bytes(4) + struct.pack("<4H", 0x71, 9, 8, 0x14) + bytes(12) + struct.pack("<4H", 4, 4, 0x48, 0)) +
            rec(0x64, bytes(32)) + rec(0x18, b"\0" + empty * 3) + rec(0x19, empty * 3 + b"\0") + rec(0x1A, empty) +
            rec(0x30, b"\0") + rec(0x1C, empty) + rec(0x1B, empty) + rec(0x1D, empty + b"\0") +
            rec(0x23, empty + b"\0") + rec(0x67, empty * 3 + b"\0") + rec(0x69, empty * 5) + rec(0x20, empty * 2) +
            rec(0x66, empty * 2) + rec(0x24, b"\0") + rec(0x25, bytes(242)) + rec(0x26, bytes(242)) +
            rec(0x27, bytes(40)) + rec(0x28, struct.pack("<5H", 4, 0x4C, 0x42, 2, 2)) + rec(0x29, b"\x27") +
            rec(0x42, empty * 2) + rec(0x2D, empty * 13 + b"\x04\0\0" + b"\x03" * 6 + bytes(320) + b"\x71\x71\x01\x00"))


def check_worksheet_headers():
    """Header blocks byte for byte: 5 fields of 12 records, and 2 fields of 3 records."""
    check(len(wks_header(5, 12)) == 1378 + 6 * 5, "the rendered header is %d bytes" % len(wks_header(5, 12)))
    check(wks_header(5, 12)[:34] == bytes.fromhex("000002000604" "06000800000000000400" "0b00" "96001e00"
                                                  "01000000" "0c00" "02000000" "0c00"), "the table's own example")
    build("Twelve", ["field A text", "field B text", "field C text", "field D text", "field E text"] +
          ["record r%d|b|c|d|e" % i for i in range(12)])
    export("Twelve.TQ5", "twelve.wks", "WKS ", "A", "B", "C", "D", "E")
    check(read("twelve.wks")[:1378 + 30] == wks_header(5, 12), "worksheet header n=5 r=12")
    export("People.TQ5", "three.wks", "WKS ", "Name", "City")
    data = read("three.wks")
    check(data[:1378 + 12] == wks_header(2, 3) and data.endswith(b"\x01\x00\x00\x00"), "worksheet header n=2 r=3")
    check(data[6:18] == bytes.fromhex("060008000000000001000200"), "range record of 3 records %s" % data[6:18].hex())


# A layout with fixed 2 decimals on Fixed, a boolean format on Flag and an
# hours-and-minutes time format on At; Plain is not on the layout.
FORMATS_FIXTURE = [
    "field Name text", "field Fixed number", "field Plain number", "field Flag number", "field At time",
    "field Day date",
    "record Ann|1234|7|0|9:30:00|2/29/2000", "record Bob|40000|8|3|14:05:00|1/1/1900", "record Cy|12.5|9|||",
    "layout Form", "part body 200",
    "field Fixed 10 10 30 100 number 8 2", "field Flag 40 10 60 100 number 20 0", "field At 70 10 90 100 time 3",
]
FORMATTED_FIELDS = ["Name", "Fixed", "Plain", "Flag", "At", "Day"]


def wks_cells(data):
    """(opcode, format byte, column, row, value) of the worksheet's cells."""
    cells, at = [], 0
    while at + 4 <= len(data):
        opcode, length = struct.unpack_from("<HH", data, at)
        body = data[at + 4:at + 4 + length]
        at += 4 + length
        if opcode in (0x0D, 0x0E, 0x0F, 0x10):
            fmt, column, row = struct.unpack_from("<BHH", body, 0)
            value = {0x0D: lambda: struct.unpack_from("<h", body, 5)[0],
                     0x0E: lambda: struct.unpack_from("<d", body, 5)[0],
                     0x0F: lambda: body[6:-1].decode("latin-1"),
                     0x10: lambda: struct.unpack_from("<d", body, 5)[0]}[opcode]()
            cells.append((opcode, fmt, column, row, value))
    return cells


def check_formatted_worksheet():
    build("Formats", FORMATS_FIXTURE)
    export("Formats.TQ5", "f.wks", "WKS ", *FORMATTED_FIELDS, extra=("--layout", "1"))
    cells = wks_cells(read("f.wks"))
    want = [(0x0F, 0xFF, 0, 0, "Ann"), (0x0D, 0x82, 1, 0, 1234), (0x0F, 0xFF, 2, 0, "7"), (0x10, 0xFF, 3, 0, 0.0),
            (0x10, 0xF8, 4, 0, 34200 / 86400), (0x10, 0xF2, 5, 0, 36585.0),
            (0x0F, 0xFF, 0, 1, "Bob"), (0x0E, 0x82, 1, 1, 40000.0), (0x0F, 0xFF, 2, 1, "8"), (0x10, 0xFF, 3, 1, 1.0),
            (0x10, 0xF8, 4, 1, 50700 / 86400), (0x10, 0xF2, 5, 1, 1.0),
            (0x0F, 0xFF, 0, 2, "Cy"), (0x0E, 0x82, 1, 2, 12.5), (0x0F, 0xFF, 2, 2, "9")]
    check(cells == want, "formatted worksheet cells %r" % cells)
    # Without the layout every number is a label.
    export("Formats.TQ5", "u.wks", "WKS ", *FORMATTED_FIELDS)
    check([c[0] for c in wks_cells(read("u.wks")) if c[2] in (1, 2, 3)] == [0x0F] * 8, "unformatted numbers")
    if shutil.which("ssconvert"):
        # gnumeric's own file tells each cell's value type: 40 a number, 60 a string, 20 a boolean.
        result = os.path.join(WORK, "f.gnumeric")
        subprocess.run(["ssconvert", os.path.join(WORK, "f.wks"), result], capture_output=True, timeout=120)
        check(os.path.exists(result), "gnumeric did not read the formatted worksheet")
        if os.path.exists(result):
            xml = gzip.open(result).read().decode()
            found = {}
            for match in re.finditer(r'<gnm:Cell Row="(\d+)" Col="(\d+)"([^>]*)>([^<]*)<', xml):
                kind = re.search(r'ValueType="(\d+)"', match.group(3))
                found[(int(match.group(1)), int(match.group(2)))] = (kind.group(1) if kind else "", match.group(4))
            check(found.get((0, 1)) == ("40", "1234") and found.get((1, 1)) == ("40", "40000") and
                  found.get((2, 1)) == ("40", "12.5") and found.get((0, 2)) == ("60", "7"),
                  "gnumeric cells %r" % found)
            # Booleans, times and dates arrive as formulas (gnumeric counts years from 1900).
            check([found.get(cell, ("", ""))[1] for cell in ((0, 3), (1, 3), (0, 4), (1, 4), (0, 5), (1, 5))] ==
                  ["=false()", "=true()", "=time(9,30,0)", "=time(14,5,0)", "=date(100,2,29)", "=date(0,1,1)"],
                  "gnumeric formulas %r" % found)
    else:
        print("SKIP: gnumeric (ssconvert) is not installed; tools/setup installs it")


def check_formatted_worksheet_in_libreoffice(out):
    """LibreOffice shows the numbers with the layout's two decimals (lo/f_wks.csv)."""
    result = os.path.join(out, "f_wks.csv")
    check(os.path.exists(result), "LibreOffice did not read the formatted worksheet")
    if not os.path.exists(result):
        return
    rows = spreadsheet_rows(result)
    check([row[1] for row in rows] == ["1234.00", "40000.00", "12.50"] and [row[2] for row in rows] == ["7", "8", "9"],
          "LibreOffice formatted worksheet %r" % rows)
    check([row[3] for row in rows[:2]] in (["FALSE", "TRUE"], ["0", "1"]), "LibreOffice booleans %r" % rows)


def tqdb_lines(*args):
    return tqdb(*args).stdout.decode("latin-1").splitlines()


def check_new_database():
    """An export into a new database file, reopened with tqdb."""
    build("Shop", ["field Name text", "field Note text global", "field Codes text reps 4", "field Photo container",
                   "record Ann|n|a;;c;d|TEXT:photo of Ann", "record Bob|n||"])
    build("Orders", ["field Owner text", "field Total number", "record Ann|10", "record Ann|20", "record Bob|30"])
    tqdb("relate", "Shop.TQ5", "Orders", "Name", "Orders.TQ5", "Owner")
    # The related field twice: the second finds its name taken.
    fields = ["Name", "Orders::Total", "Orders::Total", "Note", "Codes", "Photo"]
    export("Shop.TQ5", "New.TQ5", "QVPR", *fields)
    tqdb("check", "New.TQ5")
    listing = "\n".join(tqdb_lines("fields", "New.TQ5"))
    for name in ("Name", "Orders:Total", "Orders:Tota1", "Note", "Codes", "Photo"):
        check(re.search(r"\b%s\b" % re.escape(name), listing) is not None, "new field %s missing: %s" % (name, listing))
    records = []
    for line in tqdb_lines("records", "New.TQ5"):
        if line.startswith("record "):
            records.append({})
        elif " = " in line and records:
            name, value = line.strip().split(" = ", 1)
            records[-1][name] = value
    # One record per output row (the second related order is a row of its
    # own); the global keeps its one value; repetitions stay in place; the
    # container names a copy of its object in the new file.
    want = [{"Name": "Ann", "Orders:Total": "10", "Orders:Tota1": "10", "Note": "n", "Codes": "a", "Codes-3": "c",
             "Codes-4": "d", "Photo": "container TEXT:photo of Ann"},
            {"Orders:Total": "20", "Orders:Tota1": "20", "Note": "n"},
            {"Name": "Bob", "Orders:Total": "30", "Orders:Tota1": "30", "Note": "n"}]
    check(records == want, "new database records %r" % records)
    check(re.search(r"Note kind=5 type=1", listing) and re.search(r"Codes kind=1 type=1 reps=4", listing) and
          re.search(r"Photo kind=1 type=5", listing) and re.search(r"Orders:Tota1 kind=1 type=2", listing),
          "new field definitions: %s" % listing)
    # A summary by group: its field is named by its break field; the rows are the groups.
    export("People.TQ5", "Groups.TQ5", "QVPR", "City", "Total@City", extra=("--sort", "City", "--by", "City"))
    groups = [line.strip() for line in tqdb_lines("records", "Groups.TQ5") if " = " in line]
    check(groups == ["City = Oslo", "Total by City = 15.5", "City = Rome", "Total by City = -7.25"],
          "new database by group %r" % groups)
    # A failed export (an empty found set) leaves no file.
    build("Empty", ["field Name text"])
    export("Empty.TQ5", "Gone.TQ5", "QVPR", "Name", expect_kept=False)
    check(not os.path.exists(os.path.join(WORK, "Gone.TQ5")) and
          not os.path.exists(os.path.join(WORK, "Gone.TQ5~export")), "a failed export left a file")


def check_repetitions_and_failures():
    # Owed separators: repetitions 1 and 3 give two separators, 1 and 2 one.
    export("People.TQ5", "r.tab", "TABS", "Name", "Tags")
    check(read("r.tab") == b"Ann\ta\x1d\x1dc\r\nBob\tx\x1dy\r\nCy\t\r\n", "repetitions %r" % read("r.tab"))
    # An abort after two records keeps them, with the count rewritten.
    export("People.TQ5", "stop.slk", "SYLK", "Name", extra=("--stop-after", "2"))
    check(read("stop.slk") == b"ID;PTabulo Pro\r\nB;Y00000002;X1\r\nC;Y1;X1;K\"Ann\"\r\nC;Y2;X1;K\"Bob\"\r\nE\r\n",
          "stopped walk %r" % read("stop.slk"))
    # An order whose fields were all deleted: alert 410, no file.
    export("Items.TQ5", "gone.tab", "TABS", "Item")
    os.remove(os.path.join(WORK, "gone.tab"))
    tqdb("dropfield", "Items.TQ5", "Item")
    text = export("Items.TQ5", "gone.tab", "TABS", extra=("--stored",), expect_kept=False)
    check("alert 410" in text and not os.path.exists(os.path.join(WORK, "gone.tab")), "deleted fields: %s" % text)

    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        print("SKIP: no private mount namespace (unshare -m) for the disk-full and read-only cases")
        return
    # A 64 KB disk: the full disk is alerted once, and no file is left.
    lines = ["field Name text", "field Notes text"]
    lines += ["record N%d|%s" % (i, "x" * 400) for i in range(300)]
    build("Big", lines)
    small = os.path.join(WORK, "small")
    os.mkdir(small)
    script = ("mount -t tmpfs -o size=64k tmpfs %s && %s export Big.TQ5 %s/big.tab TABS Name Notes; "
              "echo files: $(ls -A %s)" % (small, TQDB, small, small))
    text = subprocess.run(["unshare", "-m", "sh", "-c", script], cwd=WORK, capture_output=True).stdout.decode()
    check(text.count("alert 809") == 1 and "kept 0" in text and text.strip().endswith("files:"),
          "64 KB disk: %s" % text)
    # A read-only existing file is reported and stays as it was.
    target = os.path.join(WORK, "locked.tab")
    with open(target, "wb") as f:
        f.write(b"the original\r\n")
    before = hashlib.sha256(read("locked.tab")).hexdigest()
    script = ("mount --bind %s %s && mount -o remount,ro,bind %s && %s export People.TQ5 %s TABS Name" %
              (target, target, target, TQDB, target))
    text = subprocess.run(["unshare", "-m", "sh", "-c", script], cwd=WORK, capture_output=True).stdout.decode()
    check("alert 810" in text and "kept 0" in text, "read-only file: %s" % text)
    check(hashlib.sha256(read("locked.tab")).hexdigest() == before, "the read-only file changed")
    check(not os.path.exists(target + "~export"), "a temporary file was left beside the read-only file")


def main():
    try:
        make_fixtures()
        check_delimited()
        check_spreadsheet_bytes()
        check_tables()
        check_html_in_chromium()
        check_formatted_worksheet()
        check_worksheet_headers()
        check_spreadsheet_readers()
        check_tables_in_libreoffice()
        check_new_database()
        check_repetitions_and_failures()
    finally:
        if not os.environ.get("KEEP_EXPORT_TEST_FILES"):
            shutil.rmtree(WORK, ignore_errors=True)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        sys.exit(1)
    print("all export checks passed")


main()
