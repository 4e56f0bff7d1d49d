"""INSERT, UPDATE and DELETE over the application's databases: the shipped
driver under unixODBC against the test data access server, python3's
sqlite3 as the oracle.

- A random sequence of statements with parameters (pyodbc, autocommit)
  changes a database; the same statements run through sqlite3. Row counts
  agree after every statement, and the rows the driver reads at the end equal
  sqlite3's. The server's log shows one "-new" per inserted row with only the
  fields given, "-edit" and "-delete" naming the record by "-recid".
- Texts at and past the 255 characters a text field reports, numbers at
  the edge of the range, and dates at the ends of theirs, by INSERT and UPDATE: stored and read back equal,
  or refused with 22001 / 22003 and nothing sent.
- With autocommit off, reads see the transaction's changes (inserted rows,
  updated values, deleted rows gone, also through an index range), nothing
  reaches the server before the commit, a rollback sends nothing, a commit
  sends the changes. A commit refused on the second of three databases
  stores the first, keeps the other two (the message names the stored one),
  and a rollback then forgets them.
- A container field cannot be set: nothing is sent.
- A C application (set_pos) changes records through SQLSetPos, with data at
  execution, and through UPDATE / DELETE ... WHERE CURRENT OF: the database
  then holds what sqlite3 makes of the same changes, and the server's log
  shows one "-edit" per updated record, one "-delete" per deleted one and
  one "-new" for each added one.
- Two connections' transactions change different records and both commit:
  both changes are there after reconnecting and in the file (tqdb).
- A grid's editing (bookmark_edits.py) by position and by bookmark over a
  server that stores each change in the file: afterwards `tqdb records`
  reads the model's rows from the file; SQLSetPos SQL_REFRESH
  (bookmark_edits.check_refresh) shows another connection's later changes
  and deletions, read again from the server by record ID.
- End to end: over a server that writes each change into the database file
  (through tqdb), set_pos, isql, iusql and pyodbc change a database; the
  file, read afterwards with tqdb, holds what sqlite3 makes of the same
  changes.

usage: record_change_test.py DRIVER_LIBRARY TQDB WORK_FOLDER SET_POS_PROGRAM
"""
import datetime
import os
import random
import shutil
import sqlite3
import sys

import pyodbc

from data_access_test import (Server, TESTDATA, build, check, fresh_work_folder, read_description,
                              report_failures)
from odbc_handles import OdbcHandles
from data_access_server import Database
from bookmark_edits import check_bookmark_edits, check_refresh
from set_pos_check import check_set_pos, expected_rows
from wide_entry_test import run as run_isql

TEXTS = ["bolt", "nut", "gear", "it's", 'say "hi"', "x' OR '1'='1", "Grüße", "?"]


def connect(server, autocommit=True):
    connection = pyodbc.connect(f"DSN=TabuloChanges", autocommit=autocommit)
    return connection


def normal(rows):
    out = []
    for row in rows:
        out.append(tuple(None if v is None else (round(float(v), 6) if isinstance(v, (int, float)) else v)
                         for v in row))
    return sorted(out, key=repr)


def random_statement(rng):
    kind = rng.choice(["insert", "insert", "update", "update", "delete"])
    if kind == "insert":
        values = (rng.choice(TEXTS), rng.choice([None, rng.randint(0, 20)]), rng.choice([None, rng.randint(1, 99) / 4]))
        columns = rng.choice([("Name", "Qty", "Price"), ("Name", "Qty"), ("Name",)])
        return (f"INSERT INTO Stock ({', '.join(columns)}) VALUES ({', '.join('?' for _ in columns)})",
                values[:len(columns)])
    condition, value = rng.choice([("Qty < ?", lambda: rng.randint(0, 20)), ("Name = ?", lambda: rng.choice(TEXTS)),
                                   ("Qty = ? OR Price > 20", lambda: rng.randint(0, 20)),
                                   ("Qty BETWEEN ? AND 15", lambda: rng.randint(0, 20))])
    if kind == "update":
        assignment = rng.choice(["Qty = ?", "Price = ?", "Name = ?"])
        new = rng.choice(TEXTS) if assignment.startswith("Name") else rng.randint(0, 20)
        return f"UPDATE Stock SET {assignment} WHERE {condition}", (new, value())
    return f"DELETE FROM Stock WHERE {condition}", (value(),)


