#!/usr/bin/env python3
"""The records a database file's leaf blocks hold, read with struct from the
file's bytes: a file is a 2,048-byte header and 1,024-byte blocks (block n at
(n + 1) x 1,024), each block a 14-byte big-endian header (level, previous,
next, first entry position, bytes used) and data positions 1..1,010. A leaf
(level 0) starts with the begin markers of the sub-trees open at its first
entry, then entries: [FF] long length; 00nnnnnn key, length, value;
01nnnnnn one-byte key n, length, value; 10nnnnnn bare key; 11nnnnnn key,
a sub-tree begin; C0 an end marker.

usage: leaf_records.py FILE             one line per leaf: block, record ids
       leaf_records.py FILE --damage N  overwrites block N with bytes that are
                                        no leaf; prints the ids it held"""
import random
import struct
import sys

BLOCK, HEADER, DATA = 1024, 14, 1010


def leaf_record_ids(block):
    level, _prev, _next, first, used = struct.unpack(">hiihh", block[:HEADER])
    if level != 0 or not 0 < used <= DATA:
        return None
    data = block[HEADER - 1:HEADER + used]  # data[p] is position p
    path, ids, p = [], set(), 1

    def note():
        # A position inside [5][id] belongs to that record.
        if len(path) >= 2 and path[0] == b"\x05":
            ids.add(path[1].hex())

    while p <= used:
        b = data[p]
        long_length = b == 0xFF
        if long_length:
            p += 1
            b = data[p]
        kind, n = b >> 6, b & 0x3F
        p += 1
        if b == 0xC0:
            note()
            if path:
                path.pop()
            continue
        if kind == 1:
            key = bytes([n])
        else:
            key = bytes(data[p:p + n])
            p += n
        if kind == 3:
            path.append(key)
            note()
            continue
        path.append(key)
        note()
        path.pop()
        if kind in (0, 1):
            if long_length:
                length = struct.unpack(">H", data[p:p + 2])[0]
                p += 2
            else:
                length = data[p]
                p += 1
            p += length
    return ids


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        content = bytearray(f.read())
    count = len(content) // BLOCK - 1
    if len(sys.argv) == 4 and sys.argv[2] == "--damage":
        number = int(sys.argv[3])
        at = (number + 1) * BLOCK
        ids = leaf_record_ids(bytes(content[at:at + BLOCK]))
        rng = random.Random(number)
        # Level 0x7777 and noise: no reader takes this block for a leaf.
        content[at:at + BLOCK] = b"\x77\x77" + bytes(rng.randrange(256) for _ in range(BLOCK - 2))
        with open(path, "wb") as f:
            f.write(content)
        print(" ".join(sorted(ids)))
        return
    for number in range(1, count):
        at = (number + 1) * BLOCK
        ids = leaf_record_ids(bytes(content[at:at + BLOCK]))
        if ids is not None:
            print(number, " ".join(sorted(ids)))


main()
