#!/usr/bin/env python3
"""Under Wine: the program's plug-in host loads QVRDAJ.QVX from a SYSTEM
folder of its own (the web plug-in switched off, the remote data access one
on) over a file `tqdb build` made shared with RDAJ, and curl posts to port
2399 as the driver does (nothing else answering on 2399 before the host
starts: another run's plug-in would answer in its place). Checked:
  - "/QVDAC" and "/QvDaC" answer the raw reply of a find of every record,
    whose field names and values (read by a Python reader of the VT/FF/BEL
    stream) equal what `tqdb records` lists;
  - "/QVDAC/x" gets no answer (curl's empty reply);
  - the database name list names the file without its extension;
  - QVLDAJ.QVX, loaded beside it, serves "QVP_DAC": web_dde_client's
    execute (percent-encoded credentials before "#") is acknowledged, the
    request gives the same raw reply once (a second request gets none);
  - with --native-driver (the native unixODBC build of the driver), a
    SELECT through pyodbc over the remote transport gives tqdb's rows;
  - with port 2399 held by another listener, switching the remote plug-in
    on shows its port-conflict alert naming 2399 (tesseract reads it on the
    screen; web_alert_reader reads its exact text and presses OK) and the
    host's trace says init answered 13 ("host enable 0 on -> true init 13").
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
sys.path.insert(0, os.path.join(here, "..", "..", "plugin", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (the failure list)
from web_plugin_dispatch_test import listed_values  # noqa: E402
sys.path.insert(0, os.path.join(here, "..", "..", "..", "odbc", "driver", "tests"))
from native_driver_env import driver_environment  # noqa: E402

PORT = 2399
VT, FF, BEL = b"\x0b", b"\x0c", b"\x07"


def post(path, body, *options):
    """curl's exit code and the reply's body."""
    result = subprocess.run(["curl", "-s", "-i", "--max-time", "20", "-H", "Expect:", "-u", ":", *options,
                             "--data-binary", body, f"http://127.0.0.1:{PORT}{path}"], capture_output=True)
    return result.returncode, result.stdout.partition(b"\r\n\r\n")[2]


def port_answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=2):
            return True
    except OSError:
        return False


def read_raw(body):
    """The raw reply's fields and records: (names, [{name: value}])."""
    items = body.split(VT)
    status = int(items[0])
    if status != 0:
        return status, [], []
    count = int(items[1])
    names = [item.decode("cp1252") for item in items[2:2 + count]]
    at = 2 + count + 4  # the repeating, may-be-empty, type and style letters: a token each
    for _ in range(count):      # each field's value list
        at += 1 + int(items[at])
    records = int(items[at])
    at += 1 + records            # the record IDs
    rows = []
    for _ in range(records):
        row = {}
        for name in names:
            value = items[at]
            at += 1
            row[name] = "" if value == BEL else value.split(FF)[0].decode("cp1252")
        rows.append(row)
    return status, names, rows


DRIVER_QUERY = """
import json, sys, pyodbc
connection = pyodbc.connect(f"DRIVER={sys.argv[1]};URC=1;SA=127.0.0.1:%d", autocommit=True)
rows = connection.cursor().execute("SELECT Name, City, Amount FROM remote").fetchall()
print(json.dumps([{"Name": n, "City": c, "Amount": ("%%g" %% a) if a is not None else ""} for n, c, a in rows]))
""" % PORT


def driver_rows(library):
    """SELECT of the file's table through the native driver (in a Python of
    its own: a sanitizer build's runtime must load first), as tqdb lists values."""
    result = subprocess.run([sys.executable, "-c", DRIVER_QUERY, library], env=driver_environment(library), capture_output=True, text=True,
                            timeout=60)
    http.check(result.returncode == 0, f"pyodbc through the native driver: {result.stderr[-600:]}")
    return json.loads(result.stdout) if result.returncode == 0 else []


