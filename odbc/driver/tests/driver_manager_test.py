"""The driver under unixODBC's installer and driver manager.

Registers the driver with `odbcinst -i -d`, creates a data source through the
installer's SQLConfigDataSource (which calls the driver's ConfigDSN), checks
its keys with `odbcinst -q -s -n`, connects with `isql -v` and reads driver
information through pyodbc. Every configuration file lives in a folder of the
build tree: ODBCSYSINI, ODBCINI and HOME all point there.

Statements run against the driver's test engine, whose one query is
SELECT * FROM people with ten fixed rows: isql prints them, pyodbc describes
and fetches them, and a C program checks scrolling, column-wise binding and
SQLGetData in pieces.

usage: driver_manager_test.py DRIVER_LIBRARY WORK_FOLDER STATEMENT_CHECK_PROGRAM
"""
import ctypes
import datetime
import os
import shutil
import subprocess
import sys

DRIVER_NAME = "Tabulo Pro"
DSN = "TabuloCheck"

failures = []


def configure_work_folder(library, work, sources):
    """Empties WORK and makes it the driver manager's configuration: the
    driver LIBRARY and one data source per entry of SOURCES (name: its
    lines after the Driver line)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), HOME=work)
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[{DRIVER_NAME}]\nDescription=Tabulo Pro ODBC driver\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        for name, lines in sources.items():
            f.write(f"[{name}]\nDriver={DRIVER_NAME}\n{lines}")


def csv_data_source(dsn):
    """From the arguments DRIVER_LIBRARY WORK_FOLDER: the data source `dsn`
    over CSV test tables in an empty folder WORK_FOLDER/tables, returned."""
    library, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = os.path.join(work, "tables")
    configure_work_folder(library, work, {dsn: f"CsvTestFolder={folder}\n"})
    os.makedirs(folder)
    return folder


def sqlite_copy(data, columns):
    """An in-memory sqlite3 database holding each table of DATA (name: rows)
    with the integer COLUMNS."""
    import sqlite3
    lite = sqlite3.connect(":memory:")
    for table, rows in data.items():
        lite.execute(f"CREATE TABLE {table} ({', '.join(c + ' INTEGER' for c in columns)})")
        lite.executemany(f"INSERT INTO {table} VALUES ({', '.join('?' for _ in columns)})", rows)
    return lite


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def run(args, stdin=None):
    result = subprocess.run(args, input=stdin, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def section_keys(text):
    keys = {}
    for line in text.splitlines():
        if "=" in line and not line.startswith("["):
            key, value = line.split("=", 1)
            keys[key.strip()] = value.strip()
    return keys


def config_data_source(request, attributes):
    installer = ctypes.CDLL("libodbcinst.so.2")
    installer.SQLConfigDataSource.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_char_p, ctypes.c_char_p]
    installer.SQLConfigDataSource.restype = ctypes.c_int
    packed = b"".join(item.encode() + b"\0" for item in attributes) + b"\0"
    return installer.SQLConfigDataSource(None, request, DRIVER_NAME.encode(), packed)


class DriverManager:
    """The driver manager's connection calls through ctypes, for what pyodbc does not reach."""

    SQL_HANDLE_ENV, SQL_HANDLE_DBC = 1, 2
    SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3 = 200, 3
    SQL_NTS, SQL_DRIVER_NOPROMPT = -3, 0

    def __init__(self):
        self.lib = ctypes.CDLL("libodbc.so.2")
        self.env = ctypes.c_void_p()
        self.dbc = ctypes.c_void_p()
        self.lib.SQLAllocHandle(self.SQL_HANDLE_ENV, None, ctypes.byref(self.env))
        self.lib.SQLSetEnvAttr(self.env, self.SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(self.SQL_OV_ODBC3), 0)
        self.lib.SQLAllocHandle(self.SQL_HANDLE_DBC, self.env, ctypes.byref(self.dbc))

    def driver_connect(self, text):
        out = ctypes.create_string_buffer(512)
        length = ctypes.c_short()
        rc = self.lib.SQLDriverConnect(self.dbc, None, text.encode(), self.SQL_NTS, out, 512, ctypes.byref(length),
                                       self.SQL_DRIVER_NOPROMPT)
        return rc, out.value.decode()

    def browse_connect(self, text):
        out = ctypes.create_string_buffer(512)
        length = ctypes.c_short()
        rc = self.lib.SQLBrowseConnect(self.dbc, text.encode(), self.SQL_NTS, out, 512, ctypes.byref(length))
        return rc, out.value.decode()

    def disconnect(self):
        return self.lib.SQLDisconnect(self.dbc)

    def close(self):
        self.lib.SQLFreeHandle(self.SQL_HANDLE_DBC, self.dbc)
        self.lib.SQLFreeHandle(self.SQL_HANDLE_ENV, self.env)


