"""The driver's query, catalog and change suites against a data access
plug-in served at an address (the application's own, under Wine), over one
database built from odbc/driver/testdata/Orders.txt:
- queries: the corpus and the escapes over Orders (and Orders joined with
  itself) through `isql -v` in one batch and through pyodbc (pages of 7
  records), rows equal to sqlite3's over the same description;
- catalog: tables() lists Orders alone; columns() gives the fields tqdb
  lists, in field order, with their ODBC types; isql's "help Orders" the
  same names and type names;
- changes: INSERT, UPDATE and DELETE with parameters through pyodbc, each
  changing as many rows as the same statement in Python's sqlite3, a
  rollback leaving the rows as they were, a commit storing; the rows read
  back equal sqlite3's, and are written to RESULT_JSON for the caller to
  compare with the file.

usage: served_suites.py DRIVER_LIBRARY ADDRESS WORK_FOLDER FIELDS_JSON RESULT_JSON
FIELDS_JSON: [[name, tqdb type number], ...] as `tqdb fields` lists them.
"""
import json
import os
import shutil
import sqlite3
import subprocess
import sys

import pyodbc

from catalog_test import TYPES
from data_access_test import (CORPUS, ESCAPES, check, isql_batch, normal, pyodbc_rows, report_failures,
                              sqlite_rows, sqlite_script)

DSN = "TabuloServed"
# Ends each query's rows in isql's batch.
MARK = "SELECT 'end of rows' FROM Orders WHERE Item = 'Slide rule' AND Quantity = 10 AND Customer = 'Ada Lovelace'"
# Queries over Orders alone: the corpus and escapes that read no other table,
# and Orders joined with itself.
QUERIES = [(q, lite) for q, lite in CORPUS if "Customers" not in q] + \
          [(q, lite) for q, lite, bit in ESCAPES if "Customers" not in q] + [
    ("SELECT a.Customer, b.Customer, a.Item FROM Orders a, Orders b WHERE a.Item = b.Item AND a.Quantity > 30 "
     "AND b.Quantity < 5 ORDER BY a.Customer, b.Customer, a.Item", None),
    ("SELECT Item, COUNT(*), MIN(Price), MAX(Quantity) FROM Orders GROUP BY Item ORDER BY Item", None),
]


def check_queries(connect, lite):
    status, answers, output = isql_batch(DSN, [query for query, _ in QUERIES], MARK)
    check(status == 0 and len(answers) == len(QUERIES),
          f"isql runs {len(QUERIES)} queries ({len(answers)} answers)" +
          ("" if len(answers) == len(QUERIES) else output[-600:]))
    answers += [[]] * (len(QUERIES) - len(answers))
    for (query, other), rows in zip(QUERIES, answers):
        expected = sqlite_rows(lite, other or query)
        ordered = "ORDER BY" in query
        same = rows == expected if ordered else sorted(rows) == sorted(expected)
        check(same and len(expected) > 0, f"isql: {query} ({len(rows)} rows, sqlite3 {len(expected)})" +
              ("" if same else f"\n  {rows[:3]}\n  {expected[:3]}"))
        if len(expected) < 10:
            continue
        try:
            rows = pyodbc_rows(connect + ";FCS=7", query)
        except pyodbc.Error as error:
            rows = [("failed", str(error))]
        same = rows == expected if ordered else sorted(rows) == sorted(expected)
        check(same, f"pyodbc with 7 records a page: {query}")


def check_catalog(connect, fields):
    connection = pyodbc.connect(connect, autocommit=True)
    tables = [tuple(r) for r in connection.cursor().tables().fetchall()]
    check(tables == [(None, None, "Orders", "TABLE", None)], f"tables() lists Orders alone ({tables})")
    rows = [tuple(r) for r in connection.cursor().columns(table="Orders").fetchall()]
    got = [(r[3], r[4], r[5], r[16]) for r in rows]
    expected = [(name, TYPES[kind][1], TYPES[kind][0], ordinal) for ordinal, (name, kind) in enumerate(fields, 1)]
    check(got == expected, f"columns('Orders') lists tqdb's fields in field order ({got} against {expected})")
    connection.close()
    out = subprocess.run(["isql", "-v", "-b", "-3", "-x0x09", DSN], input="help Orders\n", capture_output=True,
                         text=True, encoding="latin-1").stdout
    columns = [(f[3], f[5]) for f in (line.split("\t") for line in out.splitlines()) if len(f) == 18]
    wanted = [(name, TYPES[kind][0]) for name, kind in fields]
    check(columns == wanted, f"isql help Orders lists the fields with their type names ({columns})")


