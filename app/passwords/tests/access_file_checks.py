"""Checks of a file's access area read with `tqdb walk`, shared by the tests
of the access model and of the access dialogs: each password record against
Python's hashlib, no password in the file's bytes, the list's checksum
against zlib's CRC-32, the group entries of a restricted field and layout."""
import hashlib
import subprocess
import zlib


def walk(command):
    """The entries `tqdb walk` lists, as {key path: value bytes}."""
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    entries = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(" ")
        if key:
            entries[key.rstrip("/")] = bytes.fromhex(value)
    return entries


def password_records(entries):
    """Password records 17/05/05/<p>/01 (segments one byte each), in key order."""
    return sorted((k, v) for k, v in entries.items()
                  if k.startswith("17/05/05/") and k.endswith("/01") and k.count("/") == 4)


def list_is_sound(entries):
    """What the model's list check asks: the checksum is CRC-32 of the records."""
    crc = 0
    for _, value in password_records(entries):
        crc = zlib.crc32(value, crc)
    return entries.get("17/05/02") == bytes([0]) + crc.to_bytes(4, "big")


def check_access_file(entries, raw, iterations, members_of_sales, check):
    """Admin (entire file) and clerk (open and print), group Sales holding the
    given members, field 1 read-only and layout 2 not at all for Sales."""
    records = password_records(entries)
    check(len(records) == 2, f"two password records, found {len(records)}")
    words, keys = {}, {}
    for key, value in records:
        check(len(value) == 67, f"{key}: stored length {len(value)}")
        check(value[3] == 0xFF, f"{key}: hashed form byte {value[3]:02x}")
        salt, digest = value[4:20], value[20:52]
        for name in ("ADMIN", "CLERK"):
            if hashlib.pbkdf2_hmac("sha256", name.encode(), salt, iterations) == digest:
                words[name] = value[1] << 8 | value[2]
                keys[name] = key.split("/")[3]
    check(words == {"ADMIN": 0x27FF, "CLERK": 0x0005}, f"hashes and words: {words}")
    check(list_is_sound(entries), f"checksum {entries.get('17/05/02')!r} is not the CRC-32 of the records")
    for word in (b"admin", b"clerk"):
        check(word not in raw.lower(), f"{word!r} found in the file in some case")
    groups = {k: v for k, v in entries.items() if k.startswith("17/0E/05/")}
    check(list(groups.values()) == [b"Sales"], f"groups {groups}")
    sales = next(iter(groups)).split("/")[-1] if groups else "??"
    members = sorted(k.split("/")[3] for k in entries if k.startswith("17/05/05/") and k.endswith("/0E/" + sales))
    expected = sorted(keys.get(name, "?") for name in members_of_sales)
    check(members == expected, f"members of Sales {members}, expected {expected}")
    check(entries.get(f"03/05/01/0E/{sales}") == bytes([2]), f"field 1 for Sales: {entries.get(f'03/05/01/0E/{sales}')}")
    layout = sorted(k for k in entries if k.startswith("04/05/02/0E/"))
    check(layout == ["04/05/02/0E/00"], f"layout 2 group entries {layout}")
    check(entries.get("04/05/02/0E/00") == b"", "layout 2's byte-0 key holds no value")
    # Full access is an empty entry or the one-byte code 1.
    check(entries.get(f"04/05/01/0E/{sales}") in (b"", b"\x01"), "layout 1 keeps Sales at full access")
