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

A C application (scroll_rows) then scrolls results on a keyset-driven
cursor through SQLFetchScroll and SQLExtendedFetch; the row each step
delivers must be the row that the same moves over sqlite3's ordered result
reach.

Another C application (param_rows) runs statements with parameter markers,
binding values through the parameter descriptors, several times each; the
rows must be sqlite3's for the same values.

Last, sorting, duplicate removal and grouping run over a generated table
with a memory limit low enough to make them spill to temporary files
(spill_check).

usage: driver_sql_test.py DRIVER_LIBRARY WORK_FOLDER SQL_TESTDATA_FOLDER SCROLL_PROGRAM PARAM_PROGRAM
"""
import os
import sqlite3
import subprocess
import sys

from driver_manager_test import check, configure_work_folder, failures
from plan_report_check import check_plan_report
from spill_check import check_spilling

DSN = "TabuloCsv"
# The same tables with every result computed when its statement executes.
DSN_AT_EXECUTE = "TabuloCsvAtExecute"


def isql(query, verbose=False, dsn=DSN):
    """The query's rows as isql prints them (tab-separated), and its exit status and whole output."""
    args = ["isql", "-b", "-x0x09", dsn] + (["-v"] if verbose else [])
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


def driver_rows(query, show, dsn=DSN):
    code, out, whole = isql(query, dsn=dsn)
    if "ERROR" in whole or code != 0:
        return None, whole
    rows = ["\t".join(normalised(field, show) for field in line.split("\t")) for line in out.splitlines()]
    return rows, whole


MARK = "QUERY-END"


def batch_rows(queries, show, dsn):
    """The rows of every query from one isql session, each query followed by
    one that prints a mark; None when any query failed."""
    text = "".join(f"{query}\nSELECT '{MARK}' FROM products WHERE id = 1\n" for query in queries)
    result = subprocess.run(["isql", "-b", "-x0x09", dsn], input=text, capture_output=True, text=True)
    if result.returncode != 0 or "ERROR" in result.stdout + result.stderr:
        return None
    blocks, current = [], []
    for line in result.stdout.splitlines():
        if line == MARK:
            blocks.append(current)
            current = []
        else:
            current.append("\t".join(normalised(field, show) for field in line.split("\t")))
    return blocks if len(blocks) == len(queries) and not current else None


def ordered(query, rows):
    return rows if "ORDER BY" in query.upper() else sorted(rows)


def scroll_expected(rows, steps):
    """What each step delivers on a cursor of one-row rowsets over rows:
    the row, or None for no data. Positions: 0 before the first row, n + 1
    after the last."""
    n = len(rows)
    position = 0
    answers = []
    for step in steps:
        move, offset = step.lstrip("X")[0], int(step.lstrip("X")[1:] or 0)
        if move == "N":
            target = 1 if position == 0 else position + 1
        elif move == "P":
            target = n if position > n else position - 1
        elif move == "F":
            target = 1
        elif move == "L":
            target = n
        elif move == "A":
            target = offset if offset >= 0 else (n + 1 + offset if -offset <= n else 0)
        else:  # R
            if position == 0:
                target = offset if offset > 0 else 0
            elif position > n:
                target = n + 1 + offset if offset < 0 else n + 1
            else:
                target = position + offset
                if target < 1:
                    # Within one rowset of the start the first row comes (01S06).
                    target = 0 if -offset > 1 else 1
        if target < 1:
            position = 0
            answers.append(None)
        elif target > n:
            position = n + 1
            answers.append(None)
        else:
            position = target
            answers.append(rows[target - 1])
    return answers


def check_scrolling(program, reference, corpus):
    queries = [
        "SELECT id, name FROM products ORDER BY name DESC",
        "SELECT name, price FROM products WHERE price IS NOT NULL ORDER BY price",
        "SELECT customer FROM orders WHERE customer IS NOT NULL UNION SELECT category FROM products "
        "WHERE category IS NOT NULL ORDER BY 1",
        "SELECT order_id, qty FROM orders WHERE product_id IN (SELECT id FROM products WHERE stock > 4) "
        "ORDER BY order_id DESC",
        "SELECT name FROM products WHERE id > 100 ORDER BY name",
    ]
    moves = ["N", "N", "L", "P", "F", "P", "N", "A5", "R2", "R-3", "A-1", "R1", "P", "A11", "A-11", "A0",
             "R3", "R-1", "R-1", "R-2", "N", "A-3", "L", "N", "R-2", "L", "N", "N", "P"]
    extended = ["XN", "XL", "XP", "XA2", "XR1", "XF", "XP", "XR3", "XA-2", "XN", "XN", "XP"]
    for query in queries:
        rows = ["\t".join(corpus.show(value) for value in row) for row in reference.execute(query)]
        for steps in (moves, extended):
            want = ["NODATA" if row is None else row for row in scroll_expected(rows, steps)]
            result = subprocess.run([program, DSN, query] + steps, capture_output=True, text=True)
            got = ["\t".join(normalised(field, corpus.show) for field in line.split("\t")) if line != "NODATA"
                   else line for line in result.stdout.splitlines()]
            check(result.returncode == 0 and got == want,
                  f"scrolling {query} by {' '.join(steps)}: got {got!r} ({result.stderr!r}), want {want!r}")


