#!/usr/bin/env python3
"""Checks the records the thunk libraries' tests saw (thunk_layouts.txt)
against layouts computed here with struct and ctypes, for a 64-bit Windows
program: pointer-sized cells, packed type-manager records, and the Simple MAPI
records with natural alignment (ULONG is 32 bits wide).

Lines:
  atm_frame <16:16 name> a b c d <hex>     the flat thunks' 16-bit frame
  atm_record <name address> a b c d <hex>  the communication thunks' record
  block <call> <hex> <argument>...         an argument block of cells
  offsets <record> <offset>...             listed cells inside MAPI records
"""
import ctypes
import struct
import sys

ULONG = ctypes.c_uint32
PTR = ctypes.c_void_p


class MapiRecipDesc(ctypes.Structure):
    _fields_ = [("ulReserved", ULONG), ("ulRecipClass", ULONG), ("lpszName", PTR),
                ("lpszAddress", PTR), ("ulEIDSize", ULONG), ("lpEntryID", PTR)]


class MapiFileDesc(ctypes.Structure):
    _fields_ = [("ulReserved", ULONG), ("flFlags", ULONG), ("nPosition", ULONG),
                ("lpszPathName", PTR), ("lpszFileName", PTR), ("lpFileType", PTR)]


class MapiMessage(ctypes.Structure):
    _fields_ = [("ulReserved", ULONG), ("lpszSubject", PTR), ("lpszNoteText", PTR),
                ("lpszMessageType", PTR), ("lpszDateReceived", PTR),
                ("lpszConversationID", PTR), ("flFlags", ULONG), ("lpOriginator", PTR),
                ("nRecipCount", ULONG), ("lpRecips", PTR), ("nFileCount", ULONG),
                ("lpFiles", PTR)]


def offsets(record, *names):
    return [getattr(record, name).offset for name in names]


RECIPIENT = offsets(MapiRecipDesc, "lpszName", "lpszAddress")
EXPECTED_OFFSETS = {
    "message": offsets(MapiMessage, "lpszSubject", "lpszNoteText", "lpszMessageType",
                       "lpszDateReceived", "lpszConversationID", "lpOriginator", "lpRecips"),
    # the test's message has two recipients
    "recipients": RECIPIENT + [o + ctypes.sizeof(MapiRecipDesc) for o in RECIPIENT],
    "file": offsets(MapiFileDesc, "lpszPathName", "lpszFileName", "lpFileType"),
    "originator": RECIPIENT,
}
BLOCK_CELLS = {"_DialPhone1@8": 2, "_MAPIFreeBuffer@4": 1, "send_mail": 3, "address": 8}


def check(line):
    words = line.split()
    kind = words[0]
    if kind == "atm_frame":
        name, a, b, c, d = (int(w) for w in words[1:6])
        expected = struct.pack("<IHHHH", name, a & 0xFFFF, b & 0xFFFF, c & 0xFFFF, d & 0xFFFF)
        actual = bytes.fromhex(words[6])
    elif kind == "atm_record":
        name, a, b, c, d = (int(w) for w in words[1:6])
        expected = struct.pack("<QHBBB", name, a & 0xFFFF, b & 0xFF, c & 0xFF, d & 0xFF)
        actual = bytes.fromhex(words[6])
    elif kind == "block":
        cells = [int(w) for w in words[3:]]
        if len(cells) != BLOCK_CELLS[words[1]]:
            return f"{words[1]}: {len(cells)} arguments, expected {BLOCK_CELLS[words[1]]}"
        expected = struct.pack("<%dQ" % len(cells), *cells)
        actual = bytes.fromhex(words[2])
    elif kind == "offsets":
        expected = EXPECTED_OFFSETS[words[1]]
        actual = [int(w) for w in words[2:]]
    else:
        return f"unknown line kind {kind}"
    return None if actual == expected else f"{line}\n  expected {expected!r}\n  got      {actual!r}"


def main():
    with open(sys.argv[1]) as file:
        lines = [line.strip() for line in file if line.strip()]
    kinds = {line.split()[0] for line in lines}
    missing = {"atm_frame", "atm_record", "block", "offsets"} - kinds
    if missing:
        print("no records of kind", ", ".join(sorted(missing)))
        return 1
    failures = [f for f in (check(line) for line in lines) if f]
    for failure in failures:
        print("mismatch:", failure)
    print(f"{len(lines)} records checked, {len(failures)} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
