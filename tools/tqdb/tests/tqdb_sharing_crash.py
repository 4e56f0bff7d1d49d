#!/usr/bin/env python3
"""Sharing through crashes, natively over the loopback transport.

host-kills: a host flushing at idle is killed (SIGKILL) at a random moment
while four guests store values as fast as it answers. Checked from outside:
every value a guest saw acknowledged before the start of the host's last
completed flush (the host's "flushed MS" against the guests' "stored KEY MS",
one monotonic clock) is in the file after the crash, with its value; no
value is there that no guest sent; `tqdb walk`, `verify` and `info`
(read-only opens) read the file as last flushed without writing it (the
file's bytes and its journal stay as the crash left them); `tqdb rebuild`
of it makes a file holding exactly what the reader saw, leaving the file
and its journal as they were; `tqdb check`
calls it sound, and a writer's roll-back gives what the reader saw; every guest exits
non-zero with "the host is lost" and the network error (-1069 from the
loopback's failed call, -20 from the module's lost session) and prints no
store after the kill. At least one kill must leave a journal for the readers
to read through; when none of the asked number did, up to three more are made.

guest-kills: while three guests each store a fixed number of values, a
fourth guest is started and killed (SIGKILL) mid-request again and again
(a random moment after its first store).
The three finish within their call deadline (60 s after the last kill),
the host ends in order when asked, and every value of the three is in the file, which
`tqdb check` calls sound.

With --wine-run the same runs use the Windows build under Wine over the
TCP/IP module, the host and the guests in two network namespaces joined by
veth (made afresh for each run), each side in a Wine prefix of its own: a
host is killed with its Wine session (`wineserver -k`, as a crash ends it:
the system closes its sockets), a guest by its process; both sides read
Wine's monotonic clock (CLOCK_MONOTONIC_RAW). Run it inside
tools/with-display, as root (else it exits 77, skipped).

busy-kills: a host with a short flush interval is killed (SIGKILL) while four
guests store without pause, more than three intervals after they began: its
guests leave it no idle moment, yet every value acknowledged more than one
interval plus one second before the kill is in the file after a writer's
recovery, read with `tqdb get` for each key.

flush-rates: under the same steady stores, a host given a short interval
and one given a long interval each flush by their own (the host's "flushed"
trace): the long one never sooner than its interval allows (within a
quarter of it, what one serving poll may take) and at least twice while the
guests store, the short one with its middle gap below half the long
interval.

With --engine-timing (slow, by hand) one more host is killed 17 to 20 s
into a steady stream of stores while it leaves flushing to the engine's own
idle writing (no interval): the stores acknowledged before its first
completed flush, which comes within the engine's longest wait of 15 s, are
all there.

    tqdb_sharing_crash.py --tqdb TQDB [--wine-run WINE_RUN] [--host-kills N] [--guest-kills N]
                          [--steady-values N] [--seed S] [--engine-timing] [--busy-kills N] [--flush-rates]
"""
import argparse
import contextlib
import hashlib
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "net", "tests", "win"))
import tcp_namespaces_test as netns  # noqa: E402  (two namespaces joined by veth)

GUESTS = 4


def fail(message):
    print("tqdb_sharing_crash: " + message, file=sys.stderr)
    sys.exit(1)


class Native:
    """The native tool over the loopback transport."""
    clock = staticmethod(time.monotonic)  # the tool's steady clock
    start_wait, host_pause, victim_pause = 10, (0.3, 1.5), (0.02, 0.15)
    lost = "the host is lost (network error -1069)"  # the loopback's failed call

    def __init__(self, tqdb):
        self.tqdb = tqdb

    def command(self, args, side="tools"):
        return [self.tqdb] + args

    def env(self, side="tools", extra=None):
        return dict(os.environ, **(extra or {}))

    def path(self, path):
        return path

    def host_settings(self, folder, cache_kb):
        """The host's cache size: the settings file that stands in for the registry."""
        settings = os.path.join(folder, "settings.ini")
        with open(settings, "w") as ini:
            ini.write("[Settings]\nCacheSizeKB=%d\n" % cache_kb)
        return {"TABULO_SETTINGS": settings}

    def kill_host(self, host):
        host.send_signal(signal.SIGKILL)
        host.wait()

    @contextlib.contextmanager
    def trial(self):
        yield

    def close(self):
        pass


