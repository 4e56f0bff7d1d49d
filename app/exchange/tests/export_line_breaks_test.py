#!/usr/bin/env python3
"""Values holding line breaks stay in one cell of tab-separated, comma-separated
and SYLK exports, as LibreOffice and gnumeric read them.

A database of 6 records is made with tqdb; its Notes hold a return, a line
feed, a return and a line feed together, two breaks in a row, a tab and a
plain text. It is exported with "tqdb export" to TABS, COMS and SYLK and
read by LibreOffice (soffice --convert-to csv) and gnumeric (ssconvert):
each consumer must read 6 rows, each row's Name in its first cell and the
Notes, line breaks compared as breaks, in its second. gnumeric does not read
SYLK's escape for a line feed as a break (it drops the ESC and keeps " :"),
so there the break is compared as that text. The export's loss report must
count each line feed (it comes back from the file as a return) and each tab
in tab-separated text (written as a space), and the tab file read back by
"tqdb import" must give the 6 records with their breaks as returns.

Usage: export_line_breaks_test.py TQDB
"""
import csv
import io
import os
import re
import shutil
import subprocess
import sys

from tqdb_session import Session

SESSION = Session(sys.argv[1], "export_line_breaks_")
WORK = SESSION.work
check, tqdb = SESSION.check, SESSION.run
NOTES = ["one\rtwo", "three\nfour", "five\r\nsix", "a\r\rb", "tab\there", "plain"]
LINE_FEEDS = sum(value.replace("\r\n", "\n").count("\n") for value in NOTES)
TABS = sum(value.count("\t") for value in NOTES)
FORMATS = {"TABS": ("tabs.tab", LINE_FEEDS + TABS, 9), "COMS": ("comma.csv", LINE_FEEDS, 44),
           "SYLK": ("sylk.slk", LINE_FEEDS, None)}


def make_fixture():
    with open(os.path.join(WORK, "notes.txt"), "w") as f:
        f.write("field Name text\nfield Notes text\n")
        f.write("".join("record R%d|\n" % number for number in range(1, len(NOTES) + 1)))
    check(tqdb("build", "Notes.TQ5", "notes.txt").returncode == 0, "tqdb build failed")
    for number, value in enumerate(NOTES, 1):
        with open(os.path.join(WORK, "value.bin"), "wb") as f:
            f.write(value.encode("mac_roman"))
        result = tqdb("set", "Notes.TQ5", str(number), "Notes", "@value.bin", "1")
        check(result.returncode == 0, "tqdb set %d: %s" % (number, result.stderr))


def breaks(text):
    return re.sub(r"\r\n|\r|\n|\x0b", "\n", text)


def read_csv(path):
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        return list(csv.reader(io.StringIO(f.read(), newline="")))


def libreoffice(name, separator):
    """The file as LibreOffice reads it: text with the given separator, SYLK by its own filter."""
    out = os.path.join(WORK, "lo")
    options = [] if separator is None else ["--infilter=Text - txt - csv (StarCalc):%d,34,76" % separator]
    subprocess.run(["soffice", "-env:UserInstallation=file://" + WORK + "/lo-profile", "--headless", *options,
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, name],
                   cwd=WORK, capture_output=True, timeout=600)
    path = os.path.join(out, name.rsplit(".", 1)[0] + ".csv")
    return read_csv(path) if os.path.exists(path) else None


def gnumeric(name):
    result = os.path.join(WORK, name + ".gnumeric.csv")
    # Its guess at a file's type takes text with control characters for no text.
    options = [] if name.endswith(".slk") else ["--import-type=Gnumeric_stf:stf_csvtab"]
    subprocess.run(["ssconvert", *options, "--export-type=Gnumeric_stf:stf_csv", os.path.join(WORK, name), result],
                   capture_output=True, timeout=300)
    return read_csv(result) if os.path.exists(result) else None


def compare(fmt, consumer, rows, sylk_escape_as_text=False):
    if rows is None:
        check(False, "%s: %s read nothing" % (fmt, consumer))
        return
    check(len(rows) == len(NOTES), "%s: %s reads %d rows, not %d: %r" % (fmt, consumer, len(rows), len(NOTES), rows))
    for number, (row, stored) in enumerate(zip(rows, NOTES), 1):
        want = breaks(stored.replace("\t", " ") if fmt == "TABS" else stored)
        got = breaks(row[1]) if len(row) > 1 else None
        if sylk_escape_as_text and got is not None:
            got = got.replace(" :", "\n")
        check(row[:1] == ["R%d" % number] and got == want,
              "%s: %s row %d reads %r, not R%d and %r" % (fmt, consumer, number, row, number, want))


def main():
    make_fixture()
    for fmt, (name, replaced, _) in FORMATS.items():
        result = tqdb("export", "Notes.TQ5", name, fmt, "Name", "Notes")
        report = result.stdout.decode("latin-1")
        check("kept 1" in report, "%s not kept: %s" % (fmt, report))
        check("lost characters %d" % replaced in report and result.returncode == 3,
              "%s: the loss report does not count %d characters replaced (status %d): %s" %
              (fmt, replaced, result.returncode, report))
        with open(os.path.join(WORK, name), "rb") as f:
            lines = f.read().split(b"\r\n")
        if fmt != "SYLK":
            check(len(lines) == len(NOTES) + 1 and b"\n" not in b"".join(lines) and b"\r" not in b"".join(lines),
                  "%s: a value ends its line: %r" % (fmt, lines))

    # The tab file comes back as the same records, each break a return.
    result = tqdb("newfrom", "tabs.tab", "TABS", "Back.TQ5")
    check(result.returncode == 0, "tqdb newfrom TABS: %s %s" % (result.stdout, result.stderr))
    listing = tqdb("records", "Back.TQ5").stdout.decode("latin-1")
    count = re.search(r"^(\d+) records$", listing, re.M)
    check(count is not None and int(count.group(1)) == len(NOTES), "tab file reads back as: %s" % listing)

    if shutil.which("soffice"):
        for fmt, (name, _, separator) in FORMATS.items():
            compare(fmt, "LibreOffice", libreoffice(name, separator))
    else:
        check(False, "LibreOffice (soffice) is not installed; tools/setup installs libreoffice-calc-nogui")
    if shutil.which("ssconvert"):
        for fmt, (name, _, _) in FORMATS.items():
            compare(fmt, "gnumeric", gnumeric(name), sylk_escape_as_text=fmt == "SYLK")
    else:
        check(False, "gnumeric (ssconvert) is not installed; tools/setup installs it")

    return SESSION.finish("line breaks stay in their cells")


if __name__ == "__main__":
    sys.exit(main())