def stock_sqlite():
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE Stock (Name TEXT, Qty REAL, Price REAL, Since TEXT)")
    fields, records = read_description(os.path.join(TESTDATA, "Stock.txt"))
    for name, qty, price, _ in records:
        lite.execute("INSERT INTO Stock VALUES (?, ?, ?, NULL)",
                     (name, float(qty) if qty else None, float(price) if price else None))
    return lite


def check_random(server):
    rng = random.Random(8)
    lite = stock_sqlite()
    connection = connect(server)
    server.forget()
    counts_equal, statements = True, 0
    for _ in range(40):
        sql, values = random_statement(rng)
        statements += 1
        cursor = connection.cursor().execute(sql, *values)
        expected = lite.execute(sql, values).rowcount
        if cursor.rowcount != expected:
            counts_equal = False
            print(f"  {sql} {values}: driver {cursor.rowcount}, sqlite3 {expected}")
    check(counts_equal, f"{statements} random statements change as many rows as in sqlite3")
    got = normal(connection.cursor().execute("SELECT Name, Qty, Price FROM Stock").fetchall())
    want = normal(lite.execute("SELECT Name, Qty, Price FROM Stock").fetchall())
    check(got == want, f"the database's rows equal sqlite3's ({len(got)} rows)" + ("" if got == want else
                                                                                   f"\n{got}\n{want}"))
    log = server.requests()
    news = [line for line in log if "-new" in line]
    check(news and all("-recid" not in line for line in news), f"inserts send -new without a record ({len(news)})")
    check(any("-new" in l and "Name=" in l and "Qty=" not in l for l in log),
          "an insert of one field sends only that field")
    edits = [line for line in log if line.endswith("-edit")]
    deletes = [line for line in log if line.endswith("-delete")]
    check(edits and all("-recid=" in line for line in edits), f"updates send -edit with -recid ({len(edits)})")
    check(deletes and all("-recid=" in line for line in deletes), f"deletes send -delete with -recid ({len(deletes)})")
    connection.close()


def check_values(server):
    """Request texts of numbers, dates and NULL."""
    connection = connect(server)
    server.forget()
    connection.cursor().execute("INSERT INTO Stock (Name, Qty, Price, Since) VALUES ('pin', 2.5, 1000000, "
                                "{d '2024-02-29'})")
    line = [l for l in server.requests() if l.endswith("-new")][-1]
    check("Qty=2.5&" in line and "Price=1000000&" in line and "Since=02%2f29%2f2024&" in line,
          f"numbers go without grouping, dates as MM/DD/YYYY ({line})")
    server.forget()
    connection.cursor().execute("UPDATE Stock SET Since = NULL WHERE Name = 'pin'")
    line = [l for l in server.requests() if l.endswith("-edit")][-1]
    check("Since=&" in line, f"a date set to NULL is sent empty ({line})")
    rows = connection.cursor().execute("SELECT Qty, Since FROM Stock WHERE Name = 'pin'").fetchall()
    check(len(rows) == 1 and rows[0][0] == 2.5 and rows[0][1] is None, f"and reads back so ({rows})")
    connection.cursor().execute("DELETE FROM Stock WHERE Name = 'pin'")
    connection.close()