class Wine(Native):
    """The Windows tool under Wine over the TCP/IP module. Each run has two
    network namespaces joined by veth (a killed host's connections linger
    in TIME_WAIT on its port, which the next host could not take in the same
    namespace) and a Wine prefix per side, whose wineserver starts inside
    its namespace; the checking commands run in a third prefix outside."""
    clock = staticmethod(lambda: time.clock_gettime(time.CLOCK_MONOTONIC_RAW))
    start_wait, host_pause, victim_pause = 120, (0.5, 3.0), (0.02, 0.5)
    lost = "the host is lost (network error -20)"  # the module's session gone

    def __init__(self, tqdb, wine_run, work):
        super().__init__(tqdb)
        self.wine_run = wine_run
        self.work = work
        self.build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(tqdb))))
        self.runs = 0
        self.namespaces = None
        self.sides = {}
        self.side("tools", os.path.join(work, "tools"))

    def side(self, name, folder):
        os.makedirs(folder, exist_ok=True)
        self.sides[name] = folder

    @contextlib.contextmanager
    def trial(self):
        self.runs += 1
        folder = os.path.join(self.work, "run%d" % self.runs)
        self.side("host", os.path.join(folder, "host"))
        self.side("guests", os.path.join(folder, "guests"))
        with netns.Namespaces("%d%d" % (os.getpid() % 1000, self.runs)) as self.namespaces:
            try:
                yield
            finally:
                for side in ("host", "guests"):
                    self.stop(side)
                self.namespaces = None

    def command(self, args, side="tools", program=None):
        wrapped = [self.wine_run, program or self.tqdb] + args
        if side == "tools":
            return wrapped
        return ["ip", "netns", "exec", self.namespaces.a if side == "host" else self.namespaces.b] + wrapped

    def env(self, side="tools", extra=None):
        return dict(os.environ, TABULO_WINE_BUILD_DIR=self.sides[side], TABULO_WINE_TEMPLATE_BUILD=self.build,
                    WINEDEBUG="-all", **(extra or {}))

    def path(self, path):
        return "Z:" + path.replace("/", "\\")

    def host_settings(self, folder, cache_kb):
        """The host's cache size in the registry of its prefix."""
        # Wine's own `reg`, in the host's namespace: the first program of a
        # prefix starts its wineserver, whose sockets are made there.
        key = "HKCU\\Software\\Tabulo\\Tabulo Pro\\5.0\\Settings"
        done = subprocess.run(self.command(["add", key, "/v", "CacheSizeKB", "/t", "REG_DWORD", "/d", str(cache_kb), "/f"],
                                           "host", program="reg"),
                              capture_output=True, text=True, timeout=240, env=self.env("host"))
        if done.returncode != 0:
            fail("the host's cache size was not set: " + done.stderr)
        return {}

    def stop(self, side):
        env = dict(os.environ, WINEPREFIX=os.path.join(self.sides[side], "wineprefix"))
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)

    def kill_host(self, host):
        # The host's process is killed first, at once (`wineserver -k` starts
        # a process of its own first: on two busy cores the moment a kill was
        # aimed at, a journal held, had passed by then); then every other
        # process of its Wine session ends, as a crash ends them.
        try:
            host.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.stop("host")
        host.wait()

    def close(self):
        self.stop("tools")


def run(tool, args, **kw):
    return subprocess.run(tool.command(args), capture_output=True, text=True, timeout=240, env=tool.env(), **kw)


