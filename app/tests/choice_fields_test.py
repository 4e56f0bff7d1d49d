"""What the choice fields test computes: its seeded database description, the
pixels of value-list items as the layout places them, the order Tab walks,
and the values `tqdb records` must hold at the end.

  choice_fields_test.py describe OUT.txt [--locked]
                                           (--locked: with the password and its group, see ACCESS)
  choice_fields_test.py formats            -> the file's number, date and time formats (02/0D, hex)
  choice_fields_test.py settings           -> the settings record (02/18, hex) that opens with the stored password
  choice_fields_test.py alert-text RESOURCES CODE -> the text the error alert of CODE shows
  choice_fields_test.py item FIELD N       -> "h v" of item N's box centre (content pixels)
  choice_fields_test.py mark FIELD N       -> "h v" of a pixel the item's mark covers
  choice_fields_test.py repetition FIELD N -> "h v" inside repetition N
  choice_fields_test.py repetition-box FIELD N -> "top left bottom right" of repetition N
  choice_fields_test.py tab LAYOUTS.txt MODE ROWS -> the object:repetition entries Tab reaches, in order,
                                              a portal's field once a row ("object:repetition@row")
                                              of its ROWS related records in browse mode
  choice_fields_test.py check RECORDS.txt NAME=VALUE...  -> fails unless record 1 holds these
  choice_fields_test.py one-record RECORDS.txt NAME=VALUE... -> fails unless exactly one record holds these
  choice_fields_test.py portal-row INDEX N -> "h v" of the bottom border of the portal field INDEX in row N
  choice_fields_test.py beside-row INDEX N -> "h v" in row N of portal INDEX beside its field
  choice_fields_test.py bar INDEX up|down  -> "h v" of an arrow of portal INDEX's scroll bar
  choice_fields_test.py thumb INDEX        -> "h top bottom": the middle column of portal INDEX's thumb and
                                              its top at the first and at the last row
  choice_fields_test.py repetition-of INDEX -> "h v" of the middle of object INDEX
  choice_fields_test.py box INDEX          -> "top left bottom right" of object INDEX
  choice_fields_test.py field-menu LOG RESOURCES KIND [LINK] -> fails unless the last field menu of the trace
                                              holds what a KIND field (text, link or container) offers:
                                              the Edit commands as the browse bar names them, then the format
                                              submenus, LINK's item and the Insert menu's commands usable now
                                              (text), or the container's items of string list 1071
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_menu_dump import parse_menus  # noqa: E402

# Fields in order: (name, type, options of the field line).
FIELDS = [("Name", "text", ""), ("Colour", "text", ""), ("Extras", "text", ""), ("Size", "text", ""),
          ("Notes", "text", "reps 3"), ("Memo", "text", "global"), ("Price", "number", ""), ("Parent", "text", ""),
          ("Shape", "text", ""), ("Photo", "container", ""), ("Code", "text", ""), ("Scan", "container", "")]
# Records Boris and Cyril are Ada's: two portals over a self-relationship, the
# first one letting its rows' records be deleted, the second one letting
# records be made through it.
RELATIONS = ["relate Kids Name - Parent", "relate KidsMade Name - Parent --create"]
# The file opens with the password clerk (stored in its settings), which may
# do everything but define the file; its group may only read Code and Scan.
PASSWORD = "clerk"
ACCESS = [f"password {PASSWORD} 27EF", f"group Clerks {PASSWORD}", "access Clerks read Code",
          "access Clerks read Scan"]
COLOURS = ["Red", "Green", "Blue", "Yellow"]
EXTRAS = ["Alpha", "Beta", "-", "Gamma", "Delta"]
SIZES = ["Small", "Medium", "Large"]
SHAPES = ["Circle", "Square", "Triangle"]
# Layout objects in order: (field, top, left, bottom, right, options); indexes are their places.
OBJECTS = [
    ("Name", 10, 10, 30, 200, "border tlbr"),
    ("Colour", 40, 10, 110, 200, "border tlbr display 4 values Colours=" + ",".join(COLOURS)),
    ("Extras", 120, 10, 206, 200, "border tlbr display 3 values ExtraList=" + ",".join(EXTRAS)),
    ("Size", 216, 10, 236, 200, "border tlbr display 2 edit values Sizes=" + ",".join(SIZES)),
    ("Notes", 246, 10, 306, 200, "reps 3 border tlbrs"),
    ("Memo", 316, 10, 336, 200, "border tlbr"),
    ("Price", 40, 220, 60, 320, "border tlbr"),
    ("Sum", 70, 220, 90, 320, "border tlbr"),
    ("portal", 100, 220, 184, 420, "rows 4 relation Kids delete 1"),
    ("Name", 101, 222, 120, 400, "portal 8 relation Kids border b"),
    ("portal", 200, 220, 284, 420, "rows 4 relation KidsMade"),
    ("Name", 201, 222, 220, 400, "portal 10 relation KidsMade border b"),
    ("portal", 5, 220, 35, 420, "rows 1 scroll 1 relation Kids"),
    ("Name", 6, 222, 33, 395, "portal 12 relation Kids border b"),
    ("Shape", 40, 330, 60, 480, "border tlbr display 1 edit values Shapes=" + ",".join(SHAPES)),
    ("Photo", 300, 220, 340, 320, "border tlbr"),
    ("portal", 295, 330, 340, 420, "rows 1 scroll 1 relation Kids"),
    ("Name", 296, 332, 315, 395, "portal 16 relation Kids border b"),
    ("Code", 70, 330, 90, 480, "border tlbr"),
    ("Scan", 150, 430, 190, 490, "border tlbr"),
]
# The scroll bar of a portal of one row: 13 points wide at the right of its
# row (inside a 1-point pen), from a point above the row to one below it;
# its arrows are 13 points high.
BAR_WIDTH = ARROW = 13
# Rows of the portals: 84 points, a 1-point pen: rows of 19 points, 20 apart.
PORTAL_STEP = 20
# The stored tab order: a summary (7), a global (5) and a portal's field (9) among them.
TAB_ORDER = ["4:3", "0", "7", "3", "1", "5", "4:1", "2", "9", "6", "4:2"]
# The formats a new file gets (commas for thousands, a point for decimals,
# month/day/year with slashes, 12-hour times): related lists sort their match
# index by them, and `tqdb build` leaves them out.
FORMATS = "002c2c2e002f3a0320414d00000320504d0000000000000000000000000000000001000000045979547400044e6e466600"
ROW = 16  # the line height of 12-point text: rows of items
BOX = 10


def describe(out, locked=False):
    lines = [f"field {n} {t} {o}".rstrip() for n, t, o in FIELDS]
    lines.append("summary Sum 1 Price")
    lines.append("record Ada|Green||Medium|n1;;n3||12||||A-1")
    lines.append("record Boris|Red|Alpha|Small|||5|Ada")
    lines.append("record Cyril||||||7|Ada")
    lines += RELATIONS
    if locked:
        lines += ACCESS
    lines.append("layout Choices")
    lines.append("part body 400")
    lines += [f"{'portal' if f == 'portal' else 'field ' + f} {t} {l} {b} {r} {o}" for f, t, l, b, r, o in OBJECTS]
    lines.append("taborder " + " ".join(TAB_ORDER))
    open(out, "w").write("\n".join(lines) + "\n")


def box(field, n):
    """The top-left of item n's box: inside the 1-pixel border, one pixel in, rows of ROW."""
    _, top, left, _, _, _ = next(o for o in OBJECTS if o[0] == field)
    area_top = top + 1 + 1 + (n - 1) * ROW
    return left + 1 + 1, area_top + (ROW - BOX) // 2


