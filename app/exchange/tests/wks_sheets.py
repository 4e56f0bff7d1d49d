"""Worksheet files built with struct, for the import tests: the sheet of
cells the readers' test compares against Python's formatting of the same
cells, and the damaged forms of it every import must refuse (700).

Run as a program it writes the damaged forms into a folder:
    wks_sheets.py FOLDER    (cut.wk1, newer.wk1, norange.wk1)
"""
import os
import struct
import sys


def worksheet(records):
    """A worksheet file (version 0x0406) of (type, data) records, framed by
    the opening record and the end record."""
    body = struct.pack("<HHH", 0, 2, 0x0406)
    for kind, data in records:
        body += struct.pack("<HH", kind, len(data)) + data
    return body + struct.pack("<HH", 1, 0)


def cell(kind, column, row, value, format_byte=0x71):
    head = struct.pack("<BHH", 0x80 | format_byte, column, row)
    if kind == 13:
        return (13, head + struct.pack("<h", value))
    if kind == 14:
        return (14, head + (value if isinstance(value, bytes) else struct.pack("<d", value)))
    if kind == 15:
        return (15, head + value + b"\0")
    return (12, head)


def formula(column, row, cached, code):
    return (16, struct.pack("<BHH", 0xF1, column, row) + struct.pack("<dH", cached, len(code)) + code)


def sample_cells():
    """Text in DOS code page 437, a currency number, a date-formatted day
    number, the date and time formulas, NA, an integer, half-up rounding and
    a row without cells, after the range record (type 6) and the column
    format record (type 7)."""
    date_code = lambda y, m, d: (struct.pack("<BhBhBh", 5, y, 5, m, 5, d) + bytes([0x36, 3]))
    time_code = lambda h, m, s: (struct.pack("<BhBhBh", 5, h, 5, m, 5, s) + bytes([0x40, 3]))
    na = struct.pack("<HHHH", 0, 0, 0, 0xFFF0)
    return [
        (6, struct.pack("<hhhh", 0, 0, 3, 3)),
        (7, struct.pack("<HHB", 0, 0, 0x71) + bytes(26)),
        cell(15, 0, 0, "'Zo\u00eb \u00c5ngstr\u00f6m".encode("cp437")),
        cell(14, 1, 0, 1234.5, 0x22),
        formula(2, 0, 0.0, date_code(98, 5, 7)),
        cell(14, 3, 0, 35000.0, 114),
        cell(13, 0, 1, 42, 0x00),
        cell(14, 1, 1, na, 0x02),
        cell(12, 2, 1, None),
        formula(3, 1, 0.0, time_code(13, 5, 9)),
        cell(15, 0, 3, '"M\u00fcller'.encode("cp437")),
        cell(14, 1, 3, 9.995, 0x02),
    ]


def damaged_sheets(cells):
    """The sheet of the cells cut in the middle of a record, marked as
    version 0x0407, and without its range record: {file name: bytes}."""
    sheet = worksheet(cells)
    return {
        "cut.wk1": sheet[:len(sheet) // 2 + 3],
        "newer.wk1": sheet[:4] + struct.pack("<H", 0x0407) + sheet[6:],
        "norange.wk1": worksheet(cells[1:]),
    }


if __name__ == "__main__":
    for name, data in damaged_sheets(sample_cells()).items():
        with open(os.path.join(sys.argv[1], name), "wb") as out:
            out.write(data)
