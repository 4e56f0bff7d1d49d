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
  front when read): the kind and four 16-bit words;
- its settings, written here in place of any the source has: start-up
  options [2][24] (a flags byte, two 6-byte script keys), spelling
  settings [2][11][1] (placement and two words, big-endian) with the two
  dictionaries as 134-byte file reference records at [2][11][2] and [3],
  the sort language [2][12] as a decimal text, a sort entry [10][1] (a
  flags byte and the field's key), the page setup [2][2] (a 2-byte
  header and the 120-byte print record whose job holds the first and last
  page and the copies at 62, 64 and 66) and the import and export settings
  [2][9] (version 7: import type byte, action, options, character set,
  export type byte, format flag, character set).

Expected after conversion (the lines of EXPECTED, `PATH HEX`):
- each definition's storage kind and data type as before;
- each option record: bytes 0-3 as before, 18 zero bytes after them;
- each object: bounds, type at 16, FFFF at 20, the key at 24 and at 38, the
  repetitions at 30, the old byte 22's low bits at 32, the format byte at
  35, storage kind at 36 and data type at 37, every other byte zero;
- each layout's settings: byte 3 cleared, the margins 36, 36, 36, 36, and
  flag 0x4000 cleared unless 0x0200 is set;
- each part record: 32 bytes, length 31, the old bytes, byte 10 cleared
  unless the kind is 3 or 5, bytes 26 and 27 1 and 0, light grey at 28;
- the sort entry: the sort language (flag 0x10 with it) and flags, the
  field's key and an empty relationship key in 6 bytes each, an empty
  value list key; [2][12], [2][2] and [2][9] gone; the import setting
  [2][14] (length 7, the action, the type the import byte names, the option
  bits, the character set) and the export setting [2][15] (length 6, the
  format flag, the type the export byte names, the character set); the
  print options [2][7][3]:
  numbering from 1, the records being browsed, blank style 1, all
  scripts, the old job's pages and copies, 100 %, portrait, not all pages,
  collated.
With --check, what cannot be read as one value is checked against the
settings written: the
settings record [2][24] names a new script "Start-up" whose steps are the
old options' (code 29 with flags 0x480 for 0x01 without 0x02, code 31 with
0x400 for 0x04) and keeps the flags 0x08 and 0x10; the 1570-byte spelling
settings hold the placement and words and each dictionary's folder (with
a separator) and name (".QV" names end in ".TQ5"); the page setup value
holds the page 0, 0, 720, 540 and a device settings block of 156 bytes
cleared but for its size.

usage: release2_listing.py EXPECTED [LANGUAGE] < WALK > OLD-LISTING
       release2_listing.py --check RECORD24-HEX SCRIPTS SPELLING PAGESETUP
