"""Values the driver cannot hold, as a data access server may send them
(odbc/driver/testdata/Defects.txt, served as written by the test server):
- pyodbc reads every row; each number, date and time equals what Python
  makes of the text (float, datetime.strptime on m/d/yyyy, h:m:s and
  h:m:s AM/PM), and a text Python finds no finite number, real day or time
  of the day in (1e400, 2/30/2021, 13/1/2021, 24:00:00) is NULL, never a
  failed fetch nor another value; "12:00:00 AM" is midnight;
- with AllAsText every column is the text as it was sent;
- an unreadable value warns (01000, naming the row, the column and the
  text) only when the application reads its column, as ODBC's rules say:
  a C application (defect_check) gets the warnings of the columns it binds
  with SQLFetch's SQL_SUCCESS_WITH_INFO and those of the columns it reads
  by SQLGetData with that SQLGetData's SQL_SUCCESS_WITH_INFO, one per
  value, every other call SQL_SUCCESS, also when the rows are sorted; a
  column the statement does not select never warns, bound or not;
- isql, which reads by SQLGetData, lists every row, an unreadable value
  as NULL (empty, with its mark of a warned value "..."), whether the
  statement selects such a field or not.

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


def defect_calls(program, query, bound):
    """defect_check's calls per fetched row: the fetch's answer and
    diagnostics, each SQLGetData's by column, and the row's values."""
    out = subprocess.run([program, "TabuloDefects", query] + [str(n) for n in bound], capture_output=True, text=True,
                         timeout=60).stdout.splitlines()
    rows, calls = [], None
    for line in out:
        word, _, rest = line.partition(" ")
        if word == "fetch":
            rows.append({"fetch": (rest, []), "getdata": {}, "values": None})
            calls = rows[-1]["fetch"]
        elif word == "getdata" and rows:
            column, answer = rest.split(" ")
            calls = rows[-1]["getdata"][int(column)] = (answer, [])
        elif word == "diag" and calls is not None:
            calls[1].append(rest)
        elif word == "row" and rows:
            rows[-1]["values"] = rest.split("\t")
    return out, rows


def check_calls(program, fields, records, expected, selected, bound, descending=False):
    """Every row of the selected fields, the warning of each unreadable value
    with the call that reads its column: SQLFetch for a bound column (by
    number in the statement), that column's SQLGetData for another; sorted
    by Id from the last when descending."""
    query = "SELECT " + ", ".join(fields[n][0] for n in selected) + " FROM Defects"
    if descending:
        query += " ORDER BY Id DESC"
        records, expected = records[::-1], expected[::-1]
    case = f"{query} binding {list(bound) or 'nothing'}"
    out, rows = defect_calls(program, query, bound)
    check(out[:1] == ["execute OK"] and len(rows) == len(records) + 1 and rows[-1]["fetch"][0] == "NODATA",
          f"{case}: executes and fetches every row, then no data ({out[:3]}, {len(rows)} fetches)")
    for record, values, row in zip(records, expected, rows):
        number = int(record[0])
        warned = {}  # call -> wanted texts
        for column, n in enumerate(selected, start=1):
            call = "fetch" if column in bound else column
            warned.setdefault(call, [])
            if values[n] is None:
                warned[call].append(f"Row {number} (record ID {number}), column {fields[n][0]}: "
                                    f"the value \"{record[n]}\" cannot be held")
        for call, wanted in warned.items():
            answer, diagnostics = row["fetch"] if call == "fetch" else row["getdata"].get(call, ("missing", []))
            sound = (answer == ("INFO" if wanted else "OK") and len(diagnostics) == len(wanted) and
                     all(any(d.startswith("01000 ") and w in d for d in diagnostics) for w in wanted))
            what = "SQLFetch" if call == "fetch" else f"SQLGetData of column {call}"
            check(sound, f"{case}: row {number}, {what} answers {'INFO with ' + str(wanted) if wanted else 'OK'}"
                         f" ({answer}, {diagnostics})")
        nulls = [value is None for value in (values[n] for n in selected)]
        check(row["values"] is not None and [v == "NULL" for v in row["values"]] == nulls,
              f"{case}: row {number} is NULL where unreadable ({row['values']})")


def check_isql(fields, records, expected, selected):
    query = "SELECT " + ", ".join(fields[n][0] for n in selected) + " FROM Defects"
    result = subprocess.run(["isql", "-v", "-b", "-3", "-x0x09", "TabuloDefects"], input=query + "\n",
                            capture_output=True, text=True, timeout=60)
    rows = [line.split("\t") for line in result.stdout.splitlines() if "\t" in line]
    ids = [row[0] for row in rows]
    check(result.returncode == 0 and ids == [record[0] for record in records],
          f"isql lists every row of {query} ({ids}; {result.stderr[-300:]}{result.stdout[-300:]})")
    # isql marks a value whose SQLGetData warned with "..." after it.
    nulls = [[values[n] is None for n in selected] for values in expected]
    check([[value in ("", "...") for value in row] for row in rows] == nulls,
          f"isql shows an unreadable value as NULL, no other ({rows})")


def main():
    library, tqdb, work = fresh_work_folder()
    program = sys.argv[4]
    fields, records = read_description(DEFECTS)
    server = serve_table(library, tqdb, work, "Defects", DEFECTS, "TabuloDefects")
    names = ", ".join(name for name, kind in fields)
    query = f"SELECT {names} FROM Defects"
    try:
        expected = [tuple(python_value(kind, text) for (name, kind), text in zip(fields, record)) for record in records]
        check(sum(v is None for row in expected for v in row) == 7, "Python finds seven unreadable values in the table")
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
        for selected, bound, descending in ((range(len(fields)), (), False), (range(len(fields)), (2, 4), False),
                                            ((0, 4), (), False), ((0, 4), (1, 2), False),
                                            ((1, 2, 0), (2,), True)):
            check_calls(program, fields, records, expected, list(selected), bound, descending)
        for selected in (range(len(fields)), (0, 4)):
            check_isql(fields, records, expected, list(selected))
    finally:
        server.stop()
    report_failures()


if __name__ == "__main__":
    main()
