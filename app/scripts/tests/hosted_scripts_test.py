#!/usr/bin/env python3
"""Scripts between the users of a file `tqdb host` shares, each guest a
`tqdb guest` process. Ann makes a new script through the host and sends
request 39; Bob, open on the file already, gets notice 11 and his Scripts
menu then holds the new script, exactly as `tqdb menu` reads the host's
file afterwards. Ann then changes the script's steps and sends 39 again;
after the second notice Bob's run of the script goes through the new steps
(Refresh, Comment, Beep) where the first ran the one Beep. The host served
request 39 twice.
Run: hosted_scripts_test.py --tqdb TQDB
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import build_file, report, run, tqdb_option  # noqa: E402

DESCRIPTION = "field Name text\nrecord Ada\nscript Old\nstep 93 0\n"
MENU = re.compile(r"^(item .*|key .*|\d+ items)$", re.M)


def wait_for(path, seconds=60):
    deadline = time.monotonic() + seconds
    while not (os.path.exists(path) and os.path.getsize(path) > 0):
        if time.monotonic() > deadline:
            sys.exit(f"no {path} in time")
        time.sleep(0.05)


def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shared = build_file(tqdb, work, "Shared.TQ5", DESCRIPTION)
        port_file = os.path.join(work, "port")
        host = subprocess.Popen([tqdb, "host", shared, port_file], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
        try:
            wait_for(port_file)
            port = open(port_file).read().strip()
            ready, ran = os.path.join(work, "bob-ready"), os.path.join(work, "bob-ran")
            for user in ("ann", "bob"):
                os.mkdir(os.path.join(work, user))
            bob = subprocess.Popen([tqdb, "guest", port, "Bob", "Shared.TQ5", os.path.join(work, "bob"),
                                    f"signal:{ready}", "scripts:1", "run:New", f"signal:{ran}", "scripts:2", "run:New"],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            ann = run(tqdb, "guest", port, "Ann", "Shared.TQ5", os.path.join(work, "ann"), f"await:{ready}",
                      "script:New", f"await:{ran}", "steps:New:80,89,93")
            bob_out, _ = bob.communicate(timeout=120)
            if bob.returncode != 0:
                failures.append(f"Bob failed: {bob_out}")
        finally:
            os.remove(port_file)
            host_out, _ = host.communicate(timeout=60)
        if ann.stdout.split("\n")[:2] != ["script New steps 1", "steps New steps 3"]:
            failures.append(f"Ann: {ann.stdout!r}")
        if host_out.count("scripts-changed length 0") != 2:
            failures.append(f"the host served 39 other than twice: {host_out!r}")

        host_menu = MENU.findall(run(tqdb, "menu", shared).stdout)
        if not any('"&2 New\\tCtrl+2"' in line for line in host_menu):
            failures.append(f"the host's menu lacks the new script: {host_menu}")
        parts = bob_out.split("notice scripts 11\n")
        if len(parts) != 3 or parts[0] != "":
            failures.append(f"Bob's notices: {bob_out!r}")
        else:
            for n, (part, codes) in enumerate(zip(parts[1:], ([93], [80, 89, 93])), 1):
                menu = MENU.findall(part)
                if menu != host_menu:
                    failures.append(f"Bob's menu after notice {n}: {menu} != {host_menu}")
                steps = [int(m.group(2)) for m in re.finditer(r"^step New (\d+) (\d+) 0$", part, re.M)]
                if steps != codes:
                    failures.append(f"Bob's run after notice {n}: {steps} != {codes}")
    return report("hosted scripts test", failures)


if __name__ == "__main__":
    sys.exit(main())
