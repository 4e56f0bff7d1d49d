"""INSERT, UPDATE and DELETE through the driver under unixODBC's driver
manager, over a folder of CSV test tables, with python3's sqlite3 as the
oracle.

- A random sequence of statements with parameters (pyodbc) changes a table;
  the same statements with the same values run through sqlite3 on the same
  data. After every statement the row counts agree; at the end the driver's
  rows, the file the driver wrote and sqlite3's rows are equal. Text values
  hold quotes and SQL words: parameters are values, never statement text.
- Values at and past each column's limits (INTEGER, REAL, TEXT of 40,
  255 and 300 bytes), by literal and by parameter, in INSERT and UPDATE:
  each is stored and read back equal, or refused with 22003 (out of range)
  or 22001 (too long) leaving the row as it was; a fraction into an INTEGER
  from this ODBC 3 application is refused with 22001 too, as ODBC's rule for
  fractional truncation on the way in says; the table stays readable.
- A table with a primary key (":KEY"): SQLPrimaryKeys names it; an INSERT
  or UPDATE that would give two rows one key fails with 23000 and leaves
  the table as it was, NULL keys and a row keeping its own key pass.
- Wide statement text and wide values with a character the code page has
  no place for store "?" in its place and warn with 01S07.
- With autocommit off, reads see the transaction's changes, a rollback
  leaves the files as they were and a commit stores them. A commit that
  fails on the second of three tables (a data source whose storing of that
  table fails) stores the first, keeps the other two open, names the stored
  table, and a rollback then forgets the other two.
- Two connections' transactions over one table: changes to different rows
  both survive; a row both change keeps the first commit's value and the
  second commit fails with 40001.
- A C application (put_data) sends a parameter in three pieces through
  SQLParamData and SQLPutData and checks the calls the dialogue refuses.
- A C application (set_pos) changes rows through SQLSetPos, with data at
  execution, and through UPDATE / DELETE ... WHERE CURRENT OF; the table
  then holds what sqlite3 makes of the same changes.
- A grid client's editing (bookmark_edits.py) on keyset-driven and static
  cursors: SQLSetPos and SQLBulkOperations by bookmark update, delete, add
  and fetch rows, a stale row is not overwritten (01001); the table read by
  a new connection and the file the driver wrote hold the model's rows.
  SQLTablePrivileges grants the user what the cursors can do.
- SQLSetPos SQL_REFRESH (bookmark_edits.check_refresh) shows another
  connection's later changes and deletions, on both cursor types.

usage: driver_change_test.py DRIVER_LIBRARY WORK_FOLDER PUT_DATA_PROGRAM SET_POS_PROGRAM
"""
import os
import random
import sqlite3
import subprocess
import sys

import pyodbc

from driver_manager_test import check, configure_work_folder, failures
from bookmark_edits import (SQL_CURSOR_KEYSET_DRIVEN, SQL_CURSOR_STATIC, check_bookmark_edits, check_refresh,
                            check_table_privileges)
from set_pos_check import check_set_pos

DSN = "TabuloChanges"
DSN_FAILING = "TabuloChangesFailing"

COLUMNS = [("id", "INTEGER", True), ("name", "TEXT", True), ("qty", "INTEGER", False), ("price", "REAL", False)]
TEXTS = ["apple", "it's", 'say "hi"', "x' OR '1'='1", "'; DELETE FROM items; --", "pear", "Ünïcode", "?"]


def write_table(folder, name, columns, rows):
    with open(os.path.join(folder, name + ".csv"), "w") as f:
        f.write(",".join(f"{n}:{t}" + (":INDEX" if i else "") for n, t, i in columns) + "\n")
        for row in rows:
            f.write(",".join("" if v is None else str(v) for v in row) + "\n")


