#!/usr/bin/env python3
"""Themed standard forms made by `tqdb generate FILE 1 --theme PATH:POSITION`,
against Python's reading of the themes file (xml.etree for the elements, the
same value rules as the themes reading test) and of the stored colours
(struct: the listed colour is the record's four bytes red, green, blue, 0
read as one little-endian word).

For every theme of the shipped themes file and of a fixture that sets every
look a form shows, on a file of three fields: the layout has a header, a
body and a footer in that order, filled as the theme's HEADERPART,
BODYPART and FOOTERPART fills say; the fields stand in creation order at h
138, one row apart, with the border pen and fill of the body's FIELD; each
label is its field's name, written with the pen and fill of the body's
TEXTLABEL, ending 11 points left of its field (plus the room an embossed,
engraved or shadowed label needs: its pen size + 6) and as wide as its name
in the label's size (+ 3 when italic). What a theme does not set comes from
its start: a "CURRENT" theme's labels are the file's default text (12
points, the pen of the fields), a standard one's bold in 9 points with a
plain black pen; fills, and what else no theme sets, are those of the same
form generated without a theme.

usage: theme_generation_test.py TQDB THEMES_FILE...
"""
import os
import struct
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from themes_reading_test import colour, effect, pattern, pen_size, to_num  # noqa: E402
from tqdb_calls import runner  # noqa: E402

TQDB, FILES = sys.argv[1], sys.argv[2:]
tq = runner(TQDB)
FIELDS = [("Customer", "text"), ("Amount", "number"), ("City", "text")]
failures = []


def stored_colour(rgb0):
    """The listed colour of a record's colour bytes."""
    return struct.unpack("<I", bytes(rgb0))[0]


def graphic(element, base):
    """A FILL or PEN element over the standard (pattern, size or effect, colour)."""
    if element is None:
        return base
    value = list(base)
    if element.get("COLOR") is not None:
        c = colour(element.get("COLOR"))
        value[2] = stored_colour([c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF, 0])
    if element.tag == "PEN" and element.get("SIZE") is not None:
        value[1] = pen_size(element.get("SIZE"))
    value[0] = pattern(element.get("PATTERN"))
    return tuple(value)


def listed(path, number):
    """Parts (type, height, fill) and objects of a layout in `tqdb layouts --contents`."""
    parts, objects, inside = [], [], False
    for line in tq("layouts", path, "--contents").splitlines():
        words = line.split()
        if line.startswith("layout "):
            inside = words[1] == str(number)
        elif inside and line.startswith("  part "):
            parts.append((int(words[1]), int(words[5]), (int(words[7]), None, int(words[8], 16))))
        elif inside and line.startswith("  object "):
            objects.append({"type": int(words[3]), "bounds": [int(w) for w in words[5:9]]})
        elif inside and line.startswith("    pen "):
            objects[-1]["pen"] = (int(words[1]), int(words[2]), int(words[3], 16))
            objects[-1]["fill"] = (int(words[5]), int(words[6]), int(words[7], 16))
        elif inside and line.startswith("    field "):
            objects[-1]["field"] = words[1]
        elif inside and line.startswith("    text "):
            objects[-1]["text"] = line[len("    text "):]
    return parts, objects


def themes_of(path):
    return [t for t in ET.parse(path).getroot() if t.tag == "QVTHEME"]


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: {got}, expected {expected}")


