#!/usr/bin/env python3
"""A layout changed by a guest of `tqdb host`, each user a `tqdb guest`
process changing it as a guest's window does (its copy in the guest's
scratch file, the host's locks, the commit publishing the copy):
 - while Bob holds the layout as a window editing it does (edit:01), Ann's
   move is refused with alert 3401 and changes nothing;
 - once Bob let go, Ann's move by (+30, +14) is published: Bob, waiting,
   gets the layout's notice 9; requests 37 and 38 are served by the host
   (its trace) and answer what `tqdb layouts` lists;
 - after the host ends, `tqdb layouts` of its file lists both objects moved
   by exactly (+30, +14) from the description's bounds and the change
   counter raised once, from 3FFF to 4000, and `tqdb check` finds the file
   sound.
Run: hosted_layout_edit_test.py --tqdb TQDB
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "tests"))
from tool_run import build_file, check_sound, host_and_guests, report, run, tqdb_option  # noqa: E402

BOUNDS = [(20, 10, 40, 200), (60, 10, 90, 100)]
DESCRIPTION = ("field Name text\nrecord Ada\nlayout Form\npart body 200\n"
               f"field Name {' '.join(map(str, BOUNDS[0]))}\nrect {' '.join(map(str, BOUNDS[1]))}\n"
               "layout Second\npart body 100\n")
DH, DV = 30, 14



def first_layout(listing):
    """The first layout's counter and its objects' bounds, as `tqdb layouts` lists them (a field's
    drawing hints, which the commit's index build sets, may follow as its flags)."""
    first = listing.split("\nlayout 2 ")[0]
    counter = re.search(r"^  counter (\w+) ", first, re.M).group(1)
    bounds = [tuple(map(int, m.groups())) for m in re.finditer(r"^  object \d+ type \d+ bounds (-?\d+) (-?\d+) (-?\d+) (-?\d+)(?: flags [0-9A-F]{4})?$",
                                                            first, re.M)]
    return counter, bounds


def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shared = build_file(tqdb, work, "Shared.TQ5", DESCRIPTION)
        before = run(tqdb, "layouts", shared).stdout
        if first_layout(before) != ("3FFF", BOUNDS) or "layout 1 key 020101 " not in before:
            sys.exit(f"the built file is not as described:\n{before}")
        keys = re.findall(r"^layout \d+ key 02(\w+) ", before, re.M)
        signals = {name: os.path.join(work, name) for name in ("locked", "refused", "free")}
        ann, bob_out, bob_status, host_out = host_and_guests(
            tqdb, work, shared,
            ["edit:01", f"signal:{signals['locked']}", f"await:{signals['refused']}", "endedit:01",
             f"signal:{signals['free']}", "layoutnotice:01", "layout:01", "layoutat:2", "layoutat:9"],
            [f"await:{signals['locked']}", f"move:01:{DH}:{DV}", f"signal:{signals['refused']}",
             f"await:{signals['free']}", f"move:01:{DH}:{DV}"])
        if bob_status != 0:
            failures.append(f"Bob failed: {bob_out}")

        if ann.stdout.splitlines() != ["alert 3401", "moved 2 counter 4000"]:
            failures.append(f"Ann: {ann.stdout!r}")
        expected_bob = ["editing 01", "ended 01", "notice layout 01 9", f"layout 01 number 1 key {keys[0]}",
                        f"layoutat 2 number 2 key {keys[1]}", f"layoutat 9 number 2 key {keys[1]}"]
        if bob_out.splitlines() != expected_bob:
            failures.append(f"Bob: {bob_out!r} != {expected_bob}")
        for code in (37, 38):
            if not re.search(rf"^layout-request {code} length \d+$", host_out, re.M):
                failures.append(f"the host did not serve request {code}: {host_out!r}")

        after = run(tqdb, "layouts", shared).stdout
        moved = [(t + DV, l + DH, b + DV, r + DH) for t, l, b, r in BOUNDS]
        if first_layout(after) != ("4000", moved):
            failures.append(f"the host's file: {first_layout(after)} != ('4000', {moved})")
        check_sound(tqdb, shared, failures)
    return report("hosted layout edit test", failures)


if __name__ == "__main__":
    sys.exit(main())