def sqlite_value(spec):
    """The value a param_rows value stands for, as sqlite3 takes it."""
    kind, _, text = spec.partition(":")
    return {"i": int, "t": int, "d": float, "s": str}.get(kind, lambda _: None)(text)


def check_statement_attributes(program):
    """The query timeout, asynchronous execution and the row operations are refused; others are taken."""
    steps = ["S0", "S4", "S1040", "S1044", "S1050", "S1", "N"]
    result = subprocess.run([program, DSN, "SELECT id FROM products ORDER BY id"] + steps,
                            capture_output=True, text=True)
    want = ["REFUSED HYC00"] * 5 + ["SET", "1"]
    check(result.stdout.splitlines() == want, f"statement attributes: got {result.stdout!r}, want {want!r}")


def check_parameters(program, reference, corpus):
    cases = [
        ("SELECT name FROM products WHERE id = ? OR name = ?", ["i:3;s:fig", "t:1;s:grape", "i:2;n", "i:99;s:none"]),
        ("SELECT name, price FROM products WHERE price > ? ORDER BY name", ["d:2.5", "i:1", "d:100"]),
        ("SELECT name FROM products WHERE id IN (SELECT product_id FROM orders WHERE customer = ?) AND stock >= ?",
         ["s:bob;i:0", "s:ann;i:8", "s:zed;i:0"]),
        ("SELECT customer FROM orders WHERE qty BETWEEN ? AND ? ORDER BY order_id", ["i:2;i:3", "d:0.5;d:1.5"]),
        ("SELECT name FROM products WHERE name LIKE ? ORDER BY id", ["s:%a%", "s:_i%"]),
    ]
    for query, groups in cases:
        want = []
        for group in groups:
            rows = ["\t".join(corpus.show(value) for value in row)
                    for row in reference.execute(query, [sqlite_value(spec) for spec in group.split(";")])]
            want += (rows if "ORDER BY" in query else sorted(rows)) + ["--"]
        result = subprocess.run([program, DSN, query] + groups, capture_output=True, text=True)
        got, block = [], []
        for line in result.stdout.splitlines():
            if line == "--":
                got += (block if "ORDER BY" in query else sorted(block)) + ["--"]
                block = []
            else:
                block.append("\t".join(normalised(field, corpus.show) for field in line.split("\t")))
        check(result.returncode == 0 and got == want,
              f"{query} with {groups}: got {result.stdout!r} {result.stderr!r}, want {want!r}")
    # A marker needs a type from its use; the bound type must suit the use.
    for query, groups, answer in (
            ("SELECT ? FROM products", [], "ERROR prepare 42000 [Tabulo][ODBC Tabulo Pro driver]Parameter number 1 "
                                           "is not legal."),
            ("SELECT name FROM products WHERE ? = ?", [], "ERROR prepare 42S22 [Tabulo][ODBC Tabulo Pro driver]"
                                                          "Field not found: ?"),
            ("SELECT name FROM products WHERE id = ?", ["s:abc"], "ERROR execute 07006 [Tabulo][ODBC Tabulo Pro "
                                                                  "driver]The SQL type given for parameter 1 is "
                                                                  "inconsistent with its use in the SQL Statement.")):
        result = subprocess.run([program, DSN, query] + groups, capture_output=True, text=True)
        check(result.returncode == 1 and result.stdout.startswith(answer), f"{query} is refused ({result.stdout!r})")


def check_union_description():
    """A union's columns are described with the type that holds every SELECT's values."""
    import pyodbc
    connection = pyodbc.connect(f"DSN={DSN}")
    connection.setdecoding(pyodbc.SQL_CHAR, encoding="cp1252")
    for query, described in (
            ("SELECT id FROM products UNION SELECT qty FROM orders", [(int, 10)]),
            ("SELECT id FROM products UNION SELECT price FROM products", [(float, 15)]),
            ("SELECT name FROM products UNION SELECT customer FROM orders", [(str, 40)]),
            ("SELECT 'ab', NULL FROM products UNION ALL SELECT 'abcd', name FROM orders, products",
             [(str, 4), (str, 40)]),
            ("SELECT price > 1 FROM products UNION SELECT qty < 2 FROM orders", [(bool, 1)])):
        cursor = connection.cursor()
        cursor.execute(query)
        got = [(column[1], column[3]) for column in cursor.description]
        check(got == described, f"{query} is described as {described!r} (got {got!r})")
    connection.close()


