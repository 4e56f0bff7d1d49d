#!/usr/bin/env python3
"""Writes case_tables.cpp: per-byte tables of the Macintosh Roman character
set for case change, diacritic folding and character classes, taken from
Python's mac_roman codec and Unicode database.

- upper / lower: the byte of the other case when that is a single Macintosh
  Roman character whose case changes back to this one; else the byte itself.
- base: the byte of the letter without its diacritics (same case), else itself.
- class: 1 letter (not modifier letters), 2 digit, 0 anything else.

Run: python3 make_case_tables.py > ../case_tables.cpp
"""
import unicodedata


def mac(byte):
    return bytes([byte]).decode("mac_roman")


def to_mac(character):
    try:
        encoded = character.encode("mac_roman")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def case_partner(byte, change, back):
    character = mac(byte)
    partner = change(character)
    found = to_mac(partner) if len(partner) == 1 else None
    return byte if found is None or back(partner) != character else found


def base_letter(byte):
    decomposed = unicodedata.normalize("NFD", mac(byte))
    found = to_mac(decomposed[0]) if decomposed[0].isalpha() else None
    return byte if found is None else found


def char_class(byte):
    character = mac(byte)
    if character.isdigit() and byte < 0x80:
        return 2
    return 1 if unicodedata.category(character) in ("Lu", "Ll", "Lt", "Lo") else 0


def c_rows(values):
    return "\n".join("    " + ", ".join("0x%02X" % v for v in values[i:i + 16]) + ","
                     for i in range(0, 256, 16))


def main():
    tables = [
        ("kMacUpper", [case_partner(b, str.upper, str.lower) for b in range(256)]),
        ("kMacLower", [case_partner(b, str.lower, str.upper) for b in range(256)]),
        ("kMacBase", [base_letter(b) for b in range(256)]),
        ("kMacClass", [char_class(b) for b in range(256)]),
    ]
    print("""// Per-byte tables of the Macintosh Roman character set: case partners,
// letters without diacritics and character classes. Written by
// tools/make_case_tables.py from Unicode data (do not edit by hand).
#include "intl/case_tables.h"

namespace xintl_detail {
""")
    for name, values in tables:
        print("const unsigned char %s[256] = {\n%s\n};\n" % (name, c_rows(values)))
    print("}  // namespace xintl_detail")


if __name__ == "__main__":
    main()
