#!/usr/bin/env python3
"""The Scripts menu of a file with 600 scripts, built with `tqdb build`
(some kept out of the menu, some named "-", names holding "&"), against
this file's own reading of the rules: only shown scripts, in script order;
every "&" doubled; "&" + the next mnemonic character (the program's texts,
read from the resource script) + " " before each named item while the
characters last; "-" a separator that uses up a command number and takes no
mnemonic; "\\tCtrl+1" to "\\tCtrl+0" after the first ten named items, whose
keys perform those items' own commands; at most 512 items, the i-th with
command 0x8000 + i (from the 257th on 0x8700 + i - 256). `tqdb menu` must
print exactly that table. Then `tqdb trace FILE command=C` finds the script
as the program's dispatcher does (its position among the shown scripts) and
runs it: the trace must name the script the menu shows for C, the 257th and
the 512th among them; a command past the menu finds nothing; a file without
scripts has no items.
Run: scripts_menu_test.py --tqdb TQDB
"""
import argparse
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from tool_run import run  # noqa: E402
RESOURCES = os.path.join(HERE, "..", "..", "..", "platform", "resources", "app_resources.rc")


def mnemonics():
    """Entry 4 (from 0) of string list 1018 of the resource script."""
    text = open(RESOURCES, encoding="latin-1").read()
    block = re.search(r"^1018 STR_\s*BEGIN(.*?)^END", text, re.S | re.M).group(1)
    entries = re.findall(r'^\s*"((?:[^"\\]|\\.)*)"', block, re.M)
    return entries[4].replace("\\0", "")


def script_names():
    """(name, shown) of the 600 scripts in script order."""
    names = []
    for n in range(1, 601):
        if n == 1:
            name = "A&B"
        elif n == 20:
            name = "&&x&"
        elif n % 50 == 3:
            name = "-"
        elif n == 16:
            name = "-"  # a hidden "-" uses no number
        else:
            name = f"S{n}"
        names.append((name, n % 7 != 2 or n == 23))
    return names


def expected_menu(names, chars):
    items, named, mnemonic = [], 0, 0
    for name, shown in names:
        if len(items) >= 512:
            break
        if not shown:
            continue
        i = len(items)
        command = 0x8000 + i if i < 256 else 0x8700 + i - 256
        if name == "-":
            items.append((command, None, name))
            continue
        text = name.replace("&", "&&")
        if mnemonic < len(chars):
            text = "&" + chars[mnemonic] + " " + text
            mnemonic += 1
        key = None
        if named < 10:
            key = "Ctrl+" + "1234567890"[named]
            text += "\t" + key
            named += 1
        items.append((command, text, name, key) if key else (command, text, name))
    return items


def parse_menu(listing):
    items, keys, count = [], [], None
    for line in listing.splitlines():
        m = re.fullmatch(r'item (\d+) 0x([0-9A-F]{4}) (?:separator|"(.*)")', line)
        if m:
            assert int(m.group(1)) == len(items) + 1, line
            text = None if m.group(3) is None else m.group(3).replace("\\t", "\t")
            items.append((int(m.group(2), 16), text))
            continue
        m = re.fullmatch(r"key (\S+) 0x([0-9A-F]{4})", line)
        if m:
            keys.append((m.group(1), int(m.group(2), 16)))
            continue
        m = re.fullmatch(r"(\d+) items", line)
        assert m, f"unexpected line {line!r}"
        count = int(m.group(1))
    assert count == len(items), f"{count} items said, {len(items)} listed"
    return items, keys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    tqdb = parser.parse_args().tqdb
    chars = mnemonics()
    assert chars, "the program's texts hold no mnemonic characters"
    names = script_names()
    with tempfile.TemporaryDirectory() as work:
        description = os.path.join(work, "menu.txt")
        with open(description, "w") as out:
            out.write("field Name text\n")
            for name, shown in names:
                out.write(("script " if shown else "hidden-script ") + name + "\n")
                out.write("step 93 0\n")  # Beep: one step the trace names
        path = os.path.join(work, "Menu.TQ5")
        run(tqdb, "build", path, description)

        want = expected_menu(names, chars)
        items, keys = parse_menu(run(tqdb, "menu", path).stdout)
        assert len(want) == 512 and len(items) == 512, f"{len(items)} items, want {len(want)}"
        for n, (got, expected) in enumerate(zip(items, want), 1):
            assert got == expected[:2], f"item {n}: {got!r}, want {expected[:2]!r}"
        want_keys = [(w[3], w[0]) for w in want if len(w) == 4]
        assert keys == want_keys, f"keys {keys}, want {want_keys}"
        # A separator among the first ten items shifts the keys off the
        # command numbers: Ctrl+2 gives the third item's command here.
        assert want[1][1] is None and keys[1] == ("Ctrl+2", 0x8002), keys[:3]

        # The dispatcher's way back: command -> position among the shown
        # scripts -> the script, run. The 257th and 512th, and a few others.
        for index in (0, 2, 19, 255, 256, 257, 400, 511):
            command, _, name = want[index][:3]
            trace = run(tqdb, "trace", path, f"command={command:#06x}").stdout.splitlines()
            assert trace[0] == f"command performs {name}", f"{command:#06x}: {trace[:2]}"
            assert trace[1] == f"step {name} 0 93 0", f"{command:#06x}: {trace[:3]}"
        # Commands outside both ranges find no script.
        for command in (0x8100, 0x8800):
            done = run(tqdb, "trace", path, f"command={command:#06x}", check=False)
            assert done.returncode != 0 and "performs" not in done.stdout, f"{command:#06x}: {done.stdout}"

        empty = os.path.join(work, "Empty.TQ5")
        with open(os.path.join(work, "empty.txt"), "w") as out:
            out.write("field Name text\n")
        run(tqdb, "build", empty, os.path.join(work, "empty.txt"))
        items, keys = parse_menu(run(tqdb, "menu", empty).stdout)
        assert items == [] and keys == [], f"a file without scripts: {items} {keys}"
    print(f"512 of 600 scripts in the menu as the rules give them; mnemonics {chars[:12]}...", file=sys.stderr)


if __name__ == "__main__":
    main()