def read_table(folder, name):
    """The rows of a CSV table as the driver wrote them, typed by the header."""
    with open(os.path.join(folder, name + ".csv")) as f:
        lines = f.read().splitlines()
    types = [entry.split(":")[1] for entry in lines[0].split(",")]
    rows = []
    for line in lines[1:]:
        fields = line.split(",")
        rows.append(tuple(None if v == "" else (float(v) if not t.startswith("TEXT") else v) for v, t in zip(fields, types)))
    return sorted(rows, key=repr)


def normal(rows):
    return sorted((tuple(None if v is None else (float(v) if isinstance(v, (int, float)) else v) for v in row)
                   for row in rows), key=repr)


def connect(dsn, autocommit=True):
    connection = pyodbc.connect(f"DSN={dsn}", autocommit=autocommit)
    connection.setencoding(encoding="utf-8")
    connection.setdecoding(pyodbc.SQL_CHAR, encoding="utf-8")
    return connection


def random_statement(rng):
    """One statement with markers and its values."""
    kind = rng.choice(["insert", "insert", "update", "update", "delete"])
    if kind == "insert":
        values = (rng.randint(1, 60), rng.choice(TEXTS), rng.choice([None, rng.randint(0, 9)]),
                  rng.choice([None, round(rng.uniform(0, 10), 2)]))
        columns = rng.choice([("id", "name", "qty", "price"), ("id", "name", "qty"), ("id", "name")])
        markers = ", ".join("?" for _ in columns)
        return f"INSERT INTO items ({', '.join(columns)}) VALUES ({markers})", values[:len(columns)]
    condition = rng.choice([("id < ?", lambda: rng.randint(1, 60)), ("name = ?", lambda: rng.choice(TEXTS)),
                            ("qty = ? OR price > 5", lambda: rng.randint(0, 9)),
                            ("id BETWEEN ? AND 40", lambda: rng.randint(1, 60))])
    if kind == "delete":
        return f"DELETE FROM items WHERE {condition[0]}", (condition[1](),)
    setting = rng.choice([("qty = ?", lambda: rng.randint(0, 9)), ("name = ?", lambda: rng.choice(TEXTS)),
                          ("price = price + ?", lambda: round(rng.uniform(0, 3), 2)),
                          ("qty = qty * 2, name = ?", lambda: rng.choice(TEXTS))])
    return f"UPDATE items SET {setting[0]} WHERE {condition[0]}", (setting[1](), condition[1]())


def check_random_changes(folder):
    rng = random.Random(20261214)
    start = [(i, rng.choice(TEXTS), rng.randint(0, 9), round(rng.uniform(0, 10), 2)) for i in range(1, 31)]
    write_table(folder, "items", COLUMNS, start)
    reference = sqlite3.connect(":memory:")
    reference.execute("CREATE TABLE items (id INTEGER, name TEXT, qty INTEGER, price REAL)")
    reference.executemany("INSERT INTO items VALUES (?, ?, ?, ?)", start)
    connection = connect(DSN)
    cursor = connection.cursor()
    for number in range(120):
        statement, values = random_statement(rng)
        expected = reference.execute(statement, values).rowcount
        try:
            cursor.execute(statement, *values)
            got = cursor.rowcount
        except pyodbc.Error as error:
            got = f"error {error}"
        check(got == expected, f"statement {number} {statement} {values!r}: {expected} rows as sqlite3 (got {got})")
    rows = normal(cursor.execute("SELECT id, name, qty, price FROM items").fetchall())
    expected = normal(reference.execute("SELECT id, name, qty, price FROM items").fetchall())
    check(rows == expected, f"the driver's rows equal sqlite3's after the changes ({len(rows)} / {len(expected)})")
    check(read_table(folder, "items") == expected, "the file the driver wrote holds sqlite3's rows")
    # Quotes in a value never reach the statement: the row with that text is found.
    found = cursor.execute("SELECT COUNT(*) FROM items WHERE name = ?", "x' OR '1'='1").fetchone()[0]
    check(found == reference.execute("SELECT COUNT(*) FROM items WHERE name = ?", ("x' OR '1'='1",)).fetchone()[0],
          "a value with quotes is compared as a value")
    # A text the file cannot hold is refused, and nothing changes.
    try:
        cursor.execute("INSERT INTO items (id, name) VALUES (?, ?)", 99, "a,b")
        check(False, "a text with a comma is refused by the CSV test table")
    except pyodbc.Error as error:
        check("HY000" in str(error), f"a text with a comma fails with HY000 ({error})")
    check(read_table(folder, "items") == expected, "a refused statement leaves the file as it was")
    connection.close()


