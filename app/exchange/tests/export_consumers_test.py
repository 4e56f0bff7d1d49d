#!/usr/bin/env python3
"""A found set of awkward values exported to every spreadsheet and table
format and opened whole by the programs people open such files with.

A fixture of 34 records is made with tqdb: quotes, returns, accented and
typographic characters, a text in a number field, numbers written in odd
ways, a number of 20 digits, long texts, edge dates and times (an unreadable
date, a negative and a long time), runs of spaces, control characters and a
repeating field. It is exported with "tqdb export" to DIF, SYLK, WKS, DBF and
HTML and read back by LibreOffice (one soffice run for every file), gnumeric's
ssconvert, dbfread, a headless Chromium's DOM and xmllint. Every cell a
consumer reads is compared with the value stored; a cell that differs must
be one the format cannot hold (cut, a repetition left out, a character
replaced, a value left blank) and the export's loss report must count that
kind of loss. The number field holding 1,234.56, 1e308, 0x1F and (5) must
come out of every format as the number "tqdb calc" gives for it. 8,200
records to WKS give the report of the 8 records left out and status 3.

Usage: export_consumers_test.py TQDB [--table]
--table prints the differing cells per format and consumer (and keeps going
when checks fail), for comparing one build of tqdb with another.
"""
import csv
import datetime
import html.parser
import io
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

TQDB = os.path.abspath(sys.argv[1])
TABLE_ONLY = "--table" in sys.argv
WORK = tempfile.mkdtemp(prefix="export_consumers_")
FAILURES = []
GS = "\x1d"


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def tqdb(*args):
    return subprocess.run([TQDB, *args], cwd=WORK, capture_output=True)


FIELDS = ["Name", "Notes", "Amount", "Day", "At", "Tags"]
TEXTS = [
    'say "hi"', "it's", "line1\rline2", "caf\u00e9 Stra\u00dfe", "\u00c6r\u00f8sk\u00f8bing na\u00efve",
    "\u201cquoted\u201d \u2013 dash\u2026 \u2018x\u2019", "\u2260 \u221e \u2122 \u20ac", "x" * 300, "semi;colon",
    "  two  spaces  ", "tab\there", "p" + GS + "q", "v\x0bw", "<b>&amp;</b>", "\u03c0 \u2264 \u00b1",
    "\u00fcber", "plain", "a, b", "", "end",
]
NUMBERS = ["1,234.56", "1e308", "0x1F", "(5)", "abc", "-7.25", "0", "9" * 20, "0.000001", "3", "12.50", "",
           "1234567890123456", "-0.5"]
DATES = ["1/1/1900", "12/31/2099", "2/29/2000", "1/15/2026", "13/45/2000", "3/1/1900", "", "7/4/1976"]
TIMES = ["9:30:00", "-1:30:00", "25:00:00", "0:00:00", "23:59:59", "", "12:00:00"]
TAGS = [["a", "", "c"], ["x", "y"], ["z"], [], ["only", "", ""], ["", "second"]]
RECORDS = 34


def fixture_values():
    rows = []
    for i in range(RECORDS):
        rows.append({"Name": "R%02d" % (i + 1), "Notes": TEXTS[i % len(TEXTS)], "Amount": NUMBERS[i % len(NUMBERS)],
                     "Day": DATES[i % len(DATES)], "At": TIMES[i % len(TIMES)], "Tags": TAGS[i % len(TAGS)]})
    return rows


def plain(value):
    """Whether a value can stand in a description line as it is."""
    return all(" " <= c <= "~" for c in value) and "|" not in value and ";" not in value and value == value.strip()


