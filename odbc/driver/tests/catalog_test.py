"""The driver's catalog functions under unixODBC, over databases built by tqdb.

The shipped driver is connected to the test data access server
(data_access_server.py) serving databases that tqdb builds from the checked-in
descriptions and from small ones made here (names with an underscore, a
quote and letters outside ASCII). What tqdb lists of each file ("tqdb
fields") is the oracle: pyodbc's tables(), columns(), statistics(),
getTypeInfo() and rowIdColumns() and isql's "help" must list exactly those
tables and fields, with the data type table's names, in the order ODBC
defines, under the result columns ODBC names. Search patterns with "%", "_"
and the escape character select as patterns do, and every name argument is
matched as a value: one holding SQL text finds nothing. Catalog and schema
arguments the driver has no names for are refused with their messages.

usage: catalog_test.py DRIVER_LIBRARY TQDB WORK_FOLDER
"""
import os
import re
import shutil
import subprocess
import sys

import pyodbc

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import data_access_test as da  # noqa: E402
from odbc_handles import OdbcHandles  # noqa: E402
from functools import lru_cache  # noqa: E402

check = da.check

# The result columns of each catalog function, as ODBC defines them (the
# driver names SQLColumns' column 15 DATETIME_CODE and SQLGetTypeInfo's
# column 12 AUTO_UNIQUE), with their SQL types.
VARCHAR, CHAR, SMALLINT, INTEGER = 12, 1, 5, 4
LAYOUTS = {
    "tables": [("TABLE_CAT", VARCHAR), ("TABLE_SCHEM", VARCHAR), ("TABLE_NAME", VARCHAR), ("TABLE_TYPE", VARCHAR),
               ("REMARKS", VARCHAR)],
    "columns": [("TABLE_CAT", VARCHAR), ("TABLE_SCHEM", VARCHAR), ("TABLE_NAME", VARCHAR), ("COLUMN_NAME", VARCHAR),
                ("DATA_TYPE", SMALLINT), ("TYPE_NAME", VARCHAR), ("COLUMN_SIZE", INTEGER),
                ("BUFFER_LENGTH", INTEGER), ("DECIMAL_DIGITS", SMALLINT), ("NUM_PREC_RADIX", SMALLINT),
                ("NULLABLE", SMALLINT), ("REMARKS", VARCHAR), ("COLUMN_DEF", VARCHAR), ("SQL_DATA_TYPE", SMALLINT),
                ("DATETIME_CODE", INTEGER), ("CHAR_OCTET_LENGTH", INTEGER), ("ORDINAL_POSITION", INTEGER),
                ("IS_NULLABLE", VARCHAR)],
    "statistics": [("TABLE_CAT", VARCHAR), ("TABLE_SCHEM", VARCHAR), ("TABLE_NAME", VARCHAR),
                   ("NON_UNIQUE", SMALLINT), ("INDEX_QUALIFIER", VARCHAR), ("INDEX_NAME", VARCHAR),
                   ("TYPE", SMALLINT), ("ORDINAL_POSITION", SMALLINT), ("COLUMN_NAME", VARCHAR),
                   ("ASC_OR_DESC", CHAR), ("CARDINALITY", INTEGER), ("PAGES", INTEGER),
                   ("FILTER_CONDITION", VARCHAR)],
    "rowIdColumns": [("SCOPE", SMALLINT), ("COLUMN_NAME", VARCHAR), ("DATA_TYPE", SMALLINT), ("TYPE_NAME", VARCHAR),
                     ("COLUMN_SIZE", INTEGER), ("BUFFER_LENGTH", INTEGER), ("DECIMAL_DIGITS", SMALLINT),
                     ("PSEUDO_COLUMN", SMALLINT)],
    "getTypeInfo": [("TYPE_NAME", VARCHAR), ("DATA_TYPE", SMALLINT), ("COLUMN_SIZE", INTEGER),
                    ("LITERAL_PREFIX", VARCHAR), ("LITERAL_SUFFIX", VARCHAR), ("CREATE_PARAMS", VARCHAR),
                    ("NULLABLE", SMALLINT), ("CASE_SENSITIVE", SMALLINT), ("SEARCHABLE", SMALLINT),
                    ("UNSIGNED_ATTRIBUTE", SMALLINT), ("FIXED_PREC_SCALE", SMALLINT), ("AUTO_UNIQUE", SMALLINT),
                    ("LOCAL_TYPE_NAME", VARCHAR), ("MINIMUM_SCALE", SMALLINT), ("MAXIMUM_SCALE", SMALLINT),
                    ("SQL_DATA_TYPE", SMALLINT), ("SQL_DATETIME_SUB", SMALLINT), ("NUM_PREC_RADIX", INTEGER),
                    ("INTERVAL_PRECISION", SMALLINT)],
    "primaryKeys": [("TABLE_CAT", VARCHAR), ("TABLE_SCHEM", VARCHAR), ("TABLE_NAME", VARCHAR),
                    ("COLUMN_NAME", VARCHAR), ("KEY_SEQ", SMALLINT), ("PK_NAME", VARCHAR)],
    "foreignKeys": [("PKTABLE_CAT", VARCHAR), ("PKTABLE_SCHEM", VARCHAR), ("PKTABLE_NAME", VARCHAR),
                    ("PKCOLUMN_NAME", VARCHAR), ("FKTABLE_CAT", VARCHAR), ("FKTABLE_SCHEM", VARCHAR),
                    ("FKTABLE_NAME", VARCHAR), ("FKCOLUMN_NAME", VARCHAR), ("KEY_SEQ", SMALLINT),
                    ("UPDATE_RULE", SMALLINT), ("DELETE_RULE", SMALLINT), ("FK_NAME", VARCHAR), ("PK_NAME", VARCHAR)],
    "procedures": [("PROCEDURE_CAT", VARCHAR), ("PROCEDURE_SCHEM", VARCHAR), ("PROCEDURE_NAME", VARCHAR),
                   ("NUM_INPUT_PARAMS", INTEGER), ("NUM_OUTPUT_PARAMS", INTEGER), ("NUM_RESULT_SETS", INTEGER),
                   ("REMARKS", VARCHAR), ("PROCEDURE_TYPE", SMALLINT)],
    "procedureColumns": [("PROCEDURE_CAT", VARCHAR), ("PROCEDURE_SCHEM", VARCHAR), ("PROCEDURE_NAME", VARCHAR),
                         ("COLUMN_NAME", VARCHAR), ("COLUMN_TYPE", SMALLINT), ("DATA_TYPE", SMALLINT),
                         ("TYPE_NAME", VARCHAR), ("COLUMN_SIZE", INTEGER), ("BUFFER_LENGTH", INTEGER),
                         ("DECIMAL_DIGITS", SMALLINT), ("NUM_PREC_RADIX", SMALLINT), ("NULLABLE", SMALLINT),
                         ("REMARKS", VARCHAR), ("COLUMN_DEF", VARCHAR), ("SQL_DATA_TYPE", SMALLINT),
                         ("SQL_DATETIME_SUB", SMALLINT), ("CHAR_OCTET_LENGTH", INTEGER),
                         ("ORDINAL_POSITION", SMALLINT), ("IS_NULLABLE", VARCHAR)],
}

