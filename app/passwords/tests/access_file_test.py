#!/usr/bin/env python3
"""Reads the access area of a file the access model wrote, with tqdb walk,
and checks it against Python's own hashlib and zlib: the privilege words,
each hash against PBKDF2-HMAC-SHA256 of the upper-cased password with the
stored salt, no password in the file's bytes, the checksum as CRC-32 of the
entries, the group entries of the restricted field and layout. Then a run
killed right after adding a password leaves a list that passes the check.

usage: access_file_test.py ACCESS_FILE_TOOL TQDB"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from access_file_checks import check_access_file, list_is_sound, password_records, walk  # noqa: E402

tool, tqdb = sys.argv[1], sys.argv[2]
iterations = int(subprocess.run([tool, "iterations"], check=True, capture_output=True, text=True).stdout)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "Access.TQ5")
    subprocess.run([tool, "make", path], check=True)
    entries = walk([tqdb, "walk", path])
    check_access_file(entries, open(path, "rb").read(), iterations, ["CLERK"], check)

    # Killed after a create: the list still passes.
    killed = subprocess.run([tool, "kill", path])
    check(killed.returncode == -9, f"the run was not killed ({killed.returncode})")
    after = walk([tqdb, "walk", path])
    count = len(password_records(after))
    check(count == 3, f"three passwords after the killed run, found {count}")
    check(list_is_sound(after), "the checksum after the killed run is not the records' CRC-32")
    verdict = subprocess.run([tool, "verify", path], check=True, capture_output=True, text=True).stdout.strip()
    check(verdict == "list sound", f"after the kill: {verdict}")
    # A privilege word raised behind the list's back is noticed.
    key, value = next((k, v) for k, v in sorted(after.items()) if k.startswith("17/05/05/") and k.endswith("/01"))
    tampered = value[:1] + b"\x27\xff" + value[3:]
    subprocess.run([tqdb, "put", path, key, tampered.hex()], check=True)
    verdict = subprocess.run([tool, "verify", path], check=True, capture_output=True, text=True).stdout.strip()
    check(verdict == "list damaged", f"after tampering: {verdict}")

for failure in failures:
    print("FAIL:", failure)
print("access file checks:", "failed" if failures else "passed")
sys.exit(1 if failures else 0)