def string_list(path, number):
    text = open(path, encoding="cp1252").read()
    block = re.search(r"^%d STR_\s*\nBEGIN\n(.*?)^END" % number, text, re.S | re.M)
    return [m.replace('""', '"') for m in re.findall(r'"((?:[^"]|"")*)\\0"', block.group(1))]


def field_menu(log, resources, kind, link=None):
    """The items of the last field menu in the trace against what a field of KIND offers."""
    lines = open(log, encoding="cp1252").read().splitlines()
    start = max(i for i, line in enumerate(lines) if re.match(r"browse field menu \d+ symbols at ", line))
    items, subitems, formats_shown, formats_count = [], [], {}, {}
    for line in lines[start + 1:]:
        if line.startswith("browse field menu format "):
            # "N items K" and the first items' commands.
            number, _, count, *commands = line[len("browse field menu format "):].split()
            formats_shown[int(number)] = commands
            formats_count[int(number)] = int(count)
        elif line.startswith("browse field menu item "):
            items.append(line[len("browse field menu item "):])
        elif line.startswith("browse field menu subitem "):
            subitems.append(line[len("browse field menu subitem "):])
        elif line.startswith("browse field menu chose"):
            break
    menus = parse_menus(os.path.join(resources, "app_menus.rc"))
    bar = menus[1]
    popups = {entry[1]: entry[2] for entry in bar if entry[0] == "popup"}
    edit = {entry[1]: entry[2].split("\t")[0] for entry in popups["&Edit"] if entry[0] == "item"}
    texts = string_list(os.path.join(resources, "app_resources.rc"), 1071)
    wanted = [f"0x{c:X} [{edit[c]}]" for c in (0xE123, 0xE122, 0xE125)] + ["-"]
    # Cut and Copy act on a selection, Paste on the clipboard: their states are the field's.
    got = [re.sub(r" disabled$", "", item) for item in items[:4]]
    if got != wanted:
        sys.exit(f"the menu begins {items[:4]}, not {wanted}")
    rest = items[4:]
    # Separators stand between items only, never twice in a row or last.
    if not rest or rest[-1] == "-" or any(a == b == "-" for a, b in zip(items, items[1:])):
        sys.exit(f"the menu's separators stand wrongly: {items}")
    if kind == "container":
        wanted = [f"0x{c:X} [{texts[n]}]" for c, n in ((0xE200, 31), (50257, 32), (50168, 33), (49252, 34))]
        if [re.sub(r" default$", "", item) for item in rest] != wanted:
            sys.exit(f"the container's items are {rest}, not {wanted}")
        if any(item.endswith(" default") for item in rest[:3]) or any(" disabled" in item for item in rest):
            sys.exit(f"an insert item of an empty container is the default or disabled: {rest}")
        return
    rest = [item for item in rest if item != "-"]
    # The format submenus the browse bar holds: Font, Size, Style (its copy
    # 137) and Text Colour, titled by their menus; Size and Style hold their
    # menus' commands; a text field being edited takes them all.
    formats = []
    while rest and rest[0].startswith("submenu ") and not rest[0].endswith("[&Insert]"):
        formats.append(rest.pop(0))
    titles = [re.sub(r"^submenu \d+ \[(.*)\]$", r"\1", f) for f in formats]
    if titles != ["&Font", "&Size", "St&yle", "Text &Colour"] or sorted(formats_shown) != [18, 20, 137, 181]:
        sys.exit(f"the format submenus are {formats} ({sorted(formats_shown)})")
    for number, menu in ((20, 20), (137, 21)):
        wanted = [e[1] for e in menus[menu] if e[0] == "item"]
        got = [int(c.rstrip("+-"), 16) for c in formats_shown[number]]
        if got != wanted or formats_count[number] != len(menus[menu]) or any(c.endswith("-") for c in formats_shown[number]):
            sys.exit(f"format menu {number} holds {formats_shown[number]}, not the enabled {wanted}")
    # The marks are the bar's: the selection's one size.
    if sum(c.endswith("+") for c in formats_shown[20]) != 1:
        sys.exit(f"the size menu marks {formats_shown[20]}")
    # The font menu lists the faces the font settings show (none in a new prefix).
    if any(not 0xA600 <= int(c.rstrip("+-"), 16) <= 0xA6FF for c in formats_shown[18]):
        sys.exit(f"the font menu holds {formats_shown[18]}")
    if formats_count[181] < len(formats_shown[181]) or not formats_shown[181] or any(not 0xA300 <= int(c.rstrip("+-"), 16) <= 0xA3FF for c in formats_shown[181]):
        sys.exit(f"the colour menu holds {formats_shown[181]}")
    if kind == "link":
        wanted = f"0x{0xC012:X} [{texts[11]}{link}]"
        if rest[:1] != [wanted]:
            sys.exit(f"the link item is {rest[:1]}, not {wanted}")
        rest = rest[1:]
    elif any("0xC012" in item for item in rest):
        sys.exit(f"a link item without a link at the selection: {rest}")
    inserts = popups["&Insert"]
    if len(rest) != 1 or not rest[0].startswith("submenu ") or not rest[0].endswith("[&Insert]"):
        sys.exit(f"the menu does not end with the Insert menu's copy: {rest}")
    # The copy: commands of the Insert menu, each enabled, separators only between them.
    known = {e[1]: e[2] for e in inserts if e[0] == "item"}
    commands = [item for item in subitems if item != "-"]
    if not subitems or subitems[0] == "-" or subitems[-1] == "-" or any(a == b == "-" for a, b in zip(subitems, subitems[1:])):
        sys.exit(f"the copy's separators stand wrongly: {subitems}")
    shown = {}
    for item in commands:
        m = re.match(r"^0x([0-9A-F]+) \[(.*)\]( disabled)?$", item)
        if not m or m.group(3) or known.get(int(m.group(1), 16)) != m.group(2):
            sys.exit(f"the copy holds {item!r}, not an enabled item of the Insert menu")
        shown[int(m.group(1), 16)] = m.group(2)
    # A text field in browse mode takes the date, the time and the user name;
    # pictures, movies and the layout's symbols are not for it.
    if not {49243, 49244, 49248} <= set(shown) or set(shown) & ({50257, 50168} | set(range(51229, 51237))):
        sys.exit(f"the copy holds {sorted(shown)}")


