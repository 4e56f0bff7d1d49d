#!/usr/bin/env python3
"""By hand, not in the test run: how the web server's replies look on the wire
and how fast it serves compared with nginx.

  web/server/tests/web_server_wire_and_speed.py --host build/windows/web/server/web_server_host.exe \
      --runner tools/wine-run [--wire] [--speed]
  web/server/tests/web_server_wire_and_speed.py --runner tools/wine-run --speed \
      --plugin-host build/windows/app/hosts/plugin-host.exe --modules build/windows/web/plugin/SYSTEM \
      --database build/windows/app/hosts/web_layout.TQ5

--wire captures loopback with tshark: a short reply must leave in one
segment, and a long one without gaps of 40 ms or more between its segments
(which would be delayed acknowledgements meeting Nagle's algorithm).
--speed runs `wrk -t2 -c50 -d10s -H 'Connection: close'` on one file, served
by the test host (pinned to one CPU) and by nginx with one worker (pinned to
the same CPU), and prints requests per second, latency and their ratio.
With --plugin-host the file is served by the web plug-in itself, which the
program's plug-in host runs with the program's idle calls (the 500 ms tick
and the plug-in's wake-up message), from the Web folder beside the host and
on the "Port" set in the registry.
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def raw_get(port, path):
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        s.sendall(f"GET {path} HTTP/1.0\r\n\r\n".encode())
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    return data


def start_host(args, work, port, cpu):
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
    process = subprocess.Popen(["taskset", "-c", str(cpu)] + command + ["--port", str(port), "--folder", folder],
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
        win = lambda path: "Z:" + os.path.abspath(path).replace("/", "\\")
        # The port, and the plug-ins' switched-off list without the web plug-in.
        for key, name, kind, value in (("Web", "Port", "REG_DWORD", str(port)),
                                       ("Plug-Ins", "Disabled", "REG_SZ", "RDAJ")):
            subprocess.run([args.runner, "reg", "add", "HKCU\\Software\\Tabulo\\Tabulo Pro\\5.0\\" + key, "/v",
                            name, "/t", kind, "/d", value, "/f"], env=env, check=True, capture_output=True)
        shutil.copy(args.database, os.path.join(work, "web.TQ5"))
        self.stop_file = os.path.join(work, "stop")
        self.process = subprocess.Popen(["taskset", "-c", str(cpu), args.runner, args.plugin_host,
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


def wire(port, work):
    capture = os.path.join(work, "lo.pcap")
    tshark = subprocess.Popen(["tshark", "-i", "lo", "-f", f"tcp port {port}", "-w", capture],
                              stderr=subprocess.PIPE, text=True)
    for line in tshark.stderr:
        if "Capturing on" in line:
            break
    time.sleep(0.5)
    short = raw_get(port, "/qvpro?size=600")
    long = raw_get(port, "/qvpro?size=200000")
    time.sleep(0.5)
    tshark.send_signal(signal.SIGINT)
    tshark.wait(timeout=20)
    fields = subprocess.run(["tshark", "-r", capture, "-T", "fields", "-e", "tcp.stream", "-e", "tcp.srcport",
                             "-e", "tcp.len", "-e", "frame.time_relative"], capture_output=True, text=True).stdout
    streams = {}
    for line in fields.splitlines():
        stream, source, length, at = line.split("\t")
        if int(source) == port and int(length) > 0:
            streams.setdefault(int(stream), []).append((int(length), float(at)))
    ordered = [streams[k] for k in sorted(streams)]
    ok = len(short) == 600 and len(long) == 200000 and len(ordered) >= 2
    short_segments = ordered[-2]
    long_segments = ordered[-1]
    gaps = [b[1] - a[1] for a, b in zip(long_segments, long_segments[1:])]
    print(f"short reply: {len(short_segments)} segment(s) of {[s[0] for s in short_segments]} bytes")
    print(f"long reply: {len(long_segments)} segments, largest gap {max(gaps) * 1000:.1f} ms")
    ok = ok and len(short_segments) == 1 and max(gaps) < 0.040
    print("wire: as required" if ok else "wire: NOT as required")
    return ok


def wrk(url):
    out = subprocess.run(["taskset", "-c", "0,1", "wrk", "-t2", "-c50", "-d10s", "-H", "Connection: close", url],
                         capture_output=True, text=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    latency = re.search(r"Latency\s+(\S+)", out).group(1)
    errors = re.search(r"Socket errors: (.*)", out)
    return rate, latency, errors.group(1) if errors else "none", out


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
    try:
        ours = wrk(f"http://127.0.0.1:{port}/page.htm")
        theirs = wrk(f"http://127.0.0.1:{nginx_port}/page.htm")
    finally:
        nginx.terminate()
        nginx.wait(timeout=20)
    print(f"our server:   {ours[0]:.0f} requests/s, latency {ours[1]}, socket errors {ours[2]}")
    print(f"nginx:        {theirs[0]:.0f} requests/s, latency {theirs[1]}, socket errors {theirs[2]}")
    print(f"ratio plug-in/nginx: {ours[0] / theirs[0]:.3f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host")
    parser.add_argument("--plugin-host")
    parser.add_argument("--modules")
    parser.add_argument("--database")
    parser.add_argument("--runner", default="")
    parser.add_argument("--wire", action="store_true")
    parser.add_argument("--speed", action="store_true")
    parser.add_argument("--cpu", type=int, default=3)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-server-measure-")
    os.makedirs(os.path.join(work, "Web"))
    with open(os.path.join(work, "Web", "page.htm"), "w") as f:
        f.write(PAGE)
    port = free_port()
    plugin = PluginHost(args, work, port, args.cpu) if args.plugin_host else None
    host = None if plugin else start_host(args, work, port, args.cpu)
    ok = True
    try:
        if args.wire and host:
            ok = wire(port, work)
        if args.speed:
            speed(args, port, work, args.cpu)
    finally:
        if plugin:
            plugin.stop()
        else:
            stop_host(port, host)
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