def check_limits(server):
    """Texts at and past MaxTextLength (255, the length the driver reports) and numbers at the range's edge,
    by INSERT and UPDATE with parameters: stored and read back equal, or refused with their SQLSTATE."""
    connection = connect(server)
    cursor = connection.cursor()
    length = cursor.execute("SELECT Name FROM Stock").description[0][3]
    check(length == 255, f"a text field reports 255 characters ({length})")
    cases = [("Name", "a" * 255, None), ("Name", "b" * 256, "22001"), ("Name", "c" * 300, "22001"),
             ("Qty", 1e15, None), ("Qty", -2.5, None), ("Price", float("inf"), "22003"),
             ("Since", datetime.date(1, 1, 1), None), ("Since", datetime.date(9999, 12, 31), None),
             ("Since", datetime.date(2024, 2, 29), None)]
    for column, value, state in cases:
        for verb in ("INSERT", "UPDATE"):
            server.forget()
            marker = "limit " + verb.lower()
            cursor.execute("INSERT INTO Stock (Name, Qty) VALUES (?, 1)", marker)
            try:
                if verb == "INSERT":
                    cursor.execute(f"INSERT INTO Stock (Name, {column}) VALUES (?, ?)" if column != "Name" else
                                   "INSERT INTO Stock (Name, Qty) VALUES (?, 2)", *((marker + " new", value)
                                                                                    if column != "Name" else (value,)))
                else:
                    cursor.execute(f"UPDATE Stock SET {column} = ? WHERE Name = ?", value, marker)
                got = None
            except pyodbc.Error as error:
                got = error.args[0]
            label = f"{verb} {column} = {str(value)[:10]}"
            check(got == state, f"{label}: {state or 'stored'} (got {got})")
            sent = [l for l in server.requests() if l.endswith("-new") or l.endswith("-edit")]
            check(len(sent) == (2 if state is None else 1), f"{label}: {'sent' if state is None else 'nothing sent'}")
            if state is None:
                name = value if column == "Name" else marker + (" new" if verb == "INSERT" else "")
                rows = cursor.execute(f"SELECT {column} FROM Stock WHERE Name = ?", name).fetchall()
                check(normal(rows) == normal([(value,)]), f"{label}: reads back equal ({str(rows)[:40]})")
            cursor.execute("DELETE FROM Stock WHERE Name LIKE 'limit %' OR Name = ?", "a" * 255)
    connection.close()


def check_transactions(server):
    connection = connect(server, autocommit=False)
    cursor = connection.cursor()
    before = normal(cursor.execute("SELECT Name, Qty FROM Stock").fetchall())
    server.forget()
    cursor.execute("INSERT INTO Stock (Name, Qty) VALUES ('washer', 500)")
    cursor.execute("UPDATE Stock SET Qty = Qty + 1000 WHERE Qty < 16")
    cursor.execute("DELETE FROM Stock WHERE Name = 'nut'")
    inside = normal(cursor.execute("SELECT Name, Qty FROM Stock").fetchall())
    ranged = cursor.execute("SELECT Name FROM Stock WHERE Qty >= 500 ORDER BY Qty").fetchall()
    sent = [l for l in server.requests() if l.endswith(("-new", "-edit", "-delete"))]
    check(not sent, f"nothing is sent before the commit ({sent})")
    check(("washer", 500.0) in inside and ("nut", 200.0) not in inside and
          all(q is None or q >= 16 for _, q in inside),
          f"reads inside the transaction see its changes ({inside})")
    check(len(ranged) > 1 and [r[0] for r in ranged][0] == "washer" and all(n != "washer" for n, in ranged[1:]),
          f"an index range sees new and changed keys in order ({[r[0] for r in ranged]})")
    connection.rollback()
    after = normal(cursor.execute("SELECT Name, Qty FROM Stock").fetchall())
    sent = [l for l in server.requests() if l.endswith(("-new", "-edit", "-delete"))]
    check(after == before and not sent, "a rollback leaves the data as it was and sends nothing")
    cursor.execute("INSERT INTO Stock (Name, Qty) VALUES ('washer', 500)")
    cursor.execute("UPDATE Stock SET Qty = 6 WHERE Name = 'washer'")
    connection.commit()
    sent = [l for l in server.requests() if l.endswith(("-new", "-edit", "-delete"))]
    check(len(sent) == 1 and "Qty=6&" in sent[0] and sent[0].endswith("-new"),
          f"a commit sends a record made and changed in the transaction once ({sent})")
    check(("washer", 6.0) in normal(cursor.execute("SELECT Name, Qty FROM Stock").fetchall()), "and it is stored")
    cursor.execute("DELETE FROM Stock WHERE Name = 'washer'")
    connection.commit()
    connection.close()


