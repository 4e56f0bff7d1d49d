"""Dates at their limits through the driver under unixODBC's driver manager,
over a CSV test table with DATE, TIME and TIMESTAMP columns, against
Python's datetime.

- Dates at the ends of the range (1 January of year 1, 31 December 9999),
  leap days (2000, 2024, 1600, 9996), the days around the century years
  that are not leap years (1700, 1900, 2100) and year boundaries go in by
  {d} literal and by date parameter (pyodbc binds SQL_C_TYPE_DATE as
  SQL_TYPE_DATE). Each row read back equals the date written;
  DAYOFWEEK, {fn DAYOFWEEK}, {fn DAYOFMONTH}, {fn MONTH}, {fn YEAR}, the day
  of the year (the date less 1 January of its year, plus 1) and the day
  count from 1 January of year 1 equal what datetime computes; a parameter
  finds its row; ORDER BY sorts as datetime does; the file holds each date
  as yyyy-mm-dd.
- Times (00:00:00, 23:59:59) and timestamps at the range's ends go in by
  literal and by parameter and read back equal.
- Refusals, each with its SQLSTATE and message: {t '24:00:00'} (a time of
  day ends before 24:00), a minute or second of 60, 29 February of a year
  that is not leap, month 13, year 0 (42000); a date pushed past
  31 December 9999 or before 1 January of year 1 by arithmetic (22008, the
  row unchanged); {fn DAYOFYEAR} (42000: the driver offers no such escape).
- Structures an application binds through the C interface (ctypes):
  30 February, year 0 and 10000, hour 24, minute 60 into a DATE, TIME or
  TIMESTAMP parameter fail with 22007 (22008 for a text column) and store
  nothing; 9999-12-31 and 0001-01-01 are stored.

usage: date_limits_test.py DRIVER_LIBRARY WORK_FOLDER
"""
import ctypes
import datetime
import os
import sys

import pyodbc

from driver_manager_test import check, csv_data_source, failures
from odbc_handles import OdbcHandles, SQL_HANDLE_STMT, SQL_NTS

DSN = "TabuloDates"

DATES = [datetime.date(*d) for d in [
    (1, 1, 1), (1, 1, 2), (1, 12, 31), (2, 1, 1), (4, 2, 29), (100, 2, 28), (100, 3, 1), (400, 2, 29),
    (1582, 10, 4), (1582, 10, 15), (1600, 2, 29), (1700, 2, 28), (1700, 3, 1), (1899, 12, 31), (1900, 2, 28),
    (1900, 3, 1), (1969, 12, 31), (1970, 1, 1), (1999, 12, 31), (2000, 1, 1), (2000, 2, 29), (2000, 12, 31),
    (2023, 12, 31), (2024, 1, 1), (2024, 2, 29), (2024, 12, 31), (2100, 2, 28), (2100, 3, 1), (9996, 2, 29),
    (9999, 1, 1), (9999, 2, 28), (9999, 12, 31)]]


def literal(date):
    return f"{{d '{date.isoformat()}'}}"


def odbc_day_of_week(date):
    """ODBC's numbering: 1 Sunday to 7 Saturday."""
    return date.isoweekday() % 7 + 1


def failure_of(cursor, statement, *values):
    try:
        cursor.execute(statement, *values)
        return None
    except pyodbc.Error as error:
        return error.args[0], str(error)