# The privilege functions, which pyodbc does not offer: their result columns.
PRIVILEGES = {
    "SQLTablePrivileges": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "GRANTOR", "GRANTEE", "PRIVILEGE",
                           "IS_GRANTABLE"],
    "SQLColumnPrivileges": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "GRANTOR", "GRANTEE",
                            "PRIVILEGE", "IS_GRANTABLE"],
}

# tqdb's field types: the driver's type name, SQL type, column size, and
# whether the field carries an emulated index that keeps its keys in order.
TYPES = {1: ("TEXT", 12, 255, False), 2: ("NUMBER", 8, 15, True), 3: ("DATE", 91, 10, True),
         4: ("TIME", 92, 8, True), 5: ("CONTAINER", -4, 2147483647, None)}

# Small databases made here: (file name, description lines in Latin-1).
MADE = [
    ("My_Table", ["field Name text", "field Size number", "record a|1"]),
    ("MyXTable", ["field Name text", "record b"]),
    ("Caf\u00e9", ["field Stra\u00dfe text", "field \u00c9t\u00e9 date", "record Gr\u00fcn|6/21/2024"]),
]


@lru_cache(maxsize=None)
def tqdb_fields(tqdb, path):
    """(name, type) of each field, in field order, as tqdb lists them."""
    out = subprocess.run([tqdb, "fields", path], check=True, capture_output=True, text=True,
                         encoding="latin-1").stdout
    return [(m.group(1), int(m.group(2))) for m in
            (re.match(r"^\d+ [0-9a-f]+ (.*) kind=\d+ type=(\d+)", line) for line in out.splitlines()) if m]


