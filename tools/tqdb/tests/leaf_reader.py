#!/usr/bin/env python3
"""Reads the entries of a database file's intact leaf blocks straight from its
bytes, as lines of `tqdb walk` ("KEYHEX VALUEHEX", segments joined by "/", a
sub-tree as "KEYHEX/ "), one line per distinct entry, sorted; the file's
signature entry (the empty key at the top) is left out, as walk does.

A block is a leaf when its level word is 0; it is intact when its header is
in range and every entry from its first byte to its last decodes with keys in
ascending order. Blocks beyond the file's end or cut by it are not read."""
import sys

BLOCK = 1024


def entries(block):
    level, _prev, _next, first, used = (int.from_bytes(block[0:2], 'big', signed=True),
                                        block[2:6], block[6:10],
                                        int.from_bytes(block[10:12], 'big', signed=True),
                                        int.from_bytes(block[12:14], 'big', signed=True))
    if level != 0 or first < 1 or used < 2 or used > 1010 or first >= used:
        return None
    data = block[14:14 + used]
    pos, opened, found, previous = 0, [], [], None
    while pos < used:
        start = pos
        long_length = data[pos] == 0xFF
        if long_length:
            pos += 1
            if pos >= used:
                return None
        header = data[pos]
        kind, n = header >> 6, header & 63
        pos += 1
        if kind == 1:
            key = bytes([n])
        elif kind == 3 and n == 0:
            key = None
        else:
            key = data[pos:pos + n]
            if len(key) != n:
                return None
            pos += n
        value = None
        if kind in (0, 1):
            width = 2 if long_length else 1
            if pos + width > used:
                return None
            length = int.from_bytes(data[pos:pos + width], 'big')
            pos += width
            value = data[pos:pos + length]
            if len(value) != length:
                return None
            pos += length
        in_prefix = start + 1 < first
        if in_prefix and not (kind == 3 and n > 0 and pos + 1 <= first):
            return None  # the context prefix holds sub-tree begins only, ending where the entries start
        if key is None:
            path = tuple(opened) + (b'\xff\xff',)
            if opened:
                opened.pop()
        else:
            path = tuple(opened) + (key,)
        if not in_prefix:
            if previous is not None and path <= previous:
                return None
            previous = path
            if key is not None and path != (b'',):  # not the file's signature entry, which walk leaves out
                found.append((path, value if value is not None else b'', kind == 3 and n > 0))
        if kind == 3 and n > 0:
            opened.append(key)
    return found


def main():
    data = open(sys.argv[1], 'rb').read()
    lines = set()
    for number in range(2, len(data) // BLOCK - 1):
        block = data[(number + 1) * BLOCK:(number + 2) * BLOCK]
        read = entries(block) if len(block) == BLOCK else None
        for path, value, sub_tree in read or []:
            name = '/'.join(segment.hex().upper() for segment in path)
            lines.add(name + ('/' if sub_tree else '') + ' ' + value.hex().upper())
    for line in sorted(lines):
        print(line)


main()
