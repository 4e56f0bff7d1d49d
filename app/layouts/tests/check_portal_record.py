#!/usr/bin/env python3
"""Reads a stored portal as the file keeps it and prints what it says.

usage: check_portal_record.py RECORD_HEX STYLE_HEX TOP ROWS_BEFORE ROWS PEN HEIGHT [new-pen]

RECORD_HEX is the 50-byte object record (big-endian), STYLE_HEX the 18-byte
portal style (stored as it stands in memory: bytes and little-endian
colours). The portal was HEIGHT points high with ROWS_BEFORE rows and a pen
of PEN points when it was given ROWS rows; its rows keep their height, so
its bottom is where this script works it out. With "new-pen" the portal
was given the pen its stored style holds now (drawn only when its pattern
is not 1, a hairline's 0x80 bit aside) and its rows kept their height.
Prints one line:
  "type T bounds t l b r flags F rows N relation HEX row P W RRGGBB bottom-expected B"
"""
import struct
import sys

record = bytes.fromhex(sys.argv[1])
style = bytes.fromhex(sys.argv[2])
top, rows_before, rows, pen, height = (int(a) for a in sys.argv[3:8])
new_pen = len(sys.argv) > 8 and sys.argv[8] == 'new-pen'
assert len(record) == 50 and len(style) == 18

t, l, b, r = struct.unpack_from('>4h', record, 0)
kind = record[16]
flags, shown_rows = struct.unpack_from('>Hh', record, 30)
relation = record[44:50]
relation = relation[:relation[0] + 1]
pattern, width = style[12], style[13]
(colour,) = struct.unpack_from('<I', style, 14)

inset = max(pen, 1)
row_height = max((height - 2 * inset - pen * (rows_before - 1)) // rows_before, 1)
if new_pen:
    # What the rows did not fill stays below the last one.
    height_left = height - 2 * inset - pen * (rows_before - 1) - rows_before * row_height
    pen_pattern, pen_width = style[0], style[1]
    pen = pen_width & 0x7F if pen_pattern > 1 else 0
    inset = max(pen, 1)
bottom = top + 2 * inset + rows * row_height + pen * (rows - 1)
if new_pen:
    bottom += height_left
print('type %d bounds %d %d %d %d flags %04X rows %d relation %s row %d %d %06X bottom-expected %d' %
      (kind, t, l, b, r, flags, shown_rows, relation.hex().upper(), pattern, width, colour, bottom))
