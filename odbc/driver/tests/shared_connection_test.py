"""The one-shared-connection mode under unixODBC's driver manager (pyodbc),
over a CSV test table, counted by the driver's trace (TABULO_ODBC_TRACE):

- With WorkArounds 260 (0x4: share the connection; 0x100: the data source's
  "no limit" of connections reads as one), two connections open one link to
  the data; both read the table. Freeing either one leaves the other
  reading; the link closes only with the last.
- Without the bit 0x4, or with it alone (the data source does not say it
  takes one connection), or when the connect answers with a warning (a key
  the driver does not know), each connection opens a link of its own.

usage: shared_connection_test.py DRIVER_LIBRARY WORK_FOLDER
"""
import os
import sys

from driver_change_test import write_table
from driver_manager_test import check, csv_data_source, failures

DSN = "TabuloShared"
ROWS = [(1, "one"), (2, "two"), (3, "three")]


def trace_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


def reads(connection):
    return [tuple(row) for row in connection.execute("SELECT id, name FROM items ORDER BY id").fetchall()]


def check_mode(pyodbc, trace, work_arounds, shared):
    for first_freed in (False, True):
        open(trace, "w").close()
        label = f"WorkArounds={work_arounds}{', first freed first' if first_freed else ''}"
        keys = f"DSN={DSN};WorkArounds={work_arounds}"
        one = pyodbc.connect(keys, autocommit=True)
        two = pyodbc.connect(keys, autocommit=True)
        opened = trace_lines(trace).count("link opened")
        check(opened == (1 if shared else 2), f"{label}: two connections open {1 if shared else 2} links ({opened})")
        check(reads(one) == ROWS and reads(two) == ROWS, f"{label}: both connections read the table")
        gone, kept = (one, two) if first_freed else (two, one)
        gone.close()
        closed = trace_lines(trace).count("link closed")
        check(closed == (0 if shared else 1), f"{label}: freeing one closes {0 if shared else 1} links ({closed})")
        check(reads(kept) == ROWS, f"{label}: the other connection still reads the table")
        kept.close()
        lines = trace_lines(trace)
        check(lines.count("link closed") == lines.count("link opened"),
              f"{label}: freeing the last closes every link ({lines})")


def main():
    folder = csv_data_source(DSN)
    write_table(folder, "items", [("id", "INTEGER", True), ("name", "TEXT", False)], ROWS)
    trace = os.path.join(os.path.abspath(sys.argv[2]), "driver-trace.txt")
    os.environ["TABULO_ODBC_TRACE"] = trace
    import pyodbc
    check_mode(pyodbc, trace, 260, True)
    check_mode(pyodbc, trace, 256, False)
    check_mode(pyodbc, trace, 4, False)
    check_mode(pyodbc, trace, "260;Unheard=1", False)
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