def described(cursor):
    return [(d[0].upper(), d[1]) for d in cursor.description]


def python_type(sql_type):
    return str if sql_type in (VARCHAR, CHAR) else int


def check_layout(name, cursor):
    expected = [(column, python_type(kind)) for column, kind in LAYOUTS[name]]
    check(described(cursor) == expected, f"{name}() has ODBC's result columns ({described(cursor)})")


def check_tables(connection, files):
    cursor = connection.cursor().tables()
    check_layout("tables", cursor)
    rows = [tuple(r) for r in cursor.fetchall()]
    expected = sorted(((None, None, name, "TABLE", None) for name in files), key=lambda r: r[2].lower())
    check(rows == expected, f"tables() lists every open database once, by name ({[r[2] for r in rows]})")
    rows = [tuple(r) for r in connection.cursor().tables(tableType="'VIEW','TABLE'").fetchall()]
    check(len(rows) == len(files), f"tables() with the types 'VIEW','TABLE' keeps the tables ({len(rows)})")
    rows = connection.cursor().tables(tableType="VIEW").fetchall()
    check(rows == [], f"tables() with the type VIEW finds none ({rows})")
    rows = [tuple(r) for r in connection.cursor().tables(catalog="", schema="", table="", tableType="%")]
    check(rows == [(None, None, None, "TABLE", None)], f"tables() lists the table types: TABLE ({rows})")


def check_columns(connection, tqdb, files, work):
    escape = connection.getinfo(pyodbc.SQL_SEARCH_PATTERN_ESCAPE)
    connection.setdecoding(pyodbc.SQL_CHAR, encoding="utf-16le", ctype=pyodbc.SQL_WCHAR)
    for name, path in files.items():
        # The name as a pattern that finds it alone (Café through its ASCII part).
        pattern = name.replace("_", escape + "_").replace("\u00e9", "_")
        cursor = connection.cursor().columns(table=pattern)
        check_layout("columns", cursor)
        rows = [tuple(r) for r in cursor.fetchall()]
        expected = []
        for ordinal, (field, kind) in enumerate(tqdb_fields(tqdb, path), 1):
            type_name, sql_type, size, _ = TYPES[kind]
            text = sql_type in (12, -4)
            expected.append((None, None, name, field, sql_type, type_name, size,
                             {12: size, 8: 8, 91: 6, 92: 6, -4: size}[sql_type], 0x7FFF, 10 if sql_type == 8 else None,
                             1, None, None, 9 if sql_type in (91, 92) else sql_type,
                             sql_type - 90 if sql_type in (91, 92) else None, size if text else None, ordinal, "YES"))
            expected[-1] = tuple(None if v == 0x7FFF else v for v in expected[-1])
        check(rows == expected, f"columns({name!r}) lists tqdb's fields in field order" +
              ("" if rows == expected else f"\n  {rows}\n  {expected}"))
    # Patterns: "%" and "_" are wildcards; the escape character makes one literal.
    cases = [("Or%", None, {"Orders"}), ("C_stomers", None, {"Customers"}), ("My_Table", None, {"My_Table", "MyXTable"}),
             (f"My{escape}_Table", None, {"My_Table"}), ("%", "N%", {"Customers", "My_Table", "MyXTable", "Orders"}),
             ("Orders", "%e", {"Orders"}), ("orders", "customer", {"Orders"}),
             ("x' OR '1'='1", None, set()), ("Orders; DROP TABLE Orders", None, set()), ("Orders", "Item' --", set())]
    for table, column, expected in cases:
        rows = connection.cursor().columns(table=table, column=column).fetchall()
        found = {r[2] for r in rows}
        check(found == expected, f"columns(table={table!r}, column={column!r}) finds {sorted(expected)} ({sorted(found)})")
    rows = connection.cursor().columns(table="Orders", column="%E%").fetchall()
    check([r[3] for r in rows] == ["Customer", "Item", "Price", "Ordered", "Notes"],
          f"column pattern %E%: the fields with an e, in field order ({[r[3] for r in rows]})")


