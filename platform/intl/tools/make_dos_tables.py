#!/usr/bin/env python3
"""Writes dos_char_tables.cpp: the byte tables between the Macintosh Roman
character set (used for all stored text) and the DOS code pages 437 and 850,
the output character sets of exported text.

As in make_char_tables.py, every character both sets hold maps to itself
(by Python's mac_roman, cp437 and cp850 codecs); the characters only one set
holds are paired off in byte order, so each table is the other's inverse and
text mapped there and back comes back unchanged.

Run: python3 make_dos_tables.py > ../dos_char_tables.cpp
"""
from make_char_tables import c_rows


def build_tables(code_page):
    mac_to_dos = {}
    for byte in range(256):
        character = bytes([byte]).decode("mac_roman")
        try:
            encoded = character.encode(code_page)
        except UnicodeEncodeError:
            continue
        if len(encoded) == 1 and encoded[0] not in mac_to_dos.values():
            mac_to_dos[byte] = encoded[0]
    mac_left = [b for b in range(256) if b not in mac_to_dos]
    dos_left = [b for b in range(256) if b not in set(mac_to_dos.values())]
    assert len(mac_left) == len(dos_left)
    mac_to_dos.update(zip(mac_left, dos_left))
    dos_to_mac = {dos: mac for mac, dos in mac_to_dos.items()}
    return [mac_to_dos[b] for b in range(256)], [dos_to_mac[b] for b in range(256)]


def main():
    print("""// Byte tables between the Macintosh Roman character set and the DOS code
// pages 437 and 850, written by tools/make_dos_tables.py (do not edit by
// hand). Characters both sets hold map to each other; the characters only
// one set holds are paired off so that each table is the other's inverse.
#include "intl/xintl.h"
""")
    for code_page, name in (("cp437", "437"), ("cp850", "850")):
        to_dos, to_mac = build_tables(code_page)
        print("const unsigned char gMac2Dos%sTab[256] = {\n%s\n};\n" % (name, c_rows(to_dos)))
        print("const unsigned char gDos%s2MacTab[256] = {\n%s\n};\n" % (name, c_rows(to_mac)))


if __name__ == "__main__":
    main()
