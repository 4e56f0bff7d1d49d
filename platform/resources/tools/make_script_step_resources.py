#!/usr/bin/env python3
"""Writes script_step_resources.rc: the step table ("VRB_" 60), the step
order of the step list ("VRBX" 60), the names of its positions (string
list 1060) and the script editor's views of the list (maps 16511 on). Run: make_script_step_resources.py OUT.rc [TABLE.inc]; TABLE.inc
receives the step table's bytes as a C initializer, for the builds that run
scripts without the resource library (the native tools)."""
import struct
import sys

# Step kind flags used below.
FIELD, CHOICE, LAYOUT, FILE, SCRIPT = 0x1, 0x2, 0x4, 0x8, 0x10
NO_DIALOG, REFRESH, ON_OFF, SUB_SCRIPTS, OFF_OR_CYCLE = 0x20, 0x40, 0x80, 0x200, 0x400
SELECT_ALL, EXIT_AFTER_LAST, ITEM, RELATION, SWITCH = 0x1000, 0x2000, 0x4000, 0x8000, 0x20000
CHOICE_2030, CHOICE_2031, HIDDEN, NOT_ON_BUTTONS = 0x40000, 0x800000, 0x40000000, 0x80000000
PLAIN, IN_SECOND = 0x100, 0x10000

# The menu command each command step runs (the steps not named here have
# handlers of their own). A step's options reach the command through the
# current step's flags: no dialog (0x20), the settings kept with the script
# (0x40). Exit Application goes to the main window, not through the menus.
COMMANDS = {
    2: 0xC3ED, 4: 0xE123, 5: 0xE122, 8: 0xC3F1, 9: 0xC3EE, 10: 0xE120, 21: 0xC414,
    22: 0xC006, 23: 0xC3F4, 29: 0xC015, 32: 0xE141, 35: 0xC3FA,
    36: 0xC3F7, 37: 0xC048, 38: 0xC047, 39: 0xC414, 40: 0xE102, 41: 0xC005, 42: 0xE106,
    43: 0xC008, 44: 0xC3EF, 45: 0xC3F0, 48: 0xE125, 55: 0xC003, 114: 0xE101,
    # Insert > Picture and Movie (a file the step names, without the
    # dialog when it says so),
    56: 0xC451, 59: 0xC3F8,
    # Insert > Current Date and Current Time, Edit > Insert Object,
    # Records > Replace Contents, View > Show Lines (the text ruler above
    # the records, shown, hidden or toggled by the step's options).
    15: 0xC05B, 24: 0xC05C, 78: 0xE200, 91: 0xC40E, 92: 0xC418,
}

# The step list in display order: a category header (a name alone) or a
# step (code, name, kind flags). A button performs one step, so the steps
# that only mean something inside a script (the If and Loop structure) are
# not offered on buttons. Position 71 names "Close", which the native
# dialog manager also takes as a cancel button's title.
ORDER = [
    "Control",
    (1, "Perform Script", SCRIPT | FILE | SUB_SCRIPTS),
    (90, "Halt Script", 0),
    (103, "Exit Script", 0),
    (68, "If", ITEM | IN_SECOND | NOT_ON_BUTTONS),
    (69, "Else", NOT_ON_BUTTONS),
    (70, "End If", NOT_ON_BUTTONS),
    (71, "Loop", NOT_ON_BUTTONS),
    (72, "Exit Loop If", ITEM | IN_SECOND | NOT_ON_BUTTONS),
    (73, "End Loop", NOT_ON_BUTTONS),
    (85, "Allow User Abort", SWITCH),
    (86, "Set Error Capture", SWITCH),
    (62, "Pause/Resume Script", ITEM),
    (89, "Comment", ITEM),
    "Navigation",
    (6, "Go to Layout", LAYOUT | FIELD | REFRESH),
    (16, "Go to Record/Request/Page", CHOICE | FIELD | NO_DIALOG | EXIT_AFTER_LAST | REFRESH),
    (74, "Go to Related Record", RELATION | REFRESH),
    (99, "Go to Portal Row", CHOICE | SELECT_ALL | EXIT_AFTER_LAST | REFRESH),
    (17, "Go to Field", FIELD | SELECT_ALL | REFRESH),
    (22, "Enter Find Mode", NO_DIALOG | REFRESH),
    (55, "Enter Browse Mode", NO_DIALOG),
    (41, "Enter Preview Mode", NO_DIALOG),
    "Fields",
    (76, "Set Field", FIELD | ITEM),
    (61, "Insert Text", FIELD | ITEM),
    (77, "Insert Calculated Result", FIELD | ITEM),
    (4, "Cut", FIELD),
    (5, "Copy", FIELD),
    (48, "Paste", FIELD | PLAIN),
    (10, "Clear", FIELD),
    (15, "Insert Current Date", FIELD),
    (24, "Insert Current Time", FIELD),
    (91, "Replace", FIELD | ITEM | NO_DIALOG),
    "Records",
    (2, "New Record/Request", 0),
    (8, "Duplicate Record/Request", 0),
    (9, "Delete Record/Request", NO_DIALOG),
    (44, "Delete All Records", NO_DIALOG),
    (98, "Copy All Records", 0),
    (101, "Copy Record", 0),
    (45, "Revert Record/Request", NO_DIALOG),
    "Found Sets",
    (28, "Perform Find", REFRESH),
    (39, "Sort", NO_DIALOG | REFRESH),
    (21, "Unsort", 0),
    (23, "Show All Records", 0),
    (25, "Omit Record", 0),
    (35, "Import Records", FILE | NO_DIALOG | REFRESH),
    (36, "Export Records", FILE | NO_DIALOG | REFRESH),
    "Windows",
    (80, "Refresh Window", REFRESH),
    (79, "Freeze Window", 0),
    (81, "Scroll Window", CHOICE_2030),
    (97, "Set Zoom Level", CHOICE_2031),
    (30, "View As", ON_OFF | OFF_OR_CYCLE),
    (31, "Adjust Window", ON_OFF | OFF_OR_CYCLE),
    (29, "Show/Hide Status Area", ON_OFF | OFF_OR_CYCLE),
    (92, "Show/Hide Text Ruler", ON_OFF | OFF_OR_CYCLE),
    "Miscellaneous",
    (87, "Show Message", ITEM),
    (93, "Beep", 0),
    (111, "Open URL", ITEM | NO_DIALOG),
    (63, "Send Mail", ITEM | NO_DIALOG),
    (64, "Send DDE Execute", ITEM),
    (65, "Dial Phone", ITEM | NO_DIALOG),
    (57, "Open Document", ITEM | FILE),
    (96, "Update Link", FIELD),
    "Files",
    (114, "Open", FILE),
    (40, "Close", FILE),
    (102, "Flush Cache to Disk", 0),
    (37, "Save a Copy as", FILE | NO_DIALOG),
    (38, "Recover", FILE | NO_DIALOG),
    (32, "Exit Application", 0),
    "Printing",
    (42, "Page Setup", NO_DIALOG | REFRESH),
    (43, "Print", NO_DIALOG | REFRESH),
    "Objects",
    (56, "Insert Picture", FILE | NO_DIALOG),
    (59, "Insert Movie", FILE | NO_DIALOG),
    (78, "Insert Object", ITEM | FILE),
    (104, "Delete Portal Row", NO_DIALOG),
    (67, "Hidden Step", HIDDEN),
    (66, "Hidden Step", HIDDEN),
]
STEP_COUNT = 114

