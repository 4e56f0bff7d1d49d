"""Runs the set_pos C application (positioned changes through unixODBC's
driver manager) and checks what it prints and what it leaves in the table
against the same changes made by python3's sqlite3 on the same rows.

The application orders the rows by the key and fetches rowsets of three:
row 1 gets the pieces as its text and 77 as its number (data at execution
through SQLSetPos), row 3 is deleted through SQLSetPos, row 2's number
becomes 42 through UPDATE ... WHERE CURRENT OF, the first row of the next
rowset (row 4) is deleted through DELETE ... WHERE CURRENT OF, a row
(100, "added", 5) is added through SQLSetPos and a row (101, "bulk", 6)
through SQLBulkOperations, whose two other rows are ignored.
"""
import sqlite3
import subprocess

PIECES = ["posi", "tioned in", " three pieces"]


def expected_rows(rows):
    """The rows (key, text, number) after the application's changes."""
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE t (k REAL, s TEXT, n REAL)")
    lite.executemany("INSERT INTO t VALUES (?, ?, ?)", rows)
    ordered = [row[0] for row in sorted(rows, key=lambda row: row[0])]
    lite.execute("UPDATE t SET s = ?, n = 77 WHERE k = ?", ("".join(PIECES), ordered[0]))
    lite.execute("DELETE FROM t WHERE k = ?", (ordered[2],))
    lite.execute("UPDATE t SET n = 42 WHERE k = ?", (ordered[1],))
    lite.execute("DELETE FROM t WHERE k = ?", (ordered[3],))
    lite.execute("INSERT INTO t VALUES (100, 'added', 5)")
    lite.execute("INSERT INTO t VALUES (101, 'bulk', 6)")
    second = sorted(rows, key=lambda row: row[0])[1][1]
    return sorted(lite.execute("SELECT k, s, n FROM t").fetchall(), key=repr), second


def check_set_pos(program, dsn, table, columns, rows, read_rows, check):
    """columns: the key, text and number columns; rows: their values before;
    read_rows(): the rows (key, text, number) as the data source holds them
    afterwards."""
    want, second_text = expected_rows(rows)
    result = subprocess.run([program, dsn, table, *columns, *PIECES], capture_output=True, text=True)
    lines = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    check(result.returncode == 0 and "ERROR" not in result.stdout, f"set_pos runs ({result.stdout}{result.stderr})")
    check(lines.get("position-2") == second_text, f"SQL_POSITION to row 2 makes it current ({lines.get('position-2')})")
    check(lines.get("update-1") == "0 token same status 2",
          f"SQLSetPos update with data at execution: SQLParamData names the bound buffer, the row is updated "
          f"({lines.get('update-1')})")
    check(lines.get("delete-3") == "status 1", f"SQLSetPos delete marks the row deleted ({lines.get('delete-3')})")
    check(lines.get("delete-3-again") == "HY109", f"a deleted row is not deleted again ({lines.get('delete-3-again')})")
    check(lines.get("refresh-2") == second_text, f"SQL_REFRESH reads the row again ({lines.get('refresh-2')})")
    check(lines.get("cancel") == f"need-data {second_text}",
          f"a change waiting for data is cancelled, the cursor stays ({lines.get('cancel')})")
    check(lines.get("current-of-update") == "rows 1", f"UPDATE ... WHERE CURRENT OF changes one row "
                                                      f"({lines.get('current-of-update')})")
    check(lines.get("current-of-delete") == "rows 1", f"DELETE ... WHERE CURRENT OF deletes one row "
                                                      f"({lines.get('current-of-delete')})")
    check(lines.get("add") == "done", f"SQLSetPos adds a row ({lines.get('add')})")
    check(lines.get("bulk-add") == "done", f"SQLBulkOperations adds rows ({lines.get('bulk-add')})")
    check(lines.get("plain-select") == "34000", f"a cursor without FOR UPDATE is refused ({lines.get('plain-select')})")
    check(lines.get("unknown-cursor") == "34000", f"an unknown cursor is refused ({lines.get('unknown-cursor')})")
    got = sorted(read_rows(), key=repr)
    want = [(float(k), s, None if n is None else float(n)) for k, s, n in want]
    check(got == sorted(want, key=repr), f"the table holds sqlite3's rows after the positioned changes\n"
                                         f"  driver  {got}\n  sqlite3 {sorted(want, key=repr)}")
    return result.stdout