LIMIT_COLUMNS = [("id", "INTEGER", True), ("n", "INTEGER", False), ("r", "REAL", False), ("t40", "TEXT", False),
                 ("t255", "TEXT(255)", False), ("t300", "TEXT(300)", False)]
TEXT_LENGTHS = {"t40": 40, "t255": 255, "t300": 300}


def limit_cases():
    """(column, value, SQLSTATE or None for stored) at and past each column's limit, from the header above;
    a fraction an INTEGER column would drop is refused (ODBC 3), the row left as it was."""
    cases = [("n", 2**31 - 1, None), ("n", -2**31, None), ("n", 2**31, "22003"), ("n", 3000000000, "22003"),
             ("n", -2**31 - 1, "22003"), ("n", 2.7, "22001"), ("n", -2.5, "22001"), ("n", 5.0, None), ("r", 1e300, None),
             ("r", -1e-300, None)]
    for column, length in TEXT_LENGTHS.items():
        cases += [(column, "a" * length, None), (column, "b" * (length + 1), "22001"), (column, "c" * 300,
                  None if length >= 300 else "22001")]
    return cases


def sql_literal(value):
    return f"'{value}'" if isinstance(value, str) else repr(value)


def check_unique_key(folder):
    with open(os.path.join(folder, "keys.csv"), "w") as f:
        f.write("id:INTEGER:KEY,name:TEXT\n1,one\n2,two\n")
    connection = connect(DSN)
    cursor = connection.cursor()
    keys = [(row.column_name, row.key_seq, row.pk_name) for row in cursor.primaryKeys("keys")]
    check(keys == [("id", 1, "id")], f"SQLPrimaryKeys names the key column ({keys})")
    check(list(cursor.primaryKeys("grid")) == [], "a table without a key has no key rows")
    cases = [("INSERT INTO keys VALUES (2, 'again')", "23000"), ("UPDATE keys SET id = 1 WHERE id = 2", "23000"),
             ("UPDATE keys SET id = 2, name = 'same key' WHERE id = 2", None),
             ("INSERT INTO keys VALUES (NULL, 'no key')", None), ("INSERT INTO keys VALUES (NULL, 'no key either')", None),
             ("INSERT INTO keys VALUES (3, 'three')", None)]
    want = {1: "one", 2: "two"}
    for statement, state in cases:
        before = read_table(folder, "keys")
        try:
            cursor.execute(statement)
            got = None
        except pyodbc.Error as error:
            got = error.args[0]
        after = read_table(folder, "keys")
        check(got == state and (state is None or after == before), f"{statement}: {state or 'stored'} ({got})")
    rows = sorted(cursor.execute("SELECT id, name FROM keys").fetchall(), key=repr)
    check([tuple(r) for r in rows] == sorted([(1, "one"), (2, "same key"), (3, "three"), (None, "no key"),
                                              (None, "no key either")], key=repr), f"the keyed table reads ({rows})")
    connection.close()