def check_failed_commit(server):
    """Stock1, Stock2 (refused by the server) and Stock3 changed in one transaction."""
    # Through the driver manager's C interface, which gives every diagnostic.
    odbc = OdbcHandles("DSN=TabuloChanges")
    odbc.set_autocommit(False)
    server.forget()
    for table in ("Stock1", "Stock2", "Stock3"):
        odbc.execute(f"UPDATE {table} SET Qty = 99 WHERE Name = 'bolt'")
    ok = odbc.end_transaction(commit=True)
    records = odbc.diagnostics()
    text = " | ".join(f"{state} {native} {message}" for state, native, message in records)
    check(not ok and any(native == 509 and "Required field missing" in m for _, native, m in records) and
          any("An attempt to update a record has failed for table: Stock2" in m for _, _, m in records) and
          any("stored already: Stock1" in m for _, _, m in records),
          f"the failed commit gives the plug-in's status, names the table and the stored one ({text})")
    sent = [l for l in server.requests() if l.endswith("-edit")]
    check(len(sent) == 2 and "Stock1" in sent[0] and "Stock2" in sent[1],
          f"the first table is stored, the third not tried ({len(sent)} edits)")
    inside = [odbc.first_value(f"SELECT Qty FROM {t} WHERE Name = 'bolt'") for t in ("Stock1", "Stock2", "Stock3")]
    check(inside == ["99", "99", "99"], f"the transaction still holds the other tables' changes ({inside})")
    odbc.end_transaction(commit=False)
    other = connect(server)
    stored = [other.cursor().execute(f"SELECT Qty FROM {t} WHERE Name = 'bolt'").fetchone()[0]
              for t in ("Stock1", "Stock2", "Stock3")]
    check(stored == [99, 10, 10], f"a rollback then forgets the unstored ones ({stored})")
    other.close()
    odbc.close()


def check_container(server):
    connection = connect(server)
    server.forget()
    try:
        connection.cursor().execute("UPDATE Pictures SET Photo = NULL")
        message = ""
    except pyodbc.Error as error:
        message = str(error)
    sent = [l for l in server.requests() if l.endswith("-edit")]
    check("read only" in message and not sent, f"a container field is refused before anything is sent ({message})")
    connection.close()


def check_positioned(server, program):
    fields, records = read_description(os.path.join(TESTDATA, "Stock.txt"))
    rows = [(float(qty), name, float(price) if price else None) for name, qty, price, _ in records]
    server.forget()

    def stored():
        connection = connect(server)
        got = connection.cursor().execute("SELECT Qty, Name, Price FROM Stock5").fetchall()
        connection.close()
        return [tuple(row) for row in got]

    check_set_pos(program, "TabuloChanges", "Stock5", ("Qty", "Name", "Price"), rows, stored, check)
    log = server.requests()
    edits = [line for line in log if line.endswith("-edit")]
    deletes = [line for line in log if line.endswith("-delete")]
    news = [line for line in log if line.endswith("-new")]
    check(len(edits) == 2 and all("-recid=" in line and "Stock5" in line for line in edits) and
          any("Name=positioned%20in%20three%20pieces&" in line and "Price=77&" in line for line in edits) and
          any("Price=42&" in line and "Name=" not in line for line in edits),
          f"the positioned updates send one -edit each with the fields set ({edits})")
    check(len(deletes) == 2 and all("-recid=" in line for line in deletes),
          f"the positioned deletes send one -delete each ({deletes})")
    check(len(news) == 2 and "Qty=100&" in news[0] and "Name=added&" in news[0] and "Price=5&" in news[0] and
          "Name=bulk&" in news[1], f"the added rows send one -new each ({news})")