def check_dates(cursor, folder):
    for number, date in enumerate(DATES):
        first = datetime.date(date.year, 1, 1)
        # Even rows by literal, odd rows by parameter.
        if number % 2 == 0:
            cursor.execute(f"INSERT INTO dates (id, d, y) VALUES ({number}, {literal(date)}, {literal(first)})")
        else:
            cursor.execute("INSERT INTO dates (id, d, y) VALUES (?, ?, ?)", number, date, first)
    rows = cursor.execute(
        "SELECT id, d, DAYOFWEEK(d), {fn DAYOFWEEK(d)}, {fn DAYOFMONTH(d)}, {fn MONTH(d)}, {fn YEAR(d)}, "
        "d - y + 1, d - {d '0001-01-01'} FROM dates ORDER BY id").fetchall()
    check(len(rows) == len(DATES), f"every date is stored ({len(rows)} of {len(DATES)})")
    for row in rows:
        date = DATES[row[0]]
        expected = (date, odbc_day_of_week(date), odbc_day_of_week(date), date.day, date.month, date.year,
                    date.timetuple().tm_yday, date.toordinal() - 1)
        got = (row[1], row[2], row[3], row[4], row[5], row[6], round(row[7]), round(row[8]))
        check(got == expected, f"{date}: read back, weekday, day, month, year, day of year, day count {got}"
                               f" equal datetime's {expected}")
    kinds = [description[1] for description in cursor.execute(
        "SELECT DAYOFWEEK(d), {fn YEAR(d)}, {fn MONTH(d)}, {fn DAYOFMONTH(d)} FROM dates").description]
    check(kinds == [int] * 4, f"the date functions' columns are integers ({kinds})")
    for date in [DATES[0], DATES[20], DATES[-1]]:
        found = cursor.execute("SELECT id FROM dates WHERE d = ?", date).fetchall()
        check([r[0] for r in found] == [DATES.index(date)], f"a date parameter finds the row of {date} ({found})")
    ordered = [r[0] for r in cursor.execute("SELECT d FROM dates ORDER BY d DESC").fetchall()]
    check(ordered == sorted(DATES, reverse=True), "ORDER BY d sorts as datetime does")
    with open(os.path.join(folder, "dates.csv")) as f:
        stored = sorted(line.split(",")[1] for line in f.read().splitlines()[1:])
    check(stored == sorted(date.isoformat() for date in DATES), "the file holds each date as yyyy-mm-dd")


def check_times(cursor):
    cases = [(datetime.time(0, 0, 0), datetime.datetime(1, 1, 1, 0, 0, 0)),
             (datetime.time(23, 59, 59), datetime.datetime(9999, 12, 31, 23, 59, 59)),
             (datetime.time(12, 0, 1), datetime.datetime(2000, 2, 29, 12, 0, 1))]
    for number, (time, stamp) in enumerate(cases):
        cursor.execute(f"INSERT INTO times (id, t, s) VALUES ({number}, {{t '{time}'}}, {{ts '{stamp}'}})")
        cursor.execute("INSERT INTO times (id, t, s) VALUES (?, ?, ?)", number + 10, time, stamp)
    for number, (time, stamp) in enumerate(cases):
        rows = cursor.execute("SELECT t, s FROM times WHERE id = ? OR id = ?", number, number + 10).fetchall()
        check([tuple(r) for r in rows] == [(time, stamp)] * 2, f"{time} and {stamp} read back by literal and "
                                                               f"parameter ({rows})")
    found = cursor.execute("SELECT id FROM times WHERE t = ?", datetime.time(23, 59, 59)).fetchall()
    check(sorted(r[0] for r in found) == [1, 11], f"a time parameter finds its rows ({found})")


REFUSED = [
    ("SELECT {t '24:00:00'} FROM dates", "42000", "Incorrect hour: 24:00:00"),
    ("SELECT {t '23:60:00'} FROM dates", "42000", "Incorrect minute: 23:60:00"),
    ("SELECT {t '23:59:60'} FROM dates", "42000", "Incorrect second: 23:59:60"),
    ("SELECT {d '2023-02-29'} FROM dates", "42000", "Incorrect day: 02/29/2023"),
    ("SELECT {d '1900-02-29'} FROM dates", "42000", "Incorrect day: 02/29/1900"),
    ("SELECT {d '2024-13-01'} FROM dates", "42000", "Incorrect month: 13/01/2024"),
    ("SELECT {d '0000-12-31'} FROM dates", "42000", "Invalid date value: 12/31/0000"),
    ("SELECT {fn DAYOFYEAR(d)} FROM dates", "42000", "escape clause not supported"),
    (f"UPDATE dates SET d = d + 1 WHERE id = {len(DATES) - 1}", "22008", "Datetime field overflow"),
    ("UPDATE dates SET d = d - 1 WHERE id = 0", "22008", "Datetime field overflow"),
    ("UPDATE times SET s = s + 1 WHERE id = 1", "22008", "Datetime field overflow"),
    ("INSERT INTO dates (id, d) VALUES (99, {d '9999-12-31'} + 1)", "22008", "Datetime field overflow"),
]


def check_refusals(cursor):
    before = cursor.execute("SELECT id, d FROM dates ORDER BY id").fetchall()
    for statement, state, text in REFUSED:
        failure = failure_of(cursor, statement)
        check(failure is not None and failure[0] == state and text in failure[1],
              f"{statement} fails with {state} ({text}): {failure}")
    after = cursor.execute("SELECT id, d FROM dates ORDER BY id").fetchall()
    check(after == before, "the refused changes leave the table as it was")


