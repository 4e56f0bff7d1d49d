#!/usr/bin/env python3
"""Turns the entries of a file of this release (as `tqdb walk` lists them)
into those of a file of the release before last, and writes what converting
it must give back.

The release before last keeps, where this release's files differ:
- its version text "Pro 2.0" under [2][5] (nothing under [2][8]);
- field definitions [3][5][f][2] whose byte 0 is a type byte: 0-4 text,
  number, date, time, container; 5-8 calculations; 9-12 summaries;
- option records [3][5][f][7] of 18 bytes: a flags word (the definition's
  option and validation bits), byte 2, byte 3 (0, 1, 2 for this release's
  2, 3, 4), the word at 4 and the repetitions at 6;
- layout objects [4][5][l][4] as 24-byte entries: bounds, type (0 field),
  flags word, a format byte, the display kind (the type byte), the
  repetitions, the field's key as a Pascal string at 16;
- part records [4][5][l][10][p][2] of 9 stored bytes (a length byte in
  front when read): the kind and four 16-bit words.

Expected after conversion (the lines of EXPECTED, `PATH HEX`):
- each definition's storage kind and data type as before;
- each option record: bytes 0-3 as before, 18 zero bytes after them;
- each object: bounds, type at 16, FFFF at 20, the key at 24 and at 38, the
  repetitions at 30, the old byte 22's low bits at 32, the format byte at
  35, storage kind at 36 and data type at 37, every other byte zero;
- each layout's settings: byte 3 cleared, the margins 36, 36, 36, 36, and
  flag 0x4000 cleared unless 0x0200 is set;
- each part record: 32 bytes, length 31, the old bytes, byte 10 cleared
  unless the kind is 3 or 5, bytes 26 and 27 1 and 0, light grey at 28.

usage: release2_listing.py EXPECTED < WALK > OLD-LISTING"""
import struct
import sys


def type_byte(storage, data):
    base = {1: 0, 2: 5, 3: 9}[storage]
    if storage == 1:
        return data - 1
    return base + (0 if data == 1 else data - 1)


def main():
    expected = open(sys.argv[1], "w")
    entries = []
    for line in sys.stdin:
        line = line.rstrip("\r\n")
        if not line:
            continue
        path, _, value = line.partition(" ")
        entries.append([path, bytes.fromhex(value)])
    # An object array longer than a value holds is kept in chunks under its
    # key (01, 02 ... and FF with the length): joined into one value here.
    chunks, kept = {}, []
    for path, value in entries:
        parts = path.split("/")
        if parts[:2] == ["04", "05"] and len(parts) == 5 and parts[3] == "04":
            array = "/".join(parts[:4])
            chunks.setdefault(array, [])
            if parts[4] not in ("", "FF"):
                chunks[array].append((int(parts[4], 16), value))
            if parts[4] == "":
                kept.append([array, b""])
            continue
        kept.append([path, value])
    entries = [[path, b"".join(v for _, v in sorted(chunks[path])) if path in chunks else value]
               for path, value in kept]
    definitions = {}
    for path, value in entries:
        parts = path.split("/")
        if parts[:2] == ["03", "05"] and len(parts) == 4 and parts[3] == "02":
            definitions[parts[2]] = value
    out = []
    for path, value in entries:
        parts = path.split("/")
        if path == "02/08":
            continue
        if path == "02/05":
            value = b"Pro 2.0"
        elif parts[:2] == ["03", "05"] and len(parts) == 4 and parts[3] == "02":
            storage, data = value[0], value[1]
            expected.write("%s/kinds %02X%02X\n" % (path, storage, data))
            value = bytes([type_byte(storage, data)]) + bytes(11)
        elif parts[:2] == ["03", "05"] and len(parts) == 4 and parts[3] == "07":
            definition = definitions[parts[2]]
            flags = (struct.unpack(">H", definition[6:8])[0] & 0x0707) | (struct.unpack(">H", definition[8:10])[0] & 0x00F8)
            repetitions = definition[10:12]
            expected.write("%s %s\n" % (path, (value[:4] + bytes(18)).hex().upper()))
            value = struct.pack(">H", flags) + value[0:1] + bytes([value[1] - 2]) + value[2:4] + repetitions + bytes(10)
        elif parts[:2] == ["04", "05"] and len(parts) == 4 and parts[3] == "02":
            assert len(value) == 16, "a layout's settings are not 16 bytes: " + path
            converted = bytearray(value)
            converted[3] = 0
            converted[8:16] = struct.pack(">4H", 36, 36, 36, 36)
            flags = struct.unpack(">H", converted[2:4])[0]
            if flags & 0x4000 and not flags & 0x0200:
                converted[2:4] = struct.pack(">H", flags & ~0x4000)
            expected.write("%s %s\n" % (path, bytes(converted).hex().upper()))
        elif parts[:2] == ["04", "05"] and len(parts) == 6 and parts[3] == "0A" and parts[5] == "02":
            # Stored without the length byte the record's offsets count.
            old = value[0:9]
            converted = bytearray(bytes([31]) + old + bytes(22))
            if converted[1] not in (3, 5):
                converted[10] = 0
            converted[26:28] = b"\x01\x00"
            converted[28:32] = b"\xC0\xC0\xC0\x00"
            expected.write("%s %s\n" % (path, bytes(converted[1:]).hex().upper()))
            value = old
        elif parts[:2] == ["04", "05"] and len(parts) == 4 and parts[3] == "04":
            assert len(value) % 50 == 0, "a layout's objects are not whole records: " + path
            old, new = b"", b""
            for at in range(0, len(value), 50):
                record = value[at:at + 50]
                assert record[16] == 0, "only field objects are made here"
                key = record[24:24 + 1 + record[24]]
                # The key names the field as a storage key: a segment length, the segment.
                field = key[2:2 + key[1]].hex().upper()
                definition = definitions[field]
                storage, data = definition[0], definition[1]
                kind = type_byte(storage, data)
                repetitions = record[30:32]
                entry = record[0:8] + bytes([0, 0]) + bytes(2) + bytes([0, kind]) + repetitions
                entry += key + bytes(6 - len(key)) + bytes(2)
                assert len(entry) == 24
                old += entry
                converted = bytearray(50)
                converted[0:8] = record[0:8]
                converted[16] = 0
                converted[20:22] = b"\xFF\xFF"
                converted[24:24 + len(key)] = key
                converted[38:38 + len(key)] = key
                converted[30:32] = repetitions
                converted[36] = storage
                converted[37] = data
                new += bytes(converted)
            value = old
            expected.write("%s %s\n" % (path, new.hex().upper()))
        out.append("%s %s" % (path, value.hex().upper()))
    print("\n".join(out))


if __name__ == "__main__":
    main()
