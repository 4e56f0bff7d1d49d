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
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import build_file, host_and_guests, report, run, tqdb_option  # noqa: E402

DESCRIPTION = "field Name text\nrecord Ada\nscript Old\nstep 93 0\n"
MENU = re.compile(r"^(item .*|key .*|\d+ items)$", re.M)



def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shared = build_file(tqdb, work, "Shared.TQ5", DESCRIPTION)
        ready, ran = os.path.join(work, "bob-ready"), os.path.join(work, "bob-ran")
        ann, bob_out, bob_status, host_out = host_and_guests(
            tqdb, work, shared, [f"signal:{ready}", "scripts:1", "run:New", f"signal:{ran}", "scripts:2", "run:New"],
            [f"await:{ready}", "script:New", f"await:{ran}", "steps:New:80,89,93"])
        if bob_status != 0:
            failures.append(f"Bob failed: {bob_out}")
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