CHANGES = [
    ("INSERT INTO Orders (Customer, Item, Quantity, Price) VALUES (?, ?, ?, ?)", ("Ida Rhodes", "Abacus", 4, 12.5)),
    ("INSERT INTO Orders (Customer, Item, Quantity, Price) VALUES (?, ?, ?, ?)", ("O'Brien & Sons", "Desk", 2, 99.0)),
    ("INSERT INTO Orders (Customer, Item) VALUES (?, ?)", ("Jean Bartik", "Lamp")),
    ("UPDATE Orders SET Price = ? WHERE Quantity = ?", (111.25, 10)),
    ("UPDATE Orders SET Notes = ? WHERE Customer = ?", ("Called back", "Boston Tea")),
    ("UPDATE Orders SET Quantity = Quantity + ? WHERE Item = ?", (1, "Desk")),
    ("DELETE FROM Orders WHERE Quantity < ?", (5,)),
    ("DELETE FROM Orders WHERE Item = ? AND Price > ?", ("Lamp shade", 300)),
]
READ_BACK = "SELECT Customer, Item, Quantity, Price, Notes FROM Orders"


def rounded(rows):
    return sorted((tuple(round(v, 6) if isinstance(v, float) else v for v in row) for row in rows), key=repr)


def check_changes(connect, lite, result_path):
    oracle = sqlite3.connect(":memory:")
    oracle.executescript(open(lite + ".sql").read())
    connection = pyodbc.connect(connect, autocommit=True)
    cursor = connection.cursor()
    for statement, parameters in CHANGES:
        try:
            count = cursor.execute(statement, *parameters).rowcount
        except pyodbc.Error as error:
            count = f"failed: {error}"
        want = oracle.execute(statement, parameters).rowcount
        check(count == want and want > 0, f"{statement} {parameters}: {count} rows, sqlite3 {want}")
    got = rounded(cursor.execute(READ_BACK).fetchall())
    want = rounded(oracle.execute(READ_BACK).fetchall())
    check(got == want, f"the rows read back equal sqlite3's ({len(got)} rows)" +
          ("" if got == want else f"\n  {got[:4]}\n  {want[:4]}"))
    connection.close()
    # A transaction: rolled back it leaves nothing, committed it stores.
    connection = pyodbc.connect(connect, autocommit=False)
    cursor = connection.cursor()
    cursor.execute("UPDATE Orders SET Notes = ? WHERE Item = ?", "Rolled back", "Chair")
    inside = cursor.execute("SELECT COUNT(*) FROM Orders WHERE Notes = 'Rolled back'").fetchone()[0]
    connection.rollback()
    after = cursor.execute("SELECT COUNT(*) FROM Orders WHERE Notes = 'Rolled back'").fetchone()[0]
    check(inside > 0 and after == 0, f"the transaction sees its change ({inside}) and a rollback forgets it ({after})")
    cursor.execute("INSERT INTO Orders (Customer, Item, Quantity) VALUES (?, ?, ?)", "Committed", "Pen", 7)
    connection.commit()
    connection.close()
    oracle.execute("INSERT INTO Orders (Customer, Item, Quantity) VALUES (?, ?, ?)", ("Committed", "Pen", 7))
    rows = pyodbc_rows(connect, "SELECT Customer, Quantity FROM Orders WHERE Customer = 'Committed'")
    check(rows == [("Committed", "7")], f"the committed row is there on another connection ({rows})")
    with open(result_path, "w") as f:
        json.dump(oracle.execute(READ_BACK).fetchall(), f)


def main():
    library, address, work, fields_path, result_path = sys.argv[1:6]
    folder = os.path.join(work, "odbc")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    os.environ.update(ODBCSYSINI=folder, ODBCINI=os.path.join(folder, "odbc.ini"), HOME=folder)
    with open(os.path.join(folder, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(folder, "odbc.ini"), "w") as f:
        f.write(f"[{DSN}]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={address}\n")
    fields = [tuple(f) for f in json.load(open(fields_path))]
    lite = os.path.join(folder, "expected.sqlite")
    script = sqlite_script(["Orders"])
    open(lite + ".sql", "w").write(script.replace("PRAGMA case_sensitive_like = ON;\n", ""))
    subprocess.run(["sqlite3", lite], input=script, text=True, check=True)
    connect = f"DRIVER={library};URC=1;SA={address}"
    check_queries(connect, lite)
    check_catalog(connect, fields)
    check_changes(connect, lite, result_path)
    report_failures()
    print("the driver's suites pass against the served database")


if __name__ == "__main__":
    main()
