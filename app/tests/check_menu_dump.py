#!/usr/bin/env python3
"""Checks the program's menu-tree dumps against the resource library's menus
and the expected enabling table.

usage: check_menu_dump.py [--fixture NAME] [--recent TITLE] <app_menus.rc> <menu_expected.txt> <dump.txt> <bar>...

Each dump block ("bar <resource> <handle> mode <m>" ... "end") must show the
menu bar resource named by the next argument, item for item: the numbers and
texts of the script, a numbered submenu (command 0xBF00 + n) expanded in place
where the program made it (a list the program fills, a script of one item in
parentheses, as any items of that item's run), the access-privileges command
replaced by submenu 26. Every command of every block must be in the expected table for its bar,
with its enabled state and mark; the find-mode bar must be one object for all
its installs, and every bar must hold the same scripts menu (8).

A command's state in the dump is two letters where the program also gave
the state of a test update (the one made before a command runs): the
table's state, or the one its "t=" field names, must match it too. With
--fixture, the lines of the table's section "@fixture NAME" replace those of
the table's first part for the same bar and command.

The recent files the File menu lists above Exit must be the items of its
Open Recent submenu (menu 136), in order; with --recent, its first item is
"&1 " and the file TITLE (its extension may be left out, a shortened folder
may come before it)."""
import re
import sys

ITEM = re.compile(r'^\s*MENUITEM\s+(?:"((?:[^"]|"")*)"\s*,\s*(\d+)|SEPARATOR)')
POPUP = re.compile(r'^\s*POPUP\s+"((?:[^"]|"")*)"')


def parse_menus(path):
    menus, stack, current = {}, [], None
    for line in open(path, encoding="cp1252"):
        m = re.match(r'^(\d+)\s+MENU\s*$', line)
        if m:
            current = int(m.group(1))
            menus[current] = []
            stack = [menus[current]]
            continue
        if current is None:
            continue
        s = line.strip()
        if s == "BEGIN":
            continue
        if s == "END":
            stack.pop()
            if not stack:
                current = None
            continue
        p = POPUP.match(line)
        if p:
            children = []
            stack[-1].append(("popup", p.group(1).replace('""', '"'), children))
            stack.append(children)
            continue
        i = ITEM.match(line)
        if i:
            if i.group(2) is None:
                stack[-1].append(("separator",))
            else:
                stack[-1].append(("item", int(i.group(2)), i.group(1).replace('""', '"').replace("\\t", "\t")))
    return menus


def parse_dump(path):
    blocks, block = [], None
    for line in open(path, encoding="cp1252"):
        line = line.rstrip("\r\n")
        if line.startswith("bar "):
            # "bar <resource> <handle> mode <m>", "opened" after it when a user opened a pop-up
            _, resource, handle, _, mode = line.split(" ")[:5]
            block = {"resource": int(resource), "handle": handle, "mode": int(mode), "items": []}
        elif line == "end":
            blocks.append(block)
            block = None
        elif block is not None:
            depth, rest = line.split(" ", 1)
            if rest == "separator":
                block["items"].append((int(depth), "separator"))
            elif rest.startswith("popup "):
                _, handle, state, text = rest.split(" ", 3)
                block["items"].append((int(depth), "popup", handle, state, text))
            else:
                number, state, mark, text = rest.split(" ", 3)
                block["items"].append((int(depth), "item", int(number), state[0], mark, text, state[1:]))
    return blocks


# The menu classes that list their items in place of the resource's one
# item; the palette classes keep it as their grid's item.
LISTED_IN_PLACE = ("XMenu", "XFontMenu")
CLASSES = {}


def menu_class(number):
    return CLASSES.get(number, "XMenu")


def read_classes(path):
    for line in open(path, encoding="cp1252"):
        m = re.match(r'^(\d+)\s+xMHp\s*\{\s*"([^"\\]*)', line)
        if m:
            CLASSES[int(m.group(1))] = m.group(2)


