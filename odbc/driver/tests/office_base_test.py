"""LibreOffice (headless, through its own ODBC connection and unixODBC) as a
client of the driver: a Python-UNO script connects to a data source of the
CSV test tables, lists its tables through the database metadata and reads a
table's rows through a statement; the tables are the folder's CSV files and
the rows equal what python3's sqlite3 makes of the same file.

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


def main():
    library, work, folder = (os.path.abspath(a) for a in sys.argv[1:4])
    configure_work_folder(library, work, {DSN: f"CsvTestFolder={folder}\n"})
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
