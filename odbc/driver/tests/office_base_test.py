"""LibreOffice (headless, through its own ODBC connection and unixODBC) as a
client of the driver: a Python-UNO script connects to a data source of the
CSV test tables, lists its tables through the database metadata and reads a
table's rows through a statement; the tables are the folder's CSV files and
the rows equal what python3's sqlite3 makes of the same file.

Editing through the office's ODBC result set, as its grid edits: over a
table of a second data source (a copy in the work folder) it updates a row
(updateRow), inserts one (insertRow) and deletes one (deleteRow); the office
reaches the driver's SQLBulkOperations by bookmark, SQL_ADD with the fetch
of the added row by its bookmark, and SQLSetPos. The file the driver wrote
then holds what sqlite3 makes of the same three changes.

Editing through the office's RowSet, as its table view edits: over a table
with a primary key (SQLPrimaryKeys names it) the RowSet updates a row,
inserts one and deletes two (one reached by absolute position after the
insert); a new connection (pyodbc) and the file then read what sqlite3
makes of the same changes. Over a table without a key the RowSet offers
SELECT only: the office would otherwise delete and update at the driver
cursor's position, which its own row cache moves.

usage: office_base_test.py DRIVER_LIBRARY WORK_FOLDER CSV_FOLDER
"""
import csv
import os
import sqlite3
import subprocess
import sys
import time

from driver_manager_test import check, configure_work_folder, failures

DSN = "TabuloOffice"
EDIT_DSN = "TabuloOfficeEdits"
PIPE = "tabulo_office_test"


def start_office(work):
    """A headless office with its own profile, accepting UNO on a pipe."""
    profile = "file://" + os.path.join(work, "profile")
    env = dict(os.environ)
    # The driver may be built with the address sanitizer, whose runtime must
    # come first in the office's process too (the script itself runs without).
    env.update({k[len("OFFICE_"):]: v for k, v in os.environ.items() if k.startswith("OFFICE_")})
    return subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                             f"-env:UserInstallation={profile}", f"--accept=pipe,name={PIPE};urp;"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)


def connect_uno(office):
    import uno
    from com.sun.star.connection import NoConnectException
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + 120
    while True:
        try:
            return resolver.resolve(f"uno:pipe,name={PIPE};urp;StarOffice.ComponentContext")
        except NoConnectException:
            if office.poll() is not None or time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def expected_products(folder):
    with open(os.path.join(folder, "products.csv")) as f:
        rows = list(csv.reader(f))
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE products (id INTEGER, name TEXT)")
    lite.executemany("INSERT INTO products VALUES (?, ?)", [(int(r[0]), r[1] or None) for r in rows[1:]])
    return [(i, n) for i, n in lite.execute("SELECT id, name FROM products ORDER BY id")]


EDIT_ROWS = [(1, "one", 10), (2, "two", 20), (3, "three", 30), (4, "four", 40)]


def write_edit_table(folder, table="grid", key_mark="INDEX"):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, table + ".csv"), "w") as f:
        f.write(f"id:INTEGER:{key_mark},name:TEXT,qty:INTEGER\n")
        f.writelines(f"{i},{name},{qty}\n" for i, name, qty in EDIT_ROWS)


def read_edit_table(folder, table):
    with open(os.path.join(folder, table + ".csv")) as f:
        return sorted((int(i), name or None, int(qty)) for i, name, qty in list(csv.reader(f))[1:])


def edited_by_sqlite(statements):
    """The edit table's rows after sqlite3 ran the statements on it."""
    lite = sqlite3.connect(":memory:")
    lite.execute("CREATE TABLE t (id INTEGER, name TEXT, qty INTEGER)")
    lite.executemany("INSERT INTO t VALUES (?, ?, ?)", EDIT_ROWS)
    for statement in statements:
        lite.execute(statement)
    return sorted(lite.execute("SELECT id, name, qty FROM t").fetchall())


def expected_edits():
    """The office's three changes made by sqlite3."""
    return edited_by_sqlite(["UPDATE t SET name = 'edited in the office', qty = 11 WHERE id = 2",
                             "INSERT INTO t VALUES (200, 'inserted in the office', 7)", "DELETE FROM t WHERE id = 3"])


def expected_rowset_edits():
    """The RowSet's four changes made by sqlite3."""
    return edited_by_sqlite(["UPDATE t SET name = 'edited in a row set', qty = 12 WHERE id = 2",
                             "INSERT INTO t VALUES (300, 'inserted in a row set', 8)", "DELETE FROM t WHERE id IN (1, 3)"])


def update_and_insert(rows, changed, added):
    """The row of changed's id takes its name and qty; added is inserted."""
    move_to_id(rows, changed[0])
    rows.updateString(2, changed[1])
    rows.updateInt(3, changed[2])
    rows.updateRow()
    rows.moveToInsertRow()
    rows.updateInt(1, added[0])
    rows.updateString(2, added[1])
    rows.updateInt(3, added[2])
    rows.insertRow()


def open_rowset(context, dsn, table):
    """A RowSet over the whole table, on a connection of a data source
    object whose URL names the driver's data source."""
    from com.sun.star.sdb.CommandType import TABLE
    manager = context.ServiceManager
    source = manager.createInstanceWithContext("com.sun.star.sdb.DatabaseContext", context).createInstance()
    source.URL = f"sdbc:odbc:{dsn}"
    connection = source.getConnection("", "")
    rows = manager.createInstanceWithContext("com.sun.star.sdb.RowSet", context)
    rows.ActiveConnection = connection
    rows.CommandType = TABLE
    rows.Command = table
    rows.execute()
    return connection, rows