def start_host(tool, folder, interval, cache_kb=512):
    port_file = os.path.join(folder, "port")
    out = open(os.path.join(folder, "host.out"), "w")
    # A small cache writes blocks between flushes, so a crash leaves a journal.
    settings = tool.host_settings(folder, cache_kb)
    host = subprocess.Popen(tool.command(["host", tool.path(os.path.join(folder, "S.TQ5")), tool.path(port_file),
                                          "--flush-interval", str(interval)], "host"), stdout=out, stderr=subprocess.STDOUT,
                            env=tool.env("host", settings))
    deadline = time.monotonic() + tool.start_wait
    while not (os.path.exists(port_file) and os.path.getsize(port_file) > 0):
        if host.poll() is not None or time.monotonic() > deadline:
            fail("the host did not start: " + open(out.name).read())
        time.sleep(0.02)
    return host, open(port_file).read().strip()


def start_guest(tool, folder, port, name, *steps):
    out = open(os.path.join(folder, name + ".out"), "w")
    err = open(os.path.join(folder, name + ".err"), "w")
    return subprocess.Popen(tool.command(["guest", port, name, "S.TQ5", tool.path(folder), *steps], "guests"),
                            stdout=out, stderr=err, env=tool.env("guests"))


def walk(tool, path):
    done = run(tool, ["walk", tool.path(path)])
    if done.returncode != 0:
        fail("walk: " + done.stderr)
    entries = {}
    for line in done.stdout.splitlines():
        key, _, value = line.partition(" ")
        entries[key] = value
    return entries


def value_of(number_hex):
    return number_hex * 10  # the guest's value: n's four bytes, ten times


def spread(n):
    return "%08X" % (n * 0x9E3779B1 % (1 << 32))  # the guest's key for its n-th value


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest() if os.path.exists(path) else None


def host_kill(tool, trial, rng, interval=6, pause=None, at_journal=False):
    with tool.trial(), tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "S.TQ5")
        if run(tool, ["create", tool.path(path)]).returncode != 0:
            fail("create")
        # 6: a flush every tenth of a second. The pause runs from the moment
        # every guest has stored its first value.
        host, guests = steady_stores(tool, folder, interval)
        time.sleep(rng.uniform(*(pause or tool.host_pause)))
        if at_journal:
            # After the pause, the kill waits (ten seconds at most) for a
            # moment the host holds a journal, which it then lands in.
            deadline = time.monotonic() + 10
            while not os.path.exists(path + "-journal") and time.monotonic() < deadline:
                time.sleep(0.005)
        tool.kill_host(host)
        killed = tool.clock() * 1000
        for g, guest in enumerate(guests, 1):
            try:
                code = guest.wait(timeout=20)
            except subprocess.TimeoutExpired:
                guest.kill()
                fail("trial %d: guest G%d still waits 20 s after its host was killed" % (trial, g))
            err = open(os.path.join(folder, "G%d.err" % g)).read()
            if code == 0 or tool.lost not in err:
                fail("trial %d: guest G%d ended %d without the network error: %s" % (trial, g, code, err))
        flushes = [int(m) for m in re.findall(r"^flushed (\d+)$", open(os.path.join(folder, "host.out")).read(), re.M)]
        if not flushes:
            fail("trial %d: the host never flushed" % trial)
        last_flush = max(flushes)
        journal = path + "-journal"
        saved = (os.path.getsize(journal) - 32) // 1032 if os.path.exists(journal) else 0
        before = (digest(path), digest(journal))
        entries = walk(tool, path)
        for command in ("verify", "info"):
            done = run(tool, [command, tool.path(path)])
            if done.returncode != 0:
                fail("trial %d: %s of the file the crash left: %s" % (trial, command, done.stderr))
        # A rebuild reads the file as last flushed too: the new file holds what the reader saw.
        rebuilt = os.path.join(folder, "Rebuilt.TQ5")
        done = run(tool, ["rebuild", tool.path(path), tool.path(rebuilt)])
        if done.returncode != 0:
            fail("trial %d: rebuild of the file the crash left: %s%s" % (trial, done.stdout, done.stderr))
        made = walk(tool, rebuilt)
        if made != entries:
            fail("trial %d: the rebuilt file differs from the reader's view of the file the crash left: %d entries "
                 "against %d, %d not in the view, %d of the view missing, %d with other values" %
                 (trial, len(made), len(entries), len(made.keys() - entries.keys()), len(entries.keys() - made.keys()),
                  sum(1 for k in made.keys() & entries.keys() if made[k] != entries[k])))
        if (digest(path), digest(journal)) != before:
            fail("trial %d: the read-only walk, verify, info or rebuild changed the file or its journal" % trial)
        acknowledged = kept = 0
        for g in range(1, GUESTS + 1):
            segment = "%02X" % g
            stored = [(key[len(segment) + 1:], when) for key, _, when in stores_of(folder, g)]
            if stored and stored[-1][1] > killed + 1:
                fail("trial %d: G%d reported a store after its host was killed" % (trial, g))
            for number, when in stored:
                if when < last_flush:
                    acknowledged += 1
                    key = segment + "/" + number
                    if entries.get(key) != value_of(number):
                        fail("trial %d: %s, acknowledged before the last flush, reads %r" %
                             (trial, key, entries.get(key)))
            # At most the one value in flight at the kill was sent without its acknowledgement.
            sent = {n for n, _ in stored}
            sent.add(spread(len(stored)))
            for key, value in entries.items():
                if key.startswith(segment + "/") and key != segment + "/":
                    number = key[len(segment) + 1:]
                    if number not in sent or value != value_of(number):
                        fail("trial %d: %s=%s was never sent" % (trial, key, value))
                    kept += 1
        checked = run(tool, ["check", tool.path(path)])
        if checked.returncode != 0 or not checked.stdout.startswith("sound"):
            fail("trial %d: check: %s%s" % (trial, checked.stdout, checked.stderr))
        # A writer then rolls the file back from the journal: it sees what the reader saw.
        if run(tool, ["put", tool.path(path), "7F", "00"]).returncode != 0:
            fail("trial %d: a writer could not open the file the crash left" % trial)
        rolled = walk(tool, path)
        rolled.pop("7F", None)
        if rolled != entries or os.path.exists(journal):
            fail("trial %d: the writer's roll-back differs from the reader's view" % trial)
        print("host kill %d: %d flushes, %d values acknowledged before the last, %d in the file, "
              "%d blocks read from the journal" % (trial, len(flushes), acknowledged, kept, max(saved, 0)))
        return saved > 0


