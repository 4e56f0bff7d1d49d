"""The driver's wide-character exports under unixODBC: iusql and pyodbc call
the wide forms, which the driver now serves itself, converting between
UTF-16 and the ANSI code page (Windows-1252) of its data.

- iusql and isql run the same queries over a database holding text outside
  ASCII and print the same characters (iusql writes each character's low
  byte, isql the ANSI bytes as they come); iusql's "help" lists the columns.
- pyodbc with its default wide calls: a statement whose text holds "Köln"
  and a wide parameter "Köln" find the record, read back as "Grüße" through
  SQL_C_WCHAR; column names, driver information and diagnostics arrive as
  the narrow forms give them.

usage: wide_entry_test.py DRIVER_LIBRARY TQDB WORK_FOLDER
"""
import os
import subprocess

import pyodbc

from data_access_test import Server, build, check, fresh_work_folder, report_failures

QUERIES = ["SELECT Name, City FROM Words ORDER BY Name", "SELECT {fn UCASE(City)}, {fn LENGTH(Name)} FROM Words "
           "ORDER BY Name", "SELECT Name FROM Words WHERE Name LIKE 'Gr%'"]


def run(program, dsn, text):
    env = dict(os.environ)
    # iusql copies overlapping strings itself; the sanitizer's string checks
    # would stop it before it reaches the driver.
    if "LD_PRELOAD" in env:
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":replace_str=0:intercept_strlen=0:intercept_strchr=0"
                               ":intercept_strndup=0")
    env["LC_ALL"] = "C.UTF-8"
    result = subprocess.run([program, "-v", "-b", "-x0x09", dsn], input=text.encode(), capture_output=True, env=env,
                            timeout=60)
    return result.returncode, result.stdout


def check_iusql(dsn):
    for query in QUERIES:
        narrow_code, narrow = run("isql", dsn, query + "\n")
        wide_code, wide = run("iusql", dsn, query + "\n")
        check(narrow_code == 0 and wide_code == 0 and narrow == wide and narrow.strip(),
              f"iusql shows what isql shows: {query} ({wide!r} / {narrow!r})")
    _, rows = run("iusql", dsn, QUERIES[0] + "\n")
    check(b"Gr\xfc\xdfe\tK\xf6ln" in rows, f"with the characters outside ASCII ({rows!r})")
    _, listing = run("iusql", dsn, "help Words\n")
    names = [line.split(b"\t")[3] for line in listing.splitlines() if line.count(b"\t") > 4]
    check(names == [b"Name", b"City"], f"iusql's help lists the columns through SQLColumnsW ({names})")


def check_pyodbc(dsn, library):
    connection = pyodbc.connect(f"DSN={dsn}", autocommit=True)
    connection.setdecoding(pyodbc.SQL_CHAR, encoding="utf-16le", ctype=pyodbc.SQL_WCHAR)
    cursor = connection.cursor()
    rows = cursor.execute("SELECT Name, City FROM Words WHERE City = 'Köln'").fetchall()
    check([tuple(r) for r in rows] == [("Grüße", "Köln")], f"a statement's wide text finds its record ({rows})")
    check([d[0] for d in cursor.description] == ["Name", "City"], f"column names ({cursor.description})")
    rows = cursor.execute("SELECT Name FROM Words WHERE City = ?", "Köln").fetchall()
    check([tuple(r) for r in rows] == [("Grüße",)], f"a wide parameter finds its record ({rows})")
    name = connection.getinfo(pyodbc.SQL_DRIVER_NAME)
    check(name == os.path.basename(library), f"SQLGetInfoW answers the driver's name ({name!r})")
    try:
        cursor.execute("SELECT * FROM Nowhere")
        state, message = "", ""
    except pyodbc.Error as error:
        state, message = error.args[0], error.args[1]
    check(state == "42S02" and "Database not open. (100)" in message,
          f"SQLGetDiagRecW gives the narrow form's SQLSTATE and message ({state}, {message})")
    connection.close()


def main():
    library, tqdb, work = fresh_work_folder()
    description = os.path.join(work, "Words.txt")
    with open(description, "wb") as f:
        f.write(b"field Name text\nfield City text\nrecord Gr\xfc\xdfe|K\xf6ln\nrecord plain|Paris\n")
    words = build(tqdb, work, "Words", description)
    server = Server(work, tqdb, "server", [words])
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[Tabulo Pro]\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[TabuloWide]\nDriver=Tabulo Pro\nUseRemoteConnection=1\nServerAddress={server.address}\n")
    try:
        check_iusql("TabuloWide")
        check_pyodbc("TabuloWide", library)
    finally:
        server.stop()
    report_failures()


if __name__ == "__main__":
    main()
