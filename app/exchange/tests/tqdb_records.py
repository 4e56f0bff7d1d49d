"""The records of a `tqdb records` listing, for the windowed import test's
checks: each record's id and its values as tqdb shows them, the bytes it
escapes (\\xNN) read back as the stored characters (Macintosh Roman).
"""
import re


def unescape(shown):
    data = re.sub(r"\\x([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), shown).encode("latin-1")
    return data.decode("mac_roman")


def read_records(path):
    """Every record in listing order as {"id": ..., field: value}."""
    records, current = [], None
    for line in open(path):
        line = line.rstrip("\n")
        match = re.match(r"record \d+ id (\w+)$", line)
        if match:
            current = {"id": match.group(1)}
            records.append(current)
        elif line.startswith("  ") and " = " in line:
            name, value = line[2:].split(" = ", 1)
            current[name] = unescape(value)
    return records
