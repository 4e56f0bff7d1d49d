#!/usr/bin/env python3
"""Reads the access area of a file the access model wrote, with tqdb walk,
and checks it against Python's own hashlib and zlib: the privilege words,
each hash against PBKDF2-HMAC-SHA256 of the upper-cased password with the
stored salt, no password in the file's bytes, the checksum as CRC-32 of the
entries, the group entries of the restricted field and layout. Then a run
killed right after adding a password leaves a list that passes the check.

usage: access_file_test.py ACCESS_FILE_TOOL TQDB"""
import hashlib
import os
import subprocess
import sys
import tempfile
import zlib

tool, tqdb = sys.argv[1], sys.argv[2]
iterations = int(subprocess.run([tool, "iterations"], check=True, capture_output=True, text=True).stdout)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def walk(path):
    """The entries under [23], [3][5] and [4][5] as {key path: value bytes}."""
    out = subprocess.run([tqdb, "walk", path], check=True, capture_output=True, text=True).stdout
    entries = {}
    for line in out.splitlines():
        key, _, value = line.partition(" ")
        entries[key.rstrip("/")] = bytes.fromhex(value)
    return entries


with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "Access.TQ5")
    subprocess.run([tool, "make", path], check=True)
    entries = walk(path)
    # Password records: 17/05/05/<p>/01 (segments one byte each).
    records = sorted((k, v) for k, v in entries.items() if k.startswith("17/05/05/") and k.endswith("/01")
                     and k.count("/") == 4)
    check(len(records) == 2, f"two password records, found {len(records)}")
    words = {}
    for key, value in records:
        check(len(value) == 67, f"{key}: stored length {len(value)}")
        check(value[3] == 0xFF, f"{key}: hashed form byte {value[3]:02x}")
        salt, digest = value[4:20], value[20:52]
        word = value[1] << 8 | value[2]
        for name in ("ADMIN", "CLERK"):
            if hashlib.pbkdf2_hmac("sha256", name.encode(), salt, iterations) == digest:
                words[name] = word
    check(words == {"ADMIN": 0x27FF, "CLERK": 0x0005}, f"hashes and words: {words}")
    crc = 0
    for _, value in records:
        crc = zlib.crc32(value, crc)
    stored = entries.get("17/05/02")
    check(stored == bytes([0]) + crc.to_bytes(4, "big"), f"checksum {stored!r} against crc32 {crc:08x}")
    raw = open(path, "rb").read().lower()
    for word in (b"admin", b"clerk"):
        check(word not in raw, f"{word!r} found in the file in some case")
    # Group Sales: its name, the clerk its only member, field 1 read-only, layout 2 only the byte-0 key.
    groups = {k: v for k, v in entries.items() if k.startswith("17/0E/05/")}
    check(list(groups.values()) == [b"Sales"], f"groups {groups}")
    sales = next(iter(groups)).split("/")[-1] if groups else "??"
    clerk_key = [k.split("/")[3] for k, _ in records
                 if hashlib.pbkdf2_hmac("sha256", b"CLERK", _[4:20], iterations) == _[20:52]]
    members = sorted(k.split("/")[3] for k in entries if k.startswith("17/05/05/") and k.endswith("/0E/" + sales))
    check(members == clerk_key, f"members of Sales {members}, clerk {clerk_key}")
    check(entries.get(f"03/05/01/0E/{sales}") == bytes([2]), f"field 1 for Sales: {entries.get(f'03/05/01/0E/{sales}')}")
    layout = sorted(k for k in entries if k.startswith("04/05/02/0E/"))
    check(layout == ["04/05/02/0E/00"], f"layout 2 group entries {layout}")
    check(entries.get("04/05/02/0E/00") == b"", "layout 2's byte-0 key holds no value")
    check(entries.get(f"04/05/01/0E/{sales}") == b"", "layout 1 keeps Sales at full access")

    # Killed after a create: the list still passes.
    killed = subprocess.run([tool, "kill", path])
    check(killed.returncode == -9, f"the run was not killed ({killed.returncode})")
    after = walk(path)
    count = sum(1 for k in after if k.startswith("17/05/05/") and k.endswith("/01") and k.count("/") == 4)
    check(count == 3, f"three passwords after the killed run, found {count}")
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
