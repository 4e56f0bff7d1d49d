#!/usr/bin/env python3
"""Layouts added and deleted by a guest of `tqdb host`, each user a `tqdb
guest` process:
 - Ann deleting the file's only layout is refused by the host (alert 3410)
   and `tqdb layouts` still lists it after the host ended;
 - Ann's new layout "Second" (request 30) reaches Bob, waiting, as notice 8
   with the key Ann was given, and Bob finds it second in the order
   (request 38);
 - Ann deleting it then (request 31) is done: after the host ended, `tqdb
   layouts` lists Form alone, and `tqdb check` finds the file sound.
Run: hosted_layout_list_test.py --tqdb TQDB
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "tests"))
from tool_run import build_file, check_sound, host_and_guests, report, run, tqdb_option  # noqa: E402

DESCRIPTION = "field Name text\nrecord Ada\nlayout Form\npart body 200\n"


def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shared = build_file(tqdb, work, "Shared.TQ5", DESCRIPTION)
        before = run(tqdb, "layouts", shared).stdout
        keys = re.findall(r"^layout \d+ key 02(\w+) ", before, re.M)
        if len(keys) != 1:
            sys.exit(f"the built file is not as described:\n{before}")
        signals = {name: os.path.join(work, name) for name in ("waiting", "told")}
        # The new layout's key is the next after Form's: Ann deletes it by
        # the key the host gave her, checked against Bob's notice below.
        ann, bob_out, bob_status, host_out = host_and_guests(
            tqdb, work, shared,
            [f"signal:{signals['waiting']}", "layoutadded:0", "layoutat:2", f"signal:{signals['told']}"],
            [f"await:{signals['waiting']}", "dellayout:01", "newlayout:Second", f"await:{signals['told']}",
             "dellayout:02"])
        if bob_status != 0:
            failures.append(f"Bob failed: {bob_out}")
        lines = ann.stdout.splitlines()
        made = re.fullmatch(r"newlayout 01(\w+)", lines[1]) if len(lines) == 3 else None
        if not made or lines[0] != "alert 3410" or lines[2] != "deleted 02":
            failures.append(f"Ann: {ann.stdout!r}")
        else:
            new_key = "01" + made.group(1)
            expected_bob = [f"notice layout {new_key} 8", f"layoutat 2 number 2 key {new_key}"]
            if bob_out.splitlines() != expected_bob:
                failures.append(f"Bob: {bob_out!r} != {expected_bob}")
        after = run(tqdb, "layouts", shared).stdout
        if re.findall(r"^layout \d+ key 02(\w+) ", after, re.M) != keys or "name Form" not in after:
            failures.append(f"the host's file keeps more or less than Form:\n{after}")
        check_sound(tqdb, shared, failures)
    return report("hosted layout list test", failures)


if __name__ == "__main__":
    sys.exit(main())
