#!/usr/bin/env python3
"""How the web server's replies look on the wire, and how fast it serves
compared with nginx.

  web/server/tests/web_server_wire_and_speed.py --host build/windows/web/server/web_server_host.exe \
      --runner tools/wine-run [--wire] [--speed]
  web/server/tests/web_server_wire_and_speed.py --runner tools/wine-run [--wire] [--speed] \
      --plugin-host build/windows/app/hosts/plugin-host.exe --modules build/windows/web/plugin/SYSTEM \
      --database build/windows/app/hosts/web_layout.TQ5

--wire (the test web_server_wire) captures loopback with tshark while two
files of the Web folder are fetched: the short one's reply must leave in
one TCP segment, and the long one's without gaps of 40 ms or more between
its segments (which would be delayed acknowledgements meeting Nagle's
algorithm). Capturing needs root or the capture capability; without them,
or without tshark, it is skipped (exit code 77) and says why.
--speed (by hand) runs `wrk -t2 -c50 -d10s` on a 1 KB and a 1 MB file,
each with kept connections and with `Connection: close`, served by the test
host (pinned to one CPU) and by nginx with one worker (pinned to the same
CPU), and prints a table of requests per second, latency and their ratio. With --plugin-host the files are served by the web plug-in
itself, which the program's plug-in host runs with the program's idle calls
(the 500 ms tick and the plug-in's wake-up message), from the Web folder
beside the host and on the "Port" set in the registry.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PAGE = "<HTML><BODY>" + "<P>benchmark line</P>" * 40 + "</BODY></HTML>"


from free_port import free_port  # noqa: E402,F401  (also used by the tests importing this one)


def raw_get(port, path):
    return fetch(port, path)[0]


def start_host(args, work, port, cpu, extra=()):
    env = dict(os.environ)
    folder = work + "/"
    command = [args.host]
    if args.runner:
        build = os.path.dirname(os.path.abspath(args.host))
        while build != "/" and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            build = os.path.dirname(build)
        env["TABULO_WINE_BUILD_DIR"] = build
        folder = "Z:" + work.replace("/", "\\") + "\\"
        command = [args.runner, args.host]
    pinned = ["taskset", "-c", str(cpu)] if cpu is not None else []
    process = subprocess.Popen(pinned + command + ["--port", str(port), "--folder", folder, *extra],
                               stdout=subprocess.PIPE, text=True, env=env)
    line = process.stdout.readline().strip()
    if line != f"listening on port {port}":
        sys.exit(f"the host did not start: {line!r}")
    return process


def stop_host(port, process):
    raw_get(port, "/qvpro?stop")
    process.communicate(timeout=30)


class PluginHost:
    """plugin-host serving the web plug-in until its stop file appears."""

    def __init__(self, args, work, port, cpu):
        self.web = os.path.join(os.path.dirname(os.path.abspath(args.plugin_host)), "Web")
        if os.path.exists(self.web):
            sys.exit(f"{self.web} is there already")
        shutil.copytree(os.path.join(work, "Web"), self.web)
        build = os.path.dirname(os.path.abspath(args.plugin_host))
        while build != "/" and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            build = os.path.dirname(build)
        env = dict(os.environ, TABULO_WINE_BUILD_DIR=build)
        self.runner, self.env = args.runner, env
        win = lambda path: "Z:" + os.path.abspath(path).replace("/", "\\")
        # The port, and the plug-ins' switched-off list without the web plug-in.
        for key, name, kind, value in (("Web", "Port", "REG_DWORD", str(port)),
                                       ("Plug-Ins", "Disabled", "REG_SZ", "RDAJ")):
            subprocess.run([args.runner, "reg", "add", "HKCU\\Software\\Tabulo\\Tabulo Pro\\5.0\\" + key, "/v",
                            name, "/t", kind, "/d", value, "/f"], env=env, check=True, capture_output=True)
        shutil.copy(args.database, os.path.join(work, "web.TQ5"))
        self.stop_file = os.path.join(work, "stop")
        pinned = ["taskset", "-c", str(cpu)] if cpu is not None else []
        self.process = subprocess.Popen(pinned + [args.runner, args.plugin_host,
                                         win(os.path.join(work, "web.TQ5")), win(args.modules) + "\\", "serve",
                                         win(self.stop_file), "shutdown"], env=env)
        for _ in range(600):
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=1):
                    return
            except OSError:
                time.sleep(0.2)
        sys.exit("the plug-in does not listen")

    def stop(self):
        open(self.stop_file, "w").close()
        self.process.wait(timeout=60)
        shutil.rmtree(self.web, ignore_errors=True)
        # Both keys removed again: the program's other tests start without the web plug-in.
        for key in ("Web", "Plug-Ins"):
            subprocess.run([self.runner, "reg", "delete", "HKCU\\Software\\Tabulo\\Tabulo Pro\\5.0\\" + key, "/f"],
                           env=self.env, capture_output=True)


SHORT_PAGE = ("<HTML><BODY><P>short reply</P>" + "x" * 500 + "</BODY></HTML>")
LONG_PAGE = "<HTML><BODY>" + "".join(f"<P>line {n:06d} of the long reply</P>\n" for n in range(6000)) + "</BODY></HTML>"
SKIPPED = 77


def fetch(port, path):
    """The whole reply to a GET and the client's port, which names its connection in the capture."""
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        client_port = s.getsockname()[1]
        s.sendall(f"GET {path} HTTP/1.0\r\n\r\n".encode())
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    return data, client_port


