#!/usr/bin/env python3
"""Benchmark (by hand, not a test): guests' write throughput through one
host, by the host's flush interval. Four native guests each store N values
without pause (`fill`); the host flushes every INTERVAL ticks between their
requests, or by the engine's own idle writing (0), or in effect never
within the run (216000, the preferences' hour). Prints, per interval, the
stores per second over all guests and the host's completed flushes.

    tqdb_sharing_flush_bench.py --tqdb TQDB [--values N] [--rounds R] [--intervals 216000,0,60,6]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_sharing_crash import GUESTS, Native, run, start_guest, start_host  # noqa: E402


def one_run(tool, interval, values):
    with tempfile.TemporaryDirectory() as folder:
        if run(tool, ["create", os.path.join(folder, "S.TQ5")]).returncode != 0:
            sys.exit("create failed")
        host, port = start_host(tool, folder, interval)
        began = time.monotonic()
        guests = [start_guest(tool, folder, port, "G%d" % g, "deadline:600", "fill:%02X:0:%X" % (g, values))
                  for g in range(1, GUESTS + 1)]
        codes = [guest.wait() for guest in guests]
        took = time.monotonic() - began
        os.remove(os.path.join(folder, "port"))
        host.wait()
        if any(codes):
            sys.exit("a guest failed")
        flushes = len(re.findall(r"^flushed ", open(os.path.join(folder, "host.out")).read(), re.M))
        return GUESTS * values / took, flushes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--values", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--intervals", default="216000,0,60,6")
    args = parser.parse_args()
    tool = Native(args.tqdb)
    for interval in [int(i) for i in args.intervals.split(",")]:
        results = [one_run(tool, interval, args.values) for _ in range(args.rounds)]
        rates = [rate for rate, _ in results]
        print("interval %6d ticks: %7.0f stores/s (median of %d; %s), flushes %s" %
              (interval, statistics.median(rates), len(rates), ", ".join("%.0f" % r for r in rates),
               ", ".join(str(f) for _, f in results)))


if __name__ == "__main__":
    main()
