#!/usr/bin/env python3
"""Raw peers against QVTCP32.NET run as a host under Wine.

The host (transport_peer) shares a status and answers calls with their bytes
reversed. Python's sockets play the guests and build and read every packet
with struct, as the wire format is written: a 4-byte header (length in
network order, type, zero) and the payload. The module's clock is the number
in a file this script writes, so keep-alive probes are driven without waiting.
A second Wine process then runs the module as a guest against the same host.
"""
import argparse
import os
import queue
import socket
import struct
import subprocess
import sys
import tempfile
import threading

IDENT = b"QV Inc 5.0\0"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def packet(ptype, payload=b"", announced=None):
    length = 4 + len(payload) if announced is None else announced
    return struct.pack(">HBB", length, ptype, 0) + payload


def read_packet(sock):
    header = recv_exact(sock, 4)
    if header is None:
        return None
    length, ptype, zero = struct.unpack(">HBB", header)
    payload = recv_exact(sock, length - 4) if length > 4 else b""
    return ptype, payload


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        try:
            chunk = sock.recv(count - len(data))
        except (ConnectionResetError, socket.timeout):
            return None
        if not chunk:
            return None
        data += chunk
    return data


def closed_without_answer(sock):
    try:
        return sock.recv(1) == b""
    except ConnectionResetError:
        return True


class Process:
    def __init__(self, args, env):
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def wait_for(self, prefix, timeout=60):
        seen = []
        while True:
            line = self.lines.get(timeout=timeout)
            if line is None:
                raise RuntimeError("ended before %r: %r" % (prefix, seen))
            seen.append(line)
            if line.startswith(prefix):
                return line, seen


def connect(address):
    sock = socket.create_connection((address, 5003), timeout=20)
    sock.settimeout(20)
    return sock


def call(sock, payload):
    sock.sendall(packet(33, payload))
    return read_packet(sock)


def write_clock(path, value):
    """Sets the module's test clock (milliseconds) in one step."""
    with open(path + ".new", "w") as out:
        out.write(str(value))
    os.replace(path + ".new", path)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def peer_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--peer", required=True)
    parser.add_argument("--module", required=True)
    return parser.parse_args()


