#!/usr/bin/env python3
"""Values around the in-entry limit, stored by a guest through `tqdb host`.

A host shares a built file; for each size of 800, 801, 988, 989 and 5,000
bytes a guest puts a value of that size (bytes Python made) under its own
key and, when the put was acknowledged, reads it back through the host.
Each value is either stored, and then read back equal through the guest and,
after the host has ended, through `tqdb get` on the file, or refused, and
then the guest printed the refusal with its error code and the key is
missing through another guest and in the file. None vanishes: a put that
ended without an error is never missing. The sizes up to the limit must be
stored (800 at least: a value the engine keeps in one entry must pass), and
the file is sound (`tqdb check`) once the host is gone.

Every size is also stored the large-value way (`bigput`: its chunks made in
the guest's scratch file and pushed to the host as a sub-tree) under a key of
its own: each must be stored, read back equal by another guest (`bigget`,
pulled from the host), and, after the host has ended, equal in the file as
`tqdb getfile` reads the large value.

    tqdb_sharing_limits_test.py --tqdb TQDB
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

SIZES = [800, 801, 988, 989, 5000]
NAME = "Limits.TQ5"
REFUSED = re.compile(r"put (\S+) refused: .* \(error (-?\d+)\)")


def fail(message):
    print("tqdb_sharing_limits: " + message, file=sys.stderr)
    sys.exit(1)


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def value_of(size):
    return bytes((i * 7 + size) % 251 for i in range(size))


def key_of(index):
    return "05/A%03X" % (index + 1)


def big_key_of(index):
    return "05/B%03X" % (index + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    tqdb = parser.parse_args().tqdb
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, NAME)
        description = os.path.join(folder, "build.txt")
        with open(description, "w") as out:
            out.write("field Notes text\nrecord first\nlayout Entry\n")
        built = run([tqdb, "build", path, description])
        if built.returncode != 0:
            fail("build: " + built.stderr)

        port_file = os.path.join(folder, "port")
        host_out = open(os.path.join(folder, "host.out"), "w")
        host = subprocess.Popen([tqdb, "host", path, port_file], stdout=host_out, stderr=subprocess.STDOUT)
        try:
            for _ in range(400):
                if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
                    break
                if host.poll() is not None:
                    fail("the host ended at its start")
                time.sleep(0.05)
            else:
                fail("the host did not start")
            with open(port_file) as f:
                port = f.read().strip()

            def guest(who, *steps):
                return run([tqdb, "guest", port, who, NAME, folder, *steps])

            outcome = {}
            for index, size in enumerate(SIZES):
                key, value = key_of(index), value_of(size)
                done = guest("Ann", "put:%s=%s" % (key, value.hex().upper()), "get:" + key)
                if done.returncode == 0:
                    expected = "value %s %s" % (key, value.hex().upper())
                    if done.stdout.strip() != expected:
                        fail("%d bytes were acknowledged but read back as %r" % (size, done.stdout.strip()[:80]))
                    outcome[size] = ("stored", None)
                    continue
                refusal = REFUSED.search(done.stderr)
                if not refusal or refusal.group(1) != key:
                    fail("%d bytes: the guest failed without a refusal: %r" % (size, done.stderr))
                code = int(refusal.group(2))
                if code == 0:
                    fail("%d bytes refused with no error" % size)
                after = guest("Bob", "get:" + key)
                if after.returncode != 0 or after.stdout.strip() != "missing " + key:
                    fail("%d bytes were refused, yet the host holds %r" % (size, after.stdout.strip()[:80]))
                outcome[size] = ("refused", code)
            for index, size in enumerate(SIZES):
                key, value = big_key_of(index), value_of(size).hex().upper()
                done = guest("Ann", "bigput:%s=%s" % (key, value))
                if done.returncode != 0:
                    fail("%d bytes the large-value way: %r" % (size, done.stderr.strip()))
                back = guest("Bob", "bigget:" + key)
                if back.returncode != 0 or back.stdout.strip() != "value %s %s" % (key, value):
                    fail("%d bytes the large-value way read back as %r" % (size, (back.stdout + back.stderr).strip()[:80]))
        finally:
            if os.path.exists(port_file):
                os.remove(port_file)  # the host's signal to end
            try:
                ended = host.wait(timeout=60)
            except subprocess.TimeoutExpired:
                host.kill()
                host.wait()
                fail("the host did not end when asked")
            host_out.close()
        if ended != 0:
            fail("the host failed: " + open(os.path.join(folder, "host.out")).read())

        for index, size in enumerate(SIZES):
            key = key_of(index)
            got = run([tqdb, "get", path, key])
            if outcome[size][0] == "stored":
                if got.returncode != 0 or got.stdout.strip() != value_of(size).hex().upper():
                    fail("%d bytes acknowledged but not in the file: %r" % (size, (got.stdout + got.stderr)[:80]))
            elif got.returncode == 0:
                fail("%d bytes refused but in the file" % size)
        for index, size in enumerate(SIZES):
            out = os.path.join(folder, "big%d.bin" % size)
            got = run([tqdb, "getfile", path, big_key_of(index), out])
            if got.returncode != 0 or not os.path.exists(out) or open(out, "rb").read() != value_of(size):
                fail("%d bytes the large-value way are not in the file: %r" % (size, got.stderr[:80]))
        if outcome[800][0] != "stored":
            fail("800 bytes, within the limit, were refused (error %s)" % outcome[800][1])
        check = run([tqdb, "check", path])
        if check.returncode != 0:
            fail("the file is not sound: " + check.stdout + check.stderr)
        for size in SIZES:
            state, code = outcome[size]
            print("%5d bytes: %s; the large-value way: stored" % (size, state if code is None else "%s (error %d)" % (state, code)))
        print("tqdb_sharing_limits: all passed")


if __name__ == "__main__":
    main()
