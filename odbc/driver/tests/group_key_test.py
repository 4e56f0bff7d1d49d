"""GROUP BY keys that are expressions, used as parts of larger expressions
in the select list, HAVING and ORDER BY: the driver under unixODBC over a
CSV test table (pyodbc) against python3's sqlite3 on the same rows.

- The two statements of the first report: a key "a + 1" read again in
  HAVING, and YEAR(CTOD(d)) grouped by CTOD(d) (sqlite3 reads the year off
  the text of the date itself).
- A generator of key expressions (sums, differences, products of the
  columns, parenthesised or not) and of statements that use each key alone,
  inside a larger expression, in HAVING and in ORDER BY: every statement
  gives sqlite3's rows (in sqlite3's order where there is an ORDER BY).
- A column outside the keys and aggregates, and an expression that only
  looks like a key ("2 * a + 1" with the key "a + 1"), are refused with
  42000 (3971); sqlite3 is not asked, since it accepts them.

usage: group_key_test.py DRIVER_LIBRARY WORK_FOLDER
"""
import os
import random
import sqlite3
import sys

import pyodbc

from driver_manager_test import check, csv_data_source, failures

DSN = "TabuloGroupKeys"


def make_rows(rng):
    rows = []
    for i in range(1, 61):
        a = rng.choice([None] + list(range(0, 8)))
        b = rng.randint(-3, 3)
        d = f"{rng.randint(1, 3):02d}/{rng.randint(1, 3):02d}/{rng.choice([1999, 2020, 2024])}"
        rows.append((i, a, b, d))
    return rows


def write_table(folder, rows):
    with open(os.path.join(folder, "t1.csv"), "w") as f:
        f.write("id:INTEGER:INDEX,a:INTEGER,b:INTEGER,d:TEXT\n")
        for row in rows:
            f.write(",".join("" if v is None else str(v) for v in row) + "\n")


def normal(rows):
    return [tuple(None if v is None else (round(float(v), 6) if isinstance(v, (int, float)) else v) for v in row)
            for row in rows]


def compare(cursor, lite, query, lite_query=None, ordered=False):
    expected = normal(lite.execute(lite_query or query).fetchall())
    try:
        got = normal(cursor.execute(query).fetchall())
    except pyodbc.Error as error:
        got = f"error {error}"
    if not ordered and isinstance(got, list):
        got, expected = sorted(got, key=repr), sorted(expected, key=repr)
    check(got == expected, f"{query}: sqlite3's {len(expected)} rows" + ("" if got == expected else f" (got {got})"))


def key_expressions(rng, count):
    """Arithmetic over a and b, some parenthesised, none a single column."""
    keys = set()
    while len(keys) < count:
        left, right = rng.choice(["a", "b", "(a + b)"]), rng.choice(["1", "2", "b", "a"])
        op = rng.choice(["+", "-", "*"])
        key = f"{left} {op} {right}"
        if rng.random() < 0.3:
            key = f"({key}) * 2"
        keys.add(key)
    return sorted(keys)


def statements(key, rng):
    c = rng.randint(-2, 6)
    part = f"({key})"
    return [
        (f"SELECT {key}, COUNT(*) FROM t1 GROUP BY {key}", False),
        (f"SELECT {part} * 3 + 1, COUNT(*), SUM(id) FROM t1 GROUP BY {key}", False),
        (f"SELECT {key}, COUNT(*) FROM t1 GROUP BY {key} HAVING {key} > {c}", False),
        (f"SELECT COUNT(*), MAX(id) FROM t1 GROUP BY {key} HAVING {part} - 1 < {c} AND COUNT(*) > 1", False),
        (f"SELECT {key}, MIN(id) FROM t1 GROUP BY {key} ORDER BY {part} * -1, 2", True),
        (f"SELECT {key} AS k, COUNT(*) FROM t1 WHERE id > {c} GROUP BY {key} ORDER BY {key} DESC", True),
    ]


def check_refused(cursor):
    for query in ("SELECT a + 1, b, COUNT(*) FROM t1 GROUP BY a + 1",
                  "SELECT 2 * a + 1, COUNT(*) FROM t1 GROUP BY a + 1",
                  "SELECT a + 1 + b FROM t1 GROUP BY a + 1"):
        try:
            cursor.execute(query).fetchall()
            check(False, f"{query} is refused")
        except pyodbc.Error as error:
            check(error.args[0] == "42000" and "3971" in str(error) or "group by" in str(error).lower(),
                  f"{query} is refused with 42000 ({error})")


def main():
    folder = csv_data_source(DSN)
    rng = random.Random(20261218)
    rows = make_rows(rng)
    write_table(folder, rows)
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE t1 (id INTEGER, a INTEGER, b INTEGER, d TEXT)")
    lite.executemany("INSERT INTO t1 VALUES (?, ?, ?, ?)", rows)
    connection = pyodbc.connect(f"DSN={DSN}", autocommit=True)
    cursor = connection.cursor()
    compare(cursor, lite, "SELECT a + 1, COUNT(*) FROM t1 GROUP BY a + 1 HAVING a + 1 > 5")
    compare(cursor, lite, "SELECT YEAR(CTOD(d)), COUNT(*) FROM t1 GROUP BY CTOD(d)",
            "SELECT CAST(substr(d, 7, 4) AS INTEGER), COUNT(*) FROM t1 GROUP BY d")
    for key in key_expressions(rng, 12):
        for query, ordered in statements(key, rng):
            compare(cursor, lite, query, ordered=ordered)
    check_refused(cursor)
    connection.close()
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