def stores_of(folder, g):
    """(key, value, acknowledged MS) of each store guest Gg printed."""
    stores = []
    for number, line in enumerate(open(os.path.join(folder, "G%d.out" % g))):
        if number == 0 and re.match(r"^host \S+$", line):
            continue  # the node a guest of the module found its host on
        match = re.match(r"^stored (%02X/([0-9A-F]{8})) (\d+)$" % g, line)
        if not match:
            fail("G%d printed %r" % (g, line))
        stores.append((match.group(1), value_of(match.group(2)), int(match.group(3))))
    return stores


def steady_stores(tool, folder, interval, guests=GUESTS):
    """A host flushing every `interval` ticks and guests storing without
    pause, once every guest has stored its first value."""
    host, port = start_host(tool, folder, interval, cache_kb=64)
    started = [start_guest(tool, folder, port, "G%d" % g, "deadline:600", "fill:%02X:0:100000" % g)
               for g in range(1, guests + 1)]
    deadline = time.monotonic() + tool.start_wait
    for g, guest in enumerate(started, 1):
        while "stored " not in open(os.path.join(folder, "G%d.out" % g)).read():
            if guest.poll() is not None or time.monotonic() > deadline:
                fail("guest G%d stored nothing: %s" % (g, open(os.path.join(folder, "G%d.err" % g)).read()))
            time.sleep(0.02)
    return host, started


def end_guests(started):
    for guest in started:
        try:
            guest.wait(timeout=20)
        except subprocess.TimeoutExpired:
            guest.kill()
            fail("a guest still waits 20 s after its host was killed")


def flushes_of(folder):
    return [int(m) for m in re.findall(r"^flushed (\d+)$", open(os.path.join(folder, "host.out")).read(), re.M)]


