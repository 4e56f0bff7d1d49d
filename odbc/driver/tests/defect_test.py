"""Values the driver cannot hold, as a data access server may send them
(odbc/driver/testdata/Defects.txt, served as written by the test server):
- pyodbc reads every row; each number, date and time equals what Python
  makes of the text (float, datetime.strptime on m/d/yyyy, h:m:s and
  h:m:s AM/PM), and a text Python finds no finite number, real day or time
  of the day in (1e400, 2/30/2021, 13/1/2021, 24:00:00) is NULL, never a
  failed fetch nor another value; "12:00:00 AM" is midnight;
- with AllAsText every column is the text as it was sent;
- a C application (defect_check) sees each such row's SQLFetch answer
  SQL_SUCCESS_WITH_INFO with one 01000 warning per unreadable value naming
  the row and the column (and the text), and the other rows SQL_SUCCESS.

usage: defect_test.py DRIVER_LIBRARY TQDB WORK_FOLDER DEFECT_CHECK
"""
import datetime
import math
import os
import subprocess
import sys

import pyodbc

from data_access_test import TESTDATA, check, fresh_work_folder, read_description, report_failures, serve_table

DEFECTS = os.path.join(TESTDATA, "Defects.txt")


def python_value(kind, text):
    """What the text is to Python, None where it names no value."""
    try:
        if kind == "number":
            number = float(text)
            return number if math.isfinite(number) else None
        if kind == "date":
            return datetime.datetime.strptime(text, "%m/%d/%Y").date()
        if kind == "time":
            layout = "%I:%M:%S %p" if text.upper().endswith(("AM", "PM")) else "%H:%M:%S"
            return datetime.datetime.strptime(text, layout).time()
    except ValueError:
        return None
    return text


def main():
    library, tqdb, work = fresh_work_folder()
    program = sys.argv[4]
    fields, records = read_description(DEFECTS)
    server = serve_table(library, tqdb, work, "Defects", DEFECTS, "TabuloDefects")
    names = ", ".join(name for name, kind in fields)
    query = f"SELECT {names} FROM Defects"
    try:
        expected = [tuple(python_value(kind, text) for (name, kind), text in zip(fields, record)) for record in records]
        check(sum(v is None for row in expected for v in row) == 5, "Python finds five unreadable values in the table")
        connect = f"DRIVER={library};URC=1;SA={server.address}"
        connection = pyodbc.connect(connect, autocommit=True)
        try:
            got = [tuple(row) for row in connection.cursor().execute(query).fetchall()]
        except pyodbc.Error as error:
            got = [("failed", str(error))]
        connection.close()
        check(got == expected, "pyodbc reads every row, unreadable values NULL" +
              ("" if got == expected else f"\n  got      {got}\n  expected {expected}"))
        check(len(got) == len(records) and got[0][3] == datetime.time(0, 0, 0) and got[4][3] == datetime.time(12, 0),
              f"12:00:00 AM is midnight and 12:00:00 PM noon ({[row[3] for row in got]})")
        connection = pyodbc.connect(connect + ";AAT=1", autocommit=True)
        texts = [tuple(row) for row in connection.cursor().execute(query).fetchall()]
        connection.close()
        sent = [tuple(record) for record in records]
        check(texts == sent, "AllAsText gives every value as the text sent" +
              ("" if texts == sent else f"\n  got  {texts}\n  sent {sent}"))
        env = dict(os.environ)
        out = subprocess.run([program, "TabuloDefects", query], capture_output=True, text=True, env=env,
                             timeout=60).stdout.splitlines()
        fetches = []  # per row: (answer, [diagnostics])
        for line in out:
            if line.startswith("fetch "):
                fetches.append((line[6:], []))
            elif line.startswith("diag ") and fetches:
                fetches[-1][1].append(line[5:])
        check(out[:1] == ["execute OK"] and len(fetches) == len(records) + 1 and fetches[-1][0] == "NODATA",
              f"defect_check executes and fetches every row, then no data ({out[:3]}, {len(fetches)} fetches)")
        for number, (record, values) in enumerate(zip(records, expected), start=1):
            unreadable = [(name, text) for (name, kind), text, value in zip(fields, record, values) if value is None]
            answer, diagnostics = fetches[number - 1] if number <= len(fetches) else ("missing", [])
            if not unreadable:
                check(answer == "OK" and not diagnostics, f"row {number} fetches without a warning ({answer})")
                continue
            wanted = [f"Row {number} (record ID {number}), column {name}: the value \"{text}\" cannot be held"
                      for name, text in unreadable]
            named = all(any(d.startswith("01000 ") and w in d for d in diagnostics) for w in wanted)
            check(answer == "INFO" and len(diagnostics) == len(wanted) and named,
                  f"row {number}: SQL_SUCCESS_WITH_INFO, 01000 naming {unreadable} ({answer}, {diagnostics})")
    finally:
        server.stop()
    report_failures()


if __name__ == "__main__":
    main()