def check_connect_strings():
    manager = DriverManager()
    rc, out = manager.driver_connect(f"DSN={DSN};UID=ann;PWD=secret;MTL=70000")
    check(rc == 0 and out == f"DSN={DSN};UID=ann;MTL=70000",
          f"SQLDriverConnect answers the connect string without the password (got {rc}, {out!r})")
    check(manager.disconnect() == 0, "SQLDisconnect")
    rc, out = manager.browse_connect(f"DSN={DSN}")
    check(rc == 99 and out == "*URC:UseRemoteConnection=?;*SA:ServerAddress=?;*FOC:FileOpenCache=?;"
          "*FCS:FetchChunkSize=?;*IS:IntlSort=?;*AAT:AllAsText=?;*AUT:ApplicationUsingThreads=?;",
          f"SQLBrowseConnect asks for the level-one keys (got {rc}, {out!r})")
    rc, out = manager.browse_connect("FCS=10;PWD=secret")
    check(rc == 0 and out == f"FCS=10;DSN={DSN};",
          f"SQLBrowseConnect connects and answers without the password (got {rc}, {out!r})")
    check(manager.disconnect() == 0, "SQLDisconnect after browsing")
    manager.close()


PEOPLE = [
    (1, "Ada", datetime.date(1815, 12, 10), 9.5, "Wrote the first program for an engine that was never finished."),
    (2, "Brendan", datetime.date(1961, 7, 4), 7.25, None),
    (3, "Carla", datetime.date(1970, 1, 1), 8.0, "short"),
    (4, "Dmitri", datetime.date(1834, 2, 8), 6.5, None),
    (5, "Edsger", datetime.date(1930, 5, 11), 9.0, "goto"),
    (6, "Frances", datetime.date(1932, 8, 4), 7.75, None),
    (7, "Grace", datetime.date(1906, 12, 9), 9.25, "bug"),
    (8, "Hedy", datetime.date(1914, 11, 9), 8.5, None),
    (9, "Ivan", datetime.date(1938, 3, 1), 5.5, "pointer"),
    (10, "Joan", datetime.date(1927, 4, 12), 6.0, None),
]


