#!/usr/bin/env python3
"""tqdb host and tqdb guest of the Windows build over QVTCP32.NET.

Two network namespaces joined by veth, as in net_tcp_namespaces: each side
runs Wine with its own prefix and wineserver started inside its namespace.
A hosts the sample database with `tqdb host`; the module loads from the
SYSTEM folder beside the tool and the file is announced in A's node status.
In B guests look A up in "Local Hosts" (the broadcast lookup), pick the node
whose status lists the file and open it over the module:

- a guest reads the whole file through A into a local copy, whose records
  must equal `tqdb records` of A's file (calculations, repetitions, globals);
- Ann locks a record and Bob is refused with Ann's name; Ann changes the
  record's value and unlocks it, Bob receives the change notice (an attention
  message from A) and reads the new value, which A then holds in its file.

tshark on A's veth shows the storage requests crossing as calls (type 33)
and replies (type 34) on port 5003, and the notice as an attention (49).
Without root (ip netns) or tshark both sides run in this namespace, the
guests given the address the host names instead of "Local Hosts", and
nothing is captured.

    tqdb_sharing_module_test.py --wine-run WINE_RUN --tqdb TQDB.EXE --sample SAMPLE.TXT [--loopback]
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "net", "tests", "win"))
import tcp_namespaces_test as netns  # noqa: E402  (namespaces, Wine per namespace, capture reading)
import tcp_raw_peers_test as raw  # noqa: E402  (Process, check)

check = raw.check
FILE = "Shared.TQ5"
HOSTNAME = socket.gethostname()  # A's node name (its computer's name)


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--loopback", action="store_true", help="stay in this namespace even as root")
    return parser.parse_args()


class Loopback:
    """Without root: both sides in this namespace, each with its own Wine
    prefix; the guests look the host up by the address it names."""
    a = b = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        pass


def launch(ns, prefix, args):
    if ns is None:
        return raw.Process(args, dict(os.environ, TABULO_WINE_BUILD_DIR=prefix))
    return netns.in_namespace(ns, prefix, args)


def tqdb_in(ns, prefix, args, tqdb, wine_run, timeout=240):
    """Runs tqdb to its end on one side; its output lines."""
    proc = launch(ns, prefix, [wine_run, tqdb] + args)
    lines = collect(proc, timeout)
    return proc.proc.returncode, lines


def collect(proc, timeout=240):
    """A process's lines to its end."""
    lines = []
    while True:
        line = proc.lines.get(timeout=timeout)
        if line is None:
            break
        lines.append(line)
    proc.proc.wait(timeout=timeout)
    return lines


