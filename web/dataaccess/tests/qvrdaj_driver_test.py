#!/usr/bin/env python3
"""The ODBC driver's suites against the application's data access plug-ins
under Wine. The program's plug-in host loads QVRDAJ.QVX and QVLDAJ.QVX over
a file `tqdb build` made from the driver's Orders description, shared with
RDAJ and LDAJ. Checked:
  - over the remote plug-in on port 2399, when a native driver is named,
    the native driver under unixODBC (registered through a test-local
    odbcinst.ini) runs the query, catalog and change suites
    (odbc/driver/tests/served_suites.py: isql and pyodbc against sqlite3);
  - over the local plug-in's DDE service "QVP_DAC", the Windows driver DLL
    itself, loaded by a mingw client (local_driver_client) that calls its
    SQL entry points without a driver manager, runs the same queries (rows
    equal to sqlite3's); the catalog (SQLTables lists Orders alone,
    SQLColumns gives tqdb's fields in field order with their ODBC types);
    and, after the remote suites' changes (or over the built rows without
    a native driver), INSERT, UPDATE and DELETE with
    bound parameters, each changing as many rows as the same statement in
    Python's sqlite3, the rows read back equal to sqlite3's, a rollback
    leaving them as they were and a commit storing (seen on another
    connection);
  - after the host closed the file, `tqdb records` holds what sqlite3 made
    of the same changes.
"""
import argparse
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
driver_tests = os.path.join(here, "..", "..", "..", "odbc", "driver", "tests")
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
sys.path.insert(0, os.path.join(here, "..", "..", "plugin", "tests"))
sys.path.insert(0, driver_tests)
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (the failure list)
from web_plugin_dispatch_test import listed_values, stop  # noqa: E402
from native_driver_env import driver_environment  # noqa: E402
from data_access_test import TESTDATA, normal, sqlite_rows, sqlite_script  # noqa: E402
from catalog_test import TYPES  # noqa: E402  (tqdb's field types as ODBC names and numbers)
import served_suites  # noqa: E402  (the suites' queries)

PORT = 2399
# What the Windows driver reads over DDE: the suites' queries (each with
# sqlite3's form where the dialects differ), before any change.
LOCAL_QUERIES = served_suites.QUERIES
# The changes the Windows driver makes over DDE after the remote suites'
# (each changes rows there): statements with their parameters, each value
# bound by its type (s: text, i: integer, d: double).
LOCAL_CHANGES = [
    ("INSERT INTO Orders (Customer, Item, Quantity, Price) VALUES (?, ?, ?, ?)",
     ("Mary Keller", "Slate", 6, 14.75)),
    ("INSERT INTO Orders (Customer, Item) VALUES (?, ?)", ("Hedy Lamarr & Co", "Radio")),
    ("UPDATE Orders SET Price = ? WHERE Item = ? AND Quantity > ?", (99.5, "Abacus", 30)),
    ("UPDATE Orders SET Notes = ? WHERE Customer = ?", ("Over DDE", "Grace Hopper")),
    ("UPDATE Orders SET Quantity = Quantity * ? WHERE Item = ?", (2, "Slate")),
    ("DELETE FROM Orders WHERE Customer = ? AND Quantity > ?", ("Nobody Known", 20)),
    ("DELETE FROM Orders WHERE Item = ? AND Notes IS NULL", ("Ledger",)),
]
READ_BACK = served_suites.READ_BACK


def tqdb(args, wine, *words):
    return subprocess.run([args.wine_run, args.tqdb, *words], env=wine.env, capture_output=True, timeout=120)


def build_orders(args, wine, work):
    description = os.path.join(work, "orders.txt")
    with open(description, "w", encoding="latin-1") as f:
        f.write(open(os.path.join(TESTDATA, "Orders.txt"), encoding="latin-1").read())
        f.write("sharing multi RDAJ LDAJ\n")
    path = os.path.join(work, "Orders.TQ5")
    built = tqdb(args, wine, "build", server.winpath(path), server.winpath(description))
    http.check(built.returncode == 0, f"tqdb builds Orders: {built.stderr[-300:]!r}")
    listed = tqdb(args, wine, "fields", server.winpath(path)).stdout.decode("latin-1")
    fields = [(m.group(1), int(m.group(2))) for m in
              (re.match(r"^\d+ [0-9a-f]+ (.*) kind=\d+ type=(\d+)", line.strip("\r")) for line in listed.splitlines())
              if m]
    return path, fields


def run_served_suites(args, work, fields):
    fields_path, result_path = os.path.join(work, "fields.json"), os.path.join(work, "result.json")
    json.dump(fields, open(fields_path, "w"))
    env = driver_environment(args.native_driver)
    env["PYTHONPATH"] = driver_tests
    result = subprocess.run([sys.executable, os.path.join(driver_tests, "served_suites.py"), args.native_driver,
                             "127.0.0.1", work, fields_path, result_path], env=env, capture_output=True, text=True,
                            timeout=180)
    print(result.stdout[-6000:] + result.stderr[-2000:])
    http.check(result.returncode == 0, "the driver's suites pass against QVRDAJ")
    return json.load(open(result_path)) if os.path.exists(result_path) else None