def list_base(script):
    """The first command of a list the program fills: a script of one item
    whose text is in parentheses; None for any other script."""
    if len(script) == 1 and script[0][0] == "item" and script[0][2].startswith("("):
        return script[0][1]
    return None


def expected_items(menus, texts, items, depth, dumped, at, errors, where, listed):
    """Walks the script's items against the dump from position `at`;
    returns the position after them. The dump positions of the items of
    filled lists go into `listed`, with their list's first command."""
    for entry in items:
        if at >= len(dumped):
            errors.append(f"{where}: the dump ends before {entry}")
            return at
        got = dumped[at]
        if entry[0] == "separator":
            if got[:2] != (depth, "separator"):
                errors.append(f"{where}: expected a separator at depth {depth}, got {got}")
            at += 1
        elif entry[0] == "popup":
            if got[:2] != (depth, "popup") or got[4] != entry[1]:
                errors.append(f"{where}: expected pop-up {entry[1]!r} at depth {depth}, got {got}")
                return len(dumped)
            at = expected_items(menus, texts, entry[2], depth + 1, dumped, at + 1, errors, where + "/" + entry[1],
                                listed)
        else:
            number, text = entry[1], texts.get(entry[1], entry[2])
            submenu = 0xBF00 <= number <= 0xBFFF and (number - 0xBF00) in menus
            if number == 0xC3E8 and got[1] == "popup":
                submenu, number = True, 0xBF00 + 26
            if submenu and got[1] == "popup" and list_base(menus[number - 0xBF00]) is not None:
                # A list the program fills (faces, colours, recent files,
                # object verbs): items of the list's run in place of the
                # script's one item, or none.
                base = list_base(menus[number - 0xBF00])
                at += 1
                marked = 0
                while at < len(dumped) and dumped[at][0] > depth:
                    it = dumped[at]
                    if it[0] != depth + 1 or it[1] != "item" or not base <= it[2] <= base | 0xFF:
                        errors.append(f"{where}/{got[4]}: {it} is not an item of the list from {base}")
                    elif it[5] == menus[number - 0xBF00][0][2] and menu_class(number - 0xBF00) in LISTED_IN_PLACE:
                        errors.append(f"{where}/{got[4]}: the resource's placeholder {it[5]!r} is shown")
                    else:
                        listed[at] = base
                        marked += it[4] != "-"
                    at += 1
                if marked > 1:
                    errors.append(f"{where}/{got[4]}: {marked} items of the list are marked")
                continue
            if submenu and got[1] == "popup":
                # A numbered submenu in place: its items follow one level down.
                at = expected_items(menus, texts, menus[number - 0xBF00], depth + 1, dumped, at + 1, errors,
                                    where + "/" + got[4], listed)
                continue
            if got[:3] != (depth, "item", entry[1]) or got[5] != text:
                errors.append(f"{where}: expected item {entry[1]} {text!r} at depth {depth}, got {got}")
            at += 1
    return at


def read_table(path, fixture):
    """The expected (state, mark, text, test state) of each (bar, command)."""
    table, section, fixtures = {}, None, set()
    for line in open(path):
        line = line.rstrip("\n").split("#")[0]
        if line.startswith("@fixture "):
            section = line.split()[1]
            fixtures.add(section)
            continue
        if section is not None and section != fixture:
            continue
        fields = line.split(" ", 4)
        if len(fields) < 4:
            continue
        rest = fields[4].strip() if len(fields) == 5 else ""
        test = fields[2]
        if rest.startswith("t="):
            test, _, rest = rest.partition(" ")
            test = test[2:]
        text = rest.replace("\\t", "\t") or None
        table[(int(fields[0]), int(fields[1]))] = (fields[2], fields[3], text, test)
    if fixture is not None and fixture not in fixtures:
        raise SystemExit(f"check_menu_dump: the table has no fixture {fixture}")
    return table