def main():
    args = arguments()
    namespaces = not args.loopback and os.geteuid() == 0 and shutil.which("tshark") is not None
    if not namespaces:
        print("loopback: network namespaces and the capture need root and tshark")
    work = tempfile.mkdtemp(prefix="tqdb_share_netns_")
    os.chmod(work, 0o755)
    prefix_a, prefix_b = os.path.join(work, "A"), os.path.join(work, "B")
    folder_a, folder_b = os.path.join(work, "hostA"), os.path.join(work, "guestsB")
    for folder in (prefix_a, prefix_b, folder_a, folder_b):
        os.makedirs(folder)
    tqdb = os.path.abspath(args.tqdb)
    shared = os.path.join(folder_a, FILE)
    ready = os.path.join(folder_a, "ready")
    capture = os.path.join(work, "veth.pcap")
    tag = str(os.getpid() % 100000)
    host = tshark = None
    try:
        with (netns.Namespaces(tag) if namespaces else Loopback()) as ns:
            code, lines = tqdb_in(ns.a, prefix_a, ["build", raw.windows_path(shared), raw.windows_path(args.sample)],
                                  tqdb, args.wine_run)
            check(code == 0, "the sample is built in A (%s)" % lines[-1:])
            code, expected = tqdb_in(ns.a, prefix_a, ["records", raw.windows_path(shared)], tqdb, args.wine_run)
            check(code == 0 and len(expected) > 20, "tqdb records of A's file")
            code, _ = tqdb_in(ns.a, prefix_a, ["put", raw.windows_path(shared), "05/8100", "7631"], tqdb, args.wine_run)
            check(code == 0, "a value for the guests to lock and change")

            if namespaces:
                tshark = subprocess.Popen(["ip", "netns", "exec", ns.a, "tshark", "-i", ns.va, "-F", "pcap", "-w",
                                           capture, "-f", "port 5003"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.PIPE, text=True)
                for line in tshark.stderr:
                    if "Capture started" in line or "Capturing on" in line:
                        break
                # Its later messages are read away, so that a full pipe never holds the capture up.
                threading.Thread(target=tshark.stderr.read, daemon=True).start()
            host = launch(ns.a, prefix_a, [args.wine_run, tqdb, "host", raw.windows_path(shared),
                                           raw.windows_path(ready)])
            for _ in range(2400):
                if os.path.exists(ready) or host.proc.poll() is not None:
                    break
                subprocess.run(["sleep", "0.1"])
            check(os.path.exists(ready), "A hosts the file")
            with open(ready) as f:
                named = f.read().strip()
            if namespaces:
                check(named == netns.SUBNET + "1", "A names its veth address (%s)" % named)
                zone = "Local Hosts"
            else:
                check(len(named.split(".")) == 4 and socket.inet_aton(named), "A names its address (%s)" % named)
                zone = named

            copy = os.path.join(folder_b, "Copy.TQ5")
            code, lines = tqdb_in(ns.b, prefix_b, ["guest", zone, "Reader", FILE, raw.windows_path(folder_b),
                                                   "copy:" + raw.windows_path(copy)], tqdb, args.wine_run)
            check(code == 0, "the guest in B ran (%s)" % lines[-1:])
            check(lines[:1] == ["host " + HOSTNAME], "B finds A by the status naming %s: %s" % (FILE, lines[:1]))
            check(len(lines) == 2 and lines[1].startswith("copied "), "B reads the file through A: %s" % lines[1:])
            code, got = tqdb_in(ns.b, prefix_b, ["records", raw.windows_path(copy)], tqdb, args.wine_run)
            check(code == 0 and got == expected, "the records B read through A equal tqdb records of A's file "
                  "(%d lines against %d)" % (len(got), len(expected)))

            # Two guests on one record: the lock, its refusal and the change notice.
            w = lambda name: raw.windows_path(os.path.join(folder_b, name))
            ann = launch(ns.b, prefix_b, [args.wine_run, tqdb, "guest", zone, "Ann", FILE, w(""), "lock:05/8100",
                                          "signal:" + w("ann-locked"), "await:" + w("bob-refused"),
                                          "put:05/8100=7632", "unlock:05/8100"])
            bob = launch(ns.b, prefix_b, [args.wine_run, tqdb, "guest", zone, "Bob", FILE, w(""),
                                          "await:" + w("ann-locked"), "lock:05/8100", "signal:" + w("bob-refused"),
                                          "notice:8100", "get:05/8100", "lock:05/8100"])
            ann_lines, bob_lines = collect(ann), collect(bob)
            check(ann.proc.returncode == 0 and "locked 05/8100" in ann_lines, "Ann locks the record: %s" % ann_lines)
            check(bob.proc.returncode == 0 and bob_lines[1:] == ["in use by Ann", "notice 8100 2",
                                                                 "value 05/8100 7632", "locked 05/8100"],
                  "Bob is refused with Ann's name, gets the change notice, reads Ann's value and locks: %s"
                  % bob_lines)

            os.remove(ready)
            host.proc.wait(timeout=120)
            check(host.proc.returncode == 0, "A stops when its ready file goes")
            host = None
            if namespaces:
                # The capture writes its packets in batches: it is stopped only once the file has taken
                # the last of them (its size the same over a second), else the sessions' ends are lost.
                settled, last = 0, -1
                for _ in range(100):
                    size = os.path.getsize(capture) if os.path.exists(capture) else -1
                    settled = settled + 1 if size == last else 0
                    last = size
                    if settled >= 5:
                        break
                    subprocess.run(["sleep", "0.2"])
                tshark.send_signal(signal.SIGINT)
                tshark.wait(timeout=30)
                tshark = None
                check_capture(capture)
            code, lines = tqdb_in(ns.a, prefix_a, ["get", raw.windows_path(shared), "05/8100"], tqdb, args.wine_run)
            check(code == 0 and lines == ["7632"], "A's file holds Ann's value: %s" % lines)
    finally:
        if tshark is not None:
            tshark.kill()
        if host is not None:
            host.proc.kill()
        netns.stop_wineserver(prefix_a)
        netns.stop_wineserver(prefix_b)
        shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(raw.failures))
    return 1 if raw.failures else 0


def check_capture(path):
    frames = netns.read_pcap(path)
    a = netns.SUBNET + "1"
    streams = netns.tcp_streams(frames)
    to_a = [netns.cut_packets(s) for (src, dst), s in streams.items() if dst == (a, 5003)]
    from_a = [netns.cut_packets(s) for (src, dst), s in streams.items() if src == (a, 5003)]
    check(None not in to_a + from_a, "every TCP stream cuts into whole packets")
    from_a = [p for s in from_a if s for p in s]
    # Each guest's session: every call answered by one reply.
    streams_of = {}
    for (src, dst), stream in streams.items():
        packets = netns.cut_packets(stream) or []
        guest = src if dst == (a, 5003) else dst
        counts = streams_of.setdefault(guest, [0, 0])
        counts[0] += sum(1 for p in packets if p[0] == 33)
        counts[1] += sum(1 for p in packets if p[0] == 34)
    sessions = {guest: counts for guest, counts in streams_of.items() if counts[0] > 0}
    check(len(sessions) == 3 and sum(c[0] for c in sessions.values()) > 10 and
          all(calls == replies for calls, replies in sessions.values()),
          "three guests' requests cross as calls (33), each answered by a reply (34): %s" % sorted(sessions.values()))
    check(any(p[0] == 49 and len(p[1]) > 3 for p in from_a), "A sends the change notice as an attention (49)")


if __name__ == "__main__":
    sys.exit(main())
