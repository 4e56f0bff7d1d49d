"""Joins of three tables of 1,000 records each over the application's data
access: the shipped driver under unixODBC (pyodbc) against the test data
access server, over databases built by tqdb, with python3's sqlite3 on the
same rows as the oracle.

Each join gives sqlite3's rows (as a multiset), and the server's log shows
that no inner table was looked up once per outer row: every statement sends
fewer requests than its outer table has rows, where a find per outer row
would send one for each; where the outer table gives a record or two, the
inner ones are found by its values in a few requests instead of read whole. The times beside sqlite3's are printed as report
lines; nothing is timed.

usage: data_access_join_test.py DRIVER_LIBRARY TQDB WORK_FOLDER
"""
import os
import sqlite3
import sys
import time

import pyodbc

from data_access_test import Server, build, check, fresh_work_folder, report_failures

ROWS = 1000
COLUMNS = ("id", "k", "a", "b", "y")
JOINS = [
    "SELECT o3.id FROM t3 o3, t3 o2, t1 o1 WHERE o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2",
    "SELECT o3.id FROM t1 o1, t3 o2, t3 o3 WHERE o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2",
    "SELECT o1.id, o2.id FROM t2 o2, t3 o3, t1 o1 WHERE o1.b = o2.a AND o2.b = o3.a AND o3.y = 1",
    "SELECT o1.id, o3.id FROM t1 o1, t2 o2, t3 o3 WHERE o1.k = o2.id AND o2.k = o3.id AND o3.b < 10",
]
# Joins whose outer table gives a record or two: the inner tables are looked
# up by the outer values, a few finds, rather than read whole.
SELECTIVE = [
    "SELECT o1.id, o2.id, o3.id FROM t1 o1, t2 o2, t3 o3 WHERE o1.id = 5 AND o1.k = o2.id AND o2.k = o3.id",
    "SELECT o3.id FROM t1 o1, t3 o3 WHERE o1.id = 7 AND o1.a = o3.k",
]


def values(table, i):
    """Record i of table t<table>: id 1..ROWS, k and a spread over the ids,
    b NULL in about one record of seven, y of five values."""
    def mix(salt):
        return (i * 2654435761 + salt * 40503 + table * 97) % 1000003
    return (i + 1, mix(1) % ROWS, mix(2) % ROWS, None if mix(5) % 7 == 0 else mix(3) % 50, mix(4) % 5)


def main():
    library, tqdb, work = (os.path.abspath(a) for a in fresh_work_folder())
    lite = sqlite3.connect(":memory:")
    paths = []
    for table in (1, 2, 3):
        rows = [values(table, i) for i in range(ROWS)]
        description = os.path.join(work, f"t{table}.txt")
        with open(description, "w") as f:
            f.writelines(f"field {column} number\n" for column in COLUMNS)
            f.writelines("record " + "|".join("" if v is None else str(v) for v in row) + "\n" for row in rows)
        paths.append(build(tqdb, work, f"t{table}", description))
        lite.execute(f"CREATE TABLE t{table} ({', '.join(COLUMNS)})")
        lite.executemany(f"INSERT INTO t{table} VALUES (?, ?, ?, ?, ?)", rows)
        for column in ("id", "k", "y"):
            lite.execute(f"CREATE INDEX t{table}_{column} ON t{table} ({column})")
    server = Server(work, tqdb, "joins", paths)
    try:
        connect = f"DRIVER={library};URC=1;SA={server.address}"
        for query in JOINS + SELECTIVE:
            server.forget()
            connection = pyodbc.connect(connect, autocommit=True)
            start = time.monotonic()
            got = sorted(tuple(int(v) for v in row) for row in connection.cursor().execute(query).fetchall())
            took = time.monotonic() - start
            requests = len(server.requests())
            # Executed again, the statement finds first again and gives the same rows.
            cursor = connection.cursor()
            again = [sorted(tuple(int(v) for v in row) for row in cursor.execute(query, *p).fetchall())
                     for p in ((), ())]
            connection.close()
            start = time.monotonic()
            want = sorted(lite.execute(query).fetchall())
            lite_took = time.monotonic() - start
            check(got == want and want, f"{query}: sqlite3's {len(want)} rows ({len(got)})")
            check(again == [want, want], f"{query}: the same rows when executed again")
            if query in SELECTIVE:
                check(requests < 12, f"{query}: the inner tables are found, not read whole ({requests} requests)")
            else:
                check(requests < ROWS, f"{query}: no table looked up once per outer row ({requests} requests)")
            print(f"     time: {took:.2f} s through the data access, sqlite3 {lite_took * 1000:.1f} ms")
    finally:
        server.stop()
    report_failures()
    print("all checks passed")


if __name__ == "__main__":
    main()
