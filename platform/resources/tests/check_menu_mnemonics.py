#!/usr/bin/env python3
"""No two items of one menu share a mnemonic: in every MENU resource of the
shipped resource scripts, the items of each level (the bar's own items, each
POPUP's items, each numbered submenu's items) are read with their texts, and
the character after a single "&" ("&&" shows an ampersand and is no
mnemonic) is compared case-insensitively among the items of that level.
An item text with two single ampersands is reported too: Windows takes the
last, which is never what its writer meant.

The bar items that stand for a numbered submenu (command 0xBF00 + n) carry
their own text in the bar, so they are compared with the bar's other items.

usage: check_menu_mnemonics.py <resources folder> <script>...
"""
import os
import re
import sys

TOKEN = re.compile(r'"(?:[^"]|"")*"|//[^\n]*|/\*.*?\*/|[A-Za-z_][A-Za-z0-9_]*|-?\d+|\S', re.S)


def tokens(text):
    for token in TOKEN.findall(text):
        if token.startswith("//") or token.startswith("/*"):
            continue
        yield token


def unquote(token):
    return token[1:-1].replace('""', '"')


def mnemonics(text):
    """The characters after single ampersands of a menu text (before its tab)."""
    text = text.split("\t")[0]
    found, i = [], 0
    while i < len(text):
        if text[i] == "&":
            if i + 1 < len(text) and text[i + 1] == "&":
                i += 2
                continue
            if i + 1 < len(text):
                found.append(text[i + 1].lower())
        i += 1
    return found


def menus(path):
    """Each level of each MENU resource: (resource, path of titles, [item texts])."""
    items = list(tokens(open(path, encoding="latin-1").read()))
    levels = []
    i = 0
    while i < len(items):
        if items[i] == "MENU" and i > 0 and re.fullmatch(r"-?\d+|[A-Za-z_]\w*", items[i - 1]) and \
                i + 1 < len(items) and items[i + 1] in ("BEGIN", "{"):
            resource = items[i - 1]
            i = parse_level(items, i + 2, resource, [resource], levels)
        else:
            i += 1
    return levels


def parse_level(items, i, resource, titles, levels):
    """Reads items up to the END of a level from index i; returns the index after it."""
    texts = []
    while i < len(items) and items[i] not in ("END", "}"):
        word = items[i]
        if word == "MENUITEM":
            if items[i + 1] == "SEPARATOR":
                i += 2
                continue
            texts.append(unquote(items[i + 1]))
            i += 2
            # The command and options that follow, up to the next keyword.
            while i < len(items) and items[i] not in ("MENUITEM", "POPUP", "END", "}"):
                i += 1
        elif word == "POPUP":
            title = unquote(items[i + 1])
            texts.append(title)
            i += 2
            while items[i] not in ("BEGIN", "{"):
                i += 1
            i = parse_level(items, i + 1, resource, titles + [title], levels)
        else:
            i += 1
    levels.append((resource, " > ".join(titles), texts))
    return i + 1


def main():
    folder, scripts = sys.argv[1], sys.argv[2:]
    problems, checked = [], 0
    for script in scripts:
        for resource, where, texts in menus(os.path.join(folder, script)):
            checked += 1
            seen = {}
            for text in texts:
                marks = mnemonics(text)
                if len(marks) > 1:
                    problems.append("%s: menu %s: %r has %d mnemonics" % (script, where, text, len(marks)))
                for mark in marks[:1]:
                    if mark in seen:
                        problems.append("%s: menu %s: %r and %r share the mnemonic %r" %
                                        (script, where, seen[mark], text, mark))
                    else:
                        seen[mark] = text
    if checked < 20:
        problems.append("only %d menu levels were read: the scripts' menus were not found" % checked)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("%d menu levels, no mnemonic shared" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
