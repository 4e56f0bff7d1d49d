"""Writes field_option_records.txt: the stored bytes (hexadecimal, without
the store's own length byte) that the field option test expects for each
record it saves, packed here with struct from the record layouts."""
import struct

def pascal(text, width):
    data = text.encode("ascii")
    return bytes([len(data)]) + data + bytes(width - 1 - len(data))

records = {}
# Entry options: stamp kind 3, required type 2, 16-bit 0x1234,
# value list key [2][1][9] in 14 bytes, 32-bit 0xDEADBEEF.
records["entry_amount"] = struct.pack(">BBH14sI", 3, 2, 0x1234, bytes([2, 1, 9]), 0xDEADBEEF)
# Defaults as stored by a field created with default entry options.
records["entry_default"] = struct.pack(">BBH14sI", 0, 2, 1, b"", 0)
# Lookup: options 1, source field key [2][1][2], relationship key [2][1][7].
records["lookup_amount"] = struct.pack(">B6s6s", 1, bytes([2, 1, 2]), bytes([2, 1, 7]))
# Validation range entered as "10" to "2" on a number field: kept in order.
records["range_amount"] = b"\x00" + pascal("2", 64) + pascal("10", 64)
# Summary: operation 3, option 0, summarised field key [2][1][2], no second key.
records["summary_total"] = struct.pack(">BB16sB", 3, 0, bytes([2, 1, 2]), 0)
# Change counters after the first save: data 0, saves 0xFFFF + 1, other 0.
records["counters_first"] = struct.pack(">BHHH", 0, 0, 0, 0)

with open(__file__.replace(".py", ".txt"), "w") as out:
    for name, data in records.items():
        out.write(f"{name} {data.hex().upper()}\n")
