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


MAC = [bytes([b]).decode("mac_roman") for b in range(256)]
MAC_BYTE = {character: byte for byte, character in enumerate(MAC)}


def mac_to_cp1252(byte):
    try:
        return MAC[byte].encode("cp1252")[0]
    except UnicodeEncodeError:
        return -1


def cp1252_to_mac(byte):
    try:
        return MAC_BYTE.get(bytes([byte]).decode("cp1252"), -1)
    except UnicodeDecodeError:
        return -1


def case_pairs(change, back):
    """Byte -> byte of the other case, for pairs of single characters that
    change into each other; every other byte maps to itself."""
    table = list(range(256))
    for x in range(256):
        for y in range(256):
            if x != y and change(MAC[x]) == MAC[y] and back(MAC[y]) == MAC[x]:
                table[x] = y
    return table


def base_letters():
    """Byte -> byte of the letter named first in its canonical decomposition."""
    table = list(range(256))
    for byte in range(256):
        decomposition = unicodedata.decomposition(MAC[byte])
        while decomposition and not decomposition.startswith("<"):
            first = chr(int(decomposition.split()[0], 16))
            if first in MAC_BYTE and first.isalpha():
                table[byte] = MAC_BYTE[first]
            decomposition = unicodedata.decomposition(first)
    return table


def row(name, kind, values):
    body = ",\n".join(
        "    " + ", ".join(str(v) for v in values[i:i + 16]) for i in range(0, 256, 16))
    return "constexpr %s %s[256] = {\n%s};\n" % (kind, name, body)


def main():
    tables = [
        row("kExpectedMacToCp1252", "int", [mac_to_cp1252(b) for b in range(256)]),
        row("kExpectedCp1252ToMac", "int", [cp1252_to_mac(b) for b in range(256)]),
        row("kExpectedMacUpper", "int", case_pairs(str.upper, str.lower)),
        row("kExpectedMacLower", "int", case_pairs(str.lower, str.upper)),
        row("kExpectedMacBaseLetter", "int", base_letters()),
    ]
    with open(sys.argv[1], "w") as out:
        out.write("// Generated at build time by make_expected_text_tables.py from Python's codecs.\n")
        out.write("#pragma once\n\n" + "\n".join(tables))


if __name__ == "__main__":
    main()
