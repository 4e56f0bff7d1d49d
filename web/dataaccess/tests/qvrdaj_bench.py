#!/usr/bin/env python3
"""Benchmark, run by hand (no test): rows per second that pyodbc fetches
through the native driver from a table of ROWS made-up records, Name and
Amount, with FetchChunkSize 25 and 100; over QVRDAJ in the program's plug-in
host under Wine (a file `tqdb build` made), and over the driver's test
server (odbc/driver/tests/data_access_server.py) for comparison. Run it in a
sandbox of its own (tools/with-display), from the Windows build's folder:

  tools/with-display /usr/bin/python3 web/dataaccess/tests/qvrdaj_bench.py \\
      --build build/windows --native-driver build/native/odbc/driver/qvqvp50.so [--rows 100000]

A sanitizer build's driver is several times slower than a release one.
"""
import argparse
import os
import shutil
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
from web_plugin_dispatch_test import stop  # noqa: E402
from native_driver_env import driver_environment  # noqa: E402

FETCH = """
import sys, time, pyodbc
for chunk in (25, 100):
    connection = pyodbc.connect(f"DRIVER={sys.argv[1]};URC=1;SA={sys.argv[2]};FCS={chunk}", autocommit=True)
    start = time.monotonic()
    rows = connection.cursor().execute("SELECT Name, Amount FROM Bench").fetchall()
    seconds = time.monotonic() - start
    connection.close()
    print(f"{sys.argv[3]}: {len(rows)} rows with FetchChunkSize {chunk}: {len(rows) / seconds:.0f} rows/s", flush=True)
"""


def fetch(driver, address, what):
    subprocess.run([sys.executable, "-c", FETCH, driver, address, what], env=driver_environment(driver), check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--native-driver", required=True)
    parser.add_argument("--rows", type=int, default=100000)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    args.native_driver = os.path.abspath(args.native_driver)
    args.wine_run = os.path.join(here, "..", "..", "..", "tools", "wine-run")
    args.program = os.path.join(build, "app", "hosts", "plugin-host.exe")
    args.tqdb = os.path.join(build, "tools", "tqdb", "tqdb.exe")
    args.build = build
    work = tempfile.mkdtemp(prefix="qvrdaj-bench-")
    args.modules = os.path.join(work, "SYSTEM")
    os.makedirs(args.modules)
    shutil.copy(os.path.join(build, "web", "dataaccess", "SYSTEM", "QVRDAJ.QVX"), args.modules)
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "Bench.TQ5")
    description = os.path.join(work, "bench.txt")
    with open(description, "w") as f:
        f.write("field Name text\nfield Amount number\n")
        f.writelines(f"record Row {i}|{i * 1.5:g}\n" for i in range(args.rows))
        f.write("sharing multi RDAJ\n")
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        started = time.monotonic()
        subprocess.run([args.wine_run, args.tqdb, "build", server.winpath(wine.database), server.winpath(description)],
                       env=wine.env, check=True, capture_output=True)
        print(f"tqdb built {args.rows} records in {time.monotonic() - started:.0f} s", flush=True)
        wine.set_registry(f"[{server.PLUGINS_KEY}]", '"Disabled"="QWEB"')
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        if not server.wait_listening(2399, process):
            raise SystemExit("the remote plug-in does not listen on 2399")
        fetch(args.native_driver, "127.0.0.1", "QVRDAJ")
        stop(process, stop_file)
        # The test server's own generated table of as many rows.
        subprocess.run([sys.executable, os.path.join(driver_tests, "data_access_test.py"), args.native_driver, "tqdb",
                        os.path.join(work, "server"), "--bench", str(args.rows)],
                       env=driver_environment(args.native_driver), check=True)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
