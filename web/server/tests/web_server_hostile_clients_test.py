#!/usr/bin/env python3
"""Clients that try to stop the web server, against the test host (natively
or under Wine) or against the web plug-in in the program's plug-in host
under Wine:

- one client asks for a 32 MB file and never reads a byte of it (its first
  bytes arriving show that the server is sending it);
- 200 slowloris connections, from four loopback addresses, send their
  header a line now and then and never end it;
- meanwhile curl, 30 times in a row, must get the page whole within 1 s
  each (curl's own --max-time), and afterwards every slow connection must
  still be open with nothing received (the server held them all the while);
  the test host's counts also show the 201 connections open and the large
  reply still being sent by its one loop thread;
- an address holding its share of connections (64) gets 503 for its next
  one while other addresses are served, and is served again once it closes
  them;
- a crowd of 1,000 connections from 200 loopback addresses (five each,
  127.0.1.1 to 127.0.1.200) that never end their header fills every place,
  while curl from another address, 30 times in a row, must get the page
  whole within 2 s each (the oldest waiting connections give their places,
  the header's time shrinks as the server fills);
- wrk from one address with 50 kept connections for 8 s (a busy browser
  and more) gets no 503 (status_counts.lua counts the replies);
- twenty uploads with a wrong remote administration password from one
  address take at least 5 s in all (each refusal makes the address's next
  password wait longer), while the right password is taken at once from
  another address and, after its wait, from the guessing one too;
- with the hostile clients still connected the server is stopped: the
  process ends, nothing listens, and every hostile connection sees its end.
  The stop's time is printed, and for the plug-in also the time of a stop
  without clients (the normal time).
"""
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_server_wire_and_speed as measure  # noqa: E402  (the plug-in host runner)

PAGE = "<HTML><BODY>" + "<P>served while attacked</P>" * 20 + "</BODY></HTML>"
BIG_SIZE = 32 * 1024 * 1024
SLOW_ADDRESSES = ["127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"]
SLOW_PER_ADDRESS = 50
GREEDY_ADDRESS = "127.0.0.9"
PER_ADDRESS_LIMIT = 64
CURL_ROUNDS = 30
CROWD_ADDRESSES = [f"127.0.1.{n}" for n in range(1, 201)]
CROWD_PER_ADDRESS = 5
CROWD_CURL_ADDRESS = "127.0.0.250"
LOAD_CONNECTIONS = 50
LOAD_SECONDS = 8
ADMIN_PASSWORD = "open sesame"
GUESSING_ADDRESS = "127.0.0.3"
GUESSES = 20
GUESSING_LEAST_SECONDS = 5
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def connect_from(address, port):
    s = socket.socket()
    s.bind((address, 0))
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    return s


def status_of(reply):
    match = re.match(rb"HTTP/1\.\d (\d{3})", reply)
    return int(match.group(1)) if match else 0


def read_reply(s):
    reply = b""
    try:
        while chunk := s.recv(65536):
            reply += chunk
    except (ConnectionResetError, socket.timeout):
        pass
    return reply


def still_waiting(s):
    """True when nothing arrived on the socket and it is not closed."""
    readable, _, _ = select.select([s], [], [], 0)
    return not readable


def sees_its_end(s, seconds=10):
    """Reads until the server's end of the connection (EOF or reset)."""
    s.settimeout(seconds)
    try:
        while s.recv(1 << 20):
            pass
        return True
    except ConnectionResetError:
        return True
    except OSError:
        return False


class Slowloris:
    """Connections that keep sending one more header line and never end the header."""

    def __init__(self, port):
        self.sockets = []
        for address in SLOW_ADDRESSES:
            for _ in range(SLOW_PER_ADDRESS):
                s = connect_from(address, port)
                s.sendall(b"GET /page.htm HTTP/1.1\r\nHost: slow\r\n")
                self.sockets.append(s)
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.trickle)
        self.thread.start()

    def trickle(self):
        line = 0
        while not self.done.wait(0.5):
            line += 1
            for s in self.sockets:
                try:
                    s.send(f"X-Line-{line}: a\r\n".encode())
                except OSError:
                    pass

    def stop_sending(self):
        self.done.set()
        self.thread.join()


def curl_loop(port, seconds=1, address=None):
    times, answered = [], 0
    interface = ["--interface", address] if address else []
    for _ in range(CURL_ROUNDS):
        result = subprocess.run(["curl", "-s", "--max-time", str(seconds), *interface,
                                 "-w", "\n%{http_code} %{time_total}", f"http://127.0.0.1:{port}/page.htm"],
                                capture_output=True)
        body, _, tail = result.stdout.rpartition(b"\n")
        code, _, total = tail.decode().partition(" ")
        if result.returncode == 0 and code == "200" and body == PAGE.encode():
            answered += 1
            times.append(float(total))
    check(answered == CURL_ROUNDS, f"curl gets every page within {seconds} s: {answered} of {CURL_ROUNDS}")
    return times


