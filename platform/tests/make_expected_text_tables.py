#!/usr/bin/env python3
"""Writes a C++ header of expected character data, taken from Python's own
codecs and Unicode database, for the international library's tests:

- for each Macintosh Roman byte, the code page 1252 byte of the same
  character (-1 when that code page lacks it), and the reverse;
- for each Macintosh Roman byte, its upper- and lower-case byte (itself when
  the case partner is not a single Macintosh Roman character that maps back);
- for each byte, the byte of its base letter without diacritics (itself when
  it has none in the set).

Usage: make_expected_text_tables.py <output header>
"""
import sys
import unicodedata


def mac(byte):
    return bytes([byte]).decode("mac_roman")


def to_mac(character):
    try:
        encoded = character.encode("mac_roman")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def cp1252_byte(character):
    try:
        return character.encode("cp1252")[0]
    except UnicodeEncodeError:
        return -1


def mac_from_cp1252(byte):
    try:
        character = bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return -1
    found = to_mac(character)
    return -1 if found is None else found


def case_partner(byte, change, back):
    character = mac(byte)
    partner = change(character)
    found = to_mac(partner) if len(partner) == 1 else None
    if found is None or back(partner) != character:
        return byte
    return found


def base_letter(byte):
    decomposed = unicodedata.normalize("NFD", mac(byte))
    found = to_mac(decomposed[0]) if decomposed[0].isalpha() else None
    return byte if found is None else found


def row(name, kind, values):
    body = ",\n".join(
        "    " + ", ".join(str(v) for v in values[i:i + 16]) for i in range(0, 256, 16))
    return "constexpr %s %s[256] = {\n%s};\n" % (kind, name, body)


def main():
    tables = [
        row("kExpectedMacToCp1252", "int", [cp1252_byte(mac(b)) for b in range(256)]),
        row("kExpectedCp1252ToMac", "int", [mac_from_cp1252(b) for b in range(256)]),
        row("kExpectedMacUpper", "int", [case_partner(b, str.upper, str.lower) for b in range(256)]),
        row("kExpectedMacLower", "int", [case_partner(b, str.lower, str.upper) for b in range(256)]),
        row("kExpectedMacBaseLetter", "int", [base_letter(b) for b in range(256)]),
    ]
    with open(sys.argv[1], "w") as out:
        out.write("// Generated at build time by make_expected_text_tables.py from Python's codecs.\n")
        out.write("#pragma once\n\n" + "\n".join(tables))


if __name__ == "__main__":
    main()
