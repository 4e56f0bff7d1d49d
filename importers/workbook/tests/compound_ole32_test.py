#!/usr/bin/env python3
"""The compound-file reader against Wine's ole32: workbooks written by xlwt
(a small one, and one of two 65,536-row sheets whose allocation table needs
DIFAT sectors), LibreOffice (BIFF8) and gnumeric (BIFF7 "Book" in the mini
stream, BIFF8) are read by compare_workbook_streams.exe under Wine through
StgOpenStorage and through the reader; every file's workbook stream must be
the same bytes both ways.

Usage: compound_ole32_test.py WINE-RUN COMPARE-EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile

import xlwt

WINE_RUN, COMPARE = sys.argv[1], sys.argv[2]


def main():
    work = tempfile.mkdtemp(prefix="compound-ole32-")
    try:
        small = os.path.join(work, "small.xls")
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("Sales")
        for row in range(40):
            sheet.write(row, 0, "row %d \u00e9" % row)
            sheet.write(row, 1, row * 1.25)
        book.save(small)
        big = os.path.join(work, "big.xls")
        book = xlwt.Workbook()
        for name in ("One", "Two"):
            sheet = book.add_sheet(name)
            for row in range(65536):
                sheet.write(row, 0, row)
                sheet.write(row, 1, row * 0.5)
                sheet.write(row, 2, "r%d" % (row % 100))
        book.save(big)
        files = [small, big]
        subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", os.path.join(work, "lo"), small],
                       env=dict(os.environ, HOME=work), capture_output=True, timeout=240)
        files.append(os.path.join(work, "lo", "small.xls"))
        for variant in ("biff7", "biff8"):
            target = os.path.join(work, "gnumeric-%s.xls" % variant)
            subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_" + variant, small, target], capture_output=True,
                           timeout=240)
            files.append(target)
        missing = [path for path in files if not os.path.exists(path)]
        if missing:
            print("FAIL: not written: %s" % missing)
            return 1
        if os.path.getsize(big) < 7_200_000:
            print("FAIL: the large workbook (%d bytes) needs no DIFAT sectors" % os.path.getsize(big))
            return 1
        windows = ["Z:" + path.replace("/", "\\") for path in files]
        result = subprocess.run([WINE_RUN, COMPARE, *windows], capture_output=True, timeout=240)
        lines = [line for line in result.stdout.decode("latin-1").replace("\r", "").split("\n") if line]
        failures = [line for line in lines if ": same " not in line]
        if len(lines) != len(files) or failures:
            print("FAIL: %r %r" % (lines, result.stderr[-400:]))
            return 1
        print("\n".join(lines))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
