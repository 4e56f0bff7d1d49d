#!/usr/bin/env python3
"""Checks a font preview cache file ("ORF4") with Python's struct, apart from
the code that wrote it: the header, the free list ending 4 bytes before the
entry table, the table ending the file, entries sorted by name without case
and then by kind 4, 8, 2, and every sample's block inside the file with rows
x bytes per row equal to its size. Prints one line per entry (name, kind,
width, height) and exits non-zero with the reason on the first fault.

A file whose open mark is -1 was left by a run that did not close it: only
its magic and mark are checked (--mark -1), since its table is stale.

Usage: check_font_file.py FILE... [--mark N] [--names]"""
import struct
import sys


def fail(reason):
    print("font file fault: " + reason)
    sys.exit(1)


def check(path, want_mark):
    data = open(path, "rb").read()
    if len(data) < 24:
        fail("shorter than an empty file")
    magic, mark, free_head, table, count, reserved = struct.unpack_from("<4sliIHH", data, 0)
    if magic != b"ORF4":
        fail("magic %r" % magic)
    if mark != want_mark:
        fail("open mark %d" % mark)
    if mark != 0:
        print("font file marked open")
        return
    if reserved != 0:
        fail("reserved field %d" % reserved)
    if table + count * 44 != len(data):
        fail("table at %d with %d entries does not end the file of %d bytes" % (table, count, len(data)))
    marker = table - 4
    if struct.unpack_from("<l", data, marker)[0] != -1:
        fail("no end marker before the table")
    node, seen = free_head, set()
    while node != marker:
        if node in seen or node < 20 or node + 8 > marker:
            fail("free list runs to %d" % node)
        seen.add(node)
        node_next, node_size = struct.unpack_from("<II", data, node)
        if node + 32 + node_size > marker:
            fail("free node at %d runs past the blocks" % node)
        node = node_next
    rank = {4: 0, 8: 1, 2: 2}
    previous = None
    for i in range(count):
        raw_name, kind, slot, block = struct.unpack_from("<32sB3xII", data, table + i * 44)
        name = raw_name.split(b"\0", 1)[0].decode("latin-1")
        if kind not in rank:
            fail("entry %s has kind %d" % (name, kind))
        if block in seen:
            fail("entry %s uses a free block" % name)
        key = (name.lower(), rank[kind])
        if previous is not None and not previous < key:
            fail("entry %s %d out of order after %s" % (name, kind, previous))
        previous = key
        link, size, btype, width, height, width_bytes, planes, bits_pixel, bits = struct.unpack_from(
            "<IIiiiiHHI", data, block)
        if link != 0 or block < 20 or block + 32 + size > marker:
            fail("entry %s block at %d (link %d, size %d) is not inside the blocks" % (name, block, link, size))
        if planes != 1 or bits_pixel != 1 or width_bytes * height != size or width_bytes * 8 < width or width <= 0:
            fail("entry %s sample %dx%d, %d bytes per row, %d bytes" % (name, width, height, width_bytes, size))
        if "--names" in sys.argv:
            print("%s\t%d\t%d\t%d" % (name, kind, width, height))
    print("font file ok: %d entries, %d free nodes, %d bytes" % (count, len(seen), len(data)))


def main():
    want_mark = 0
    paths = []
    arguments = iter(sys.argv[1:])
    for argument in arguments:
        if argument == "--mark":
            want_mark = int(next(arguments))
        elif argument != "--names":
            paths.append(argument)
    for path in paths:
        check(path, want_mark)


main()