def check_limits(folder):
    """INSERT and UPDATE, by literal and by parameter, of values at and past each column's limits."""
    write_table(folder, "limits", LIMIT_COLUMNS, [(1, 0, 0.5, "x", "y", "z")])
    connection = connect(DSN)
    cursor = connection.cursor()
    start = cursor.execute("SELECT * FROM limits").fetchall()
    next_id = 2
    for column, value, state in limit_cases():
        for how in ("literal", "parameter"):
            for verb in ("UPDATE", "INSERT"):
                if verb == "UPDATE":
                    statement, target = f"UPDATE limits SET {column} = ? WHERE id = 1", 1
                else:
                    statement, target = f"INSERT INTO limits (id, {column}) VALUES ({next_id}, ?)", next_id
                    next_id += 1
                before = cursor.execute(f"SELECT {column} FROM limits WHERE id = ?", target).fetchall()
                label = f"{verb} {column} = {str(value)[:12]}{'...' if len(str(value)) > 12 else ''} ({how})"
                try:
                    if how == "literal":
                        cursor.execute(statement.replace("?", sql_literal(value)))
                    else:
                        cursor.execute(statement, value)
                    got = cursor.messages[0][0][1:6] if cursor.messages else None
                except pyodbc.Error as error:
                    got = error.args[0]
                check(got == state, f"{label}: {state or 'stored'} (got {got})")
                stored = state is None
                try:
                    rows = cursor.execute(f"SELECT {column} FROM limits WHERE id = ?", target).fetchall()
                    readable = len(cursor.execute("SELECT * FROM limits").fetchall()) >= len(start)
                except pyodbc.Error as error:
                    rows, readable = f"error {error}", False
                expected = [(value,)] if stored else before
                check(readable and normal(rows) == normal(expected),
                      f"{label}: {'reads back ' + str(value)[:12] if stored else 'leaves the row as it was'}")
    check(read_table(folder, "limits")[0][0] == 1.0, "the file the driver wrote reads back")
    connection.close()


def check_replaced_characters(folder):
    """Wide text (pyodbc's default: statement text by SQLExecDirectW, str values as SQL_C_WCHAR) reaches the
    source in the connection's code page; a character that code page has no place for arrives as "?" and the
    statement says so with the warning 01S07, one that it holds arrives without a warning."""
    write_table(folder, "words", [("id", "INTEGER", True), ("word", "TEXT", False)], [(1, "a"), (2, "b")])
    cursor = pyodbc.connect(f"DSN={DSN}", autocommit=True).cursor()
    for how, statement, values, stored, warned in (
            ("value", "UPDATE words SET word = ? WHERE id = 1", ("\u03a9 x?",), "? x?", True),
            ("value", "UPDATE words SET word = ? WHERE id = 1", ("caf\u00e9?",), "caf\u00e9?", False),
            ("statement", "UPDATE words SET word = '\u2603' WHERE id = 2", (), "?", True),
            ("statement", "UPDATE words SET word = '\u00fcber' WHERE id = 2", (), "\u00fcber", False)):
        cursor.execute(statement, *values)
        states = [message[0][1:6] for message in cursor.messages]
        key = 1 if values else 2
        got = cursor.execute("SELECT word FROM words WHERE id = ?", key).fetchone()[0]
        check(got == stored and (states == ["01S07"]) == warned,
              f"{how} {statement} {values!r}: stores {stored!r}, {'warns 01S07' if warned else 'no warning'} "
              f"({got!r}, {states})")
    cursor.connection.close()