# Steps of earlier releases that stored scripts may still hold but the step
# list no longer offers: Go to Record by number keeps its record choice
# (the number alone on its line).
UNLISTED = {26: CHOICE}


def main(path, table_path=None):
    assert ORDER[70][1] == "Close", "position 71 must name the Close step"
    assert ORDER[-1][0] == 66 and ORDER[-2][0] == 67
    flags = [0] * STEP_COUNT
    for entry in ORDER:
        if isinstance(entry, tuple):
            code, _, kind = entry
            assert flags[code - 1] == 0, code
            flags[code - 1] = kind
    for code, kind in UNLISTED.items():
        assert flags[code - 1] == 0, code
        flags[code - 1] = kind
    table = b"".join(struct.pack("<HI", COMMANDS.get(code, 0), kind) for code, kind in enumerate(flags, 1))
    order = bytes(0 if isinstance(entry, str) else entry[0] for entry in ORDER)
    names = [entry if isinstance(entry, str) else entry[1] for entry in ORDER]

    # The script editor's views of the step list (its View pop-up): map
    # 16511 the offered steps by name, 16512 the places of the category
    # headers, 16513 on each category's steps; each a count byte, then
    # places in the step list (from 1). Hidden steps are in none.
    offered = [place for place, entry in enumerate(ORDER, 1)
               if isinstance(entry, tuple) and not entry[2] & HIDDEN and place < len(ORDER)]
    headers = [place for place, entry in enumerate(ORDER, 1) if isinstance(entry, str)]
    views = {16511: sorted(offered, key=lambda place: (ORDER[place - 1][1].lower(), place)), 16512: headers}
    for n, header in enumerate(headers):
        end = headers[n + 1] if n + 1 < len(headers) else len(ORDER) + 1
        views[16513 + n] = [place for place in offered if header < place < end]

    def hex_lines(data):
        hexes = "".join(f"\\x{b:02X}" for b in data)
        return [f'  "{hexes[i:i + 64]}"' for i in range(0, len(hexes), 64)]

    lines = [
        "// The script steps: their table, their order in the step list and the",
        "// names of the list's positions.",
        "// Written by platform/resources/tools/make_script_step_resources.py; do not edit by hand.",
        "//",
        "// Table 60: for step code n, entry n - 1 of 6 bytes, little-endian: the",
        "// menu command the step runs (0: the step has a handler of its own) and",
        "// the step's kind flags.",
        "60 VRB_", "BEGIN"] + hex_lines(table) + ["END", "",
        "// Order 60: the step code at each position of the step list, 0 for a",
        "// category header.",
        "60 VRBX", "BEGIN"] + hex_lines(order) + ["END", "",
        "// The names of the step list's positions (item 71 is also a cancel title",
        "// of the native dialog manager).",
        "1060 STR_", "BEGIN"] + [f'  "{name}\\0"' for name in names] + ["END"]
    for view, places in sorted(views.items()):
        what = {16511: "every step by name", 16512: "the categories"}.get(view, names[headers[view - 16513] - 1])
        lines += ["", f"// View {view}: {what}.", f"{view} MAP_", "BEGIN"] + hex_lines(bytes([len(places)] + places)) + [
            "END"]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    if table_path:
        with open(table_path, "w") as out:
            out.write(",".join(str(b) for b in table) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
