#!/usr/bin/env python3
"""Writes char_tables.cpp: the byte tables between the Macintosh Roman
character set (used for all stored text) and Windows code page 1252.

Every byte that both sets define maps to the byte of the same character as
Python's mac_roman and cp1252 codecs define them. The 25 Macintosh characters
that code page 1252 lacks are paired, in byte order, with the 25 Windows bytes
left over (undefined bytes and characters the Macintosh set lacks), so that
both tables are permutations and mapping there and back restores every byte.

Run: python3 make_char_tables.py > ../char_tables.cpp
"""


def build_tables():
    mac_to_win = {}
    for byte in range(256):
        character = bytes([byte]).decode("mac_roman")
        try:
            mac_to_win[byte] = character.encode("cp1252")[0]
        except UnicodeEncodeError:
            pass
    mac_left = [b for b in range(256) if b not in mac_to_win]
    win_left = [b for b in range(256) if b not in set(mac_to_win.values())]
    assert len(mac_left) == len(win_left)
    mac_to_win.update(zip(mac_left, win_left))
    win_to_mac = {win: mac for mac, win in mac_to_win.items()}
    return [mac_to_win[b] for b in range(256)], [win_to_mac[b] for b in range(256)]


def c_rows(table):
    return "\n".join(
        "    " + ", ".join("0x%02X" % v for v in table[row:row + 16]) + ","
        for row in range(0, 256, 16))


def main():
    mac_to_win, win_to_mac = build_tables()
    print("""// Byte tables between the Macintosh Roman character set and Windows code
// page 1252, written by tools/make_char_tables.py (do not edit by hand).
// Characters both sets hold map to each other; the characters only one set
// holds are paired off so that each table is the other's inverse.
#include "intl/xintl.h"

const unsigned char gMac2WinTab[256] = {
%s
};

const unsigned char gWin2MacTab[256] = {
%s
};""" % (c_rows(mac_to_win), c_rows(win_to_mac)))


if __name__ == "__main__":
    main()