def check_transactions(folder):
    for name in ("t1", "t2", "t3"):
        write_table(folder, name, [("k", "INTEGER", True), ("v", "TEXT", False)], [(1, "one"), (2, "two")])
    before = {name: read_table(folder, name) for name in ("t1", "t2", "t3")}
    connection = connect(DSN, autocommit=False)
    cursor = connection.cursor()
    cursor.execute("UPDATE t1 SET v = ? WHERE k = ?", "changed", 1)
    check(cursor.execute("SELECT v FROM t1 WHERE k = 1").fetchone()[0] == "changed",
          "a read inside the transaction sees its change")
    check(read_table(folder, "t1") == before["t1"], "the file is unchanged before the commit")
    connection.rollback()
    check(cursor.execute("SELECT v FROM t1 WHERE k = 1").fetchone()[0] == "one", "a rollback forgets the change")
    check(read_table(folder, "t1") == before["t1"], "a rollback leaves the file unchanged")
    cursor.execute("DELETE FROM t1 WHERE k = ?", 2)
    cursor.execute("INSERT INTO t1 (k, v) VALUES (?, ?)", 3, "three")
    connection.commit()
    check(read_table(folder, "t1") == normal([(1, "one"), (3, "three")]), "a commit stores the changes")
    connection.close()

    # Storing t2 fails: t1 is stored, t2 and t3 stay in the open transaction.
    connection = connect(DSN_FAILING, autocommit=False)
    cursor = connection.cursor()
    for name in ("t1", "t2", "t3"):
        cursor.execute(f"UPDATE {name} SET v = ? WHERE k = 1", "new")
    try:
        connection.commit()
        check(False, "the commit fails when storing t2 fails")
    except pyodbc.Error as error:
        text = str(error)
        check("table t2 (stored already: t1)" in text, f"the failure names t2 and the stored t1 ({text})")
    check(read_table(folder, "t1")[0] == (1.0, "new"), "the table before the failure is stored")
    check(read_table(folder, "t2") == before["t2"] and read_table(folder, "t3") == before["t3"],
          "the failing table and the one after it are not stored")
    check(cursor.execute("SELECT v FROM t3 WHERE k = 1").fetchone()[0] == "new",
          "the changes of the tables not stored stay in the open transaction")
    connection.rollback()
    check(cursor.execute("SELECT v FROM t3 WHERE k = 1").fetchone()[0] == "one",
          "a rollback after the failed commit forgets the rest")
    check(read_table(folder, "t2") == before["t2"] and read_table(folder, "t3") == before["t3"],
          "a rollback after the failed commit leaves the files unchanged")
    connection.close()


def check_concurrent_transactions(folder):
    """Two connections with open transactions over one table: changes to different rows (and inserts) by both
    survive both commits; a row both change is kept as the first commit left it and the second commit fails
    with 40001, rolling its transaction back."""
    rows = [(k, f"v{k}") for k in range(1, 6)]
    write_table(folder, "shared", [("k", "INTEGER", True), ("v", "TEXT", False)], rows)
    first, second = connect(DSN, autocommit=False), connect(DSN, autocommit=False)
    first.cursor().execute("UPDATE shared SET v = 'first' WHERE k = 2")
    first.cursor().execute("INSERT INTO shared (k, v) VALUES (10, 'first new')")
    first.cursor().execute("DELETE FROM shared WHERE k = 3")  # the rows after it move up
    second.cursor().execute("UPDATE shared SET v = 'second' WHERE k = 4")
    second.cursor().execute("DELETE FROM shared WHERE k = 5")
    second.cursor().execute("INSERT INTO shared (k, v) VALUES (20, 'second new')")
    first.commit()
    second.commit()
    first.close()
    second.close()
    expected = [(1, "v1"), (2, "first"), (4, "second"), (10, "first new"), (20, "second new")]
    reader = connect(DSN)
    got = normal(reader.cursor().execute("SELECT k, v FROM shared").fetchall())
    check(got == normal(expected), f"both transactions' changes are present after reconnecting ({got})")
    check(read_table(folder, "shared") == normal(expected), "and in the file")
    reader.close()

    first, second = connect(DSN, autocommit=False), connect(DSN, autocommit=False)
    first.cursor().execute("UPDATE shared SET v = 'one' WHERE k = 1")
    second.cursor().execute("UPDATE shared SET v = 'two' WHERE k = 1")
    second.cursor().execute("UPDATE shared SET v = 'four' WHERE k = 4")
    first.commit()
    try:
        second.commit()
        state = None
    except pyodbc.Error as error:
        state = error.args[0]
    check(state == "40001", f"a second commit changing the row the first changed fails with 40001 ({state})")
    expected[0] = (1, "one")
    check(read_table(folder, "shared") == normal(expected), "the first commit's change stays, none of the second's")
    check(normal(second.cursor().execute("SELECT k, v FROM shared").fetchall()) == normal(expected),
          "the failed transaction was rolled back: it reads the file")
    first.close()
    second.close()


