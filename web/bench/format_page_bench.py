#!/usr/bin/env python3
"""A format page of 50 records served by the web plug-in against the same
bytes served by nginx as a static file, in one run.

`tqdb build` makes a file of 50 records shared to the web; the program's
plug-in host serves it under Wine (pinned with taskset to one CPU) and
renders the format file list50.htm for each request (a record section of
three field tags a record). The page is fetched once with curl, checked to
list the 50 records, and written beside it into a folder nginx serves with
one worker pinned to the same CPU. `wrk -t2 -c50 -d10s` (pinned to two
other CPUs) then measures each side with kept and with closed connections;
the table gives requests per second, latency and the ratio. The figures are
to read, not checked.

  web/bench/format_page_bench.py --runner tools/wine-run \\
      --plugin-host build/windows/app/hosts/plugin-host.exe \\
      --modules build/windows/web/plugin/SYSTEM --tqdb build/windows/tools/tqdb/tqdb.exe [--cpu 3]
"""
import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import web_server_http_test as http  # noqa: E402  (curl)
from web_server_wire_and_speed import wrk  # noqa: E402  (wrk pinned, its figures read)

RECORDS = 50
FORMAT = ("<html><body><table>[qvp-record]<tr><td>[qvp-currentrecordnumber]</td><td>[qvp-field: Name]</td>"
          "<td>[qvp-field: Amount]</td><td>[qvp-field: Note]</td></tr>\n[/qvp-record]</table></body></html>")


class PluginServing:
    """The program's plug-in host under Wine, pinned to one CPU, serving a file `tqdb build` makes from
    `description` with `files` in the Web folder beside it; its port while the block runs. The plug-in
    trace the tests read is off: it writes a line a request."""

    def __init__(self, args, work, description, files):
        self.args, self.work, self.description, self.files = args, work, description, files
        args.wine_run, args.program = os.path.abspath(args.runner), os.path.abspath(args.plugin_host)
        build = os.path.dirname(args.program)
        while build != "/" and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            build = os.path.dirname(build)
        args.build = build
        self.web = os.path.join(os.path.dirname(args.program), "Web")
        self.process = None

    def __enter__(self):
        args = self.args
        if os.path.exists(self.web):
            sys.exit(f"{self.web} is there already (another run uses it)")
        wine = self.wine = server.Wine(args, self.work)
        wine.env.pop("TABULO_PLUGIN_TRACE")
        wine.database = os.path.join(self.work, "bench.TQ5")
        description = os.path.join(self.work, "bench.txt")
        with open(description, "w") as f:
            f.write(self.description)
        subprocess.run([args.wine_run, os.path.abspath(args.tqdb), "build", server.winpath(wine.database),
                        server.winpath(description)], env=wine.env, check=True, capture_output=True)
        os.makedirs(self.web)
        for name, text in self.files.items():
            with open(os.path.join(self.web, name), "w", newline="") as f:
                f.write(text)
        self.port = http.free_port()
        self.stop_file = os.path.join(self.work, "stop")
        wine.set_registry(*server.settings(self.port, logging=0))
        self.process = subprocess.Popen(["taskset", "-c", str(args.cpu), args.wine_run, args.program,
                                         server.winpath(wine.database),
                                         server.winpath(os.path.abspath(args.modules)) + "\\", "serve",
                                         server.winpath(self.stop_file), "shutdown"], env=wine.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not server.wait_listening(self.port, self.process):
            self.__exit__(None, None, None)
            sys.exit("the plug-in does not listen")
        return self

    def __exit__(self, *_):
        if self.process:
            open(self.stop_file, "w").close()
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
            self.process = None
        self.wine.set_registry()
        shutil.rmtree(self.web, ignore_errors=True)


@contextlib.contextmanager
def nginx_serving(work, root, cpu):
    """nginx with one worker pinned to the CPU serving `root`; its port."""
    port = http.free_port()
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"worker_processes 1; daemon off; pid {work}/nginx.pid; error_log {work}/nginx-error.log;\n"
                "events { worker_connections 1024; }\n"
                f"http {{ access_log off; server {{ listen 127.0.0.1:{port}; root {root}; }} }}\n")
    nginx = subprocess.Popen(["taskset", "-c", str(cpu), "nginx", "-c", conf], stderr=subprocess.DEVNULL)
    try:
        if not server.wait_listening(port, nginx, seconds=20):
            sys.exit("nginx does not listen")
        yield port
    finally:
        nginx.terminate()
        nginx.wait(timeout=20)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--runner", "--plugin-host", "--modules", "--tqdb"):
        parser.add_argument(name, required=True)
    parser.add_argument("--cpu", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="format-page-bench-")
    os.chmod(work, 0o755)  # nginx's worker reads the files as another user
    description = "field Name text\nfield Amount number\nfield Note text\nsharing multi QWEB\n" + "".join(
        f"record Person {n:02d}|{n * 13 - 300}|a note of record {n} & <its> \"words\"\n" for n in range(1, RECORDS + 1))
    try:
        with PluginServing(args, work, description, {"list50.htm": FORMAT}) as plugin:
            path = "/QVPro?-db=bench.tq5&-format=list50.htm&-max=50&-findall"
            status, _, body = http.curl(plugin.port, path)
            if status != 200 or body.count(b"<tr>") != RECORDS:
                sys.exit(f"the page does not list {RECORDS} records: {status} {body[:200]!r}")
            static = os.path.join(work, "static")
            os.makedirs(static)
            os.chmod(static, 0o755)
            with open(os.path.join(static, "list50.htm"), "wb") as f:
                f.write(body)
            os.chmod(os.path.join(static, "list50.htm"), 0o644)
            with nginx_serving(work, static, args.cpu) as nginx_port:
                rows = []
                for keep_alive in (True, False):
                    ours = wrk(f"http://127.0.0.1:{plugin.port}{path}", keep_alive)
                    theirs = wrk(f"http://127.0.0.1:{nginx_port}/list50.htm", keep_alive)
                    rows.append(("kept" if keep_alive else "closed", ours, theirs))
        print(f"a {len(body)}-byte page of {RECORDS} records, each side on CPU {args.cpu}")
        print(f"{'connection':10} {'plug-in req/s':>13} {'latency':>9} {'nginx req/s':>12} {'latency':>9} "
              f"{'ratio':>7}  socket errors (plug-in; nginx)")
        for mode, ours, theirs in rows:
            print(f"{mode:10} {ours[0]:13.1f} {ours[1]:>9} {theirs[0]:12.0f} {theirs[1]:>9} "
                  f"{ours[0] / theirs[0] if theirs[0] else 0:7.4f}  {ours[2]}; {theirs[2]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