with tempfile.TemporaryDirectory() as folder:
    description = os.path.join(folder, "form.txt")
    with open(description, "w") as out:
        for name, kind in FIELDS:
            out.write(f"field {name} {kind}\n")
        out.write("record a|1|b\nlayout Form\npart body 100\n")
    base = os.path.join(folder, "base.TQ5")
    tq("build", base, description)
    tq("generate", base, "1")
    standard_parts, standard_objects = listed(base, 2)
    standard_fill = {kind: fill for kind, _, fill in standard_parts}
    standard_label = next(o for o in standard_objects if o["type"] == 1)
    standard_field = next(o for o in standard_objects if o["type"] == 0)
    # The standard form's labels are bold in 9 points: its themed twin must
    # differ from it wherever a theme sets a value.
    cases = [(path, position, theme) for path in FILES for position, theme in enumerate(themes_of(path))]
    if len(cases) < 4:
        failures.append(f"only {len(cases)} themes to try")
    for index, (themes, position, theme) in enumerate(cases):
        what = f"{os.path.basename(themes)} theme {position} ({theme.findtext('THEMENAME')})"
        path = os.path.join(folder, f"themed{index}.TQ5")
        tq("build", path, description)
        tq("generate", path, "1", "--theme", f"{themes}:{position}")
        parts, objects = listed(path, 2)
        check(f"{what} parts", [kind for kind, _, _ in parts], [1, 4, 7])
        for kind, _, fill in parts:
            tag = {1: "HEADERPART", 4: "BODYPART", 7: "FOOTERPART"}[kind]
            expected = graphic(theme.find(f"{tag}/FILL"), standard_fill[kind])
            check(f"{what} part {kind} fill", (fill[0], fill[2]), (expected[0], expected[2]))
        body = theme.find("BODYPART")
        label_element = body.find("TEXTLABEL") if body is not None else None
        field_element = body.find("FIELD") if body is not None else None
        find = (lambda element, tag: element.find(tag) if element is not None else None)
        current = theme.findtext("THEMEDEFAULT") == "CURRENT"
        label_pen = graphic(find(label_element, "PEN"), standard_field["pen"] if current else (1, 0, 0))
        label_fill = list(graphic(find(label_element, "FILL"), standard_label["fill"]))
        if find(label_element, "EFFECT") is not None:
            label_fill[1] = effect(find(label_element, "EFFECT").text)
        field_pen = graphic(find(field_element, "BORDER/PEN"), standard_field["pen"])
        field_fill = list(graphic(find(field_element, "FILL"), standard_field["fill"]))
        if find(field_element, "EFFECT") is not None:
            field_fill[1] = effect(find(field_element, "EFFECT").text)
        style = find(label_element, "CHARSTYLE")
        size = 12 if current else 9
        if style is not None and style.get("SIZE") is not None:
            size = to_num(style.get("SIZE"))
            size = size if 0 < size <= 500 else 9
        italic = style is not None and "ITALIC" in (style.get("STYLE") or "")
        fields = [o for o in objects if o["type"] == 0]
        labels = [o for o in objects if o["type"] == 1]
        check(f"{what} field order", [o.get("field") for o in fields], ["0201%02X" % (i + 1) for i in range(3)])
        check(f"{what} label texts", [o.get("text") for o in labels], [name for name, _ in FIELDS])
        for field, label in zip(fields, labels):
            name = label.get("text")
            check(f"{what} {name} at", field["bounds"][1], 138)
            check(f"{what} {name} pen", field["pen"], field_pen)
            check(f"{what} {name} fill", field["fill"], tuple(field_fill))
            check(f"{what} label {name} pen", label["pen"], label_pen)
            check(f"{what} label {name} fill", label["fill"], tuple(label_fill))
            raised = label_fill[1] in (1, 2, 4)
            room = label_pen[1] + 6 if raised else 0
            check(f"{what} label {name} right", label["bounds"][3], field["bounds"][1] - 11 + room)
            width = len(name) * max(size // 2, 1) + 5 + (3 if italic else 0)
            check(f"{what} label {name} width", label["bounds"][3] - room - label["bounds"][1], width)
        tops = [o["bounds"][0] for o in fields]
        if tops != sorted(tops) or len(set(tops)) != len(tops):
            failures.append(f"{what}: fields not one below the other: {tops}")
        if not tq("check", path).startswith("sound"):
            failures.append(f"{what}: the file is not sound")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"themed forms: {len(cases)} themes as their files say")
