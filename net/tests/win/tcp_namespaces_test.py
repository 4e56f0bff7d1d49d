#!/usr/bin/env python3
"""QVTCP32.NET between two machines: two network namespaces joined by veth.

Each side runs Wine with its own prefix, and so its own wineserver, started
inside its namespace (Wine makes sockets in the wineserver: a shared one
would put both sides in one namespace). Each namespace's /etc/hosts names
the computer by its veth address, so the module listens there.

A runs transport_peer as host with a status; B runs it as guest on the zone
"Local Hosts" (the broadcast lookup), fetches A's status, makes a 4,624-byte
call and sends 15 attentions while A holds them (A pauses B, then resumes
it). A raw Python peer in B stays silent while A's clock moves on, to draw
keep-alives. A second guest in B holds Ctrl (xdotool keydown ctrl on its
window) and its lookup sends six requests where the first sent two.

tshark captures the veth in A; the capture is read with struct only: every
UDP and TCP payload on port 5003, TCP streams reassembled by sequence number
and cut into packets by their 4-byte headers, checked against the formats.
Needs root (ip netns); exits 77 (skipped) without it.
"""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tcp_raw_peers_test as raw  # noqa: E402  (its Process, packet and check)

check = raw.check
SUBNET = "10.157.0."
STATUS = b"shared-files-of-A"


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Namespaces:
    def __init__(self, tag):
        self.a, self.b = "tq57a%s" % tag, "tq57b%s" % tag
        self.va, self.vb = "tqa%s" % tag, "tqb%s" % tag

    def __enter__(self):
        hostname = socket.gethostname()
        for ns, veth, last in ((self.a, self.va, 1), (self.b, self.vb, 2)):
            run("ip", "netns", "add", ns)
            # `ip netns exec` mounts these files over /etc for the namespace.
            os.makedirs("/etc/netns/" + ns, exist_ok=True)
            with open("/etc/netns/%s/hosts" % ns, "w") as hosts:
                hosts.write("127.0.0.1 localhost\n%s%d %s\n" % (SUBNET, last, hostname))
        run("ip", "link", "add", self.va, "type", "veth", "peer", "name", self.vb)
        for ns, veth, last in ((self.a, self.va, 1), (self.b, self.vb, 2)):
            run("ip", "link", "set", veth, "netns", ns)
            run("ip", "-n", ns, "addr", "add", "%s%d/24" % (SUBNET, last), "brd", "+", "dev", veth)
            run("ip", "-n", ns, "link", "set", veth, "up")
            run("ip", "-n", ns, "link", "set", "lo", "up")
            # The limited broadcast (255.255.255.255) leaves by the default route.
            run("ip", "-n", ns, "route", "add", "default", "dev", veth)
        return self

    def __exit__(self, *exc):
        for ns in (self.a, self.b):
            subprocess.run(["ip", "netns", "del", ns], stderr=subprocess.DEVNULL)
            shutil.rmtree("/etc/netns/" + ns, ignore_errors=True)


def in_namespace(ns, prefix_dir, args, extra_env=None):
    env = dict(os.environ)
    env["TABULO_WINE_BUILD_DIR"] = prefix_dir
    env.update(extra_env or {})
    return raw.Process(["ip", "netns", "exec", ns] + args, env)


def stop_wineserver(prefix_dir):
    env = dict(os.environ, WINEPREFIX=os.path.join(prefix_dir, "wineprefix"))
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)


# --- the capture, read with struct --------------------------------------

