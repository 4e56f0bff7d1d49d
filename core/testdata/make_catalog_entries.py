#!/usr/bin/env python3
"""Writes catalog_entries.txt: catalog entry records packed with struct.

Each case is a list of items (four-character type, data bytes) with a use
count, a layout use count and a change count. The entry record is packed here
from its field layout with struct (big-endian, types as their four characters):
header length 17 + 8n, a zero byte, the checksum (sum over the items of the
data size plus the data's bytes, kept to 32 bits), the three counts, the item
count, then per item its type and data size.
Each line: use layout change, then type-hex:data per item, then "->" and the
entry's hex. Data is hex, or *COUNT*HH for COUNT copies of the byte HH.
"""
import random
import struct


def entry(items, use, layout, change):
    checksum = 0
    for _, data in items:
        checksum = (checksum + len(data) + sum(data)) & 0xFFFFFFFF
    n = len(items)
    out = struct.pack(">BBIIIHH", 17 + 8 * n, 0, checksum, use, layout, change, n)
    for kind, data in items:
        out += struct.pack(">4sI", kind, len(data))
    return out


def data_text(data):
    if len(data) > 1000 and data == data[:1] * len(data):
        return "*%d*%02X" % (len(data), data[0])
    return data.hex().upper()


def main():
    rng = random.Random(20261214)
    cases = [
        ([(b"PICT", bytes(range(40))), (b"QVRL", b"Relation"), (b"snd ", bytes([0xFF] * 700))], 1, 0, 0),
        ([(b"PICT", b"\x11\x01\xFF"), (b"EPS ", bytes(3000)), (b"TEXT", b"abc")], 2, 1, 5),
        ([(b"META", bytes([0xFF] * 300000))], 1, 0, 0),
        ([], 1, 0, 0),
    ]
    for count in (2, 5, 12):
        items = []
        for k in range(count):
            kind = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ ") for _ in range(4)) + b""
            kind = bytes([0x41 + k]) + kind[1:]
            items.append((kind, bytes(rng.randrange(256) for _ in range(rng.randrange(0, 900)))))
        cases.append((items, rng.randrange(1, 1 << 32), rng.randrange(0, 1 << 32), rng.randrange(1 << 16)))
    with open("catalog_entries.txt", "w") as f:
        for items, use, layout, change in cases:
            fields = [str(use), str(layout), str(change)]
            fields += [kind.hex().upper() + ":" + data_text(data) for kind, data in items]
            f.write(" ".join(fields) + " -> " + entry(items, use, layout, change).hex().upper() + "\n")


if __name__ == "__main__":
    main()