def main(argv):
    fixture = recent_name = None
    while len(argv) > 2 and argv[1] in ("--fixture", "--recent"):
        if argv[1] == "--fixture":
            fixture = argv[2]
        else:
            recent_name = argv[2]
        argv = argv[:1] + argv[3:]
    menus = parse_menus(argv[1])
    read_classes(argv[1])
    table = read_table(argv[2], fixture)
    blocks = parse_dump(argv[3])
    bars = [int(b) for b in argv[4:]]
    errors = []
    if len(blocks) != len(bars):
        errors.append(f"{len(blocks)} dumps for {len(bars)} expected bars")
    handles, scripts = {}, set()
    for index, (block, bar) in enumerate(zip(blocks, bars)):
        where = f"dump {index + 1} (bar {bar})"
        if block["resource"] != bar:
            errors.append(f"{where}: bar {block['resource']} is installed")
            continue
        handles.setdefault(bar, set()).add(block["handle"])
        items = block["items"]
        # The window list the MDI client adds after the Window menu's items,
        # with its separator, is the system's.
        items = [it for i, it in enumerate(items)
                 if not (it[1] == "item" and it[2] >= 0xFF00) and
                 not (it[1] == "separator" and i + 1 < len(items) and items[i + 1][1] == "item"
                      and items[i + 1][2] >= 0xFF00)]
        # The recent files the program lists above Exit, with the separator
        # after them (the File menu's own items; Open Recent lists them too).
        recent = lambda it: it[0] == 1 and it[1] == "item" and 0xE110 <= it[2] <= 0xE11F
        above = [(it[2], it[5]) for it in items if recent(it)]
        items = [it for i, it in enumerate(items)
                 if not recent(it) and not (it[1] == "separator" and i > 0 and recent(items[i - 1]))]
        texts = {number: want[2] for (b, number), want in table.items() if b == bar and want[2] is not None}
        listed = {}
        end = expected_items(menus, texts, menus[bar], 0, items, 0, errors, where, listed)
        if end != len(items):
            errors.append(f"{where}: {len(items) - end} items more than the script has, from {items[end]}")
        # Open Recent (the list from 0xE110) holds the list above Exit, item for item.
        submenu = [(items[at][2], items[at][5]) for at in sorted(listed) if listed[at] == 0xE110]
        if submenu != above:
            errors.append(f"{where}: Open Recent lists {submenu}, the File menu {above}")
        if recent_name is not None and not (submenu and re.fullmatch(
                r"&1 (.*\\)?" + re.escape(recent_name) + r"(\.[^.\\]*)?", submenu[0][1])):
            errors.append(f"{where}: Open Recent does not begin with {recent_name}: {submenu}")
        for at, it in enumerate(items):
            if it[1] == "popup" and it[4] == "&Scripts":
                scripts.add(it[2])
            if it[1] != "item" or it[2] >= 0xFF00:
                continue
            # An item of a filled list without a line of its own has its
            # list's state; its mark is the program's current choice (at
            # most one, checked above).
            want = table.get((bar, it[2]))
            if want is None and at in listed:
                want = table.get((bar, listed[at]))
                if want is not None:
                    want = (want[0], it[4]) + want[2:]
            if want is None:
                errors.append(f"{where}: command {it[2]} {it[5]!r} {it[3]}{it[6]} {it[4]} is not in the expected table")
            elif want[:2] != (it[3], it[4]):
                errors.append(f"{where}: command {it[2]} {it[5]!r} is {it[3]} {it[4]}, expected {want[0]} {want[1]}")
            elif it[6] and it[6] != want[3]:
                errors.append(f"{where}: command {it[2]} {it[5]!r} is {it[6]} in a test update, expected {want[3]}")
    for bar, seen in handles.items():
        if len(seen) != 1:
            errors.append(f"bar {bar} was made {len(seen)} times")
    if len(scripts) != 1:
        errors.append(f"the bars hold {len(scripts)} different scripts menus")
    for e in errors:
        print("check_menu_dump:", e)
    print(f"check_menu_dump: {len(blocks)} dumps, {sum(len(b['items']) for b in blocks)} items, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
