#!/usr/bin/env python3
"""Checks the context menu the program builds from its menu bar (the
"context-menu" block of its test log) against the resource library and the
expected enabling table of bar 1: cut, copy and paste with the bar's texts
and states, then the open-link item with a link whose ampersand is doubled
(enabled) and without one (greyed; item 11 then item 12 of string list 1071);
then the format submenus Font, Size, Style and Text Colour, which the bar
holds as placeholders or, Size, as its own pop-up: Size and Style with the
commands of menus 20 and 21, in the bar's states where the table has them,
Font with font items only (the faces the font settings show) and Text
Colour with colour cells; the object verbs the
bar does not hold are left out, and verb 0 is not enabled.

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
    lines = [line.rstrip("\r\n") for line in open(argv[4], encoding="cp1252")]
    start = next((i for i, line in enumerate(lines) if line.startswith("context-menu verb0")), None)
    got = lines[start:start + len(expected)] if start is not None else []
    if got != expected:
        print("check_context_menu: expected", expected)
        print("check_context_menu: got     ", got)
        return 1
    rest = lines[start + len(expected):]
    end = rest.index("context-menu end") if "context-menu end" in rest else len(rest)
    rest = rest[:end]
    menus = parse_menus(argv[1])
    # The submenus in order, each with its items' (command, state).
    popups = []
    for line in rest:
        fields = line.split(" ")
        if fields[0] == "0" and fields[1] == "popup":
            popups.append((" ".join(fields[4:]), []))
        elif fields[0] == "1" and fields[1] == "separator" and popups:
            continue
        elif fields[0] == "1" and popups:
            popups[-1][1].append((int(fields[1]), fields[2]))
        else:
            print(f"check_context_menu: unexpected line {line!r}")
            return 1
    titles = [title for title, _ in popups]
    if titles != ["&Font", "&Size", "St&yle", "Text &Colour"]:
        print(f"check_context_menu: the format submenus are {titles}")
        return 1
    for (title, items), number in zip(popups[1:3], (20, 21)):
        wanted = [e[1] for e in menus[number] if e[0] == "item"]
        if [c for c, _ in items] != wanted:
            print(f"check_context_menu: {title} holds {items}, not menu {number}'s {wanted}")
            return 1
        wrong = [(c, st) for c, st in items if c in table and st != table[c][0]]
        if wrong:
            print(f"check_context_menu: {title}'s states differ from the bar's: {wrong}")
            return 1
    # Font lists the faces the font settings show (none in a new prefix).
    for (title, items), low, least in ((popups[0], 0xA600, 0), (popups[3], 0xA300, 1)):
        if len(items) < least or any(not low <= c <= low + 0xFF for c, _ in items):
            print(f"check_context_menu: {title} holds {items}")
            return 1
    print(f"check_context_menu: {len(expected) - 1} items and 4 format submenus as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