def main():
    library, work, testdata = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    scroll_program, param_program = os.path.abspath(sys.argv[4]), os.path.abspath(sys.argv[5])
    sys.path.insert(0, testdata)
    import make_select_expected as corpus  # the loader and normalisation the corpus's expectations use

    folder = os.path.join(testdata, "select")
    configure_work_folder(library, work, {DSN: f"CsvTestFolder={folder}\n",
                                          DSN_AT_EXECUTE: f"CsvTestFolder={folder}\nDeferQueryEvaluation=0\n"})

    reference = sqlite3.connect(":memory:")
    corpus.load(reference)
    queries = corpus.queries()
    check(len(queries) > 0, "the corpus holds queries")
    # One isql session per data source runs the whole corpus; when a query
    # fails there, each runs on its own so that the failure is named.
    batches = {dsn: batch_rows([query for query, _ in queries], corpus.show, dsn) for dsn in (DSN, DSN_AT_EXECUTE)}
    for number, (query, sqlite_query) in enumerate(queries):
        expected = ["\t".join(corpus.show(value) for value in row) for row in reference.execute(sqlite_query)]
        for dsn in (DSN, DSN_AT_EXECUTE):
            if batches[dsn] is not None:
                rows, whole = batches[dsn][number], "(in the session of the whole corpus)"
            else:
                rows, whole = driver_rows(query, corpus.show, dsn)
            check(rows is not None and ordered(query, rows) == ordered(query, expected),
                  f"{query} on {dsn}: isql gives sqlite3's rows (got {rows if rows is not None else whole!r}, "
                  f"want {expected!r})")

    # A subquery of several rows read as one value fails when the row that
    # needs it is fetched, or, when results are computed at once, already
    # when the statement executes.
    failing = "SELECT name FROM products WHERE stock = (SELECT qty FROM orders WHERE customer = 'bob')"
    code, out, whole = isql(failing, verbose=True)
    check("The sub query returns more than one record." in whole and "Could not SQLExecute" not in whole,
          f"the fetch fails ({whole!r})")
    code, out, whole = isql(failing, verbose=True, dsn=DSN_AT_EXECUTE)
    check("The sub query returns more than one record." in whole and "Could not SQLExecute" in whole,
          f"the execute fails ({whole!r})")

    # The documented differences: sqlite3 answers as recorded, the driver as documented.
    for query, ours in corpus.DIFFERENCES:
        theirs = ["\t".join(corpus.show(value) for value in row) for row in reference.execute(query)]
        want = [] if ours == corpus.NO_ROWS else ours.split(" | ")
        check(sorted(theirs) != sorted(want), f"{query}: sqlite3 answers differently ({theirs!r})")
        if ours.startswith("error "):
            # A compile error stops the prepare; an error while rows are
            # read stops the fetch.
            code, out, whole = isql(query, verbose=True)
            check("][Tabulo][ODBC" in whole and ("Could not SQLPrepare" in whole or "[S1000]" in whole),
                  f"{query}: the driver refuses it ({whole!r})")
        else:
            rows, whole = driver_rows(query, corpus.show)
            check(rows is not None and sorted(rows) == sorted(want),
                  f"{query}: the driver gives {want!r} (got {rows if rows is not None else whole!r})")

    check_scrolling(scroll_program, reference, corpus)
    check_statement_attributes(scroll_program)
    check_parameters(param_program, reference, corpus)
    check_union_description()

    # Table names are plain file names inside the folder.
    for query in ("SELECT * FROM `../select/products`", "SELECT * FROM nowhere"):
        code, out, whole = isql(query, verbose=True)
        check("[S0002]" in whole and "The filename does not exist" in whole, f"{query} is refused ({whole!r})")
    # The leading words choose the statement; definition statements and
    # unknown words are refused with the engine's texts.
    for query, answer in (("CREATE TABLE t (a INTEGER)", "[S1C00][Tabulo][ODBC Tabulo Pro driver]CREATE TABLE "
                                                          "statement is not supported."),
                          ("DROP INDEX products.id", "DROP INDEX statement is not supported."),
                          ("FROBNICATE", "[37000][Tabulo][ODBC Tabulo Pro driver]Unexpected text at end of SQL "
                                         "statement: FROBNICATE"),
                          ("DROP WIDGET w", "[37000][Tabulo][ODBC Tabulo Pro driver]Unknown SQL statement"),
                          ("SELECT name FROM products; DROP TABLE products", "Unexpected text at end of SQL "
                                                                             "statement: DROP")):
        code, out, whole = isql(query, verbose=True)
        check(answer in whole and "Could not SQLPrepare" in whole, f"{query} is refused ({whole!r})")
    # Dates and times reach an application that reads text (as isql does) as
    # their texts, also through an aggregate.
    rows, whole = driver_rows("SELECT CTOD('01/23/2020'), {12/31/1999 10:30:15}, MAX({02/29/2000}) FROM products",
                              corpus.show)
    check(rows == ["2020-01-23\t1999-12-31 10:30:15\t2000-02-29"], f"dates come out as dates ({whole!r})")
    rows, whole = driver_rows("SELECT name FROM products WHERE id = 2;", corpus.show)
    check(rows == ["banana"], f"a query may end in a semicolon ({whole!r})")
    code, out, whole = isql("SELECT name FROM products WHERE", verbose=True)
    check("[37000]" in whole and "An empty SQL clause was found" in whole,
          f"a syntax error comes back with the engine's text ({whole!r})")

    check_plan_report(DSN)
    check_spilling(work, reference, corpus.show, normalised, ordered)

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