def check_statistics(connection, tqdb, files):
    for name, path in files.items():
        if not name.isascii():
            continue
        cursor = connection.cursor().statistics(name)
        check_layout("statistics", cursor)
        rows = [tuple(r) for r in cursor.fetchall()]
        expected = [(None, None, name, None, None, None, 0, None, None, None, None, None, None)]
        indexed = [(field, TYPES[kind][3]) for field, kind in tqdb_fields(tqdb, path) if TYPES[kind][3] is not None]
        for field, ordered in sorted(indexed, key=lambda f: f[0].lower()):
            expected.append((None, None, name, 1, None, field, 3, 1, field, "A" if ordered else None, None, None, None))
        check(rows == expected, f"statistics({name!r}): the table row, then one index per indexed field" +
              ("" if rows == expected else f"\n  {rows}\n  {expected}"))
        unique = [tuple(r) for r in connection.cursor().statistics(name, unique=True).fetchall()]
        check(unique == expected[:1], f"statistics({name!r}, unique=True) keeps the table row alone")
        cursor = connection.cursor().rowIdColumns(name)
        check_layout("rowIdColumns", cursor)
        rows = cursor.fetchall()
        check(rows == [], f"rowIdColumns({name!r}): no unique index, no columns ({rows})")
        check(connection.cursor().rowVerColumns(name).fetchall() == [], f"rowVerColumns({name!r}) is empty")
    rows = connection.cursor().statistics("Nowhere").fetchall()
    check(rows == [], f"statistics of a table that is not open is empty ({rows})")


def check_types(connection):
    cursor = connection.cursor().getTypeInfo()
    check_layout("getTypeInfo", cursor)
    rows = [tuple(r) for r in cursor.fetchall()]
    check([r[1] for r in rows] == sorted(r[1] for r in rows) and len(rows) == 5,
          f"getTypeInfo() is ordered by DATA_TYPE ({[r[1] for r in rows]})")
    check([(r[0], r[1], r[2], r[12]) for r in rows] ==
          [("CONTAINER", -4, 2147483647, "Container"), ("NUMBER", 8, 15, "Number"), ("TEXT", 12, 65536, "Text"),
           ("DATE", 91, 10, "Date"), ("TIME", 92, 8, "Time")],
          f"getTypeInfo() names the driver's five types ({[(r[0], r[1]) for r in rows]})")
    date = [tuple(r) for r in connection.cursor().getTypeInfo(pyodbc.SQL_TYPE_DATE).fetchall()]
    check(len(date) == 1 and date[0][:5] == ("DATE", 91, 10, "{d '", "'}") and date[0][15:17] == (9, 1),
          f"getTypeInfo(SQL_TYPE_DATE): the DATE row, SQL_DATA_TYPE 9, SQL_DATETIME_SUB 1 ({date})")
    rows = connection.cursor().getTypeInfo(pyodbc.SQL_INTEGER).fetchall()
    check(rows == [], f"getTypeInfo of a valid type the driver lacks is empty ({rows})")
    for sql_type, state in ((9999, "HY004"), (-150, "HYC00")):
        try:
            connection.cursor().getTypeInfo(sql_type)
            got = "rows"
        except pyodbc.Error as error:
            got = error.args[0]
        check(got == state, f"getTypeInfo({sql_type}) fails with {state} ({got})")