def check_statements(pyodbc, statement_program):
    expected = [["ID", "NAME", "BORN", "SCORE", "NOTE"]] + [
        [str(row[0]), row[1], row[2].isoformat(), "%g" % row[3], row[4] or ""] for row in PEOPLE]
    # iusql reads through the driver manager's wide calls and wide-text fetches.
    # iusql itself copies overlapping strings, which the address sanitizer
    # stops unless the string interceptors are off.
    sanitizer = os.environ.get("ASAN_OPTIONS")
    for program in ("isql", "iusql"):
        if sanitizer is not None:
            os.environ["ASAN_OPTIONS"] = sanitizer + (":replace_str=0" if program == "iusql" else "")
        code, out = run([program, "-v", "-b", DSN], stdin="SELECT * FROM people\n")
        lines = [line for line in out.splitlines() if line.startswith("|")]
        cells = [[cell.strip() for cell in line.strip("|").split("|")] for line in lines]
        got = [row[:3] + ["%g" % float(row[3])] + row[4:] if row and row[0] != "ID" else row for row in cells]
        check(code == 0 and got == expected, f"{program} -v prints the ten rows of SELECT * FROM people (got {cells})")
        check("SQLRowCount returns -1" in out and "10 rows fetched" in out,
              f"{program} reports the row count and rows fetched")
    if sanitizer is not None:
        os.environ["ASAN_OPTIONS"] = sanitizer
    code, out = run(["isql", "-v", "-b", DSN], stdin="SELECT * FROM nowhere\n")
    check("[Tabulo][ODBC Tabulo Pro driver]" in out and "[37000]" in out, f"isql shows the engine's refusal with its ODBC 2 state ({out!r})")

    connection = pyodbc.connect(f"DSN={DSN}")
    cursor = connection.cursor()
    cursor.execute("SELECT * FROM people")
    description = [(d[0], d[1], d[3], d[6]) for d in cursor.description]
    check(description == [("ID", int, 10, False), ("NAME", str, 30, True), ("BORN", datetime.date, 10, True),
                          ("SCORE", float, 15, True), ("NOTE", str, 65536, True)],
          f"pyodbc description (got {description})")
    batches = [cursor.fetchmany(4), cursor.fetchmany(4), cursor.fetchmany(4), cursor.fetchmany(4)]
    got = [[tuple(row) for row in batch] for batch in batches]
    check(got == [PEOPLE[0:4], PEOPLE[4:8], PEOPLE[8:10], []], f"pyodbc fetchmany in batches of four (got {got})")
    cursor.execute("SELECT * FROM people")
    check(cursor.fetchone()[4] == PEOPLE[0][4], "pyodbc reads the long note whole")
    check(cursor.rowcount == -1, "pyodbc rowcount of a SELECT is -1")
    try:
        cursor.execute("DELETE FROM people")
        check(False, "a statement the test engine does not know fails")
    except pyodbc.Error as error:
        check("42000" in str(error), f"a statement the test engine does not know fails ({error})")
    connection.close()

    code, out = run([statement_program, DSN])
    print(out, end="")
    check(code == 0, "the C program's statement checks")