def make_fixture(rows):
    lines = ["field Name text", "field Notes text", "field Amount number", "field Day date", "field At time",
             "field Tags text reps 3"]
    later = []  # (record, field, repetition, value) set as stored bytes
    for number, row in enumerate(rows, 1):
        cells = [row["Name"]]
        for field in FIELDS[1:5]:
            cells.append(row[field] if plain(row[field]) else "")
            if not plain(row[field]):
                later.append((number, field, 1, row[field]))
        cells.append(";".join(row["Tags"]))
        lines.append("record " + "|".join(cells))
    with open(os.path.join(WORK, "awkward.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    check(tqdb("build", "Awkward.TQ5", "awkward.txt").returncode == 0, "tqdb build failed")
    for number, field, repetition, value in later:
        path = os.path.join(WORK, "value.bin")
        with open(path, "wb") as f:
            f.write(value.encode("mac_roman"))
        result = tqdb("set", "Awkward.TQ5", str(number), field, "@value.bin", str(repetition))
        check(result.returncode == 0, "tqdb set %s %d: %s" % (field, number, result.stderr))


def calc_numbers(rows):
    """The number tqdb's calculations read from each Amount (None: no number)."""
    numbers = []
    for number in range(1, len(rows) + 1):
        out = tqdb("calc", "Awkward.TQ5", "Amount", "--record", str(number)).stdout.decode("latin-1")
        match = re.search(r"^result\s*[:=]?\s*(.*)$", out, re.M)
        text = match.group(1).strip() if match else ""
        try:
            numbers.append(float(text))
        except ValueError:
            numbers.append(None)
    return numbers


def export(fmt, out, records="Awkward.TQ5"):
    result = tqdb("export", records, out, fmt, *FIELDS)
    text = result.stdout.decode("latin-1")
    lost = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "lost":
            lost[parts[1]] = int(parts[2])
    check("kept 1" in text, "%s not kept: %s %s" % (fmt, text, result.stderr))
    return result.returncode, lost, text


# ---------------------------------------------------------------- consumers

def csv_rows(path):
    # A return inside a value may stand unquoted: it is no row's end.
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        text = re.sub(r"\r(?!\n)", "\x0b", f.read())
    return list(csv.reader(io.StringIO(text, newline="")))


def libreoffice(files):
    """One LibreOffice run converts every file to UTF-8 CSV; {file: rows}."""
    if not shutil.which("soffice"):
        return {}
    out = os.path.join(WORK, "lo")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + WORK + "/lo-profile", "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, *files],
                   cwd=WORK, capture_output=True, timeout=600)
    found = {}
    for name in files:
        path = os.path.join(out, name.rsplit(".", 1)[0] + ".csv")
        found[name] = csv_rows(path) if os.path.exists(path) else None
    return found


def gnumeric(name):
    if not shutil.which("ssconvert"):
        return None
    result = os.path.join(WORK, name + ".gnumeric.csv")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", os.path.join(WORK, name), result],
                   capture_output=True, timeout=300)
    return csv_rows(result) if os.path.exists(result) else None


def dbfread_rows(name):
    try:
        import dbfread
    except ImportError:
        return None
    try:
        table = dbfread.DBF(os.path.join(WORK, name), char_decode_errors="strict")
        return [[value for value in record.values()] for record in table]
    except Exception as error:  # the whole table refused
        print("dbfread refuses %s: %s" % (name, error))
        return None


class TableReader(html.parser.HTMLParser):
    """The rows of the outer table; a nested table's cells joined by GS."""

    def __init__(self):
        super().__init__()
        self.rows, self.depth, self.cell, self.inner = [], 0, None, None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.depth += 1
            if self.depth == 2:
                self.cell = ""
        elif tag == "tr" and self.depth == 1:
            self.rows.append([])
        elif tag in ("td", "th") and self.depth == 1:
            self.cell = ""
        elif tag == "td" and self.depth == 2:
            self.inner = ""
        elif tag == "br" and self.depth >= 1:
            if self.inner is not None:
                self.inner += "\n"
            elif self.cell is not None:
                self.cell += "\n"

    def handle_endtag(self, tag):
        if tag == "table":
            self.depth -= 1
        elif tag == "td" and self.depth == 2 and self.inner is not None:
            # An empty value is written "<BR>".
            self.cell += (GS if self.cell_parts else "") + self.inner.strip("\n")
            self.cell_parts += 1
            self.inner = None
        elif tag in ("td", "th") and self.depth == 1 and self.cell is not None:
            self.rows[-1].append(self.cell if GS in self.cell else self.cell.strip("\n"))
            self.cell = None

    def handle_data(self, data):
        data = data.replace("\r\n", "")
        if self.inner is not None:
            self.inner += data
        elif self.cell is not None:
            self.cell += data

    cell_parts = 0

    def handle_starttag_td_reset(self):
        self.cell_parts = 0


def html_rows(text):
    reader = TableReader()
    original = reader.handle_starttag

    def start(tag, attrs):
        if tag in ("td", "th") and reader.depth == 1:
            reader.cell_parts = 0
        original(tag, attrs)
    reader.handle_starttag = start
    reader.feed(text)
    return reader.rows


def chromium_rows(name):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        return None
    result = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                             "--user-data-dir=" + WORK + "/chromium", "--dump-dom",
                             "file://" + os.path.join(WORK, name)], capture_output=True, timeout=180)
    return html_rows(result.stdout.decode("utf-8", errors="replace")) if result.stdout else None


def xmllint_rows(name):
    if not shutil.which("xmllint"):
        return None
    result = subprocess.run(["xmllint", "--html", os.path.join(WORK, name)], capture_output=True)
    errors = result.stderr.decode(errors="replace").strip()
    rows = html_rows(result.stdout.decode("utf-8", errors="replace"))
    return rows, errors


