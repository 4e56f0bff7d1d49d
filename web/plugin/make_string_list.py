#!/usr/bin/env python3
"""Makes one of the web plug-in's string list resources from a text file of
its entries, one a line: a 32-bit little-endian length of what follows, a
16-bit big-endian count, then each entry led by its length byte, in the
Macintosh character set.
usage: make_string_list.py ENTRIES.txt OUT.bin"""
import struct
import sys

with open(sys.argv[1], encoding="utf-8") as source:
    entries = [line.rstrip("\n").encode("mac_roman") for line in source]
body = struct.pack(">H", len(entries)) + b"".join(bytes([len(e)]) + e for e in entries)
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack("<I", len(body)) + body)
