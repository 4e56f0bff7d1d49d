#!/usr/bin/env python3
"""Label definitions files as the label model reads them, against Python's own reading.

Runs label_dump (the label definitions model and the set-up page's rules) on
each folder and reads the same files with xml.etree: files in name order
(letter case ignored), a file that does not parse or whose root is not
"QVLABELS" skipped, sheets numbered among the root children that have a
"LABELNAME" (menu items 0xA800 on), the name of the menu the first
"LABELNAME", the later of two tags winning when read, the defaults, "UNITS"
and "DISCARDPART" upper-cased with blanks collapsed and one trailing blank
dropped, measures cut to 7 characters, columns a number cut to 16 bits, and
a sheet refused when its columns are outside 1 to 99 or a measure reads as
no finite number. For every sheet read, Python works out from the file alone
the set-up record and layout settings on letter paper at 72 dpi printable
from 18 points in (each length rounded once, the pitch the rounded total
over the columns, the top margin's printable-area rule and the left
offset). Every line Python expects must be the dumped one, and no more.

usage: labels_reading_test.py <label_dump> <separator> <folder>...
"""
import fnmatch
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

from dump_compare import compare_lines

INCHES_PER_CM = 0.39370078740157477
RESOLUTION = 72
UNPRINTABLE = 18  # on every side; the paper's rectangle begins 18 points above and left of the printable area
MEASURES = ["HORIZPITCH", "VERTPITCH", "LABELHEIGHT", "TOPMARGIN", "LEFTMARGIN", "RIGHTMARGIN"]
DEFAULTS = ["1.0", "1.0", "1.0", "0", "0.25", "0.25"]


def wrap16(value):
    value &= 0xFFFF
    return value - 0x10000 if value & 0x8000 else value


def str2num(text):
    """The core library's reading: blanks, a sign, INF/NAN, digits with one point, an exponent."""
    i, n = 0, len(text)
    while i < n and text[i] in " \t":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    if text[i:i + 3].upper() == "INF":
        return -math.inf if negative else math.inf
    if text[i:i + 3].upper() == "NAN":
        return math.nan
    digits, exponent, point = "", 0, False
    while i < n and (text[i].isdigit() and text[i].isascii() or (text[i] == "." and not point)):
        if text[i] == ".":
            point = True
        else:
            digits += text[i]
            exponent -= 1 if point else 0
        i += 1
    if not digits:
        return math.nan
    if i < n and text[i] in "eE":
        j, sign = i + 1, 1
        if j < n and text[j] in "+-":
            sign = -1 if text[j] == "-" else 1
            j += 1
        written, seen = 0, False
        while j < n and text[j].isdigit() and text[j].isascii():
            if written < 100000:
                written = written * 10 + int(text[j])
            seen = True
            j += 1
        if seen:
            exponent += sign * written
    value = float(f"{digits}e{exponent}")
    return -value if negative else value


def to_points(value, unit):
    x = value * (INCHES_PER_CM if unit == 1 else 1.0) * RESOLUTION
    if math.isnan(x):
        return -2**31
    r = round(x)  # to nearest, halves to even
    return max(-2**31, min(2**31 - 1, r))


def folded(text):
    text = text.upper()
    while "  " in text:
        text = text.replace("  ", " ")
    return text[:-1] if text.endswith(" ") else text


def element_text(element):
    """The element's own text nodes, as the parser gives them, in Windows-1252, cut to 255."""
    text = (element.text or "") + "".join(child.tail or "" for child in element)
    return text.encode("cp1252", "replace")[:255].decode("cp1252")


def sheets_of(folder):
    """Per named sheet: its menu name and its child elements."""
    names = sorted((name for name in os.listdir(folder)
                    if fnmatch.fnmatch(name.lower(), "*.xml") and not name.startswith(".")
                    and os.path.isfile(os.path.join(folder, name))), key=str.lower)
    sheets = []
    for name in names:
        try:
            root = ET.parse(os.path.join(folder, name)).getroot()
        except ET.ParseError:
            continue
        if root.tag != "QVLABELS":
            continue
        for child in root:
            first = next((c for c in child if c.tag == "LABELNAME"), None)
            if first is not None:
                sheets.append((element_text(first), list(child)))
    return sheets