def read_alert_on_screen(title, work, process):
    """What tesseract reads of the alert window's screenshot ("" when none came)."""
    window = ""
    deadline = time.monotonic() + 60
    while not window and time.monotonic() < deadline and process.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
        window = (found.stdout.split() or [""])[0]
        if not window:
            time.sleep(0.2)
    shot = os.path.join(work, "alert.png")
    seen = ""
    painted_by = time.monotonic() + 20
    # The window is mapped before Wine paints its text (on a loaded machine a
    # shot taken at once is blank): shots are read until the message shows or
    # the deadline passes.
    while window and "conflict" not in seen and time.monotonic() < painted_by:
        # Three times the size, which tesseract reads reliably; one thread.
        subprocess.run(["import", "-silent", "-window", window, "-resize", "300%", shot], capture_output=True,
                       timeout=60)
        seen = subprocess.run(["tesseract", shot, "-"], capture_output=True, text=True, timeout=120,
                              env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    return seen


def check_port_taken(args, wine, work):
    # The remote plug-in alone, plug-in 0.
    os.remove(os.path.join(args.modules, os.path.basename(args.local_module)))
    wine.set_registry()  # the host's defaults: the remote plug-in off until switched on
    wine.trace()
    holder = socket.socket()
    # The port may still be in TIME_WAIT from the served connections.
    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    holder.bind(("0.0.0.0", PORT))
    holder.listen(1)
    try:
        process = wine.start(args, "enable", "0", "on", "shutdown")
        seen = read_alert_on_screen("Remote Data Access Adjunct Port Conflict", work, process)
        print("tesseract read the alert:", " ".join(seen.split()), flush=True)
        http.check("2399" in seen.replace(" ", "") and "port number conflict" in " ".join(seen.split()),
                   f"tesseract reads the alert naming 2399 on the screen: {seen!r}")
        out = os.path.join(work, "alert.txt")
        subprocess.run([args.wine_run, args.alert_reader, server.winpath(out),
                        "Remote Data Access Adjunct Port Conflict", "40"], env=wine.env, capture_output=True, timeout=60)
        host_errors = ""
        try:
            host_errors = process.communicate(timeout=40)[1].decode("latin-1")
        except subprocess.TimeoutExpired:
            process.kill()
            http.check(False, "the plug-in host ends after the alert")
    finally:
        holder.close()
    alert = open(out, "rb").read().decode("latin-1").strip() if os.path.exists(out) else ""
    http.check(alert == "Remote Data Access Adjunct Port Conflict|The Remote Data Access Adjunct cannot share files "
               "because of a port number conflict. Please configure the plug-in to use a port number other than 2399.",
               f"the port-conflict alert names 2399: {alert!r}")
    trace = wine.trace()
    http.check("host enable 0 on -> true init 13" in trace, f"init answered 13 with the port taken: {trace!r} (the host: {process.returncode} {host_errors[-400:]!r})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--local-module", required=True)
    parser.add_argument("--dde-client", required=True)
    parser.add_argument("--alert-reader", required=True)
    parser.add_argument("--native-driver")
    parser.add_argument("--database", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--tqdb", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="qvrdaj-")
    modules = os.path.join(work, "SYSTEM")
    os.makedirs(modules)
    shutil.copy(args.module, modules)
    shutil.copy(args.local_module, modules)
    args.modules = modules
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "remote.TQ5")
    shutil.copy(args.database, wine.database)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        wine.set_registry(f"[{server.PLUGINS_KEY}]", '"Disabled"="QWEB"')
        # Another program on the port (another build's test run) would answer
        # the requests below and keep the plug-in from listening.
        if port_answers(PORT):
            http.check(False, f"port {PORT} is free before the plug-in host starts")
            return 1
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        http.check(server.wait_listening(PORT, process), f"the plug-in listens on port {PORT}")
        replies = {}
        for path in ("/QVDAC", "/QvDaC"):
            code, body = post(path, "-db=remote&-lay=Entry&-format=-raw&-findall")
            status, names, rows = read_raw(body)
            http.check(code == 0 and status == 0 and names == ["Name", "City", "Amount"],
                       f"{path}: a raw reply of the layout's fields: {code} {body!r}")
            replies[path] = rows
        code, body = post("/QVDAC/x", "-db=remote&-format=-raw&-findall")
        http.check(code == 52 and body == b"", f"/QVDAC/x: no answer, got {code} {body!r}")
        code, body = post("/QVDAC", "-dbnames")
        http.check(body == b"0" + VT + b"remote" + VT, f"the database names: {body!r}")
        if args.native_driver:
            replies["pyodbc"] = driver_rows(args.native_driver)
        out = os.path.join(work, "dde.txt")
        subprocess.run([args.wine_run, args.dde_client, "--service", "QVP_DAC", server.winpath(out), "execute",
                        "%75ser:p%77#-db=remote&-lay=Entry&-format=-raw&-findall", "request", "request"],
                       env=wine.env, capture_output=True, timeout=60)
        lines = open(out, "rb").read().split(b"\n") if os.path.exists(out) else []
        http.check(len(lines) >= 3 and lines[0] == b"execute ack" and lines[2] == b"request none",
                   f"QVP_DAC: acknowledged, answered once: {lines!r}")
        if len(lines) >= 2 and lines[1].startswith(b"request "):
            dde_body = lines[1][len(b"request "):].partition(b"\\r\\n\\r\\n")[2]
            status, names, rows = read_raw(dde_body)
            http.check(status == 0 and names == ["Name", "City", "Amount"], f"QVP_DAC: a raw reply {dde_body!r}")
            replies["QVP_DAC"] = rows
        open(stop_file, "w").close()
        try:
            host_errors = process.communicate(timeout=60)[1].decode("latin-1")
        except subprocess.TimeoutExpired:
            # Ended here, so that what follows meets neither its file nor its windows.
            process.kill()
            host_errors = process.communicate()[1].decode("latin-1")
            http.check(False, f"the plug-in host ends at the stop file: {host_errors[-400:]!r}")
        result = subprocess.run([args.wine_run, args.tqdb, "records", server.winpath(wine.database)], env=wine.env,
                                capture_output=True)
        listed = result.stdout.decode("latin-1")
        expected = listed_values(listed)
        http.check(len(expected) == 3, f"tqdb lists the three records: {listed!r} (exit {result.returncode}, "
                   f"{result.stderr.decode('latin-1')[-400:]!r}; the host: {process.returncode} "
                   f"{host_errors[-400:]!r})")
        for path, rows in replies.items():
            http.check(rows == expected, f"{path}: the rows equal tqdb's: {rows!r} against {expected!r}")
        check_port_taken(args, wine, work)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("the remote data access plug-in answered as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