# ---------------------------------------------------------------- comparing

def as_lines(text):
    return re.sub(r"\r\n|\r|\n|\x0b", "\n", text)


def parse_date(text):
    text = text.strip()
    for pattern in ("%m/%d/%Y", "%Y-%m-%d", "%Y/%m/%d", "%d.%m.%Y", "%Y%m%d", "%m/%d/%y", "%d %B %y"):
        try:
            return datetime.datetime.strptime(text, pattern).date()
        except ValueError:
            pass
    return None


def parse_seconds(text):
    text = text.strip()
    match = re.fullmatch(r"(-?)(\d+):(\d\d)(?::(\d\d))?(?:\s*([AP]M))?", text, re.I)
    if match:
        hours = int(match.group(2)) % 12 + (12 if (match.group(5) or "").upper() == "PM" else 0) \
            if match.group(5) else int(match.group(2))
        seconds = hours * 3600 + int(match.group(3)) * 60 + int(match.group(4) or 0)
        return -seconds if match.group(1) else seconds
    try:  # a fraction of a day
        return round(float(text) * 86400)
    except ValueError:
        return None


def stored_date(text):
    date = parse_date(text)
    return date if date is not None and 1900 <= date.year else None


def stored_seconds(text):
    match = re.fullmatch(r"(-?)(\d+):(\d\d):(\d\d)", text)
    if not match:
        return None
    seconds = int(match.group(2)) * 3600 + int(match.group(3)) * 60 + int(match.group(4))
    return -seconds if match.group(1) else seconds


def same(field, stored, calc, got, fmt):
    """Whether a consumer's cell holds the stored value."""
    if isinstance(got, datetime.date):
        return stored_date(stored) == got
    if isinstance(got, (int, float)) and not isinstance(got, bool):
        return calc is not None and math.isclose(got, calc, rel_tol=1e-12)
    got = "" if got is None else str(got)
    if field == "Amount" and calc is not None and fmt != "HTML":
        try:
            return math.isclose(float(got.replace(",", "")), calc, rel_tol=1e-12)
        except ValueError:
            return False
    if field == "Day" and stored_date(stored) is not None:
        date, want = parse_date(got), stored_date(stored)
        # A consumer that shows two-digit years shows the century it guesses.
        two_digits = re.search(r"\b\d\d$", got.strip()) is not None and re.search(r"\d{4}", got) is None
        return date is not None and (date == want or two_digits and (date.year % 100, date.month, date.day) ==
                                     (want.year % 100, want.month, want.day))
    if field == "At" and stored_seconds(stored) is not None:
        return parse_seconds(got) == stored_seconds(stored)
    if fmt == "HTML":
        # Spaces kept as "&nbsp;"; a serialiser's line breaks between cells.
        got = re.sub("\n*" + GS + "\n*", GS, got.replace("\u00a0", " ")).strip("\n")
    if fmt == "DBF" and stored == "":
        got = got.strip()
    return as_lines(got) == as_lines(stored)


def compare(fmt, consumer, rows, values, calcs, header):
    """The differing cells: (record, field, stored, read)."""
    if rows is None:
        return None
    rows = rows[1:] if header else rows
    differing = []
    for index, row in enumerate(values):
        got_row = rows[index] if index < len(rows) else []
        for column, field in enumerate(FIELDS):
            stored = row[field]
            if field == "Tags":
                stored = GS.join(stored).rstrip(GS) if fmt in ("DIF", "HTML") else (stored[0] if stored else "")
                if fmt == "HTML":  # a cell per repetition, empty ones too
                    stored = GS.join(row[field] + [""] * (3 - len(row[field])))
            got = got_row[column] if column < len(got_row) else ""
            if not same(field, stored, calcs[index], got, fmt):
                differing.append((index + 1, field, stored, got))
    return differing


# Which loss of the report explains a differing cell; or which convention
# of the consumer's own display (the file holds the value) it is.
CONVENTIONS = {
    "time of day": "a worksheet time shows the time of day: a negative or 24-hour-plus duration wraps",
    "padding": "DBF pads text columns with spaces, so readers strip trailing spaces",
    "blank as 0": "gnumeric reads a blank number column as 0",
}