def read_pcap(path):
    """(protocol, source, destination, payload, tcp sequence) per frame."""
    with open(path, "rb") as f:
        data = f.read()
    magic, = struct.unpack("<I", data[:4])
    order = "<" if magic in (0xA1B2C3D4, 0xA1B23C4D) else ">"
    linktype, = struct.unpack(order + "I", data[20:24])
    offset, frames = 24, []
    while offset + 16 <= len(data):
        _, _, captured, _ = struct.unpack(order + "IIII", data[offset:offset + 16])
        frame = data[offset + 16:offset + 16 + captured]
        offset += 16 + captured
        link = 14 if linktype == 1 else 16  # Ethernet or Linux cooked
        ethertype, = struct.unpack(">H", frame[link - 2:link])
        if ethertype != 0x0800:
            continue
        ip = frame[link:]
        ihl = (ip[0] & 15) * 4
        total, = struct.unpack(">H", ip[2:4])
        proto = ip[9]
        src, dst = socket.inet_ntoa(ip[12:16]), socket.inet_ntoa(ip[16:20])
        body = ip[ihl:total]
        if proto == 17:
            sport, dport = struct.unpack(">HH", body[:4])
            frames.append(("udp", (src, sport), (dst, dport), body[8:], None))
        elif proto == 6:
            sport, dport, seq = struct.unpack(">HHI", body[:8])
            header = (body[12] >> 4) * 4
            frames.append(("tcp", (src, sport), (dst, dport), body[header:], seq))
    return frames


def tcp_streams(frames):
    """Each direction's bytes, reassembled by sequence number."""
    segments = {}
    for proto, src, dst, payload, seq in frames:
        if proto == "tcp" and payload:
            segments.setdefault((src, dst), {})[seq] = payload
    streams = {}
    for key, by_seq in segments.items():
        data, next_seq = b"", None
        for seq in sorted(by_seq):
            chunk = by_seq[seq]
            if next_seq is not None and seq < next_seq:
                chunk = chunk[next_seq - seq:]  # a retransmission's overlap
            data += chunk
            next_seq = seq + len(by_seq[seq]) if next_seq is None else max(next_seq, seq + len(by_seq[seq]))
        streams[key] = data
    return streams


def cut_packets(stream):
    """The packets of a stream by their headers; None when one is malformed."""
    packets, offset = [], 0
    while offset + 4 <= len(stream):
        length, ptype, zero = struct.unpack(">HBB", stream[offset:offset + 4])
        if length < 4 or length > 4628 or zero != 0 or offset + length > len(stream):
            return None
        packets.append((ptype, stream[offset + 4:offset + length]))
        offset += length
    return packets if offset == len(stream) else None