def local_client(args, wine, work, *steps):
    out = os.path.join(work, "local.txt")
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([args.wine_run, args.local_client, server.winpath(args.windows_driver),
                             server.winpath(out), *steps], env=wine.env, capture_output=True, timeout=120)
    text = open(out, "rb").read().decode("latin-1").replace("\r", "") if os.path.exists(out) else ""
    return result.returncode, text


def answers_of(text):
    """The client's rows per query: lists of tuples, ERROR lines kept."""
    answers = []
    for line in text.splitlines():
        if line.startswith("query "):
            answers.append([])
        elif line.startswith("ERROR") and answers:
            answers[-1].append(("ERROR", line))
        elif line.startswith("row\t") and answers:
            answers[-1].append(tuple(normal(v if v != "NULL" else None) for v in line.split("\t")[1:]))
        elif line.startswith("count ") and answers:
            answers[-1].append(("count", line[6:]))
    return answers


def check_local_queries(args, wine, work):
    """The suites' queries through the Windows driver over DDE, against sqlite3."""
    lite = os.path.join(work, "before.sqlite")
    subprocess.run(["sqlite3", lite], input=sqlite_script(["Orders"]), text=True, check=True)
    code, text = local_client(args, wine, work, *[query for query, _ in LOCAL_QUERIES])
    answers = answers_of(text)
    http.check(code == 0 and len(answers) == len(LOCAL_QUERIES),
               f"the Windows driver answers over QVP_DAC ({code}): {text[-800:]!r}")
    for (query, other), rows in zip(LOCAL_QUERIES, answers):
        expected = sqlite_rows(lite, other or query)
        same = rows == expected if "ORDER BY" in query else sorted(rows) == sorted(expected)
        http.check(same and expected, f"over DDE: {query} ({rows[:3]} against {expected[:3]})")


def check_local_catalog(args, wine, work, fields):
    """SQLTables and SQLColumns through the Windows driver over DDE, against tqdb's fields."""
    code, text = local_client(args, wine, work, "tables", "columns\tOrders")
    answers = answers_of(text)
    http.check(code == 0 and len(answers) == 2, f"the Windows driver reads the catalog over QVP_DAC: {text[-600:]!r}")
    answers += [[]] * (2 - len(answers))
    tables = answers[0]
    http.check(tables == [("NULL", "NULL", "Orders", "TABLE", "NULL")], f"over DDE: SQLTables lists Orders alone ({tables})")
    got = [(r[3], r[4], r[5], r[16]) for r in answers[1] if len(r) >= 17]
    wanted = [(name, normal(TYPES[kind][1]), TYPES[kind][0], normal(ordinal))
              for ordinal, (name, kind) in enumerate(fields, 1)]
    http.check(got == wanted and len(answers[1]) == len(fields),
               f"over DDE: SQLColumns gives tqdb's fields in field order ({got} against {wanted})")


def bound(value):
    if isinstance(value, float):
        return f"d:{value!r}"
    return f"i:{value}" if isinstance(value, int) else f"s:{value}"


def prepared(statement, parameters):
    return "\t".join(["prepare", statement, *map(bound, parameters)])


def rows_of(values):
    return sorted(tuple(normal(v) for v in row) for row in values)