def edit_in_rowset(context):
    """Update id 2, insert id 300, delete the first row by position and
    id 3; returns what went wrong, or "done"."""
    connection, rows = open_rowset(context, EDIT_DSN, "keyed")
    try:
        update_and_insert(rows, (2, "edited in a row set", 12), (300, "inserted in a row set", 8))
        rows.absolute(1)
        if rows.getInt(1) != 1:
            return f"the first row is {rows.getInt(1)}"
        rows.deleteRow()
        rows.beforeFirst()
        move_to_id(rows, 3)
        rows.deleteRow()
        return "done"
    except Exception as error:  # a UNO exception names the driver's refusal
        return f"{type(error).__name__}: {getattr(error, 'Message', error)}"
    finally:
        connection.close()


def check_rowsets(context, edit_folder):
    from com.sun.star.sdbcx.Privilege import SELECT
    connection, rows = open_rowset(context, EDIT_DSN, "keyed")
    check(rows.Privileges & 0xE == 0xE, f"a RowSet over a table with a key may insert, update and delete ({rows.Privileges})")
    connection.close()
    edited = edit_in_rowset(context)
    check(edited == "done", f"the RowSet updates, inserts and deletes rows ({edited})")
    # A new connection of the office's own ODBC driver reads the table back.
    manager = context.ServiceManager.createInstanceWithContext("com.sun.star.sdbc.DriverManager", context)
    reader = manager.getConnection(f"sdbc:odbc:{EDIT_DSN}")
    result = reader.createStatement().executeQuery("SELECT id, name, qty FROM keyed")
    got = []
    while result.next():
        got.append((result.getInt(1), result.getString(2), result.getInt(3)))
    got.sort()
    result = reader.getMetaData().getPrimaryKeys(None, "", "keyed")
    keys = []
    while result.next():
        keys.append((result.getString(4), result.getShort(5)))
    reader.close()
    check(keys == [("id", 1)], f"SQLPrimaryKeys names the table's key to the office ({keys})")
    check(got == expected_rowset_edits(), f"a new connection reads the RowSet's edits ({got}, want {expected_rowset_edits()})")
    check(read_edit_table(edit_folder, "keyed") == expected_rowset_edits(), "the RowSet's edits reach the table's file")
    connection, rows = open_rowset(context, EDIT_DSN, "unkeyed")
    check(rows.Privileges == SELECT, f"a RowSet over a table without a key offers SELECT only ({rows.Privileges})")
    connection.close()


def grid_rows(connection):
    """An updatable scrollable result over the whole table with bookmarks,
    as the office's grid asks its ODBC connection for one."""
    from com.sun.star.sdbc.ResultSetConcurrency import UPDATABLE
    from com.sun.star.sdbc.ResultSetType import SCROLL_INSENSITIVE
    statement = connection.createStatement()
    statement.ResultSetConcurrency = UPDATABLE
    statement.ResultSetType = SCROLL_INSENSITIVE
    statement.UseBookmarks = True
    return statement.executeQuery("SELECT * FROM grid")


def move_to_id(rows, ident):
    while rows.next():
        if rows.getInt(1) == ident:
            return
    raise RuntimeError(f"no row {ident}")


def edit_in_grid(manager):
    """The office's result set updates row 2 and inserts a row (it reaches
    SQLBulkOperations by bookmark and SQL_ADD); a new result deletes row 3
    (SQLSetPos)."""
    connection = manager.getConnection(f"sdbc:odbc:{EDIT_DSN}")
    rows = grid_rows(connection)
    check(rows.IsBookmarkable, "the office's result set over the driver is bookmarkable")
    update_and_insert(rows, (2, "edited in the office", 11), (200, "inserted in the office", 7))
    rows = grid_rows(connection)
    move_to_id(rows, 3)
    rows.deleteRow()
    connection.close()


def main():
    library, work, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    edit_folder = os.path.join(work, "edits")
    configure_work_folder(library, work, {DSN: f"CsvTestFolder={folder}\n", EDIT_DSN: f"CsvTestFolder={edit_folder}\n"})
    write_edit_table(edit_folder)
    write_edit_table(edit_folder, "keyed", "KEY")
    write_edit_table(edit_folder, "unkeyed")
    office = start_office(work)
    try:
        context = connect_uno(office)
        manager = context.ServiceManager.createInstanceWithContext("com.sun.star.sdbc.DriverManager", context)
        connection = manager.getConnection(f"sdbc:odbc:{DSN}")
        tables = connection.getMetaData().getTables(None, "%", "%", ("TABLE",))
        names = []
        while tables.next():
            names.append(tables.getString(3))
        want = sorted(name[:-4] for name in os.listdir(folder) if name.endswith(".csv"))
        check(sorted(names) == want, f"the office lists the data source's tables ({names}, want {want})")
        rows = connection.createStatement().executeQuery("SELECT id, name FROM products ORDER BY id")
        got = []
        while rows.next():
            name = rows.getString(2)
            got.append((rows.getInt(1), None if rows.wasNull() else name))
        expected = expected_products(folder)
        check(got == expected, f"the office reads the table's rows as sqlite3 does ({got}, want {expected})")
        connection.close()
        try:
            edit_in_grid(manager)
            edited = "done"
        except Exception as error:  # a UNO exception names the driver's refusal
            edited = f"{type(error).__name__}: {getattr(error, 'Message', error)}"
        check(edited == "done", f"the office's grid updates, inserts and deletes rows ({edited})")
        got = read_edit_table(edit_folder, "grid")
        check(got == expected_edits(), f"the grid's edits reach the table's file ({got}, want {expected_edits()})")
        check_rowsets(context, edit_folder)
        context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context).terminate()
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
