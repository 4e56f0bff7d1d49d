#!/usr/bin/env python3
"""Themes files as the themes list reads them, against Python's own reading.

Runs theme_dump (the themes list over the test document) on each folder and
reads the same files with xml.etree: files in name order (letter case
ignored), a file that does not parse or whose root is not "QVTHEMES" skipped,
themes numbered among the "QVTHEME" children only. For every theme Python
works out, from the file alone, each member the file sets (colours, patterns,
pen sizes, effects, sides, switches, style words, sizes held to 1..500 with
12/9/12 in their place, part levels) and the break number of all 27 entries,
and the names (leading blanks removed, a blank name a number, a missing one
"STANDARD" or, for "CURRENT", "None" in the summary). Every value Python
expects must be the dumped one, and the dump must hold as many themes.

usage: themes_reading_test.py <theme_dump> <folder>...
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

failures = []

PART_KINDS = {"TITLEHEADERPART": 0, "HEADERPART": 1, "LEADGRANDSUMPART": 2, "LEADSUBSUMPART": 3, "BODYPART": 4,
              "TRAILSUBSUMPART": 5, "TRAILGRANDSUMPART": 6, "FOOTERPART": 7, "TITLEFOOTPART": 8}
FIXED_SIZES = {"text": 12, "label": 9, "field": 12}


def to_num(text):
    """An optional sign and decimal digits; anything else is 0; 32-bit wrap."""
    text = text[:255]
    sign, digits = 1, text
    if digits[:1] in ("-", "+"):
        sign, digits = (-1 if digits[0] == "-" else 1), digits[1:]
    if not digits or not digits.isdigit() or not digits.isascii():
        return 0
    value = (sign * int(digits)) & 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def colour(value):
    if len(value) != 7:
        return 0x808080
    def pair(text):
        digits = "0123456789abcdefABCDEF"
        if text[0] not in digits:
            return 0
        high = int(text[0], 16) * 16
        return high + (int(text[1], 16) if text[1] in digits else 0)
    return pair(value[1:3]) | pair(value[3:5]) << 8 | pair(value[5:7]) << 16


def pattern(value):
    if value is None:
        return 1
    if len(value) in (1, 2):
        number = to_num(value)
        return number if 1 <= number <= 64 else 1
    if len(value) < 3:
        return 1
    for word, code in (("NONE", 1), ("SOLID", 2), ("LTGRAY", 8), ("DKGRAY", 6), ("GRAY", 7)):
        if word in value:
            return code
    return 1


def pen_size(value):
    size = to_num(value) & 0xFF
    size = size - 256 if size & 0x80 else size
    return 1 if size > 12 else -1 if size < -1 else size


def effect(text):
    for word, code in (("EMBOSS", 1), ("ENGRAVE", 2), ("DROPSHADOW", 4)):
        if text is not None and word in text:
            return code
    return 0


def style_bits(value):
    if "PLAIN" in value:
        return 0
    bits = 0
    def first(*pairs):
        for word, bit in pairs:
            if word in value:
                return bit
        return 0
    bits |= first(("STRIKETHRU", 1), ("STRIKEOUT", 1))
    bits |= first(("SMALLCAPS", 2))
    bits |= first(("SUPERSCRIPT", 4), ("SUBSCRIPT", 8))
    bits |= first(("UPPERCASE", 0x10), ("LOWERCASE", 0x20), ("TITLECASE", 0x30))
    bits |= first(("DBLUNDERLINE", 0x80), ("WORDUNDERLINE", 0x40), ("UNDERLINE", 0x400))
    bits |= first(("BOLD", 0x100))
    bits |= first(("ITALIC", 0x200))
    bits |= first(("OUTLINE", 0x800))
    bits |= first(("SHADOW", 0x1000))
    bits |= first(("CONDENSE", 0x2000), ("EXTEND", 0x4000))
    return bits


def entry_of(kind, level):
    if kind == 3 and 1 <= level <= 9:
        return 8 + level
    if kind == 5 and 1 <= level <= 9:
        return 17 + level
    return kind


class Theme:
    """The members one theme element sets, by entry."""

    def __init__(self):
        self.values = {}   # (entry, member) -> value
        self.sides = {}    # entry -> sides bits (the standard and current formats start with none)
        self.breaks = {e: 0 if e <= 8 else e - 8 if e <= 17 else e - 17 for e in range(27)}

    def put(self, entry, member, value):
        self.values[(entry, member)] = value

    def fill(self, entry, prefix, element):
        if "COLOR" in element.attrib:
            self.put(entry, prefix + ".colour", colour(element.get("COLOR")))
        self.put(entry, prefix + ".pattern", pattern(element.get("PATTERN")))

    def pen(self, entry, prefix, element):
        if "COLOR" in element.attrib:
            self.put(entry, prefix + ".colour", colour(element.get("COLOR")))
        if "SIZE" in element.attrib:
            self.put(entry, prefix + ".size", pen_size(element.get("SIZE")))
        self.put(entry, prefix + ".pattern", pattern(element.get("PATTERN")))

    def char(self, entry, prefix, element):
        if "FONT" in element.attrib:
            self.put(entry, prefix + ".fonts", element.get("FONT"))
        if "SIZE" in element.attrib:
            size = to_num(element.get("SIZE")) & 0xFFFF
            size = size - 65536 if size & 0x8000 else size
            self.put(entry, prefix + ".size", FIXED_SIZES[prefix] if size > 500 or size <= 0 else size)
        if "STYLE" in element.attrib:
            self.put(entry, prefix + ".face", style_bits(element.get("STYLE")))
        if "COLOR" in element.attrib:
            self.put(entry, prefix + ".colour", colour(element.get("COLOR")))

    def styles(self, entry, prefix, element, children):
        for child in element:
            if child.tag == "CHARSTYLE" and "char" in children:
                self.char(entry, prefix, child)
            elif child.tag == "EFFECT":
                self.put(entry, prefix + ".fill.effect", effect(child.text))
            elif child.tag == "FILL":
                self.fill(entry, prefix + ".fill", child)
            elif child.tag == "PEN" and "pen" in children:
                self.pen(entry, prefix + ".pen", child)
            elif child.tag == "ALTBACKCOLOR" and "alternate" in children:
                if "COLOR" in child.attrib:
                    self.put(entry, prefix + ".alternate", colour(child.get("COLOR")))
            elif child.tag in ("BORDER", "BASELINE") and "field" in children:
                self.field_part(entry, child)

    def field_part(self, entry, element):
        for child in element:
            if child.tag == "PEN":
                self.pen(entry, "field." + element.tag.lower(), child)
            elif child.tag == "SIDES" and element.tag == "BORDER" and child.text is not None:
                sides = self.sides.get(entry, 0)
                for word, bit in (("TOP", 1), ("LEFT", 2), ("BOTTOM", 4), ("RIGHT", 8)):
                    sides = sides | bit if word in child.text else sides & ~bit
                self.sides[entry] = sides
                self.put(entry, "field.sides", sides)
            elif child.tag == "ONOFF" and element.tag == "BASELINE" and child.text is not None:
                on = child.text in ("ON", "TRUE", "true", "on", "1", "YES", "yes")
                self.put(entry, "field.switch", 1 if on else 0)
                sides = self.sides.get(entry, 0)
                sides = sides | 0x40 if on else sides & ~0x40
                self.sides[entry] = sides
                self.put(entry, "field.sides", sides)

    def part(self, element):
        if len(element) == 0:
            return
        kind = PART_KINDS[element.tag]
        level = 0
        if kind in (3, 5):
            number = element.find("PARTNUMBER")
            if number is not None:
                level = to_num(number.text or "")
            if level < 0 or level > 9:
                level = 0
        entry = entry_of(kind, level)
        for child in element:
            if child.tag in ("TEXT", "TEXTLABEL"):
                self.styles(entry, "text" if child.tag == "TEXT" else "label", child, ("char", "pen"))
            elif child.tag == "FIELD":
                self.styles(entry, "field", child, ("char", "field"))
            elif child.tag == "PORTAL":
                self.styles(entry, "portal", child, ("pen", "alternate"))
            elif child.tag in ("LINE", "RECT", "ROUNDRECT", "OVAL"):
                self.styles(entry, child.tag.lower(), child, ("pen",))
            elif child.tag == "FILL":
                self.fill(entry, "part.fill", child)
            elif child.tag == "PARTNUMBER":
                self.breaks[entry] = level


def expected_themes(folder):
    themes = []
    names = sorted((n for n in os.listdir(folder) if n.lower().endswith(".xml")), key=str.lower)
    for name in names:
        try:
            root = ET.parse(os.path.join(folder, name)).getroot()
        except ET.ParseError:
            continue
        if root.tag != "QVTHEMES":
            continue
        for element in root:
            if element.tag != "QVTHEME":
                continue
            theme = Theme()
            marker = element.find("THEMEDEFAULT")
            theme.marker = (marker.text or "") if marker is not None else ""
            first_name = element.find("THEMENAME")
            if first_name is None:
                theme.summary = "None" if theme.marker == "CURRENT" else "STANDARD"
            else:
                theme.summary = (first_name.text or "").lstrip(" ") or None  # None: a blank name, numbered
            theme.name, theme.version = "", ""
            for child in element:
                if child.tag == "THEMENAME":
                    theme.name = (child.text or "").lstrip(" ") or None
                elif child.tag == "VERSION":
                    theme.version = child.text or ""
                elif child.tag in PART_KINDS:
                    theme.part(child)
            themes.append(theme)
    return themes


def dumped(program, folder):
    run = subprocess.run([program, folder.rstrip("/") + "/", "*.xml"], capture_output=True, text=True, encoding="latin-1")
    if run.returncode != 0:
        failures.append(f"{folder}: theme_dump exited with {run.returncode}: {run.stderr}")
        return {}, {}
    members, texts = {}, {}
    for line in run.stdout.splitlines():
        words = line.split(" ", 5)
        if words[2] == "entry":
            value = words[5] if len(words) > 5 else ""
            members[(int(words[1]), int(words[3]), words[4])] = value
        else:
            texts[(int(words[1]), words[2])] = line.split(" ", 3)[3] if len(words) > 3 else ""
    return members, texts


def as_number(text):
    return int(text, 16) if text.startswith("0x") else int(text)


def compare(program, folder):
    themes = expected_themes(folder)
    members, texts = dumped(program, folder)
    count = len({key[0] for key in texts})
    if count != len(themes):
        failures.append(f"{folder}: {count} themes dumped, Python reads {len(themes)}")
    checked = 0
    for number, theme in enumerate(themes):
        for field, want in (("summary", theme.summary), ("name", theme.name), ("version", theme.version),
                            ("marker", theme.marker)):
            got = texts.get((number, field))
            if want is None:
                ok = got is not None and got.lstrip("-").isdigit()  # a blank name becomes the tick count
            else:
                ok = got == want
            if not ok:
                failures.append(f"{folder} theme {number} {field}: {got!r}, Python reads {want!r}")
            checked += 1
        expected = dict(theme.values)
        for entry, level in theme.breaks.items():
            expected[(entry, "break")] = level
        for (entry, member), want in expected.items():
            got = members.get((number, entry, member))
            if got is None:
                failures.append(f"{folder} theme {number} entry {entry} {member}: not dumped")
                continue
            got_value = got if member.endswith(".fonts") else as_number(got)
            if got_value != want:
                failures.append(f"{folder} theme {number} entry {entry} {member}: {got}, Python reads {want}")
            checked += 1
    print(f"{folder}: {len(themes)} themes, {checked} values compared")
    return checked


def main():
    program, folders = sys.argv[1], sys.argv[2:]
    total = sum(compare(program, folder) for folder in folders)
    if total == 0:
        failures.append("nothing was compared")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