def check_put_data(folder, program):
    write_table(folder, "products", [("id", "INTEGER", True), ("name", "TEXT", False)], [(1, "a"), (2, "b")])
    result = subprocess.run([program, DSN, "2", "long", "er na", "me"], capture_output=True, text=True)
    lines = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    check(result.returncode == 0, f"put_data runs ({result.stdout}{result.stderr})")
    check(lines.get("put-before-execute") == "HY010", f"SQLPutData before execution is HY010 ({lines})")
    check(lines.get("piece-token") == "same", "SQLParamData names the bound buffer")
    check(lines.get("rows") == "1", "the update changed one row")
    for step, state in (("data-after-null", "HY020"), ("negative-length", "HY090"), ("too-long", "22001")):
        check(lines.get(step) == state, f"{step} is refused with {state} ({lines.get(step)})")
        check(lines.get(step + "-then-param-data") == "HY010", f"{step} ends the execution")
    check(read_table(folder, "products") == normal([(1, "a"), (2, "longer name")]),
          "the three pieces were stored as one value")


def check_positioned(folder, program):
    rows = [(i, f"item {i}", i * 10) for i in range(1, 8)]
    write_table(folder, "stock", [("id", "INTEGER", True), ("name", "TEXT", False), ("qty", "INTEGER", False)], rows)
    check_set_pos(program, DSN, "stock", ("id", "name", "qty"), rows, lambda: read_table(folder, "stock"), check)


def check_grid_edits(folder):
    columns = [("id", "INTEGER", True), ("name", "TEXT", False), ("qty", "INTEGER", False)]
    start = [(i, f"row {i}", i * 10) for i in range(1, 9)]

    def other_update(ident, qty):
        connection = connect(DSN)
        connection.cursor().execute("UPDATE grid SET qty = ? WHERE id = ?", qty, ident)
        connection.close()

    for cursor_type, label in ((SQL_CURSOR_KEYSET_DRIVEN, "keyset"), (SQL_CURSOR_STATIC, "static")):
        write_table(folder, "grid", columns, start)
        model = check_bookmark_edits(f"DSN={DSN}", "grid", start, other_update, check, cursor_type)
        connection = connect(DSN)
        rows = sorted(tuple(row) for row in connection.cursor().execute("SELECT id, name, qty FROM grid").fetchall())
        connection.close()
        check(rows == model, f"{label}: a new connection reads the model's rows after the grid's edits\n"
                             f"  driver {rows}\n  model  {model}")
        check(read_table(folder, "grid") == normal(model), f"{label}: the file the driver wrote holds the model's rows")
    check_table_privileges(f"DSN={DSN}", "grid", check)


def check_grid_refresh(folder):
    columns = [("id", "INTEGER", True), ("name", "TEXT", False), ("qty", "INTEGER", False)]
    start = [(i, f"row {i}", i * 10) for i in range(1, 9)]

    def other_change(statement, values):
        connection = connect(DSN)
        connection.cursor().execute(statement, *values)
        connection.close()

    for cursor_type, label in ((SQL_CURSOR_KEYSET_DRIVEN, "keyset"), (SQL_CURSOR_STATIC, "static")):
        write_table(folder, "grid", columns, start)
        model = check_refresh(f"DSN={DSN}", "grid", start, other_change, check, cursor_type)
        check(read_table(folder, "grid") == normal(model), f"{label}: after refreshes the file holds the model's rows")


def main():
    library, work, put_data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    set_pos = os.path.abspath(sys.argv[4])
    folder = os.path.join(work, "tables")
    configure_work_folder(library, work, {DSN: f"CsvTestFolder={folder}\n",
                                          DSN_FAILING: f"CsvTestFolder={folder}\nCsvFailCommitOn=t2\n"})
    os.makedirs(folder)
    check_random_changes(folder)
    check_limits(folder)
    check_unique_key(folder)
    check_replaced_characters(folder)
    check_transactions(folder)
    check_concurrent_transactions(folder)
    check_put_data(folder, put_data)
    check_positioned(folder, set_pos)
    check_grid_edits(folder)
    check_grid_refresh(folder)
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
