"""Joins of three tables in any FROM order: the driver under unixODBC over
CSV test tables (pyodbc) against python3's sqlite3 on the same rows.

The tables are large enough (600 rows, indexes on id, k and y) that the
engine's choice of join order by cost departs from the written order. A
generator writes statements
    SELECT x1.id, x2.id, x3.id FROM <three tables in a random order>
    WHERE <terms tying the three> AND <filters of single tables>
whose join terms compare indexed or unindexed columns (mostly by =,
sometimes by <) and whose filters bound an indexed column or not; b holds
NULLs. Each statement must give sqlite3's rows (as a multiset); the first is
the join whose written order used to cross whole tables.

usage: join_order_test.py DRIVER_LIBRARY WORK_FOLDER
"""
import os
import random
import sys

import pyodbc

from driver_manager_test import check, csv_data_source, failures, sqlite_copy

DSN = "TabuloJoinOrder"
ROWS = 600
WIDE = ("id", "k", "a")  # columns with about one row per value


def write_tables(folder, rng):
    data = {}
    for table in ("t1", "t2", "t3"):
        rows = [(i, rng.randrange(ROWS), rng.randrange(ROWS), rng.choice([None, *range(50)]), rng.randrange(5))
                for i in range(1, ROWS + 1)]
        with open(os.path.join(folder, table + ".csv"), "w") as f:
            f.write("id:INTEGER:INDEX,k:INTEGER:INDEX,a:INTEGER,b:INTEGER,y:INTEGER:INDEX\n")
            f.writelines(",".join("" if v is None else str(v) for v in row) + "\n" for row in rows)
        data[table] = rows
    return data


def statement(rng):
    aliases = ["x1", "x2", "x3"]
    tables = [f"{rng.choice(['t1', 't2', 't3'])} {alias}" for alias in aliases]
    rng.shuffle(tables)
    # A chain or a star ties the three aliases.
    pairs = rng.choice([[("x1", "x2"), ("x2", "x3")], [("x1", "x2"), ("x1", "x3")], [("x1", "x3"), ("x3", "x2")]])
    terms = []
    for left, right in pairs:
        terms.append(f"{left}.{rng.choice(WIDE)} = {right}.{rng.choice(WIDE)}")
    if rng.random() < 0.3:
        left, right = rng.sample(aliases, 2)
        terms.append(f"{left}.b < {right}.b")
    filters = [lambda a: f"{a}.y >= {rng.randrange(5)}", lambda a: f"{a}.b < {rng.randrange(50)}",
               lambda a: f"{a}.id BETWEEN {rng.randrange(300)} AND {rng.randrange(300, 600)}",
               lambda a: f"{a}.y = {rng.randrange(5)}", lambda a: f"{a}.b IS NULL", lambda a: f"{a}.k < {rng.randrange(600)}"]
    for _ in range(rng.randint(0, 2)):
        terms.append(rng.choice(filters)(rng.choice(aliases)))
    rng.shuffle(terms)
    return f"SELECT x1.id, x2.id, x3.id FROM {', '.join(tables)} WHERE {' AND '.join(terms)}"


def main():
    folder = csv_data_source(DSN)
    rng = random.Random(20261219)
    data = write_tables(folder, rng)
    lite = sqlite_copy(data, ("id", "k", "a", "b", "y"))
    cursor = pyodbc.connect(f"DSN={DSN}", autocommit=True).cursor()
    statements = ["SELECT x3.id, x2.id, x1.id FROM t3 x3, t3 x2, t1 x1 "
                  "WHERE x1.a = x2.k AND x1.a = x3.k AND x1.y >= 2"]
    statements += [statement(rng) for _ in range(40)]
    for text in statements:
        want = sorted(lite.execute(text).fetchall())
        try:
            got = sorted(tuple(int(v) for v in row) for row in cursor.execute(text).fetchall())
        except pyodbc.Error as error:
            got = f"error {error}"
        check(got == want, f"{text}: sqlite3's {len(want)} rows" + ("" if got == want else f" (got {str(got)[:200]})"))
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
