#!/usr/bin/env python3
"""Reads a field's stored paragraph item and works out where ruler clicks put its tab stops.

usage: check_ruler_tabs.py ITEM_HEX TEXT_LEFT ZOOM CLICK...

ITEM_HEX is the stored paragraph item (big-endian, as the file holds it);
each CLICK is "h:kind:char:moved": a click in the tab band at window pixel h
over a text whose left edge is TEXT_LEFT at ZOOM percent, making a stop of
that kind and character, then dragged by `moved` pixels. Prints the stops
the item holds, one "kind char position" line each, then "--", then the
stops the clicks make: the pixels from the text's left, in points at the
zoom, as 16.16, in position order.
"""
import struct
import sys
from fractions import Fraction

item = bytes.fromhex(sys.argv[1])
left, zoom = int(sys.argv[2]), int(sys.argv[3])
count, tab_total = struct.unpack('>hh', item[:4])
tabs = struct.unpack_from('>h', item, 4 + 32)[0]
stored = []
for n in range(tabs):
    kind, fill, char, reserved, position = struct.unpack_from('>hhhhi', item, 38 + 12 * n)
    stored.append((kind, char, position))
for kind, char, position in stored:
    print(kind, char, position)
print('--')
expected = []
for click in sys.argv[4:]:
    h, kind, char, moved = (int(p) for p in click.split(':'))
    points = Fraction(h + moved - left) * 100 / zoom
    expected.append((int(points * 65536), kind, char))
for position, kind, char in sorted(expected):
    print(kind, char, position)