def busy_kill(tool, trial, rng, interval=30):
    with tool.trial(), tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "S.TQ5")
        if run(tool, ["create", tool.path(path)]).returncode != 0:
            fail("create")
        host, started = steady_stores(tool, folder, interval)
        interval_ms = interval * 1000 / 60
        # More than three intervals of steady stores, and more than one
        # interval plus one second of them before the checked ones end.
        time.sleep(max(3 * interval_ms, interval_ms + 1000) / 1000 + rng.uniform(0.5, 1.5))
        killed = tool.clock() * 1000
        tool.kill_host(host)
        end_guests(started)
        flushes = [when for when in flushes_of(folder) if when < killed]
        # A writer's open rolls the file back to its last flush.
        if run(tool, ["put", tool.path(path), "7F", "00"]).returncode != 0:
            fail("busy kill %d: a writer could not open the file the crash left" % trial)
        due = [(key, value) for g in range(1, GUESTS + 1) for key, value, when in stores_of(folder, g)
               if when < killed - interval_ms - 1000]
        if not due:
            fail("busy kill %d: no store was acknowledged early enough to be checked" % trial)
        done = subprocess.run(tool.command(["get", tool.path(path), "-"]), input="".join(k + "\n" for k, _ in due),
                              capture_output=True, text=True, timeout=240, env=tool.env())
        found = dict(line.split(" ", 1) for line in done.stdout.splitlines())
        lost = [key for key, value in due if found.get(key) != value]
        if lost:
            fail("busy kill %d: %d of %d values acknowledged over %d ms before the kill are not in the file "
                 "(%d flushes before it), first %s reads %r" %
                 (trial, len(lost), len(due), interval_ms + 1000, len(flushes), lost[0], found.get(lost[0])))
        checked = run(tool, ["check", tool.path(path)])
        if checked.returncode != 0 or not checked.stdout.startswith("sound"):
            fail("busy kill %d: check: %s%s" % (trial, checked.stdout, checked.stderr))
        print("busy kill %d: %d flushes under steady stores, all %d values acknowledged over %d ms before the "
              "kill in the file" % (trial, len(flushes), len(due), interval_ms + 1000))


def flush_gaps(tool, interval, span):
    """The gaps (ms) between the flushes of a host with `interval` while
    guests store without pause for `span` seconds."""
    with tool.trial(), tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "S.TQ5")
        if run(tool, ["create", tool.path(path)]).returncode != 0:
            fail("create")
        host, started = steady_stores(tool, folder, interval, guests=2)
        began = tool.clock() * 1000
        time.sleep(span)
        ended = tool.clock() * 1000
        tool.kill_host(host)
        end_guests(started)
        flushes = [when for when in flushes_of(folder) if began <= when <= ended]
        return [b - a for a, b in zip(flushes, flushes[1:])]