def records(path):
    """The fields of each record `tqdb records` printed, by record number."""
    found, record = {}, None
    for line in open(path):
        if line.startswith("record "):
            record = int(line.split()[1])
            found[record] = {}
        elif record is not None and " = " in line:
            name, value = line.strip().split(" = ", 1)
            found[record][name] = value
    return found


def main():
    command = sys.argv[1]
    if command == "describe":
        describe(sys.argv[2], "--locked" in sys.argv[3:])
    elif command == "formats":
        print(FORMATS)
    elif command == "alert-text":
        # The text of an error alert's string list item (alert_resources.rc), by code.
        lists = {201: (1236, 3)}
        number, item = lists[int(sys.argv[3])]
        print(string_list(os.path.join(sys.argv[2], "alert_resources.rc"), number)[item - 1])
    elif command == "settings":
        # The settings record (02/18): flag 0x0020 tries the stored password, a
        # length-prefixed text after the flags and the three layout keys.
        record = struct.pack(">BH18s", 0, 0x0020, b"") + bytes([len(PASSWORD)]) + PASSWORD.encode().ljust(31, b"\0")
        print(record.hex())
    elif command == "item":
        h, v = box(sys.argv[2], int(sys.argv[3]))
        print(h + BOX // 2, v + BOX // 2)
    elif command == "mark":
        # Radio buttons: the dot's centre; check boxes: a pixel of the cross's first stroke.
        h, v = box(sys.argv[2], int(sys.argv[3]))
        print(*((h + 5, v + 5) if sys.argv[2] == "Colour" else (h + 4, v + 4)))
    elif command == "repetition":
        _, top, left, bottom, right, _ = next(o for o in OBJECTS if o[0] == sys.argv[2])
        step = (bottom - top) // 3
        print((left + right) // 2, top + step * (int(sys.argv[3]) - 1) + step // 2)
    elif command == "repetition-box":
        # "top left bottom right" of repetition N of FIELD.
        _, top, left, bottom, right, _ = next(o for o in OBJECTS if o[0] == sys.argv[2])
        step = (bottom - top) // 3
        first = top + step * (int(sys.argv[3]) - 1)
        print(first, left, first + step, right)
    elif command == "box":
        # "top left bottom right" of object INDEX.
        print(*OBJECTS[int(sys.argv[2])][1:5])
    elif command == "repetition-of":
        # The middle of object INDEX.
        _, top, left, bottom, right, _ = OBJECTS[int(sys.argv[2])]
        print((left + right) // 2, (top + bottom) // 2)
    elif command == "bar":
        # The middle of the up or down arrow of portal INDEX's scroll bar.
        _, top, left, bottom, right, _ = OBJECTS[int(sys.argv[2])]
        h = right - 1 - BAR_WIDTH // 2
        print(h, top + ARROW // 2 if sys.argv[3] == "up" else bottom - ARROW // 2)
    elif command == "thumb":
        # The scroll bar of the one-row portal INDEX, tall enough for a thumb
        # (the bar's height above 3 arrows): "h top bottom" of the thumb's
        # middle column and its top at the first and at the last row.
        _, top, left, bottom, right, _ = OBJECTS[int(sys.argv[2])]
        print(right - 1 - BAR_WIDTH // 2, top + ARROW, bottom - 2 * ARROW)
    elif command == "beside-row":
        # A point of row N of portal INDEX right of its field (which ends 20 points before the portal).
        _, top, left, bottom, right, _ = OBJECTS[int(sys.argv[2])]
        print(right - 10, top + 1 + PORTAL_STEP * (int(sys.argv[3]) - 1) + PORTAL_STEP // 2)
    elif command == "portal-row":
        # A pixel of the bottom border of the field in row N of the portal whose member is object INDEX.
        _, top, left, bottom, right, _ = OBJECTS[int(sys.argv[2])]
        print((left + right) // 2, bottom - 1 + PORTAL_STEP * (int(sys.argv[3]) - 1))
    elif command == "tab":
        order = None
        for line in open(sys.argv[2]):
            if line.strip().startswith("taborder "):
                order = line.split()[1:]
        if order is None:
            sys.exit("no stored tab order")
        kinds = {n: o for n, _, o in FIELDS}
        skipped = {"Sum"} | ({n for n, o in kinds.items() if "global" in o} if sys.argv[3] == "find" else set())
        for entry in order:
            index, repetition = entry.split(":")
            if OBJECTS[int(index)][0] in skipped:
                continue
            # Browse mode visits a portal's field in each row; a find request has one row.
            if "portal " in OBJECTS[int(index)][5] and sys.argv[3] == "browse":
                for row in range(1, int(sys.argv[4]) + 1):
                    print(f"{index}:{repetition}@{row}")
            else:
                print(f"{index}:{repetition}")
    elif command == "field-menu":
        field_menu(*sys.argv[2:6])
    elif command == "check":
        values = records(sys.argv[2]).get(1, {})
        for wanted in sys.argv[3:]:
            name, value = wanted.split("=", 1)
            value = value.replace("\r", "\\x0D")
            if values.get(name, "") != value:
                sys.exit(f"record 1's {name} is {values.get(name, '')!r}, not {value!r}")
    elif command == "one-record":
        wanted = dict(w.split("=", 1) for w in sys.argv[3:])
        holding = [n for n, values in records(sys.argv[2]).items()
                   if all(values.get(name, "") == value for name, value in wanted.items())]
        if len(holding) != 1:
            sys.exit(f"records {holding} hold {wanted}")


if __name__ == "__main__":
    main()
