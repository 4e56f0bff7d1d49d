"""Subqueries three levels deep: the driver under unixODBC over CSV test
tables (pyodbc) against python3's sqlite3 on the same rows.

A generator builds statements of the form
    SELECT id FROM t1 WHERE <x> <op> (SELECT ... FROM t2 WHERE <y> <op2>
                                      (SELECT ... FROM t3 WHERE <terms>))
where each <op> is IN, NOT IN, = ANY or a comparison with ANY, and the inner
terms are correlated with either outer level (or with none). The columns
hold NULLs, so NOT IN and ANY meet unknown comparisons. Every statement gives
sqlite3's rows; sqlite3, which has no ANY, is given the same statement with
"x op ANY (SELECT c ...)" written as EXISTS (SELECT ... AND x op c).

usage: nested_subquery_test.py DRIVER_LIBRARY WORK_FOLDER
"""
import os
import random
import sys

import pyodbc

from driver_manager_test import check, csv_data_source, failures, sqlite_copy

DSN = "TabuloNestedSubqueries"
TABLES = ("t1", "t2", "t3")
COMPARISONS = ("=", "<", ">", "<>", "<=", ">=")


def write_tables(folder, rng):
    """Three tables (id, a, b) of small numbers, b sometimes NULL; id and a
    are indexed, so that terms correlated with an outer level look their
    records up through the index."""
    data = {}
    for table in TABLES:
        rows = [(i, rng.randint(0, 6), rng.choice([None, *range(7)])) for i in range(1, 41)]
        with open(os.path.join(folder, table + ".csv"), "w") as f:
            f.write("id:INTEGER:INDEX,a:INTEGER:INDEX,b:INTEGER\n")
            f.writelines(",".join("" if v is None else str(v) for v in row) + "\n" for row in rows)
        data[table] = rows
    return data


def membership(rng, outer, column, inner, inner_column, where):
    """One level: (driver text, sqlite3 text) of `outer.column op (SELECT
    inner_column FROM inner WHERE where)`, where `where` is the pair of
    texts of the inner condition."""
    kind = rng.choice(["IN", "NOT IN", "ANY", "ANY"])
    left = f"{outer}.{column}"
    if kind in ("IN", "NOT IN"):
        select = f"(SELECT {inner}.{inner_column} FROM {inner} WHERE {{}})"
        return (f"{left} {kind} {select.format(where[0])}", f"{left} {kind} {select.format(where[1])}")
    op = rng.choice(COMPARISONS)
    driver = f"{left} {op} ANY (SELECT {inner}.{inner_column} FROM {inner} WHERE {where[0]})"
    lite = f"EXISTS (SELECT 1 FROM {inner} WHERE ({where[1]}) AND {left} {op} {inner}.{inner_column})"
    return driver, lite


def statement(rng):
    """A three-level statement as (driver text, sqlite3 text)."""
    columns = ("a", "b")
    innermost = [f"t3.{rng.choice(columns)} {rng.choice(COMPARISONS)} t2.{rng.choice(columns)}",
                 f"t3.{rng.choice(columns)} {rng.choice(COMPARISONS)} t1.{rng.choice(columns)}",
                 f"t3.id < {rng.randint(5, 40)}", "t3.b IS NOT NULL"]
    terms = " AND ".join(rng.sample(innermost, rng.randint(1, 2)))
    middle = membership(rng, "t2", rng.choice(columns), "t3", rng.choice(columns), (terms, terms))
    extra = rng.choice(["", f" AND t2.a <> t1.{rng.choice(columns)}", f" AND t2.id > {rng.randint(0, 20)}"])
    middle = (middle[0] + extra, middle[1] + extra)
    driver, lite = membership(rng, "t1", rng.choice(columns), "t2", rng.choice(columns), middle)
    return f"SELECT id FROM t1 WHERE {driver}", f"SELECT id FROM t1 WHERE {lite}"


def main():
    folder = csv_data_source(DSN)
    rng = random.Random(20261218)
    data = write_tables(folder, rng)
    lite = sqlite_copy(data, ("id", "a", "b"))
    cursor = pyodbc.connect(f"DSN={DSN}", autocommit=True).cursor()
    for _ in range(60):
        driver, reference = statement(rng)
        want = sorted(row[0] for row in lite.execute(reference).fetchall())
        try:
            got = sorted(row[0] for row in cursor.execute(driver).fetchall())
        except pyodbc.Error as error:
            got = f"error {error}"
        check(got == want, f"{driver}: sqlite3's {len(want)} rows" + ("" if got == want else f" (got {got}, want {want})"))
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