def read_sheet(children, separator):
    sheet = {"name": "", "unit": 0, "discard": 0, "columns": 1, "measures": list(DEFAULTS)}
    for child in children:
        tag, text = child.tag, element_text(child)
        if tag == "LABELNAME":
            sheet["name"] = text
        elif tag == "UNITS":
            sheet["unit"] = 1 if folded(text) == "CM" else 0
        elif tag == "COLUMNCOUNT":
            value = str2num(text)
            sheet["columns"] = int(value) if -32769.0 < value < 32768.0 else 0
        elif tag == "DISCARDPART":
            sheet["discard"] = 1 if folded(text) == "YES" else 0
        elif tag in MEASURES:
            sheet["measures"][MEASURES.index(tag)] = text[:7]
    numbers = [str2num(m.replace(separator, ".")) for m in sheet["measures"]]
    usable = 1 <= sheet["columns"] <= 99 and all(math.isfinite(x) for x in numbers)
    return sheet, numbers, usable


def page_lines(n, sheet, numbers):
    unit, columns = sheet["unit"], sheet["columns"]
    hp, vp, height, top, left, right = numbers
    margins = [UNPRINTABLE] * 4  # top, left, bottom, right: the page's first values
    record_right = wrap16(to_points(right, unit))
    record_left = wrap16(max(to_points(left, unit), -1))
    total = to_points(hp * columns, unit)
    pitch = wrap16(int(total / columns))
    vpitch = wrap16(to_points(vp, unit))
    label_height = wrap16(to_points(height, unit))
    t = to_points(top, unit)
    if -72 < t < UNPRINTABLE:
        record_top = 0
        label_height = wrap16(label_height + t - UNPRINTABLE)
        margins[0] = margins[2] = 0
    else:
        record_top = wrap16(max(t - UNPRINTABLE, -1))
        margins[0] = UNPRINTABLE
    offset = 6
    if record_left < UNPRINTABLE:
        offset = wrap16(offset + UNPRINTABLE - record_left)
    margins[1] = max(record_left, 0)
    margins[3] = max(record_right, 0)
    return [f"sheet {n} record 1 {sheet['discard']} {label_height} {vpitch} {pitch} {record_top} {offset} "
            f"{record_left} {record_right}",
            f"sheet {n} settings 0x0040 {pitch & 0xFFFF} {columns} {margins[0]} {margins[1]} {margins[2]} {margins[3]}"]


def expected_lines(folder, separator):
    sheets = sheets_of(folder)
    lines = [f"count {min(len(sheets), 0x7FFF)}"]
    for n, (menu_name, children) in enumerate(sheets):
        lines.append(f"sheet {n} menu 0x{0xA800 + min(n, 255):X} {menu_name}")
        sheet, numbers, usable = read_sheet(children, separator)
        lines.append(f"sheet {n} read {1 if usable else -1}")
        if not usable:
            continue
        lines.append(f"sheet {n} name {sheet['name']}")
        lines.append(f"sheet {n} values {sheet['unit']} {sheet['discard']} {sheet['columns']}")
        lines.append(f"sheet {n} measures " + "|".join(sheet["measures"]))
        lines += page_lines(n, sheet, numbers)
    return lines


def main():
    dump, separator, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = 0
    for folder in folders:
        run = subprocess.run([dump, folder.rstrip("/") + "/", "*.xml", separator], capture_output=True)
        if run.returncode != 0:
            print(f"FAIL: label_dump on {folder} ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
            failures += 1
            continue
        got = run.stdout.decode("cp1252").splitlines()
        want = expected_lines(folder, separator)
        if len(want) < 3:
            print(f"FAIL: {folder}: Python found no sheets to compare")
            failures += 1
        failures += compare_lines(got, want, folder)
        print(f"{folder}: {len(want)} lines compared, {sum(1 for l in want if ' read 1' in l)} sheets read")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