def check_local_changes(args, wine, work, lite):
    """Changes with parameters, a rollback and a commit through the Windows
    driver over DDE, each against Python's sqlite3 over the same rows."""
    oracle = sqlite3.connect(lite)
    steps = [prepared(statement, parameters) for statement, parameters in LOCAL_CHANGES] + [READ_BACK]
    code, text = local_client(args, wine, work, *steps)
    answers = answers_of(text)
    http.check(code == 0 and len(answers) == len(steps), f"the Windows driver changes over QVP_DAC: {text[-600:]!r}")
    answers += [[]] * (len(steps) - len(answers))
    for (statement, parameters), answer in zip(LOCAL_CHANGES, answers):
        want = oracle.execute(statement, parameters).rowcount
        http.check(answer == [("count", str(want))] and want > 0,
                   f"over DDE: {statement} {parameters}: {answer}, sqlite3 {want}")
    want = rows_of(oracle.execute(READ_BACK).fetchall())
    http.check(rows_of(answers[-1]) == want, f"over DDE: the rows read back equal sqlite3's ({len(want)} rows)" +
               ("" if rows_of(answers[-1]) == want else f"\n  {rows_of(answers[-1])[:4]}\n  {want[:4]}"))
    # One connection: its change seen inside the transaction, forgotten by a
    # rollback; then an insert committed, read on another connection.
    count = "SELECT COUNT(*) FROM Orders WHERE Notes = 'Rolled back'"
    insert = ("INSERT INTO Orders (Customer, Item, Quantity) VALUES (?, ?, ?)", ("Committed over DDE", "Pen", 8))
    steps = ["autocommit\t0", prepared("UPDATE Orders SET Notes = ? WHERE Item = ?", ("Rolled back", "Chair")),
             count, "rollback", count, prepared(*insert), "commit"]
    code, text = local_client(args, wine, work, *steps)
    answers = answers_of(text)
    http.check(code == 0 and len(answers) == len(steps), f"a transaction over QVP_DAC: {text[-600:]!r}")
    answers += [[]] * (len(steps) - len(answers))
    chairs = oracle.execute("SELECT COUNT(*) FROM Orders WHERE Item = 'Chair'").fetchone()[0]
    http.check(answers[1] == [("count", str(chairs))] and chairs > 0 and answers[2] == [(str(chairs),)] and
               answers[4] == [("0",)], f"over DDE: the transaction sees its change and a rollback forgets it "
                                       f"({answers[1:5]}, {chairs} chairs)")
    oracle.execute(*insert)
    oracle.commit()
    read = "SELECT Customer, Item, Quantity FROM Orders WHERE Customer = 'Committed over DDE'"
    code, text = local_client(args, wine, work, read)
    http.check(answers_of(text) == [[("Committed over DDE", "Pen", "8")]],
               f"over DDE: the committed row is there on another connection ({text[-300:]!r})")
    oracle.close()


def check_file(args, wine, database, stored):
    """The file, read by tqdb after the host closed it, against sqlite3's rows."""
    listed = listed_values(tqdb(args, wine, "records", server.winpath(database)).stdout.decode("latin-1"))

    def key(values):
        return tuple(normal(v) if v not in ("", None) else "NULL" for v in values)
    got = sorted(key([r.get(n, "") for n in ("Customer", "Item", "Quantity", "Price", "Notes")]) for r in listed)
    want = sorted(key(row) for row in stored)
    http.check(got == want, f"tqdb reads sqlite3's rows from the file ({len(got)} records, sqlite3 {len(want)})" +
               ("" if got == want else f"\n  {[g for g in got if g not in want][:4]}\n  "
                                       f"{[w for w in want if w not in got][:4]}"))


STARTED = time.monotonic()


def stage(what):
    print(f"{time.monotonic() - STARTED:6.1f} s  {what}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--wine-run", "--program", "--module", "--local-module", "--tqdb", "--build", "--local-client",
                 "--windows-driver"):
        parser.add_argument(name, required=True)
    parser.add_argument("--native-driver")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="qvrdaj-driver-")
    args.modules = os.path.join(work, "SYSTEM")
    os.makedirs(args.modules)
    shutil.copy(args.module, args.modules)
    shutil.copy(args.local_module, args.modules)
    wine = server.Wine(args, work)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        wine.database, fields = build_orders(args, wine, work)
        http.check(len(fields) == 7, f"tqdb lists Orders' seven fields ({fields})")
        wine.set_registry(f"[{server.PLUGINS_KEY}]", '"Disabled"="QWEB"')
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        http.check(server.wait_listening(PORT, process), f"the remote plug-in listens on port {PORT}")
        stage("the host serves")
        check_local_queries(args, wine, work)
        check_local_catalog(args, wine, work, fields)
        stage("the Windows driver read over QVLDAJ")
        lite = os.path.join(work, "after.sqlite")
        if args.native_driver:
            stored = run_served_suites(args, work, fields)
            stage("the suites ran over QVRDAJ")
            if stored is not None:
                # The rows after the suites' changes, for the local driver's changes over them.
                with sqlite3.connect(lite) as connection:
                    connection.execute("CREATE TABLE Orders (Customer TEXT, Item TEXT, Quantity REAL, Price REAL, "
                                       "Notes TEXT)")
                    connection.executemany("INSERT INTO Orders VALUES (?, ?, ?, ?, ?)", stored)
        else:
            subprocess.run(["sqlite3", lite], input=sqlite_script(["Orders"]), text=True, check=True)
            stored = []
        if stored is not None:
            check_local_changes(args, wine, work, lite)
            stage("the Windows driver changed over QVLDAJ")
            stored = subprocess.run(["sqlite3", "-json", lite, "SELECT Customer, Item, Quantity, Price, Notes "
                                     "FROM Orders"], capture_output=True, text=True, check=True).stdout
            stored = [tuple(r.values()) for r in json.loads(stored or "[]")]
        stop(process, stop_file)
        if stored is not None:
            check_file(args, wine, wine.database, stored)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the driver's suites passed against the data access plug-ins")
    return 0


if __name__ == "__main__":
    sys.exit(main())
