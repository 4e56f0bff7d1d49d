#!/usr/bin/env python3
"""The file the access dialogs made under Wine, read back by tqdb and checked
with Python's own hashlib, zlib and struct: passwords "Admin" (entire file)
and "clerk" (print) made in the define passwords dialog, group "Sales" in
the define groups dialog, clerk put into Sales and Sales given read-only
access to field 1 and none to layout 2 in the access overview. Then a run killed inside the define
passwords dialog right after a create leaves a file whose list still passes
the check, the new password in it.

usage: access_overview_file_test.py WINE_RUN ACCESS_DIALOGS_TESTS TQDB"""
import os
import re
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "passwords", "tests"))
from access_file_checks import check_access_file, list_is_sound, password_records, walk  # noqa: E402

wine_run, tests, tqdb = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def run_case(name, variable, path):
    environment = dict(os.environ, **{variable: winpath(path)})
    try:
        # A run that hangs is named here rather than ending the test at its
        # limit with nothing said (seen once on two busy cores).
        return subprocess.run([wine_run, tests, f"--gtest_filter=AccessDialogs.{name}"], env=environment,
                              capture_output=True, text=True, timeout=200)
    except subprocess.TimeoutExpired as hung:
        output = hung.stdout.decode(errors="replace") if isinstance(hung.stdout, bytes) else (hung.stdout or "")
        print(f"FAIL: the run of {name} did not end in 200 s:\n{output[-2000:]}")
        sys.exit(1)


with tempfile.TemporaryDirectory() as folder:
    made = os.path.join(folder, "Made.TQ5")
    run = run_case("TheOverviewOfAGroupSavesReadOnlyOnAFieldAndNoAccessOnALayout", "TABULO_ACCESS_FILE_OUT", made)
    check(run.returncode == 0 and os.path.exists(made), f"the dialogs' run failed:\n{run.stdout[-3000:]}")
    found = re.search(r"hash iterations (\d+)", run.stdout)
    check(found is not None, "the run did not tell the hash's iterations")
    if found and os.path.exists(made):
        entries = walk([wine_run, tqdb, "walk", winpath(made)])
        raw = open(made, "rb").read()
        # The overview put clerk into Sales; Admin came after the group and is in none.
        check_access_file(entries, raw, int(found.group(1)), ["CLERK"], check)
        # The privilege words, read as big-endian 16-bit numbers.
        words = sorted(struct.unpack(">H", value[1:3])[0] for _, value in password_records(entries))
        check(words == [0x0005, 0x27FF], f"privilege words {[hex(w) for w in words]}")

    killed = os.path.join(folder, "Killed.TQ5")
    run = run_case("KilledInsideDefinePasswordsAfterACreate", "TABULO_ACCESS_KILL_FILE", killed)
    check(run.returncode == 9, f"the run was not killed inside the dialog ({run.returncode}):\n{run.stdout[-2000:]}")
    if os.path.exists(killed):
        after = walk([wine_run, tqdb, "walk", winpath(killed)])
        check(len(password_records(after)) == 2, f"two passwords after the kill, found {len(password_records(after))}")
        check(list_is_sound(after), "after the kill the checksum is not the records' CRC-32")
        verify = run_case("AFileKilledInsideDefinePasswordsPassesTheListCheck", "TABULO_ACCESS_VERIFY_FILE", killed)
        check(verify.returncode == 0 and "list sound" in verify.stdout,
              f"the model refuses the killed run's list:\n{verify.stdout[-2000:]}")
    else:
        check(False, "the killed run left no file")

for failure in failures:
    print("FAIL:", failure)
print("access overview file checks:", "failed" if failures else "passed")
sys.exit(1 if failures else 0)