def main():
    args = raw.peer_arguments()
    if os.geteuid() != 0 or shutil.which("tshark") is None or shutil.which("xdotool") is None:
        print("skipped: needs root for ip netns, tshark and xdotool")
        return 77

    work = tempfile.mkdtemp(prefix="tcp_netns_")
    os.chmod(work, 0o755)
    prefix_a, prefix_b = os.path.join(work, "A"), os.path.join(work, "B")
    data_b = os.path.join(work, "dataB")
    for folder in (prefix_a, prefix_b, data_b):
        os.makedirs(folder)
    clock_path = os.path.join(work, "clock.txt")
    clock = 7_000_000

    raw.write_clock(clock_path, clock)
    module = raw.windows_path(args.module)
    peer = os.path.abspath(args.peer)
    capture = os.path.join(work, "veth.pcap")
    tag = str(os.getpid() % 100000)
    host = tshark = None
    try:
        with Namespaces(tag) as ns:
            tshark = subprocess.Popen(["ip", "netns", "exec", ns.a, "tshark", "-i", ns.va, "-F", "pcap", "-w", capture,
                                       "-f", "port 5003"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            for line in tshark.stderr:
                if "Capture started" in line or "Capturing on" in line:
                    break
            host = in_namespace(ns.a, prefix_a, [args.wine_run, peer, "host", module, STATUS.decode()],
                                {"TABULO_NET_TEST_CLOCK": raw.windows_path(clock_path)})
            line, _ = host.wait_for("READY", timeout=240)
            check(line == "READY " + SUBNET + "1", "A listens on its veth address (%s)" % line)

            guest = in_namespace(ns.b, prefix_b, [args.wine_run, peer, "guest", module, "Local Hosts",
                                                  raw.windows_path(data_b)])
            _, lines = guest.wait_for("STOPPED", timeout=240)
            print("\n".join("   B: " + l for l in lines))
            nodes = [l for l in lines if l.startswith("NODE ")]
            check(len(nodes) == 1 and nodes[0].endswith(" %s1 5003" % SUBNET),
                  "B's Local Hosts lists A alone, at A's address")
            check("STATUS " + STATUS.decode() in lines, "B fetches A's status")
            check("OPEN 0" in lines and "CALL 0 4624 reversed" in lines, "a 4,624-byte call round-trips")
            check("PING 0 GNIP" in lines and "ATTNS SENT" in lines and not any(l.startswith("SENDATTN") for l in lines),
                  "B sends 16 attentions, the last once A resumes it")
            attns = [host.wait_for("ATTN")[0] for _ in range(16)]
            check([int(l.split()[3]) for l in attns] == list(range(16)), "A takes the 16 attentions in order")

            # A silent raw peer in B: ten keep-alives once A's clock passes 180 s.
            silent = subprocess.run(["ip", "netns", "exec", ns.b, sys.executable, os.path.abspath(__file__),
                                     "--silent-peer", SUBNET + "1", clock_path, str(clock)],
                                    stdout=subprocess.PIPE, text=True, timeout=120)
            check(silent.stdout.strip() == "10 keep-alives", "silent peer in B: " + silent.stdout.strip())

            # A guest holding Ctrl: the lookup's rounds triple.
            held = in_namespace(ns.b, prefix_b, [args.wine_run, peer, "guest", module, "Local Hosts",
                                                 raw.windows_path(data_b), "list", "ctrl"])
            held.wait_for("WINDOW SHOWN", timeout=120)
            window = None
            for _ in range(300):
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^transport peer: hold Ctrl$"],
                                       stdout=subprocess.PIPE, text=True).stdout.split()
                if found:
                    window = found[0]
                    break
                time.sleep(0.2)
            check(window is not None, "B's window to hold Ctrl on is shown")
            if window is not None:
                subprocess.run(["xdotool", "windowactivate", "--sync", window], stderr=subprocess.DEVNULL)
                subprocess.run(["xdotool", "windowfocus", "--sync", window], stderr=subprocess.DEVNULL)
                subprocess.run(["xdotool", "keydown", "ctrl"])
                try:
                    _, held_lines = held.wait_for("STOPPED", timeout=120)
                finally:
                    subprocess.run(["xdotool", "keyup", "ctrl"])
                check("CTRL HELD" in held_lines and any(l.endswith(" %s1 5003" % SUBNET) for l in held_lines),
                      "with Ctrl held B still lists A")

            subprocess.run(["ip", "netns", "exec", ns.a, sys.executable, os.path.abspath(__file__), "--stop-host",
                            SUBNET + "1"], timeout=60)
            host.proc.wait(timeout=60)
            host = None
            tshark.send_signal(signal.SIGINT)
            tshark.wait(timeout=30)
            tshark = None
            check_capture(capture)
    finally:
        if tshark is not None:
            tshark.kill()
        if host is not None:
            host.proc.kill()
        stop_wineserver(prefix_a)
        stop_wineserver(prefix_b)
        shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(raw.failures))
    return 1 if raw.failures else 0