(LANGUAGE, after EXPECTED, the document's index language: a sort language
equal to it is stored as 0.)"""
import struct
import sys


def type_byte(storage, data):
    base = {1: 0, 2: 5, 3: 9}[storage]
    if storage == 1:
        return data - 1
    return base + (0 if data == 1 else data - 1)


SORT_LANGUAGE = 3
STARTUP_FLAGS = 0x01 | 0x04 | 0x10
PLACEMENT = (40, 60, 240, 380)
TYPING_CHECK, DIALOG_MODE = 6, 10
DICTIONARIES = (("Words.QV", "Disk:Dict"), ("Mine.usp", ""))
JOB = (3, 7, 2)
# Import: text (byte 2), update matching records, entry options, character
# set 2; export: dBASE (byte 3), formatted, character set 1.
EXCHANGE = (2, 2, 1, 2, 3, 1, 1)
IMPORT_TYPES = {1: "QVPR", 2: "TABS", 3: "COMS", 4: "SYLK", 5: "DBF ", 6: "DIF ", 7: "WKS ", 8: "BASC", 9: "MRGE", 10: "DAM "}
EXPORT_TYPES = {1: "COMS", 2: "SYLK", 3: "DBF ", 4: "DIF ", 5: "WKS ", 6: "BASC", 7: "MRGE", 8: "EDTN"}
SETTINGS_PATHS = ("02/18", "02/0C", "02/02", "02/07", "02/09", "02/0E", "02/0F")


def file_ref(name, folder):
    """A 134-byte reference record: the kind (1 when a folder follows) at 2,
    the name padded to an even length with its length byte, the folder."""
    def padded(text):
        data = bytes([len(text)]) + text.encode("latin-1")
        return data + (b"\0" if len(data) % 2 else b"")
    record = bytes(2) + struct.pack(">I", 1 if folder else 0) + padded(name) + (padded(folder) if folder else b"")
    return record + bytes(134 - len(record))


def old_settings(field_key):
    """The settings entries of the old file, as listing lines."""
    lines = [("02/18", bytes([STARTUP_FLAGS]) + bytes(12)),
             ("02/0B/01", struct.pack(">6H", *PLACEMENT, TYPING_CHECK, DIALOG_MODE)),
             ("02/0B/02", file_ref(*DICTIONARIES[0])),
             ("02/0B/03", file_ref(*DICTIONARIES[1])),
             ("02/0C", str(SORT_LANGUAGE).encode()),
             ("0A/0001", bytes([0x02]) + field_key)]
    lines.append(("02/09", bytes([7]) + bytes(EXCHANGE)))
    printed = bytearray(122)
    printed[2 + 62:2 + 68] = struct.pack(">3H", *JOB)
    lines.append(("02/02", bytes(printed)))
    return lines


def expected_settings(expected, field_key, language):
    """The entries converting the settings must give, one value each."""
    own = language == SORT_LANGUAGE
    entry = bytes([0 if own else SORT_LANGUAGE, 0x02 | (0 if own else 0x10)])
    entry += field_key + bytes(6 - len(field_key)) + bytes(6) + bytes(1)
    expected.write("0A/0001 %s\n" % entry.hex().upper())
    first, last, copies = JOB
    options = struct.pack(">iBB6shhhhBBBB", 0, 1, 1, bytes(6), first, last, copies, 100, 1, 0, 0, 1)
    expected.write("02/07/03 %s\n" % options.hex().upper())
    in_type, action, in_options, in_set, out_type, formatted, out_set = EXCHANGE
    imported = bytes([7, action]) + IMPORT_TYPES.get(in_type, "ALL ").encode() + bytes([in_options & 3, in_set])
    exported = bytes([6, 1 if formatted else 0]) + EXPORT_TYPES.get(out_type, "TABS").encode() + bytes([out_set])
    expected.write("02/0E %s\n02/0F %s\n" % (imported.hex().upper(), exported.hex().upper()))


def check(record_hex, scripts_path, spelling_path, page_path):
    record = bytes.fromhex(record_hex.strip())
    assert len(record) == 53, "the settings record is %d bytes" % len(record)
    flags = struct.unpack(">H", record[1:3])[0]
    assert flags == STARTUP_FLAGS & 0x18, "the settings flags are %04X" % flags
    opening = record[3:3 + 1 + record[3]]
    assert record[3] and record[9:21] == bytes(12), "the settings keys are " + record[3:21].hex()
    steps, current = {}, None
    for line in open(scripts_path):
        line = line.rstrip("\r\n")
        if line.startswith("script "):
            words = line.split()
            current = steps.setdefault(words[2], {}) if words[-1 if words[-1] != "menu" else -2] == opening.hex().upper() else None
        elif current is not None and line.startswith("  "):
            number, data = line.split()[:2]
            current[int(number)] = bytes.fromhex(data)
    assert list(steps) == ["Start-up"], "the script the record names: %s" % steps
    made = [(data[1], struct.unpack(">I", data[2:6])[0]) for _, data in sorted(steps["Start-up"].items())]
    want = []
    if STARTUP_FLAGS & 0x01:
        want.append((29, 0x80 | (0 if STARTUP_FLAGS & 0x02 else 0x400)))
    if STARTUP_FLAGS & 0x04:
        want.append((31, 0x400))
    assert made == want, "the start-up steps are %s, not %s" % (made, want)
    spelling = open(spelling_path, "rb").read()
    assert len(spelling) == 1570, "the spelling settings are %d bytes" % len(spelling)
    assert struct.unpack(">6H", spelling[0:12]) == PLACEMENT + (TYPING_CHECK, DIALOG_MODE), spelling[0:12].hex()
    for (name, folder), at in zip(DICTIONARIES, (538, 1054)):
        stored_folder = spelling[at:spelling.index(b"\0", at)].decode("latin-1")
        want_folder = folder + "\\" if folder else ""
        stored_name = spelling[at + 260 + 1:at + 260 + 1 + spelling[at + 260]].decode("latin-1")
        want_name = name[:-3] + ".TQ5" if name.upper().endswith(".QV") else name
        assert (stored_folder, stored_name) == (want_folder, want_name), (stored_folder, stored_name)
    page = open(page_path, "rb").read()
    assert len(page) == 26 + 156, "the page setup is %d bytes" % len(page)
    assert struct.unpack(">4h", page[1:9]) == (0, 0, 720, 540), page[1:9].hex()
    device = bytearray(page[26:])
    assert device[36] == 156, "the device settings' size is %d" % device[36]
    device[36] = 0
    assert device == bytes(156), "the device settings are not cleared"
    print("settings carried")


def main():
    if sys.argv[1] == "--check":
        return check(*sys.argv[2:6])
    expected = open(sys.argv[1], "w")
    language = int(sys.argv[2]) if len(sys.argv) > 2 else 0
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
    # The settings written here stand in place of the source's own.
    entries = [[path, value] for path, value in entries
               if not (path.startswith(SETTINGS_PATHS) or path.startswith("02/0B") or path.startswith("0A/0"))]
    field_key = None
    for field in sorted(definitions):
        segment = bytes.fromhex(field)
        if definitions[field][1] == 2:  # a number field sorts
            field_key = bytes([len(segment) + 1, len(segment)]) + segment
    assert field_key is not None, "the source has no number field to sort by"
    entries += [[path, value] for path, value in old_settings(field_key)]
    expected_settings(expected, field_key, language)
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
    sys.exit(main())
