"""The SQL engine end to end under unixODBC's driver manager.

A data source of the driver names the folder of CSV test tables under
"CsvTestFolder"; every query of the engine's SELECT corpus runs through
`isql -b` against it, and its rows must equal python3's sqlite3 answer on the
same CSV data after the same normalisation the corpus's expectations use
(numbers without a fraction as integers, others with 12 significant digits;
rows of a query without ORDER BY sorted). The documented differences from
sqlite3 are checked on their own, and table names that would leave the
folder are refused. Every configuration file lives in a folder of the build
tree: ODBCSYSINI, ODBCINI and HOME all point there.

usage: driver_sql_test.py DRIVER_LIBRARY WORK_FOLDER SQL_TESTDATA_FOLDER
"""
import os
import shutil
import sqlite3
import subprocess
import sys

from driver_manager_test import DRIVER_NAME, check, failures
from plan_report_check import check_plan_report

DSN = "TabuloCsv"


def isql(query, verbose=False):
    """The query's rows as isql prints them (tab-separated), and its exit status and whole output."""
    args = ["isql", "-b", "-x0x09", DSN] + (["-v"] if verbose else [])
    result = subprocess.run(args, input=query + "\n", capture_output=True, text=True)
    return result.returncode, result.stdout, result.stdout + result.stderr


def normalised(field, show):
    # isql prints NULL as an empty field; the CSV tables hold no empty text.
    if field == "":
        return "NULL"
    try:
        return show(float(field))
    except ValueError:
        return field


def driver_rows(query, show):
    code, out, whole = isql(query)
    if "ERROR" in whole or code != 0:
        return None, whole
    rows = ["\t".join(normalised(field, show) for field in line.split("\t")) for line in out.splitlines()]
    return rows, whole


def ordered(query, rows):
    return rows if "ORDER BY" in query.upper() else sorted(rows)


def main():
    library, work, testdata = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    sys.path.insert(0, testdata)
    import make_select_expected as corpus  # the loader and normalisation the corpus's expectations use

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), HOME=work)
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[{DRIVER_NAME}]\nDescription=Tabulo Pro ODBC driver\nDriver={library}\n")
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(f"[{DSN}]\nDriver={DRIVER_NAME}\nCsvTestFolder={os.path.join(testdata, 'select')}\n")

    reference = sqlite3.connect(":memory:")
    corpus.load(reference)
    with open(os.path.join(testdata, "select_corpus.sql")) as f:
        queries = [line.strip() for line in f if line.strip()]
    check(len(queries) > 0, "the corpus holds queries")
    for query in queries:
        expected = ["\t".join(corpus.show(value) for value in row) for row in reference.execute(query)]
        rows, whole = driver_rows(query, corpus.show)
        check(rows is not None and ordered(query, rows) == ordered(query, expected),
              f"{query}: isql gives sqlite3's rows (got {rows if rows is not None else whole!r}, want {expected!r})")

    # The documented differences: sqlite3 answers as recorded, the driver as documented.
    for query, ours in corpus.DIFFERENCES:
        theirs = ["\t".join(corpus.show(value) for value in row) for row in reference.execute(query)]
        want = [] if ours == corpus.NO_ROWS else [ours]
        check(theirs != want, f"{query}: sqlite3 answers differently ({theirs!r})")
        if ours.startswith("error "):
            code, out, whole = isql(query, verbose=True)
            check("[37000][Tabulo]" in whole and "Could not SQLPrepare" in whole,
                  f"{query}: the driver refuses it ({whole!r})")
        else:
            rows, whole = driver_rows(query, corpus.show)
            check(rows == want, f"{query}: the driver gives {want!r} (got {rows if rows is not None else whole!r})")

    # Table names are plain file names inside the folder.
    for query in ("SELECT * FROM `../select/products`", "SELECT * FROM nowhere"):
        code, out, whole = isql(query, verbose=True)
        check("[S0002]" in whole and "The filename does not exist" in whole, f"{query} is refused ({whole!r})")
    code, out, whole = isql("SELECT name FROM products WHERE", verbose=True)
    check("[37000]" in whole and "An empty SQL clause was found" in whole,
          f"a syntax error comes back with the engine's text ({whole!r})")

    check_plan_report(DSN)

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
