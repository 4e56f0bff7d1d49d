#!/usr/bin/env python3
"""The engine against SQLite on one workload, the two sides alternating in
one run: each operation (insert in key order, insert in random order, walk
of the random file, random reads of it) runs in a process of its own,
engine_bench_op, first on one side then on the other, the order swapped
from one operation and round to the next. For each side it reports the
median time, the file size after each insert and the process's peak
resident memory (its own VmHWM), and the engine's time as a share of
SQLite's.

With --check it only verifies that both sides wrote, walked and found
every entry (exit 1 otherwise): that is how the project's tests run it, on
a small count and without looking at any time.

    engine_bench_compare.py build/bench/engine/engine_bench_op --count 1000000 --rounds 3
"""
import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile

OPERATIONS = ["insert-ordered", "insert-random", "walk", "reads"]
SIDES = ["engine", "sqlite"]


def run_once(program, side, operation, count, folder, reads):
    done = subprocess.run([program, side, operation, str(count), folder, str(reads)],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{side} {operation} failed ({done.returncode}): {done.stderr.strip()}")
    fields = dict(item.split("=", 1) for item in done.stdout.split())
    return {key: float(value) for key, value in fields.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--count", type=int, default=1000000)
    parser.add_argument("--reads", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--check", action="store_true")
    options = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="tabulo_bench_")
    results = {(side, op): [] for side in SIDES for op in OPERATIONS}
    try:
        turn = 0
        for _ in range(options.rounds):
            for operation in OPERATIONS:
                sides = SIDES if turn % 2 == 0 else list(reversed(SIDES))
                turn += 1
                for side in sides:
                    results[(side, operation)].append(
                        run_once(options.program, side, operation, options.count, folder, options.reads))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    wrong = []
    for (side, operation), runs in results.items():
        for run in runs:
            if operation.startswith("insert") or operation == "walk":
                if run["entries"] != options.count:
                    wrong.append(f"{side} {operation}: {int(run['entries'])} entries of {options.count}")
            elif run["found"] != options.reads or run["value_bytes"] != 16 * options.reads:
                wrong.append(f"{side} {operation}: {int(run['found'])} found of {options.reads}")
    for line in wrong:
        print(line)
    if options.check:
        print("every side wrote, walked and found every entry" if not wrong else "entries missing")
        return 1 if wrong else 0

    print(f"{options.count} entries, {options.reads} reads, {options.rounds} rounds alternating")
    print(f"{'operation':16} {'engine s':>10} {'sqlite s':>10} {'engine/sqlite':>14} "
          f"{'engine MB':>10} {'sqlite MB':>10} {'engine file':>12} {'sqlite file':>12}")
    for operation in OPERATIONS:
        median = {side: statistics.median(r["seconds"] for r in results[(side, operation)]) for side in SIDES}
        peak = {side: max(r["peak_kb"] for r in results[(side, operation)]) / 1024 for side in SIDES}
        size = {side: results[(side, operation)][-1]["file_bytes"] for side in SIDES}
        print(f"{operation:16} {median['engine']:10.3f} {median['sqlite']:10.3f} "
              f"{median['engine'] / median['sqlite']:14.2f} {peak['engine']:10.1f} {peak['sqlite']:10.1f} "
              f"{int(size['engine']):12d} {int(size['sqlite']):12d}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