def main():
    library, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), HOME=work)
    for name in ("odbc.ini", "odbcinst.ini"):
        open(os.path.join(work, name), "w").close()

    template = os.path.join(work, "driver.template")
    with open(template, "w") as f:
        f.write(f"[{DRIVER_NAME}]\nDescription=Tabulo Pro ODBC driver\nDriver={library}\nSetup={library}\n")
    code, out = run(["odbcinst", "-i", "-d", "-f", template])
    check(code == 0, "odbcinst -i -d registers the driver")
    code, out = run(["odbcinst", "-q", "-d", "-n", DRIVER_NAME])
    check(code == 0 and section_keys(out).get("Driver") == library, "odbcinst -q -d shows the driver library")

    # Add: FCS=10 is written as FetchChunkSize, every other key with its default.
    # A password in the attribute list is never written to the file.
    check(config_data_source(1, [f"DSN={DSN}", "FCS=10", "PWD=not-for-the-file"]) == 1,
          "SQLConfigDataSource adds the data source")
    code, out = run(["odbcinst", "-q", "-s", "-n", DSN])
    keys = section_keys(out)
    expected = {
        "Driver": DRIVER_NAME, "Description": "", "UseRemoteConnection": "0", "ServerAddress": "",
        "FileOpenCache": "0", "FetchChunkSize": "10", "MaxTextLength": "255", "IntlSort": "0",
        "AllAsText": "0", "ApplicationUsingThreads": "1",
    }
    for key, value in expected.items():
        check(keys.get(key) == value, f"odbcinst -q -s shows {key}={value!r} (got {keys.get(key)!r})")
    check(set(keys) == set(expected), f"no other keys were written (got {sorted(keys)})")
    with open(os.path.join(work, "odbc.ini")) as f:
        check("not-for-the-file" not in f.read(), "the password is not in the data-source file")
    check(config_data_source(1, ["DSN=1bad", "FCS=10"]) == 0, "a name beginning with a digit is refused")

    # Configure with a parenthesised second item, which is not an attribute.
    check(config_data_source(2, [f"DSN={DSN}", "(old=1)", "Description=Checked"]) == 1,
          "SQLConfigDataSource configures the data source")
    code, out = run(["odbcinst", "-q", "-s", "-n", DSN])
    keys = section_keys(out)
    check(keys.get("Description") == "Checked" and keys.get("FetchChunkSize") == "10",
          "configuring keeps the written values and changes the given one")

    code, out = run(["isql", "-v", DSN], stdin="quit\n")
    check(code == 0 and "Connected!" in out, "isql -v connects through the driver manager")
    code, out = run(["isql", "-v", DSN, "ann", "secret"], stdin="quit\n")
    check(code == 0 and "Connected!" in out, "isql -v connects with a user name and password")
    code, out = run(["iusql", "-v", DSN], stdin="quit\n")
    check(code == 0 and "Connected!" in out, "iusql -v connects through the driver manager's wide calls")
    code, out = run(["isql", "-v", "NoSuchSource"], stdin="quit\n")
    check(code != 0, "isql -v fails for a data source that does not exist")

    check_connect_strings()

    import pyodbc

    try:
        pyodbc.connect(f"DSN={DSN};WA=abc")
        check(False, "a WorkArounds value that is not a number fails the connect")
    except pyodbc.Error as error:
        text = str(error)
        check("HY024" in text and "[Tabulo][ODBC Tabulo Pro driver]" in text,
              f"a WorkArounds value that is not a number fails the connect ({text})")

    connection = pyodbc.connect(f"DSN={DSN};UID=ann;PWD=secret")
    answers = [
        (pyodbc.SQL_DBMS_NAME, "Tabulo Pro"),
        (pyodbc.SQL_DBMS_VER, "04.00.0000"),
        (pyodbc.SQL_DRIVER_VER, "03.11.0000"),
        (pyodbc.SQL_DRIVER_ODBC_VER, "03.00"),
        (pyodbc.SQL_DRIVER_NAME, os.path.basename(library)),
        (pyodbc.SQL_DATA_SOURCE_NAME, DSN),
        (pyodbc.SQL_USER_NAME, "ann"),
        (pyodbc.SQL_IDENTIFIER_QUOTE_CHAR, "`"),
        (pyodbc.SQL_SEARCH_PATTERN_ESCAPE, "~"),
        (pyodbc.SQL_CATALOG_NAME, False),
        (pyodbc.SQL_IDENTIFIER_CASE, 4),
        (pyodbc.SQL_MAX_COLUMN_NAME_LEN, 60),
        (pyodbc.SQL_MAX_CATALOG_NAME_LEN, 0),
        (pyodbc.SQL_CREATE_TABLE, 0),
        (pyodbc.SQL_DDL_INDEX, 0),
        (pyodbc.SQL_TXN_CAPABLE, 1),
        (pyodbc.SQL_DEFAULT_TXN_ISOLATION, 2),
        (pyodbc.SQL_CURSOR_COMMIT_BEHAVIOR, 2),
        (pyodbc.SQL_OJ_CAPABILITIES, 41),
        (pyodbc.SQL_COLUMN_ALIAS, False),
        (pyodbc.SQL_KEYWORDS, ""),
        (pyodbc.SQL_CONCAT_NULL_BEHAVIOR, 1),
        (pyodbc.SQL_NON_NULLABLE_COLUMNS, 1),
        (pyodbc.SQL_SCROLL_OPTIONS, 0x13),  # forward-only, keyset-driven, static
        (pyodbc.SQL_GETDATA_EXTENSIONS, 11),
    ]
    for info_type, expected_value in answers:
        try:
            value = connection.getinfo(info_type)
        except pyodbc.Error as error:
            value = f"error {error}"
        check(value == expected_value, f"getinfo({info_type}) = {expected_value!r} (got {value!r})")
    connection.autocommit = True
    check(connection.autocommit, "autocommit can be switched on")
    connection.close()

    check_statements(pyodbc, sys.argv[3])

    check(config_data_source(3, [f"DSN={DSN}"]) == 1, "SQLConfigDataSource removes the data source")
    code, out = run(["odbcinst", "-q", "-s", "-n", DSN])
    check(section_keys(out).get("Driver") is None, "the removed data source is gone")

    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