def flush_rates(tool, short=6, long=90):
    long_ms = long * 1000 / 60
    short_gaps = flush_gaps(tool, short, 4 * long_ms / 1000)
    long_gaps = flush_gaps(tool, long, 4 * long_ms / 1000)
    if len(long_gaps) < 2 or len(short_gaps) < 2:
        fail("flush rates: under steady stores %d flushes with %d ticks, %d with %d ticks" %
             (len(short_gaps) + 1, short, len(long_gaps) + 1, long))
    if min(long_gaps) < long_ms * 3 / 4:
        fail("flush rates: with %d ticks two flushes came %d ms apart" % (long, min(long_gaps)))
    middle = sorted(short_gaps)[len(short_gaps) // 2]
    if middle >= long_ms / 2:
        fail("flush rates: with %d ticks the middle gap between flushes is %d ms" % (short, middle))
    print("flush rates: %d ticks: %d flushes, middle gap %d ms; %d ticks: %d flushes, gaps %d to %d ms" %
          (short, len(short_gaps) + 1, middle, long, len(long_gaps) + 1, min(long_gaps), max(long_gaps)))


def guest_kills(tool, kills, rng, count=1500):
    with tool.trial(), tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "S.TQ5")
        if run(tool, ["create", tool.path(path)]).returncode != 0:
            fail("create")
        host, port = start_host(tool, folder, 30)
        steady = [start_guest(tool, folder, port, "G%d" % g, "deadline:600", "fill:%02X:0:%X" % (g, count))
                  for g in range(1, 4)]
        started = time.monotonic()
        overlapped = 0
        for kill in range(kills):
            victim = start_guest(tool, folder, port, "K", "fill:0A:%X:100000" % (kill * 0x1000))
            # Killed mid-stream: once it has stored a value, after a random pause.
            deadline = time.monotonic() + tool.start_wait
            while "stored " not in open(os.path.join(folder, "K.out")).read():
                if victim.poll() is not None or time.monotonic() > deadline:
                    fail("guest kill %d: the guest stored nothing: %s" %
                         (kill + 1, open(os.path.join(folder, "K.err")).read()))
                time.sleep(0.01)
            time.sleep(rng.uniform(*tool.victim_pause))
            overlapped += all(guest.poll() is None for guest in steady)
            victim.send_signal(signal.SIGKILL)
            victim.wait()
        # What the three have left to store after the last kill takes them
        # far less than one call's deadline (60 s).
        killed = time.monotonic()
        for g, guest in enumerate(steady, 1):
            try:
                code = guest.wait(timeout=max(1.0, killed + 60 - time.monotonic()))
            except subprocess.TimeoutExpired:
                guest.kill()
                fail("guest G%d did not finish within its deadline" % g)
            if code != 0:
                fail("guest G%d failed: %s" % (g, open(os.path.join(folder, "G%d.err" % g)).read()))
        os.remove(os.path.join(folder, "port"))
        try:
            if host.wait(timeout=20) != 0:
                fail("the host failed: " + open(os.path.join(folder, "host.out")).read())
        except subprocess.TimeoutExpired:
            host.kill()
            fail("the host did not end")
        entries = walk(tool, path)
        for g in range(1, 4):
            for n in range(count):
                key = "%02X/%s" % (g, spread(n))
                if entries.get(key) != value_of(spread(n)):
                    fail("%s reads %r" % (key, entries.get(key)))
        checked = run(tool, ["check", tool.path(path)])
        if checked.returncode != 0:
            fail("check: " + checked.stderr)
        print("guest kills: %d killed (%d while all three still stored), three guests stored %d values each "
              "in %.1f s" % (kills, overlapped, count, time.monotonic() - started))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--wine-run")
    parser.add_argument("--host-kills", type=int, default=3)
    parser.add_argument("--guest-kills", type=int, default=8)
    parser.add_argument("--steady-values", type=int, default=1500, help="each of the three guests' values")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--engine-timing", action="store_true")
    parser.add_argument("--busy-kills", type=int, default=0)
    parser.add_argument("--flush-rates", action="store_true")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed %d" % seed)
    rng = random.Random(seed)
    if args.wine_run and os.geteuid() != 0:
        print("skipped: the Wine runs need root for their network namespaces")
        sys.exit(77)
    with tempfile.TemporaryDirectory(prefix="tqdb_crash_wine_") as work:
        tool = Wine(args.tqdb, args.wine_run, work) if args.wine_run else Native(args.tqdb)
        try:
            journals = sum(host_kill(tool, trial, rng) for trial in range(1, args.host_kills + 1))
            # Where a kill lands is chance: on a loaded machine every kill may
            # fall between flushes. Up to three more kills are made, every one
            # checked as the others, each waiting for a moment the host holds
            # a journal, until one leaves a journal to read through.
            trial = args.host_kills
            while args.host_kills and not journals and trial < args.host_kills + 3:
                trial += 1
                journals += host_kill(tool, trial, rng, at_journal=True)
            if args.host_kills and not journals:
                fail("no kill left a journal for the readers to read through")
            if args.engine_timing:
                host_kill(tool, args.host_kills + 1, rng, interval=0, pause=(17, 20))
            if args.guest_kills:
                guest_kills(tool, args.guest_kills, rng, args.steady_values)
            for trial in range(1, args.busy_kills + 1):
                busy_kill(tool, trial, rng)
            if args.flush_rates:
                flush_rates(tool)
        finally:
            tool.close()
    print("tqdb_sharing_crash: all passed")


if __name__ == "__main__":
    main()
