#!/usr/bin/env python3
"""Benchmark, run by hand (no test): the time of statements with small
results through pyodbc, unixODBC and the driver over a CSV test table, beside
python's sqlite3 over the same rows in memory, and their ratio. Each
statement runs prepared, again and again with a new parameter value, as an
application's lookups do; what each execution costs beyond sqlite3's is the
driver's fixed cost of a statement.

  /usr/bin/python3 odbc/driver/tests/small_result_bench.py DRIVER_LIBRARY [--rows N] [--times N]

A sanitizer build's driver is several times slower than a release one (a
release tree: cmake -B build/release -DCMAKE_BUILD_TYPE=Release
-DTABULO_SANITIZE=OFF, target qvqvp50_test).
"""
import argparse
import os
import sqlite3
import sys
import tempfile
import time

from driver_change_test import write_table
from driver_manager_test import configure_work_folder
from native_driver_env import driver_environment

DSN = "TabuloBench"
STATEMENTS = [
    ("one row by its indexed key", "SELECT name, qty FROM items WHERE id = ?"),
    ("a few rows by an indexed range", "SELECT id, name FROM items WHERE id BETWEEN ? AND ? + 4 ORDER BY id"),
    ("one row of a join by keys", "SELECT i.name, g.label FROM items i, groups g WHERE i.grp = g.id AND i.id = ?"),
    ("an aggregate of a few rows", "SELECT COUNT(*), MAX(qty) FROM items WHERE id BETWEEN ? AND ? + 9"),
]


def parameters(statement, n, rows):
    key = n % rows + 1
    return (key,) * statement.count("?")


def timed(run, statement, rows, times):
    start = time.perf_counter()
    for n in range(times):
        run(statement, parameters(statement, n, rows))
    return (time.perf_counter() - start) / times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver")
    parser.add_argument("--rows", type=int, default=1000)
    parser.add_argument("--times", type=int, default=2000)
    args = parser.parse_args()
    library = os.path.abspath(args.driver)
    if "LD_PRELOAD" not in os.environ and driver_environment(library).get("LD_PRELOAD"):
        # A sanitizer build's runtime must come first: run again with it.
        os.execve(sys.executable, [sys.executable] + sys.argv, driver_environment(library))
    work = tempfile.mkdtemp(prefix="small-result-bench-")
    folder = os.path.join(work, "tables")
    configure_work_folder(library, work, {DSN: f"CsvTestFolder={folder}\n"})
    os.makedirs(folder)
    items = [(i, f"item {i}", i % 17, i % 10 + 1) for i in range(1, args.rows + 1)]
    groups = [(g, f"group {g}") for g in range(1, 11)]
    write_table(folder, "items", [("id", "INTEGER", True), ("name", "TEXT", False), ("qty", "INTEGER", False),
                                  ("grp", "INTEGER", True)], items)
    write_table(folder, "groups", [("id", "INTEGER", True), ("label", "TEXT", False)], groups)
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, grp INTEGER)")
    lite.execute("CREATE INDEX items_grp ON items (grp)")
    lite.execute("CREATE TABLE groups (id INTEGER PRIMARY KEY, label TEXT)")
    lite.executemany("INSERT INTO items VALUES (?, ?, ?, ?)", items)
    lite.executemany("INSERT INTO groups VALUES (?, ?)", groups)
    import pyodbc
    cursor = pyodbc.connect(f"DSN={DSN}", autocommit=True).cursor()
    print(f"{args.rows} rows, {args.times} executions of each statement")
    for label, statement in STATEMENTS:
        driver = timed(lambda s, p: cursor.execute(s, *p).fetchall(), statement, args.rows, args.times)
        reference = timed(lambda s, p: lite.execute(s, p).fetchall(), statement, args.rows, args.times)
        print(f"{label:32} driver {driver * 1e6:8.1f} us   sqlite3 {reference * 1e6:7.1f} us   "
              f"{driver / reference:5.1f}x")


if __name__ == "__main__":
    main()
