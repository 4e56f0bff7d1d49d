#!/usr/bin/env python3
"""A find through the web plug-in under Wine against static files, in one
run: the find's rate beside nginx's and the native test host's.

`tqdb build` makes a file of 50 records shared to the web; the program's
plug-in host serves it under Wine and answers a find by value
("Name=Person 25&-find", one record through a small format file) for each
request. Beside it, on the same CPU, nginx serves the find's reply bytes
and a 1 KB page as static files, and the native test host
(web_server_host, the plug-in's own HTTP server without Wine) serves the
same 1 KB page. `wrk -t2` with kept connections (pinned to other CPUs,
never the first two) measures each in turn, every side twice so that a
busy machine shows as a spread; the table gives requests per second,
latency and each rate as a share of nginx's static rate. The figures are
to read, not checked: the script fails only when a server does not answer
as it should (the find must list its one record, the page its bytes).

With --server-calls the plug-in's sides are measured in calls to the Wine
server instead (the server's own trace, -d1, read over one wrk run a side):
calls a request in all and the most frequent ones. Under Wine nearly every
system call of a request is such a round trip, and the count does not
change with the machine's load as the rates do; the trace slows the server,
so no rates are taken then.

  tools/with-display web/bench/find_request_bench.py --runner tools/wine-run \\
      --plugin-host build/windows/app/hosts/plugin-host.exe --modules build/windows/web/plugin/SYSTEM \\
      --tqdb build/windows/tools/tqdb/tqdb.exe --native-host build/native/web/server/web_server_host \\
      [--cpu 3] [--client-cpus 4,5] [--connections 20] [--seconds 8] [--server-calls]
"""
import collections
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl)
from web_server_wire_and_speed import start_host, stop_host, wrk  # noqa: E402  (the native host, wrk read)
from format_page_bench import PluginServing, nginx_serving  # noqa: E402  (the plug-in and nginx, pinned)

RECORDS = 50
FORMAT = "[qvp-record][qvp-currentrecordnumber] [qvp-field: Name] [qvp-field: Amount]\n[/qvp-record]"
FIND = "/QVPro?-db=bench.tq5&-format=found.htm&Name=Person%2025&-find"
PAGE_1K = ("<p>" + "static bytes " * 80)[:1024]


def count_server_calls(args, log, sides):
    """Calls to the Wine server a request over one wrk run a side, read from the server's trace."""
    print(f"Wine server calls a request, plug-in on CPU {args.cpu}, wrk on {args.client_cpus}: "
          f"{args.connections} kept connections, {args.seconds} s a side")
    print(f"{'side':26} {'requests':>9} {'calls/req':>10}  most frequent (calls a request)")
    for name, url in sides:
        start = os.path.getsize(log)
        _, _, _, out = wrk(url, True, args.client_cpus, args.connections, args.seconds)
        requests = int(re.search(r"(\d+) requests in", out).group(1))
        with open(log, "rb") as f:
            f.seek(start)
            window = f.read()
        # A request line of the trace: "0128: create_file( ... )"; its reply line has "() = ".
        calls = collections.Counter(m.group(1).decode() for m in re.finditer(rb"^[0-9a-f]{4}: (\w+)\( ", window, re.M))
        total = sum(calls.values())
        top = ", ".join(f"{call} {count / requests:.1f}" for call, count in calls.most_common(6))
        print(f"{name:26} {requests:9} {total / max(requests, 1):10.1f}  {top}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("--runner", "--plugin-host", "--modules", "--tqdb", "--native-host"):
        parser.add_argument(name, required=True)
    parser.add_argument("--cpu", type=int, default=3)
    parser.add_argument("--client-cpus", default="4,5")
    parser.add_argument("--connections", type=int, default=20)
    parser.add_argument("--seconds", type=int, default=8)
    parser.add_argument("--server-calls", action="store_true")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="find-request-bench-")
    os.chmod(work, 0o755)  # nginx's worker reads the files as another user
    server_log = os.path.join(work, "wineserver.log")
    if args.server_calls:
        os.environ["TABULO_WINESERVER_LOG"] = server_log  # read by tools/wine-run as it starts the server
    records = "".join(f"record Person {n:02d}|{n * 13 - 300}|a note of record {n}\n" for n in range(1, RECORDS + 1))
    native = None
    try:
        with PluginServing(args, work, "field Name text\nfield Amount number\nfield Note text\nsharing multi QWEB\n"
                           + records, {"found.htm": FORMAT, "1k.htm": PAGE_1K}) as plugin:
            status, _, body = http.curl(plugin.port, FIND)
            if status != 200 or body != b"1 Person 25 25\n":
                sys.exit(f"the find does not answer its record: {status} {body[:200]!r}")
            status, _, page = http.curl(plugin.port, "/1k.htm")
            if status != 200 or page != PAGE_1K.encode():
                sys.exit(f"the plug-in does not serve the 1 KB page: {status} {page[:200]!r}")
            if args.server_calls:
                count_server_calls(args, server_log,
                                   [("find, plug-in under Wine", f"http://127.0.0.1:{plugin.port}{FIND}"),
                                    ("1 KB, plug-in under Wine", f"http://127.0.0.1:{plugin.port}/1k.htm")])
                return 0
            static = os.path.join(work, "static")
            os.makedirs(static)
            os.chmod(static, 0o755)
            for name, data in (("found.htm", body), ("1k.htm", PAGE_1K.encode())):
                with open(os.path.join(static, name), "wb") as f:
                    f.write(data)
                os.chmod(os.path.join(static, name), 0o644)
            # The native host serves the Web folder of the folder it is given.
            native_web = os.path.join(work, "native", "Web")
            os.makedirs(native_web)
            shutil.copy(os.path.join(static, "1k.htm"), native_web)
            native_port = http.free_port()
            native = start_host(argparse.Namespace(host=os.path.abspath(args.native_host), runner=""),
                                os.path.join(work, "native"), native_port, args.cpu)
            with nginx_serving(work, static, args.cpu) as nginx_port:
                sides = [("find, plug-in under Wine", f"http://127.0.0.1:{plugin.port}{FIND}"),
                         ("find's reply, nginx", f"http://127.0.0.1:{nginx_port}/found.htm"),
                         ("1 KB, plug-in under Wine", f"http://127.0.0.1:{plugin.port}/1k.htm"),
                         ("1 KB, native host", f"http://127.0.0.1:{native_port}/1k.htm"),
                         ("1 KB, nginx", f"http://127.0.0.1:{nginx_port}/1k.htm")]
                rates = {name: [] for name, _ in sides}
                latency = {}
                for _ in range(2):
                    for name, url in sides:
                        rate, delay, errors, _ = wrk(url, True, args.client_cpus, args.connections, args.seconds)
                        rates[name].append(rate)
                        latency[name] = (delay, errors)
        nginx_rate = max(rates["1 KB, nginx"]) or 1
        print(f"each server on CPU {args.cpu}, wrk on {args.client_cpus}: {args.connections} kept connections, "
              f"{args.seconds} s a run, two runs a side")
        print(f"{'side':26} {'req/s (runs)':>22} {'latency':>9} {'of nginx 1 KB':>14}  socket errors")
        for name, _ in sides:
            runs = rates[name]
            shown = " / ".join(f"{r:.0f}" for r in runs)
            print(f"{name:26} {shown:>22} {latency[name][0]:>9} {max(runs) / nginx_rate:14.4f}  {latency[name][1]}")
    finally:
        if native:
            stop_host(native_port, native)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