def check_stored_in_file(tqdb, stored_path, server, program):
    """Changes through every kind of application, read back from the file."""
    fields, records = read_description(os.path.join(TESTDATA, "Stock.txt"))
    rows = [(float(qty), name, float(price) if price else None) for name, qty, price, _ in records]
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE Stock6 (Qty REAL, Name TEXT, Price REAL)")
    lite.executemany("INSERT INTO Stock6 VALUES (?, ?, ?)", expected_rows(rows)[0])
    # set_pos: SQLSetPos with data at execution and WHERE CURRENT OF.
    def read_back():
        connection = pyodbc.connect("DSN=TabuloStored", autocommit=True)
        got = [tuple(row) for row in connection.cursor().execute("SELECT Qty, Name, Price FROM Stock6").fetchall()]
        connection.close()
        return got

    check_set_pos(program, "TabuloStored", "Stock6", ("Qty", "Name", "Price"), rows, read_back, check)
    statements = {
        "isql": ["UPDATE Stock6 SET Qty = 11 WHERE Name = 'it''s'", "INSERT INTO Stock6 (Name, Qty) VALUES ('nail', 9)"],
        "iusql": ["INSERT INTO Stock6 (Name, Qty, Price) VALUES ('washer', 500, 0.05)",
                  "DELETE FROM Stock6 WHERE Qty = 100 OR Qty = 101"],
    }
    for program_name, texts in statements.items():
        code, out = run_isql(program_name, "TabuloStored", "\n".join(texts) + "\n")
        check(code == 0 and b"ERROR" not in out, f"{program_name} runs its statements ({out[-300:]})")
        for text in texts:
            lite.execute(text)
    connection = pyodbc.connect("DSN=TabuloStored", autocommit=True)
    for text, values in (("UPDATE Stock6 SET Price = ? WHERE Qty < ?", (2.5, 10)),
                         ("INSERT INTO Stock6 (Name, Qty, Price) VALUES (?, ?, ?)", ("spring", 4, 0.75)),
                         ("DELETE FROM Stock6 WHERE Name = ?", ("nail",))):
        connection.cursor().execute(text, *values)
        lite.execute(text, values)
    connection.close()
    server.stop()
    stored = Database(tqdb, stored_path)
    got = sorted(((float(r["Qty"][0]) if r.get("Qty", [""])[0] else None, r.get("Name", [""])[0],
                   float(r["Price"][0]) if r.get("Price", [""])[0] else None) for _, r in stored.records), key=repr)
    want = sorted(lite.execute("SELECT Qty, Name, Price FROM Stock6").fetchall(), key=repr)
    check(got == want, f"the file, read with tqdb, holds sqlite3's rows\n  tqdb    {got}\n  sqlite3 {want}")


def check_two_transactions(tqdb, path):
    """Two connections' transactions change different records of one
    database and both commit: after reconnecting both changes are there,
    and so they are in the file, read with tqdb."""
    first, second = (pyodbc.connect("DSN=TabuloStored", autocommit=False) for _ in range(2))
    for connection, name, qty in ((first, "bolt", 41), (second, "nut", 42)):
        connection.cursor().execute("UPDATE Stock7 SET Qty = ? WHERE Name = ?", qty, name)
    first.commit()
    second.commit()
    first.close()
    second.close()
    connection = pyodbc.connect("DSN=TabuloStored", autocommit=True)
    got = dict(connection.cursor().execute("SELECT Name, Qty FROM Stock7 WHERE Name IN ('bolt', 'nut')").fetchall())
    connection.close()
    check(got == {"bolt": 41.0, "nut": 42.0}, f"both transactions' changes are there after reconnecting ({got})")
    stored = {r["Name"][0]: r.get("Qty", [""])[0] for _, r in Database(tqdb, path).records if r.get("Name")}
    check(stored.get("bolt") == "41" and stored.get("nut") == "42",
          f"and in the file, read with tqdb ({stored.get('bolt')}, {stored.get('nut')})")