def server_segments(capture, port):
    """Per client port, in the capture so far: the server's data segments
    (length, time) and whether its FIN has passed."""
    fields = subprocess.run(["tshark", "-r", capture, "-T", "fields", "-e", "tcp.srcport", "-e", "tcp.dstport",
                             "-e", "tcp.len", "-e", "frame.time_relative", "-e", "tcp.flags.fin"],
                            capture_output=True, text=True).stdout
    connections = {}
    for line in fields.splitlines():
        source, destination, length, at, fin = line.split("\t")
        if int(source) != port:
            continue
        entry = connections.setdefault(int(destination), {"segments": [], "fin": False})
        if int(length) > 0:
            entry["segments"].append((int(length), float(at)))
        entry["fin"] = entry["fin"] or fin in ("1", "True")
    return connections


def captured_whole(capture, port, replies, seconds):
    """The captured connections of the replies ((bytes, client port) each),
    once each has all its bytes and its FIN in the capture; None when that
    does not happen within the time given (packets the capture dropped)."""
    deadline = time.monotonic() + seconds
    while True:
        connections = server_segments(capture, port)
        whole = [connections.get(client) for _, client in replies]
        if all(c and c["fin"] and sum(n for n, _ in c["segments"]) == len(data)
               for c, (data, _) in zip(whole, replies)):
            return whole
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def wire(port, work):
    if not shutil.which("tshark"):
        print("wire: SKIPPED, tshark is not installed (tools/setup installs it)")
        return SKIPPED
    capture = os.path.join(work, "lo.pcapng")
    tshark = subprocess.Popen(["tshark", "-i", "lo", "-f", f"tcp port {port}", "-w", capture],
                              stderr=subprocess.PIPE, text=True)
    said = []
    for line in tshark.stderr:
        said.append(line)
        if "Capturing on" in line:
            break
    else:
        tshark.wait(timeout=20)
        print("wire: SKIPPED, tshark cannot capture on lo (capturing needs root or the capture capability):\n" +
              "".join(said))
        return SKIPPED
    try:
        # Until a first reply shows in the capture, the capture may not have begun.
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            _, client = fetch(port, "/warm-up-missing.htm")
            if client in server_segments(capture, port):
                break
            time.sleep(0.2)
        # A capture that lost packets of a reply says nothing of it: such a
        # pair is fetched again, at most three times.
        for _ in range(3):
            replies = [fetch(port, "/short.htm"), fetch(port, "/long.htm")]
            whole = captured_whole(capture, port, replies, 20)
            if whole:
                break
    finally:
        tshark.send_signal(signal.SIGINT)
        tshark.wait(timeout=20)
    if not whole:
        seen = {k: (sum(n for n, _ in v["segments"]), v["fin"]) for k, v in server_segments(capture, port).items()}
        print(f"wire: the replies never showed whole in the capture; by client port (bytes, FIN): {seen}")
        return 1
    (short, _), (long, _) = replies
    ok = short.endswith(SHORT_PAGE.encode()) and long.endswith(LONG_PAGE.encode())
    if not ok:
        print(f"wire: the replies are not the files: {short[:60]!r} ... {long[:60]!r}")
    short_segments, long_segments = whole[0]["segments"], whole[1]["segments"]
    gaps = [b[1] - a[1] for a, b in zip(long_segments, long_segments[1:])] or [0.0]
    print(f"short reply of {len(short)} bytes: {len(short_segments)} segment(s) of "
          f"{[n for n, _ in short_segments]} bytes")
    print(f"long reply of {len(long)} bytes: {len(long_segments)} segments, largest gap {max(gaps) * 1000:.1f} ms")
    ok = ok and len(short_segments) == 1 and max(gaps) < 0.040
    print("wire: as required" if ok else "wire: NOT as required")
    return 0 if ok else 1