def check_capture(path):
    frames = read_pcap(path)
    a, b = SUBNET + "1", SUBNET + "2"
    udp = [f for f in frames if f[0] == "udp"]
    requests = [f for f in udp if f[2][1] == 5003 and f[3][2:3] == b"\x01"]
    check(all(len(f[3]) == 15 and f[3] == raw.packet(1, raw.IDENT) for f in requests),
          "every type 1 request is 15 bytes: its header and the ident")
    check(all(f[2][0] == "255.255.255.255" and f[1][0] == b for f in requests),
          "B's lookup requests are broadcasts")
    by_port = {}
    for f in requests:
        by_port.setdefault(f[1][1], []).append(f)
    rounds = sorted(len(v) for v in by_port.values())
    check(rounds == [2, 6], "lookups send 2 requests, 6 with Ctrl held (%s)" % rounds)
    replies = [f for f in udp if f[1] == (a, 5003)]
    ok = bool(replies)
    for f in replies:
        length, ptype, zero = struct.unpack(">HBB", f[3][:4])
        texts = f[3][4:].split(b"\0")
        ok = ok and length == len(f[3]) and ptype == 2 and zero == 0 and texts[0] == b"QV Inc 5.0"
        ok = ok and texts[2] == a.encode() and f[2][0] == b
    check(ok, "type 2 replies from A:5003 to B: their length, the ident and A's address")

    streams = tcp_streams(frames)
    to_a = [cut_packets(s) for (src, dst), s in streams.items() if dst == (a, 5003)]
    from_a = [cut_packets(s) for (src, dst), s in streams.items() if src == (a, 5003)]
    check(None not in to_a + from_a, "every TCP stream cuts into whole packets of 4 to 4,628 bytes")
    to_a = [p for s in to_a if s for p in s]
    from_a = [p for s in from_a if s for p in s]
    check((19, b"") in to_a and (20, STATUS) in from_a, "status: type 19 (4 bytes) asked, type 20 with A's status")
    big_call = [p for p in to_a if p[0] == 33 and len(p[1]) == 4624]
    big_reply = [p for p in from_a if p[0] == 34 and len(p[1]) == 4624]
    check(len(big_call) == 1 and len(big_reply) == 1 and big_reply[0][1] == big_call[0][1][::-1],
          "type 33 call of 4,628 bytes and its type 34 reply, reversed")
    attentions = [p for p in to_a if p[0] == 49 and len(p[1]) == 1]
    check([p[1][0] for p in attentions] == list(range(16)),
          "types 49: B's 16 attentions, one byte each, in order (B sent types %s)" % [p[0] for p in to_a])
    types_from_a = [p[0] for p in from_a]
    check(50 in types_from_a and 51 in types_from_a and types_from_a.index(50) < types_from_a.index(51),
          "A pauses B (type 50) and resumes it (type 51) (A sent types %s)" % sorted(set(types_from_a)))
    check(all(len(p[1]) == 0 for p in from_a if p[0] in (50, 51, 65)), "types 50, 51 and 65 carry no payload")
    # B waited: its last attention leaves after A's resume.
    order = [(f[1], f[3]) for f in frames if f[0] == "tcp" and f[3]]
    resume = [i for i, (src, data) in enumerate(order) if src == (a, 5003) and raw.packet(51) in data]
    last = [i for i, (src, data) in enumerate(order) if src[0] == b and raw.packet(49, b"\x0f") in data]
    check(len(resume) == 1 and len(last) == 1 and resume[0] < last[0], "B's sixteenth attention follows A's resume")
    check(types_from_a.count(65) >= 10, "type 65 keep-alives to the silent peer")


def silent_peer(address, clock_path, clock):
    sock = socket.create_connection((address, 5003), timeout=20)
    sock.settimeout(20)
    reply = raw.call(sock, b"silent")
    raw.write_clock(clock_path, int(clock) + 180_001)
    probes = [raw.read_packet(sock) for _ in range(10)]
    sock.close()
    ok = reply == (34, b"tnelis") and probes == [(65, b"")] * 10
    print("10 keep-alives" if ok else "wrong: %r %r" % (reply, probes))


def stop_host(address):
    sock = socket.create_connection((address, 5003), timeout=20)
    sock.settimeout(20)
    raw.call(sock, b"STOP")
    sock.close()


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--silent-peer":
        silent_peer(*sys.argv[2:5])
        sys.exit(0)
    if len(sys.argv) > 1 and sys.argv[1] == "--stop-host":
        stop_host(sys.argv[2])
        sys.exit(0)
    sys.exit(main())
