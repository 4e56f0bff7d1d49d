#!/usr/bin/env python3
"""The kill harness of engine/tests/kill_test.cpp run against SQLite, for
comparison (not a test): a child process inserts batches of rows in scattered
key order, committing each batch and reporting it through a pipe; the parent
kills it with SIGKILL after a random pause, reopens the database and demands
what the engine's test demands: integrity_check passes, every reported batch
is there in full, the batch being committed is there in full or not at all,
nothing later is there, and every row of earlier trials is still there.

    python3 engine/bench/sqlite_kill_harness.py [trials]
"""
import os
import random
import signal
import sqlite3
import struct
import sys
import tempfile
import time

BATCHES, PER_BATCH, PAUSE = 30, 8, 0.030


def mix(x):
    x &= 0xFFFFFFFF
    x ^= x >> 16
    x = (x * 0x7feb352d) & 0xFFFFFFFF
    x ^= x >> 15
    x = (x * 0x846ca68b) & 0xFFFFFFFF
    return x ^ (x >> 16)


def key(trial, batch, entry):
    return "%08x-%d-%d-%d" % (mix(trial * 100003 + batch * 101 + entry), trial, batch, entry)


def value(trial, batch, entry):
    seed = mix(trial * 7919 + batch * 31 + entry + 1)
    return "".join(chr(65 + (seed + i * 13) % 26) for i in range(10 + seed % 380))


def write(path, trial, report):
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA synchronous=OFF")  # a kill, unlike a power cut, loses nothing handed to the system
    os.write(report, struct.pack("i", -1))
    for batch in range(BATCHES):
        db.execute("BEGIN")
        for entry in range(PER_BATCH):
            db.execute("INSERT INTO t VALUES (?, ?)", (key(trial, batch, entry), value(trial, batch, entry)))
        db.execute("COMMIT")
        os.write(report, struct.pack("i", batch))
    os._exit(0)


def main():
    trials = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    folder = tempfile.mkdtemp(prefix="sqlite_kill_")
    path = os.path.join(folder, "killed.sqlite")
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=1024")
    db.execute("CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID")
    db.commit()
    db.close()
    rng = random.Random(20261214)
    expected, recovered, problems, most = 0, 0, [], 0
    for trial in range(trials):
        read_end, write_end = os.pipe()
        child = os.fork()
        if child == 0:
            os.close(read_end)
            write(path, trial, write_end)
        os.close(write_end)
        os.read(read_end, 4)
        time.sleep(rng.random() * PAUSE)
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)
        flushed, data = -1, b""
        while True:
            more = os.read(read_end, 4096)
            if not more:
                break
            data += more
        os.close(read_end)
        for (batch,) in struct.iter_unpack("i", data):
            flushed = batch
        most = max(most, flushed + 1)
        recovered += os.path.exists(path + "-journal") and os.path.getsize(path + "-journal") > 0
        db = sqlite3.connect(path)
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            problems.append("trial %d: integrity_check fails" % trial)
        def present(batch):
            return sum(db.execute("SELECT v FROM t WHERE k=?", (key(trial, batch, e),)).fetchone() == (value(trial, batch, e),)
                       for e in range(PER_BATCH))
        for batch in range(flushed + 1):
            if present(batch) != PER_BATCH:
                problems.append("trial %d: committed batch %d lost" % (trial, batch))
        unreported = present(flushed + 1) if flushed + 1 < BATCHES else 0
        if unreported not in (0, PER_BATCH):
            problems.append("trial %d: half a batch" % trial)
        for batch in range(flushed + 2, BATCHES):
            if present(batch):
                problems.append("trial %d: batch %d never committed is there" % (trial, batch))
        expected += (flushed + 1) * PER_BATCH + unreported
        if db.execute("SELECT count(*) FROM t").fetchone()[0] != expected:
            problems.append("trial %d: rows of earlier trials lost" % trial)
        db.close()
    print("%d trials, %d with a hot journal after the kill, up to %d batches committed in one, %d rows kept, %d problems"
          % (trials, recovered, most, expected, len(problems)))
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
