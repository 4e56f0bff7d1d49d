"""The export order (12,1) and group-by list (12,2) as a file stores them,
taken apart with struct from `tqdb fields` and `tqdb walk` listings.

Shared by the tqdb-driven order test and the windowed export test, so both
read the stored bytes the same way. Each function takes a listing's text.
"""
import struct


def field_serials(fields_text):
    """Field name -> the field key's serial bytes."""
    serials = {}
    for line in fields_text.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0].isdigit() and not line.startswith(" "):
            key = bytes.fromhex(parts[1])
            serials[parts[2]] = key[2:2 + key[1]]
    return serials


def walked(walk_text, prefix):
    """{key bytes after prefix: value bytes} for the entries right below prefix."""
    entries = {}
    for line in walk_text.splitlines():
        key, _, value = line.strip().partition(" ")
        segments = key.rstrip("/").split("/")
        if segments[:len(prefix)] == prefix and len(segments) == len(prefix) + 1:
            entries[bytes.fromhex(segments[-1])] = bytes.fromhex(value)
    return entries


def stored_order(walk_text):
    """(relationship, field serial, break serial or None) per entry, in key order.
    Raises ValueError when the 2-byte keys are out of sequence or a break part
    does not begin with NUL."""
    rows = []
    for key, value in sorted(walked(walk_text, ["0C", "01"]).items()):
        (number,) = struct.unpack(">H", key)
        if number != len(rows) + 1:
            raise ValueError("order key %d out of sequence" % number)
        nul = value.index(0)
        relation = value[:nul].decode("mac_roman")
        length = value[nul + 1]
        segment = value[nul + 1:nul + 2 + length]
        rest = value[nul + 2 + length:]
        breaking = None
        if rest:
            if rest[0] != 0:
                raise ValueError("a break part does not begin with NUL")
            breaking = rest[3:3 + rest[2]]
        rows.append((relation, segment[2:2 + segment[1]], breaking))
    return rows


def stored_group_by(walk_text):
    """The group-by list's field serials in key order (ValueError out of sequence)."""
    rows = []
    for key, value in sorted(walked(walk_text, ["0C", "02"]).items()):
        (number,) = struct.unpack(">H", key)
        if number != len(rows) + 1:
            raise ValueError("group-by key %d out of sequence" % number)
        rows.append(value[1:1 + value[0]])
    return rows
