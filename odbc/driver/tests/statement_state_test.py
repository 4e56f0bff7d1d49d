"""Statement states under unixODBC's driver manager, for an ODBC 2 and an
ODBC 3 application (the C program statement_states), over a CSV test table
(id, n) = (1, 10), (2, 20), (3, 30), with the WorkArounds values that change
them:

- 2.7 into the INTEGER column n, by parameter and by literal: an ODBC 3
  application's statement fails with 22001 and the table file keeps 10 and
  20; an ODBC 2 application's warns with 01S07 and the file holds the whole
  part 2.
- SQLFreeStmt with option 7 succeeds and the open cursor fetches its next row.
- SQL_CLOSE keeps the column bindings, and drops them with WorkArounds 0x20
  (a new execution of the prepared query then leaves the buffer alone).
- SQL_RESET_PARAMS forgets the parameter bindings (07001 at the next
  execution), and does nothing with a WorkArounds2 bit set.
- SQLCancel with nothing running: for ODBC 2 it closes the cursor and warns
  with 01S05 (the next fetch fails); for ODBC 3 it succeeds and the cursor
  fetches its next row. Either way an earlier failure's diagnostics are gone.
- SQLCancel while a value is sent in pieces ends the dialogue: the prepared
  statement runs again, and the piece sent never reaches the table.

usage: statement_state_test.py DRIVER_LIBRARY WORK_FOLDER STATEMENT_STATES_PROGRAM
"""
import os
import subprocess
import sys

from driver_change_test import read_table, write_table
from driver_manager_test import check, csv_data_source, failures
from native_driver_env import driver_environment

DSN = "TabuloStates"
COLUMNS = [("id", "INTEGER", True), ("n", "INTEGER", False)]


def expected_lines(version, extra):
    """What each step prints for the ODBC version and the connection string's extra keys."""
    odbc2 = version == 2
    fraction = "SUCCESS_WITH_INFO 01S07" if odbc2 else "ERROR 22001"
    return {
        "fraction-parameter": fraction,
        "fraction-literal": fraction,
        "stored": "2 2" if odbc2 else "10 20",
        "free-7": "SUCCESS -",
        "free-7-fetch": "SUCCESS -",
        "free-7-row": "2",
        "close-refetch": "unbound" if "WorkArounds=32" in extra else "30",
        "reset-params": "SUCCESS -" if "WorkArounds2=" in extra else "ERROR 07001",
        "cancel-idle": "SUCCESS_WITH_INFO 01S05" if odbc2 else "SUCCESS -",
        "cancel-idle-fetch": "ERROR HY010" if odbc2 else "SUCCESS -",
        "cancel-idle-row": "0" if odbc2 else "2",
        "cancel-before": "ERROR 42S22",
        "cancel-after": "01S05" if odbc2 else "-",
        "cancel-put-data-again": "SUCCESS -",
    }


def main():
    library, program = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[3])
    folder = csv_data_source(DSN)
    env = driver_environment(library)
    for extra in ("", ";WorkArounds=32", ";WorkArounds2=1"):
        for version in (2, 3):
            write_table(folder, "states", COLUMNS, [(1, 10), (2, 20), (3, 30)])
            result = subprocess.run([program, f"DSN={DSN}{extra}", str(version), library], capture_output=True,
                                    text=True, env=env)
            got = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
            label = f"ODBC {version}{extra}"
            check(result.returncode == 0, f"{label}: the program runs ({result.stdout[-200:]}{result.stderr[-200:]})")
            for step, want in expected_lines(version, extra).items():
                check(got.get(step) == want, f"{label}: {step} {want} (got {got.get(step)})")
            for step in ("cancel-manager", "cancel-put-data"):
                check(got.get(step, "").startswith("SUCCESS"), f"{label}: {step} succeeds (got {got.get(step)})")
            stored = read_table(folder, "states")
            whole = 2.0 if version == 2 else None
            want = [(1.0, whole or 10.0), (2.0, whole or 20.0), (3.0, 31.0)]
            check(stored == want, f"{label}: the file holds {want} ({stored})")
    print(f"{len(failures)} failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