def check_refusals(connection):
    cases = [(dict(catalog="Db", table="Orders"), "HY090", "The qualifier 'Db' was larger than SQL_MAX_QUALIFIER_LEN"),
             (dict(catalog="", table="Orders"), "HYC00", "Optional feature not implemented"),
             (dict(schema="me", table="Orders"), "HY090", "The owner 'me' was larger than SQL_MAX_OWNER_NAME_LEN"),
             (dict(table="T" * 129), "HY090", "was larger than SQL_MAX_TABLE_NAME_LEN from SQLGetInfo (128)"),
             (dict(catalog="%", schema="", table=""), "HYC00", "Optional feature not implemented")]
    for arguments, state, message in cases:
        try:
            connection.cursor().tables(**arguments).fetchall()
            got, text = "rows", ""
        except pyodbc.Error as error:
            got, text = error.args[0], str(error)
        check(got == state and message in text, f"tables({arguments}) fails with {state} {message} ({got}: {text})")
    try:
        connection.cursor().columns(table="Orders", column="C" * 61).fetchall()
        got = "rows"
    except pyodbc.Error as error:
        got = str(error)
    check("SQL_MAX_COLUMN_NAME_LEN from SQLGetInfo (60)" in got, f"a column name of 61 characters fails ({got})")
    # Table definitions are refused, each with its message.
    for statement, message in (("CREATE TABLE Fresh (Name TEXT)", "CREATE TABLE statement is not supported."),
                               ("CREATE INDEX ByName ON Orders (Customer)", "CREATE INDEX statement is not supported."),
                               ("DROP TABLE Orders", "DROP TABLE statement is not supported.")):
        try:
            connection.cursor().execute(statement)
            got = "done"
        except pyodbc.Error as error:
            got = f"{error.args[0]} {error}"
        check(got.startswith("HYC00") and message in got, f"{statement}: HYC00 {message} ({got})")


def check_unreachable(library):
    """A table list that cannot be gathered is reported as such, after the
    carriage's own diagnostic (isql shows every record)."""
    connect = f"DRIVER={library};URC=1;SA=127.0.0.1:{da.free_port()}"
    shown = subprocess.run(["isql", "-v", "-b", "-3", "-k", connect], input="help\n", capture_output=True,
                           text=True).stdout
    check("[HY000]" in shown and "Connect failed" in shown and
          "An error has occurred while trying to gather a list of available tables." in shown,
          f"help without a server reports the failed table list ({shown.strip()})")


def check_isql(files, tqdb):
    out = subprocess.run(["isql", "-v", "-b", "-3", "-x0x09", "TabuloData"], input="help\nhelp Orders\n",
                         capture_output=True, text=True, encoding="latin-1").stdout
    lines = [line.split("\t") for line in out.splitlines() if line.strip()]
    tables = [f[2] for f in lines if len(f) == 5]
    check(tables == sorted(files, key=str.lower) and all(f[3] == "TABLE" for f in lines if len(f) == 5),
          f"isql help lists the tables ({tables})")
    columns = [(f[3], f[5]) for f in lines if len(f) == 18]
    expected = [(field, TYPES[kind][0]) for field, kind in tqdb_fields(tqdb, files["Orders"])]
    check(columns == expected, f"isql help Orders lists the fields with their type names ({columns})")
    header = subprocess.run(["isql", "-v", "-b", "-3", "TabuloData"], input="help\n", capture_output=True,
                            text=True, encoding="latin-1").stdout
    check(all(name in header for name, kind in LAYOUTS["tables"]), "isql help heads its table with ODBC's names")