def check_grid_edits(tqdb, work):
    start = [(i, f"row {i}", i * 10) for i in range(1, 9)]
    description = os.path.join(work, "Grid.txt")
    with open(description, "w") as f:
        f.write("field id number\nfield name text\nfield qty number\n")
        f.writelines(f"record {i}|{name}|{qty}\n" for i, name, qty in start)
    path = build(tqdb, work, "Grid", description)
    refreshed = build(tqdb, work, "Fresh", description)
    server = Server(work, tqdb, "grid", [path, refreshed], ["--store-changes"])
    with open(os.path.join(work, "odbc.ini"), "a") as f:
        f.write(f"[TabuloGrid]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n")

    def other_update(ident, qty):
        connection = pyodbc.connect("DSN=TabuloGrid", autocommit=True)
        connection.cursor().execute("UPDATE Grid SET qty = ? WHERE id = ?", qty, ident)
        connection.close()

    def other_change(statement, values):
        connection = pyodbc.connect("DSN=TabuloGrid", autocommit=True)
        connection.cursor().execute(statement, *values)
        connection.close()

    try:
        model = check_bookmark_edits("DSN=TabuloGrid", "Grid", start, other_update, check)
        refresh_model = check_refresh("DSN=TabuloGrid", "Fresh", start, other_change, check)
    finally:
        server.stop()

    def number(values):
        return int(float(values[0])) if values and values[0] else None

    stored = sorted((number(r.get("id")), r.get("name", [""])[0] or None, number(r.get("qty")))
                    for _, r in Database(tqdb, path).records)
    check(stored == model, f"the file, read with tqdb, holds the grid's edits\n  tqdb  {stored}\n  model {model}")
    stored = sorted((number(r.get("id")), r.get("name", [""])[0] or None, number(r.get("qty")))
                    for _, r in Database(tqdb, refreshed).records)
    check(stored == refresh_model,
          f"after refreshes the file, read with tqdb, holds the model's rows\n  tqdb  {stored}\n  model {refresh_model}")


def main():
    library, tqdb, work = fresh_work_folder()
    set_pos = os.path.abspath(sys.argv[4])
    stock = build(tqdb, work, "Stock")
    copies = [shutil.copy(stock, os.path.join(work, f"Stock{n}.TQ5")) for n in (1, 2, 3, 5)]
    stored_path = shutil.copy(stock, os.path.join(work, "Stock6.TQ5"))
    two_path = shutil.copy(stock, os.path.join(work, "Stock7.TQ5"))
    pictures = os.path.join(work, "Pictures.txt")
    with open(pictures, "w") as f:
        f.write("field Label text\nfield Photo container\nrecord one\n")
    pictures = build(tqdb, work, "Pictures", pictures)
    server = Server(work, tqdb, "server", [stock, pictures] + copies, ["--refuse-changes", "Stock2.TQ5"])
    storing = Server(work, tqdb, "storing", [stored_path, two_path], ["--store-changes"])
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[TabuloChanges]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n"
                "FetchChunkSize=3\n")
        f.write(f"[TabuloStored]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={storing.address}\n")
    try:
        check_random(server)
        check_values(server)
        check_limits(server)
        check_transactions(server)
        check_failed_commit(server)
        check_container(server)
        check_positioned(server, set_pos)
        check_two_transactions(tqdb, two_path)
        check_stored_in_file(tqdb, stored_path, storing, set_pos)
        check_grid_edits(tqdb, work)
    finally:
        server.stop()
        storing.stop()
    report_failures()


if __name__ == "__main__":
    main()
