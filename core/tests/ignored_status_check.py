#!/usr/bin/env python3
"""The build refuses an ignored error status, without a grep of the sources.

Compiles ignored_status_probe.cpp with the project's C++ compiler and flags
(those of the build, -Werror=unused-result among them) twice: with each
result cast away it must compile cleanly; as written it must fail, with an
"ignoring return value" error on every line of the probe that ignores a
status (the lines are read from the probe, so the list cannot drift from
it), and with no other error.

    ignored_status_check.py --compiler CXX --source PROBE -- FLAGS...
"""
import argparse
import re
import subprocess
import sys


def fail(message):
    print("ignored_status_check: " + message, file=sys.stderr)
    sys.exit(1)


def compile_probe(compiler, source, flags, keep):
    args = [compiler, "-fsyntax-only", "-std=c++17", *flags, source]
    if keep:
        args.insert(1, "-DTABULO_PROBE_KEEP_RESULTS")
    return subprocess.run(args, capture_output=True, text=True, timeout=300)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("flags", nargs="*")
    options = parser.parse_args()
    flags = [f for f in options.flags if f]
    if "-Werror=unused-result" not in " ".join(flags):
        fail("the build's flags do not refuse an ignored result: " + " ".join(flags))

    with open(options.source) as f:
        lines = f.read().split("\n")
    # A call is a function's or a member's through an object or a pointer.
    call = re.compile(r"\s*IGNORED\((?:\w+(?:->|\.))?(\w+)\(")
    probed = {number + 1: call.match(text).group(1) for number, text in enumerate(lines) if call.match(text)}
    if len(probed) < 10:
        fail("the probe holds only %d calls" % len(probed))

    kept = compile_probe(options.compiler, options.source, flags, True)
    if kept.returncode != 0:
        fail("the probe with its results cast away does not compile:\n" + kept.stderr[-3000:])

    ignored = compile_probe(options.compiler, options.source, flags, False)
    if ignored.returncode == 0:
        fail("the build accepted every ignored status")
    refused = {}
    others = []
    for line in ignored.stderr.splitlines():
        found = re.match(r".*ignored_status_probe\.cpp:(\d+):\d+: error: (.*)", line)
        if not found:
            continue
        if "ignoring return value" in found.group(2) or "ignoring returned value" in found.group(2):
            refused[int(found.group(1))] = found.group(2)
        else:
            others.append(line)
    if others:
        fail("errors other than an ignored result:\n" + "\n".join(others))
    missing = [probed[n] for n in sorted(probed) if n not in refused]
    if missing:
        fail("an ignored result of these passed the build: " + ", ".join(missing))
    for number in sorted(probed):
        if probed[number] not in refused[number]:
            fail("line %d refused, but not for %s: %s" % (number, probed[number], refused[number]))
    print("ignored_status_check: %d ignored statuses refused: %s" % (len(probed), ", ".join(probed[n] for n in sorted(probed))))


if __name__ == "__main__":
    main()