def check_crowd(port, host_counts):
    """1,000 connections from 200 addresses that never end their header,
    and curl from another address meanwhile."""
    crowd = []
    try:
        for address in CROWD_ADDRESSES:
            for _ in range(CROWD_PER_ADDRESS):
                s = connect_from(address, port)
                s.sendall(b"GET /page.htm HTTP/1.1\r\nHost: crowd\r\n")
                crowd.append(s)
        started = time.monotonic()
        times = curl_loop(port, 2, CROWD_CURL_ADDRESS)
        print(f"curl beside a crowd of {len(crowd)} from {len(CROWD_ADDRESSES)} addresses: {len(times)} of "
              f"{CURL_ROUNDS} in {time.monotonic() - started:.1f} s, slowest {max(times or [0]) * 1000:.0f} ms",
              flush=True)
    finally:
        for s in crowd:
            s.close()
    # The server learns of the closes as they come; the next phases start from an empty server.
    deadline = time.monotonic() + 20
    while host_counts and stats(port).get("open", 0) > 1 and time.monotonic() < deadline:
        time.sleep(0.1)


def check_busy_client(port):
    """wrk's kept connections from one address: no reply 503."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "status_counts.lua")
    result = subprocess.run(["wrk", "-t", "2", "-c", str(LOAD_CONNECTIONS), "-d", f"{LOAD_SECONDS}s", "--timeout",
                             "5s", "-s", script, f"http://127.0.0.1:{port}/page.htm"],
                            capture_output=True, text=True, timeout=LOAD_SECONDS + 30)
    counts = {int(code): int(n) for code, n in re.findall(r"^status (\d+) (\d+)$", result.stdout, re.M)}
    rate = re.search(r"Requests/sec:\s+([\d.]+)", result.stdout)
    print(f"wrk with {LOAD_CONNECTIONS} kept connections for {LOAD_SECONDS} s: {counts}, "
          f"{rate.group(1) if rate else '?'} requests/s", flush=True)
    check(counts.get(200, 0) > 0 and counts.get(503, 0) == 0 and set(counts) == {200},
          f"a busy client's kept connections get no 503: {counts}")


def stats(port):
    result = subprocess.run(["curl", "-s", "--max-time", "5", f"http://127.0.0.1:{port}/qvpro?stats"],
                            capture_output=True)
    return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", result.stdout.decode())}


def check_address_share(port):
    """The greedy address's share, then its next connection answered 503."""
    held = []
    for _ in range(PER_ADDRESS_LIMIT):
        s = connect_from(GREEDY_ADDRESS, port)
        s.sendall(b"GET /page.htm HTTP/1.1\r\n")
        held.append(s)
    extra = connect_from(GREEDY_ADDRESS, port)
    extra.sendall(b"GET /page.htm HTTP/1.0\r\n\r\n")
    refused = read_reply(extra)
    extra.close()
    check(status_of(refused) == 503, f"one more connection of a full address: 503, got {refused[:40]!r}")
    other = connect_from("127.0.0.10", port)
    other.sendall(b"GET /page.htm HTTP/1.0\r\n\r\n")
    reply = read_reply(other)
    other.close()
    check(status_of(reply) == 200 and reply.endswith(PAGE.encode()), "another address is served meanwhile")
    for s in held:
        s.close()
    # The server learns of the closes as they come: asked again until then.
    deadline = time.monotonic() + 10
    status = 0
    while status != 200 and time.monotonic() < deadline:
        s = connect_from(GREEDY_ADDRESS, port)
        s.sendall(b"GET /page.htm HTTP/1.0\r\n\r\n")
        status = status_of(read_reply(s))
        s.close()
    check(status == 200, f"the address is served again once its connections closed: {status}")


def upload(port, address, password):
    """The status of a remote administration upload from the address."""
    result = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "30",
                             "--interface", address, "-u", f"Chief:{password}", "-H", "Expect:", "-T", "-",
                             f"http://127.0.0.1:{port}/uploaded.htm"], input=b"<P>uploaded</P>", capture_output=True)
    return int(result.stdout or b"0")


def check_password_guessing(port):
    started = time.monotonic()
    refused = sum(1 for n in range(GUESSES) if upload(port, GUESSING_ADDRESS, f"guess {n}") == 401)
    took = time.monotonic() - started
    print(f"{GUESSES} wrong passwords from one address: {refused} refused in {took:.1f} s", flush=True)
    check(refused == GUESSES, f"every wrong password is refused: {refused} of {GUESSES}")
    check(took >= GUESSING_LEAST_SECONDS, f"{GUESSES} wrong passwords take at least {GUESSING_LEAST_SECONDS} s: "
                                          f"{took:.1f} s")
    check(upload(port, "127.0.0.2", ADMIN_PASSWORD) == 200, "the right password is taken from another address")
    check(upload(port, GUESSING_ADDRESS, ADMIN_PASSWORD) == 200,
          "the right password is still taken from the guessing address")