def main():
    args = peer_arguments()
    work = tempfile.mkdtemp(prefix="tcp_peers_")
    clock_path = os.path.join(work, "clock.txt")
    clock = 5_000_000

    def set_clock(value):
        write_clock(clock_path, value)

    set_clock(clock)
    env = dict(os.environ)
    env["TABULO_NET_TEST_CLOCK"] = windows_path(clock_path)
    module = windows_path(args.module)
    host = Process([args.wine_run, args.peer, "host", module, "shared-files-of-A"], env)
    line, _ = host.wait_for("READY")
    address = line.split()[1]
    try:
        run_cases(address, host, set_clock, clock, args, module, work)
    finally:
        try:
            sock = connect(address)
            call(sock, b"STOP")
        except OSError:
            pass
        host.proc.wait(timeout=60)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def run_cases(address, host, set_clock, clock, args, module, work):
    # Lookup: a 15-byte request on UDP 5003; the reply names the node.
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.settimeout(10)
    request = packet(1, IDENT)
    check(len(request) == 15, "lookup request is 15 bytes")
    udp.sendto(request, (address, 5003))
    reply, sender = udp.recvfrom(200)
    length, ptype, zero = struct.unpack(">HBB", reply[:4])
    texts = reply[4:].split(b"\0")
    check(length == len(reply) and ptype == 2 and zero == 0, "lookup reply header (type 2, its length)")
    check(texts[0] == b"QV Inc 5.0" and texts[2] == address.encode(), "lookup reply carries the ident and address")
    check(sender == (address, 5003), "lookup reply comes from port 5003")

    # Status on a fresh connection.
    sock = connect(address)
    sock.sendall(packet(19))
    check(read_packet(sock) == (20, b"shared-files-of-A"), "status request answered with type 20 and the status")
    sock.close()

    # Lengths a peer may not announce close the connection.
    for announced in (0, 3, 4629):
        sock = connect(address)
        sock.sendall(packet(33, b"", announced))
        check(closed_without_answer(sock), "announced length %d closes the session" % announced)
        sock.close()

    # A call of the largest size round-trips.
    sock = connect(address)
    payload = bytes((i * 7) % 256 for i in range(4624))
    check(call(sock, payload) == (34, payload[::-1]), "4,624-byte call answered by a 4,628-byte reply")
    sock.close()

    # A second call while the first is held closes the session unanswered.
    sock = connect(address)
    sock.sendall(packet(33, b"first") + packet(33, b"second"))
    check(closed_without_answer(sock), "second call while one is held closes the session")
    sock.close()

    # Twenty-five guests; the twenty-sixth's first call closes it.
    guests = []
    for i in range(25):
        sock = connect(address)
        ok = call(sock, b"guest%d" % i) == (34, (b"guest%d" % i)[::-1])
        guests.append(sock)
        if not ok:
            check(False, "guest %d served" % i)
    extra = connect(address)
    extra.sendall(packet(33, b"one too many"))
    check(closed_without_answer(extra), "the 26th guest's first call closes its connection")
    extra.close()
    for sock in guests:
        sock.close()

    # A silent guest: ten keep-alives after 180 s, ten more a minute later.
    sock = connect(address)
    check(call(sock, b"silent") == (34, b"tnelis"), "silent guest's first call")
    set_clock(clock + 180_001)
    probes = [read_packet(sock) for _ in range(10)]
    check(probes == [(65, b"")] * 10, "ten keep-alives after 180 seconds of silence")
    set_clock(clock + 240_001)
    probes = [read_packet(sock) for _ in range(10)]
    check(probes == [(65, b"")] * 10, "ten more keep-alives a minute later")
    set_clock(clock + 250_000)
    check(call(sock, b"awake") == (34, b"ekawa"), "no probe before the next minute: the reply comes first")
    sock.close()

    # Attentions: the eleventh held one pauses the sender; delivery resumes it.
    sock = connect(address)
    check(call(sock, b"HOLD") == (34, b"HOLD"), "host holds attentions")
    for i in range(11):
        sock.sendall(packet(49, bytes([i])))
    check(read_packet(sock) == (50, b""), "eleventh queued attention pauses the sender")
    check(call(sock, b"DELIVER") == (34, b"DELIVER"), "delivery asked")
    check(read_packet(sock) == (51, b""), "delivering the pausing attention resumes the sender")
    lines = [host.wait_for("ATTN")[0] for _ in range(11)]
    check([int(l.split()[3]) for l in lines] == list(range(11)), "host received the eleven in order")

    # Attentions to the guest: it pauses the host, which waits, and resumes it.
    check(call(sock, b"ATTN 12") == (34, b"ATTN 12"), "host asked to send twelve attentions")
    got = [read_packet(sock) for _ in range(11)]
    check(all(p[0] == 49 for p in got), "eleven attentions arrive")
    sock.sendall(packet(50))
    sock.sendall(packet(51))
    twelfth = read_packet(sock)
    check(twelfth is not None and twelfth[0] == 49 and twelfth[1][0] == 11, "after resume the twelfth arrives")
    host.wait_for("SENT 12")

    # A peer that ignores the pause is closed at 1,000 queued attentions.
    check(call(sock, b"HOLD") == (34, b"HOLD"), "host holds attentions again")
    sock.sendall(b"".join(packet(49, b"x") for _ in range(1001)))
    check(read_packet(sock) == (50, b""), "pause sent")
    check(closed_without_answer(sock), "peer that ignores the pause is closed at 1,000 queued attentions")
    sock.close()
    sock = connect(address)
    call(sock, b"DELIVER")
    sock.close()

    # Another Wine process runs the module as a guest of this host over the
    # hosts-file zone naming the host's address.
    with open(os.path.join(work, "QVHosts.TXT"), "w") as hosts:
        hosts.write("; test hosts\n%s\n" % address)
    guest = Process([args.wine_run, args.peer, "guest", module, address, "Z:" + work.replace("/", "\\")], dict(os.environ))
    _, lines = guest.wait_for("STOPPED", timeout=120)
    check("ZONE Local Hosts" in lines and "ZONE Specify Host..." in lines and "ZONE " + address in lines,
          "guest lists the two zones and the hosts-file entry")
    check("PRESELECTION -1" in lines, "zone preselection -1")
    check(any(l.startswith("NODE ") and l.endswith(" %s 5003" % address) for l in lines), "guest lists the host")
    check("STATUS shared-files-of-A" in lines, "guest fetches the host's status")
    check("OPEN 0" in lines and "CALL 0 4624 reversed" in lines, "guest's 4,624-byte call round-trips")
    check("ATTNS SENT" in lines and not any(l.startswith("SENDATTN") for l in lines), "guest sends 15 attentions")
    # (the thousand "x" attentions of the closed peer were delivered first)
    attns = []
    while len(attns) < 15:
        line = host.wait_for("ATTN")[0]
        if int(line.split()[3]) != ord("x"):
            attns.append(line)
    check([int(l.split()[3]) for l in attns] == list(range(15)), "host received the guest's 15 attentions in order")

    # With the status cleared the node answers no status request.
    sock = connect(address)
    call(sock, b"CLEAR-STATUS")
    host.wait_for("STATUS CLEARED")
    status = connect(address)
    status.sendall(packet(19))
    check(closed_without_answer(status), "status asked with none set closes the connection")
    status.close()
    sock.close()


if __name__ == "__main__":
    sys.exit(main())
