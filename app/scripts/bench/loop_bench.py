#!/usr/bin/env python3
"""Steps per second of a script's Loop with Set Field, run by the script
engine through `tqdb trace FILE Loop --records --quiet`: Loop, Set Field
[Counter, Counter + 1] on the file's one record, Exit Loop If [Counter >=
PASSES], End Loop. Prints the steps, the seconds and the steps per second.
With --check (the test) only what must hold is checked, not the time: the
steps the engine ran are those the loop takes (Loop once, then three steps
a pass, the last pass ending at Exit Loop If) and `tqdb records` reads
Counter = PASSES.
Run: loop_bench.py --tqdb TQDB [--runner WINE-RUN] [--passes 10000] [--check]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

DESCRIPTION = """\
field Counter number
record 0
script Loop
step 71 0 block=03020003
step 76 0x4001 field=Counter calc=Counter + 1
step 72 0x14000 calc=Counter >= {passes}
step 73 0 block=03020000
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--passes", type=int, default=10000)
    parser.add_argument("--check", action="store_true")
    options = parser.parse_args()
    prefix = [options.runner] if options.runner else []

    def tqdb(*arguments):
        done = subprocess.run(prefix + [options.tqdb, *arguments], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"tqdb {' '.join(arguments)} failed:\n{done.stdout}{done.stderr}")
        return done.stdout.replace("\r", "")

    with tempfile.TemporaryDirectory() as work:
        # The tools take paths as the system they run on names them.
        text, path = os.path.join(work, "loop.txt"), os.path.join(work, "Loop.TQ5")
        named = (lambda p: "Z:" + p.replace("/", "\\")) if options.runner else (lambda p: p)
        with open(text, "w") as out:
            out.write(DESCRIPTION.format(passes=options.passes))
        tqdb("build", named(path), named(text))
        out = tqdb("trace", named(path), "Loop", "--records", "--quiet")
        timed = re.search(r"^steps (\d+) seconds ([0-9.]+)$", out, re.M)
        if not timed or "ended frames 0 loops 0 running 0" not in out:
            sys.exit(f"the loop did not end: {out!r}")
        steps, seconds = int(timed.group(1)), float(timed.group(2))
        counter = re.search(r"^  Counter = (\d+)$", tqdb("records", named(path)), re.M)
    expected = 1 + 3 * options.passes - 1
    if options.check:
        failures = []
        if steps != expected:
            failures.append(f"{steps} steps, the loop takes {expected}")
        if not counter or int(counter.group(1)) != options.passes:
            failures.append(f"Counter is {counter.group(1) if counter else 'missing'}, not {options.passes}")
        for failure in failures:
            print("FAIL", failure)
        print("loop bench check:", "failed" if failures else "passed")
        return 1 if failures else 0
    rate = steps / seconds if seconds > 0 else float("inf")
    print(f"{options.passes} passes: {steps} steps in {seconds:.3f} s, {rate:.0f} steps per second")
    return 0


if __name__ == "__main__":
    sys.exit(main())
