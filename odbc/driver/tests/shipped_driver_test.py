"""The shipped driver under unixODBC's driver manager, next to the test build.

The shipped library carries no test statement and no CSV test data source:
its statements run over the application's databases through the data access
plug-in. Without a server named it talks to the local plug-in, which is not
running here (and this system has no DDE), so every statement, including the
test engine's one query and a query over a CSV test folder named in the
connection string, fails with SQLSTATE HY000 and "Connect failed". The same
statements through the test build answer rows. (data_access_test.py runs the
shipped driver against a data access server.)

usage: shipped_driver_test.py SHIPPED_LIBRARY TEST_LIBRARY WORK_FOLDER CSV_FOLDER
"""
import os
import shutil
import sys

import pyodbc

REFUSAL = "Connect failed"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def run_statement(library, extra, sql):
    """The rows, or the SQLSTATE and message of the error."""
    connection = pyodbc.connect(f"DRIVER={library};{extra}", autocommit=True)
    try:
        return "rows", connection.cursor().execute(sql).fetchall()
    except pyodbc.Error as error:
        return error.args[0], str(error)
    finally:
        connection.close()


def main():
    shipped, test_build, work, csv_folder = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), HOME=work)
    for name in ("odbc.ini", "odbcinst.ini"):
        open(os.path.join(work, name), "w").close()
    csv_table = sorted(n for n in os.listdir(csv_folder) if n.endswith(".csv"))[0][:-4]
    cases = [
        ("the test query", "", "SELECT * FROM people"),
        ("a query over a CSV test folder", f"CsvTestFolder={csv_folder}", f"SELECT * FROM {csv_table}"),
    ]
    for what, extra, sql in cases:
        kind, answer = run_statement(shipped, extra, sql)
        check(kind == "HY000" and REFUSAL in answer, f"the shipped driver finds no local plug-in for {what} (got {kind}: {answer})")
        kind, answer = run_statement(test_build, extra, sql)
        check(kind == "rows" and len(answer) > 0, f"the test build answers {what} with rows (got {kind})")
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