def wrk(url, keep_alive, cpus="0,1", connections=50, seconds=10):
    closing = [] if keep_alive else ["-H", "Connection: close"]
    out = subprocess.run(["taskset", "-c", cpus, "wrk", "-t2", f"-c{connections}", f"-d{seconds}s", *closing, url],
                         capture_output=True, text=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    latency = re.search(r"Latency\s+(\S+)", out).group(1)
    errors = re.search(r"Socket errors: (.*)", out)
    # Replies that are not the file count as errors too: they cost nothing to send.
    refused = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    errors = ", ".join(([errors.group(1)] if errors else []) + ([f"{refused.group(1)} not 2xx"] if refused else []))
    return rate, latency, errors or "none", out


# The files measured: 1 KB and 1 MB, each with the connection kept and closed.
SPEED_FILES = {"1k.htm": 1024, "1m.htm": 1024 * 1024}


def speed(args, port, work, cpu):
    nginx_port = free_port()
    conf = os.path.join(work, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""worker_processes 1; daemon off; pid {work}/nginx.pid; error_log {work}/nginx-error.log;
events {{ worker_connections 1024; }}
http {{ access_log off; server {{ listen 127.0.0.1:{nginx_port}; root {work}/Web; }} }}
""")
    nginx = subprocess.Popen(["taskset", "-c", str(cpu), "nginx", "-c", conf], stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    rows = []
    try:
        for name in SPEED_FILES:
            for keep_alive in (True, False):
                ours = wrk(f"http://127.0.0.1:{port}/{name}", keep_alive)
                theirs = wrk(f"http://127.0.0.1:{nginx_port}/{name}", keep_alive)
                rows.append((name, "kept" if keep_alive else "closed", ours, theirs))
    finally:
        nginx.terminate()
        nginx.wait(timeout=20)
    print(f"{'file':8} {'connection':10} {'ours req/s':>11} {'latency':>9} {'nginx req/s':>12} {'latency':>9} "
          f"{'ratio':>6}  socket errors (ours; nginx)")
    for name, mode, ours, theirs in rows:
        print(f"{name:8} {mode:10} {ours[0]:11.0f} {ours[1]:>9} {theirs[0]:12.0f} {theirs[1]:>9} "
              f"{ours[0] / theirs[0]:6.3f}  {ours[2]}; {theirs[2]}")


def server_arguments():
    """The arguments that name the server to run: the test host, or the plug-in host with its modules."""
    parser = argparse.ArgumentParser()
    for name in ("--host", "--plugin-host", "--modules", "--database"):
        parser.add_argument(name)
    parser.add_argument("--runner", default="")
    return parser


def main():
    parser = server_arguments()
    parser.add_argument("--wire", action="store_true")
    parser.add_argument("--speed", action="store_true")
    parser.add_argument("--cpu", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-server-measure-")
    os.chmod(work, 0o755)  # nginx's worker reads the files as another user
    os.makedirs(os.path.join(work, "Web"))
    for name, text in (("page.htm", PAGE), ("short.htm", SHORT_PAGE), ("long.htm", LONG_PAGE)):
        with open(os.path.join(work, "Web", name), "w", newline="") as f:
            f.write(text)
    for name, size in SPEED_FILES.items():
        with open(os.path.join(work, "Web", name), "w", newline="") as f:
            f.write((PAGE * (size // len(PAGE) + 1))[:size])
    port = free_port()
    cpu = args.cpu if args.speed else None  # pinned only to compare speeds
    plugin = PluginHost(args, work, port, cpu) if args.plugin_host else None
    host = None if plugin else start_host(args, work, port, cpu)
    result = 0
    try:
        if args.wire:
            result = wire(port, work)
        if args.speed:
            speed(args, port, work, args.cpu)
    finally:
        if plugin:
            plugin.stop()
        else:
            stop_host(port, host)
        shutil.rmtree(work, ignore_errors=True)
    return result


if __name__ == "__main__":
    sys.exit(main())