def loss_kind(fmt, field, stored_row, stored, got):
    got = "" if got is None else str(got)
    if field == "Tags" and len([t for t in stored_row["Tags"] if t]) > 1 and fmt in ("SYLK", "WKS", "DBF"):
        return "repetitions"
    if got.strip() == "" and stored.strip() != "":
        return "blank"
    if fmt == "DBF" and field == "Amount" and got.strip() == "0":
        return "blank as 0"
    if len(stored) > 240 and got and stored.startswith(got.rstrip()[:200]):
        return "cut"
    if fmt == "DBF" and got == stored.rstrip():
        return "padding"
    if field == "At" and fmt in ("WKS", "DIF") and stored_seconds(stored) is not None:
        return "time of day"
    if any(ord(c) > 126 or ord(c) < 32 or c == '"' for c in stored):
        return "characters"
    return "other"


def main():
    values = fixture_values()
    make_fixture(values)
    calcs = calc_numbers(values)
    # 1,234.56, 1e308, 0x1F and (5): the number calculations read, in every format.
    check(calcs[:4] == [1234.56, 1308.0, 1.0, -5.0] or TABLE_ONLY, "tqdb calc of the numbers: %r" % calcs[:4])
    # Names of their own: LibreOffice names each CSV after its file.
    exports = {"DIF": "a_dif.dif", "SYLK": "a_slk.slk", "WKS": "a_wks.wk1", "DBF": "a_dbf.dbf", "HTML": "a_html.html"}
    reports = {}
    for fmt, name in exports.items():
        status, lost, text = export(fmt.ljust(4), name)
        reports[fmt] = (status, lost)
        if not TABLE_ONLY:
            check(status == (3 if lost else 0), "%s status %d with losses %r" % (fmt, status, lost))
    lo = libreoffice([exports[f] for f in ("DIF", "SYLK", "WKS", "DBF")])
    readings = []
    for fmt in ("DIF", "SYLK", "WKS", "DBF"):
        readings.append((fmt, "LibreOffice", lo.get(exports[fmt]), fmt == "DBF"))
        readings.append((fmt, "gnumeric", gnumeric(exports[fmt]), fmt == "DBF"))
    readings.append(("DBF", "dbfread", dbfread_rows(exports["DBF"]), False))
    readings.append(("HTML", "chromium", chromium_rows(exports["HTML"]), True))
    lint = xmllint_rows(exports["HTML"])
    readings.append(("HTML", "xmllint", lint[0] if lint else None, True))
    if lint:
        check(lint[1] == "" or TABLE_ONLY, "xmllint finds faults in the HTML page: %s" % lint[1][:300])

    print("%-5s %-12s %s" % ("format", "consumer", "differing cells of %d" % (RECORDS * len(FIELDS))))
    for fmt, consumer, rows, header in readings:
        differing = compare(fmt, consumer, rows, values, calcs, header)
        if differing is None:
            print("%-5s %-12s unreadable (the whole file refused or the consumer is missing)" % (fmt, consumer))
            check(TABLE_ONLY, "%s could not open the %s file" % (consumer, fmt))
            continue
        print("%-5s %-12s %d" % (fmt, consumer, len(differing)))
        lost = reports[fmt][1]
        for record, field, stored, got in differing:
            kind = loss_kind(fmt, field, values[record - 1], stored, got)
            counted = kind in CONVENTIONS or lost.get(kind, 0) > 0
            note = CONVENTIONS.get(kind, kind + (", counted" if counted else ", NOT counted"))
            print("      record %d %s: stored %r read %r (%s)" % (record, field, stored[:40], str(got)[:40], note))
            if not TABLE_ONLY:
                check(counted, "%s %s record %d %s differs and the report has no %s loss" %
                      (fmt, consumer, record, field, kind))
    check_row_limit()
    if not os.environ.get("KEEP_EXPORT_TEST_FILES"):
        shutil.rmtree(WORK, ignore_errors=True)
    if FAILURES and not TABLE_ONLY:
        print("%d failures" % len(FAILURES))
        sys.exit(1)
    print("all consumer checks passed" if not FAILURES else "%d differences" % len(FAILURES))


def check_row_limit():
    """8,200 records to WKS: the 8 past the worksheet's last row are reported."""
    with open(os.path.join(WORK, "many.txt"), "w") as f:
        f.write("field N number\n" + "".join("record %d\n" % i for i in range(8200)))
    tqdb("build", "Many.TQ5", "many.txt")
    result = tqdb("export", "Many.TQ5", "many.wk1", "WKS ", "N")
    text = result.stdout.decode("latin-1")
    if TABLE_ONLY:
        print("8,200 records to WKS: status %d, %s" % (result.returncode, " / ".join(text.splitlines())))
        return
    check(result.returncode == 3 and "lost records 8" in text and "rows 8192" in text,
          "8,200 records to WKS: %d %s" % (result.returncode, text))
    check(re.search(r"alert 3908 .*\b8 records left out", text) is not None, "the WKS alert: %s" % text)


main()