def attack(port, host_counts):
    """The stalled reader and the slowloris, with curl in a loop meanwhile;
    the connections are left open for the stop."""
    stalled = socket.socket()
    stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    stalled.connect(("127.0.0.1", port))
    stalled.sendall(b"GET /big.bin HTTP/1.1\r\nHost: stalled\r\n\r\n")
    readable, _, _ = select.select([stalled], [], [], 20)
    check(bool(readable), "the large reply starts to arrive")
    slow = Slowloris(port)
    started = time.monotonic()
    times = curl_loop(port)
    print(f"curl while attacked: {len(times)} of {CURL_ROUNDS} in {time.monotonic() - started:.1f} s, "
          f"slowest {max(times or [0]) * 1000:.0f} ms, mean {sum(times) / max(1, len(times)) * 1000:.0f} ms",
          flush=True)
    if host_counts:
        counts = stats(port)
        check(counts.get("open", 0) >= 1 + len(slow.sockets) and counts.get("sending", 0) >= 1,
              f"the test host holds every hostile connection and still sends the large reply: {counts}")
        check(counts.get("live", 99) == 1, f"one thread serves them all: {counts}")
        print(f"test host counts: {counts}", flush=True)
    waiting = sum(1 for s in slow.sockets if still_waiting(s))
    check(waiting == len(slow.sockets), f"the slow connections are held open: {waiting} of {len(slow.sockets)}")
    check_address_share(port)
    return stalled, slow


def ends_every_connection(stalled, slow, port):
    slow.stop_sending()
    ended = sum(1 for s in slow.sockets if sees_its_end(s))
    check(ended == len(slow.sockets), f"the stop ends every slow connection: {ended} of {len(slow.sockets)}")
    check(sees_its_end(stalled, 30), "the stop ends the stalled reader's connection")
    with socket.socket() as probe:
        check(probe.connect_ex(("127.0.0.1", port)) != 0, "after the stop nothing listens")
    for s in slow.sockets + [stalled]:
        s.close()


def run_test_host(args, work, port):
    # The slow connections keep their header open for the whole test.
    process = measure.start_host(args, work, port, None, ["--header-timeout", "60000", "--put-mode", "2",
                                                          "--password", ADMIN_PASSWORD])
    check_password_guessing(port)
    check_crowd(port, host_counts=True)
    check_busy_client(port)
    stalled, slow = attack(port, host_counts=True)
    started = time.monotonic()
    subprocess.run(["curl", "-s", "--max-time", "10", f"http://127.0.0.1:{port}/qvpro?stop"], capture_output=True)
    try:
        out, _ = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        out = "(did not end)"
    print(f"test host stop with hostile clients connected: {time.monotonic() - started:.2f} s", flush=True)
    check("stopped live=0" in out, f"the stop ends the server's threads: {out!r}")
    ends_every_connection(stalled, slow, port)


def timed_stop(plugin):
    started = time.monotonic()
    open(plugin.stop_file, "w").close()
    try:
        plugin.process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        check(False, "the plug-in host ends at its stop file")
    return time.monotonic() - started


def run_plugin(args, work, port):
    # The normal time: a stop after one request and no other client.
    plugin = measure.PluginHost(args, work, port, None)
    try:
        first = subprocess.run(["curl", "-s", "--max-time", "10", f"http://127.0.0.1:{port}/page.htm"],
                               capture_output=True).stdout
        check(first == PAGE.encode(), "the plug-in serves the page")
        normal = timed_stop(plugin)
    finally:
        plugin.stop()
    os.remove(plugin.stop_file)
    port = measure.free_port()
    plugin = measure.PluginHost(args, work, port, None)
    try:
        check_crowd(port, host_counts=False)
        check_busy_client(port)
        stalled, slow = attack(port, host_counts=False)
        attacked = timed_stop(plugin)
        print(f"plug-in stop: {normal:.2f} s without clients, {attacked:.2f} s with the hostile clients connected",
              flush=True)
        check(plugin.process.returncode == 0, f"the plug-in host ends cleanly: {plugin.process.returncode}")
        # The stalled reply no longer holds the stop until the client is dropped (30 s).
        check(attacked < 30, f"the stop does not wait for the stalled reader: {attacked:.1f} s")
        ends_every_connection(stalled, slow, port)
    finally:
        plugin.stop()


def main():
    args = measure.server_arguments().parse_args()
    work = tempfile.mkdtemp(prefix="web-hostile-clients-")
    try:
        os.makedirs(os.path.join(work, "Web"))
        with open(os.path.join(work, "Web", "page.htm"), "w", newline="") as f:
            f.write(PAGE)
        with open(os.path.join(work, "Web", "big.bin"), "wb") as f:
            f.truncate(BIG_SIZE)
        port = measure.free_port()
        if args.plugin_host:
            run_plugin(args, work, port)
        else:
            run_test_host(args, work, port)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("no client stopped the server")
    return 0


if __name__ == "__main__":
    sys.exit(main())
