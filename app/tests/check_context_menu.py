#!/usr/bin/env python3
"""Checks the context menu the program builds from its menu bar (the
"context-menu" block of its test log) against the resource library and the
expected enabling table of bar 1: cut, copy and paste with the bar's texts
and states, then the open-link item with a link whose ampersand is doubled
(enabled) and without one (greyed; item 11 then item 12 of string list 1071);
the format submenus and object verbs the bar does not hold are left out, and
verb 0 is not enabled.

usage: check_context_menu.py <app_menus.rc> <app_resources.rc> <menu_expected.txt> <log>"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_menu_dump import parse_menus, read_table  # noqa: E402

CUT, COPY, PASTE, OPEN_LINK = 0xE123, 0xE122, 0xE125, 0xC012


def bar_texts(items, out):
    for entry in items:
        if entry[0] == "popup":
            bar_texts(entry[2], out)
        elif entry[0] == "item":
            out.setdefault(entry[1], entry[2])
    return out


def string_list(path, number):
    text = open(path, encoding="cp1252").read()
    block = re.search(r"^%d STR_\s*\nBEGIN\n(.*?)^END" % number, text, re.S | re.M)
    return [m.replace('""', '"') for m in re.findall(r'"((?:[^"]|"")*)\\0"', block.group(1))]


def main(argv):
    texts = bar_texts(parse_menus(argv[1])[1], {})
    links = string_list(argv[2], 1071)
    table = {number: want[:3] for (bar, number), want in read_table(argv[3], None).items() if bar == 1}
    expected = ["context-menu verb0 0"]
    for command in (CUT, COPY, PASTE):
        state, mark, text = table[command]
        expected.append(f"0 {command} {state} {mark} {text or texts[command]}")
    expected.append(f"0 {OPEN_LINK} E - {links[11]}a&&b.html")
    expected.append(f"0 {OPEN_LINK} G - {links[11]}{links[12]}")
    expected.append("context-menu end")
    lines = [line.rstrip("\r\n") for line in open(argv[4], encoding="cp1252")]
    start = next((i for i, line in enumerate(lines) if line.startswith("context-menu verb0")), None)
    got = lines[start:start + len(expected)] if start is not None else []
    if got != expected:
        print("check_context_menu: expected", expected)
        print("check_context_menu: got     ", got)
        return 1
    print(f"check_context_menu: {len(expected) - 2} items as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