# The ODBC structures, as a C application binds them.
class DateStruct(ctypes.Structure):
    _fields_ = [("year", ctypes.c_short), ("month", ctypes.c_ushort), ("day", ctypes.c_ushort)]


class TimeStruct(ctypes.Structure):
    _fields_ = [("hour", ctypes.c_ushort), ("minute", ctypes.c_ushort), ("second", ctypes.c_ushort)]


class TimestampStruct(ctypes.Structure):
    _fields_ = [("year", ctypes.c_short), ("month", ctypes.c_ushort), ("day", ctypes.c_ushort),
                ("hour", ctypes.c_ushort), ("minute", ctypes.c_ushort), ("second", ctypes.c_ushort),
                ("fraction", ctypes.c_uint)]


SQL_C_TYPE_DATE, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP = 91, 92, 93
SQL_VARCHAR = 12
BOUND = {  # column: (C type and SQL type, structure, column size)
    "d": (SQL_C_TYPE_DATE, DateStruct, 10), "t": (SQL_C_TYPE_TIME, TimeStruct, 8),
    "s": (SQL_C_TYPE_TIMESTAMP, TimestampStruct, 19)}
STRUCTURES = [  # (column, fields, SQLSTATE or None when stored, declared as text)
    ("d", (2024, 2, 30), "22007", False), ("d", (0, 1, 1), "22007", False), ("d", (10000, 1, 1), "22007", False),
    ("d", (2023, 2, 29), "22008", True), ("d", (2024, 2, 29), None, True), ("d", (9999, 12, 31), None, False), ("d", (1, 1, 1), None, False),
    ("t", (24, 0, 0), "22007", False), ("t", (23, 60, 0), "22007", False), ("t", (23, 59, 59), None, False),
    ("s", (2024, 2, 29, 24, 0, 0, 0), "22007", False), ("s", (2024, 2, 29, 23, 59, 59, 1000000000), "22007", False),
    ("s", (9999, 12, 31, 23, 59, 59, 0), None, False),
]


def check_bound_structures(handles, cursor):
    lib = handles.lib
    lib.SQLBindParameter.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_short, ctypes.c_short,
                                     ctypes.c_short, ctypes.c_ulong, ctypes.c_short, ctypes.c_void_p, ctypes.c_long,
                                     ctypes.c_void_p]
    lib.SQLExecDirect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    for number, (column, fields, state, as_text) in enumerate(STRUCTURES, start=100):
        c_type, kind, size = BOUND[column]
        value, length = kind(*fields), ctypes.c_long(ctypes.sizeof(kind))
        lib.SQLFreeStmt(handles.stmt, 3)  # SQL_RESET_PARAMS
        lib.SQLBindParameter(handles.stmt, 1, 1, c_type, SQL_VARCHAR if as_text else c_type, size, 0,
                             ctypes.byref(value), 0, ctypes.byref(length))
        target = "x" if as_text else column
        rc = lib.SQLExecDirect(handles.stmt, f"INSERT INTO kinds (id, {target}) VALUES ({number}, ?)".encode(),
                               SQL_NTS)
        got = None if rc in (0, 1) else handles.diagnostics(SQL_HANDLE_STMT)[0][0]
        stored = cursor.execute(f"SELECT COUNT(*) FROM kinds WHERE id = {number}").fetchone()[0]
        check(got == state and stored == (1 if state is None else 0),
              f"a bound {kind.__name__} {fields} into {target}: {state or 'stored'} (got {got}, {stored} rows)")


def main():
    folder = csv_data_source(DSN)
    with open(os.path.join(folder, "dates.csv"), "w") as f:
        f.write("id:INTEGER:INDEX,d:DATE,y:DATE\n")
    with open(os.path.join(folder, "times.csv"), "w") as f:
        f.write("id:INTEGER:INDEX,t:TIME,s:TIMESTAMP\n")
    with open(os.path.join(folder, "kinds.csv"), "w") as f:
        f.write("id:INTEGER:INDEX,d:DATE,t:TIME,s:TIMESTAMP,x:TEXT\n")
    connection = pyodbc.connect(f"DSN={DSN}", autocommit=True)
    cursor = connection.cursor()
    check_dates(cursor, folder)
    check_times(cursor)
    check_refusals(cursor)
    handles = OdbcHandles(f"DSN={DSN}")
    check_bound_structures(handles, cursor)
    connection.close()
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