def check_wide(connection, connect, tqdb, files):
    """Names outside ASCII: the driver's text is in the ANSI code page
    (Windows-1252) and reaches the application as wide text unchanged."""
    connection.setdecoding(pyodbc.SQL_CHAR, encoding="utf-16le", ctype=pyodbc.SQL_WCHAR)
    name = "Caf\u00e9"
    rows = connection.cursor().tables(table="Caf_").fetchall()
    check([r[2] for r in rows] == [name], f"tables('Caf_') finds {name!r} ({rows})")
    fields = [field for field, kind in tqdb_fields(tqdb, files[name])]
    check(fields == ["Stra\u00dfe", "\u00c9t\u00e9"], f"tqdb lists the fields of {name} ({fields})")
    # A query in the ANSI code page through the narrow call.
    narrow = pyodbc.connect(connect, autocommit=True)
    narrow.setencoding(encoding="cp1252", ctype=pyodbc.SQL_CHAR)
    narrow.setdecoding(pyodbc.SQL_CHAR, encoding="utf-16le", ctype=pyodbc.SQL_WCHAR)
    cursor = narrow.cursor().execute(f"SELECT `Stra\u00dfe`, `\u00c9t\u00e9` FROM `{name}`")
    rows = [tuple(str(v) for v in r) for r in cursor.fetchall()]
    check(rows == [("Gr\u00fcn", "2024-06-21")], f"a query naming non-ASCII fields reads its row ({rows})")
    narrow.close()


def check_no_objects(connection, connect):
    """Keys, column privileges and procedures: the databases declare none, so
    each function answers its result columns without rows. A table's
    privileges are granted to the connection's user: SELECT, and the changes
    its cursors may make."""
    calls = [("primaryKeys", lambda c: c.primaryKeys("Orders")),
             ("foreignKeys", lambda c: c.foreignKeys(table="Orders")),
             ("procedures", lambda c: c.procedures()),
             ("procedureColumns", lambda c: c.procedureColumns(procedure="%"))]
    for name, call in calls:
        cursor = call(connection.cursor())
        check_layout(name, cursor)
        rows = cursor.fetchall()
        check(rows == [], f"{name}() has no rows ({rows})")
    odbc = OdbcHandles(connect)
    for function, columns in PRIVILEGES.items():
        names, rows = odbc.catalog(function, [None, None, "Orders"] + (["%"] if "Column" in function else []))
        if function == "SQLColumnPrivileges":
            check(names == columns and rows == 0, f"{function} answers ODBC's columns without rows ({names}, {rows})")
        else:
            check(names == columns, f"{function} answers ODBC's columns ({names})")
    user = connection.getinfo(pyodbc.SQL_USER_NAME)
    grants = odbc.catalog_rows("SQLTablePrivileges", [None, None, "Orders"], 7)
    privileges = [row[5] for row in grants]
    check(grants and all(row[2] == "Orders" and row[4] == user and row[6] == "NO" for row in grants) and
          "SELECT" in privileges and set(privileges) <= {"SELECT", "INSERT", "UPDATE", "DELETE"} and
          privileges == sorted(privileges), f"SQLTablePrivileges grants the user SELECT and the changes, in order "
                                            f"({grants})")
    odbc.close()


def main():
    library, tqdb, work = da.fresh_work_folder()
    files = {name: da.build(tqdb, work, name) for name in ("Orders", "Customers")}
    for name, lines in MADE:
        description = os.path.join(work, name + ".txt")
        with open(description, "w", encoding="latin-1") as f:
            f.write("\n".join(lines) + "\n")
        files[name] = da.build(tqdb, work, name, description)
    server = da.Server(work, tqdb, "catalog", list(files.values()))
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[TabuloData]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n")
    connect = f"DRIVER={library};URC=1;SA={server.address}"
    connection = pyodbc.connect(connect, autocommit=True)
    try:
        check_tables(connection, files)
        check_columns(connection, tqdb, files, work)
        check_statistics(connection, tqdb, files)
        check_types(connection)
        check_refusals(connection)
        check_unreachable(library)
        check_isql(files, tqdb)
        check_wide(connection, connect, tqdb, files)
        check_no_objects(connection, connect)
    finally:
        connection.close()
        server.stop()
    if da.failures:
        print(f"{len(da.failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
