#!/usr/bin/env python3
"""The style page's sample against Python's own reading of the themes file.

Runs style_sample_dump on the shipped themes file in a 204 x 201 client area
and reads the same file with xml.etree. For every row Python works out the
bands (header from the top to 130 above the bottom, body from 129 to 30
above it, footer the last 29) and the four sample objects (body label at
(1, 1) 93 by 40 on the body, field from (91, 1) to (196, 41), header text
at (1, 1) 90 by 40, footer text at (1, 1) 100 by 35; each clipped 6 across
and 8 down, its fill 1 further in) and checks the dumped rectangles. For the
themes it checks every colour the file sets: the header, body and footer
fills, the body label's and field's fills, the texts' colours and the
field's border pen; a fill of pattern NONE is not painted. Each band's and
object's probe point must lie in its fill and outside every other object.

usage: style_sample_test.py <style_sample_dump> <themes folder>
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

WIDTH, HEIGHT = 204, 201
failures = []


def colour(text):
    value = int(text[1:], 16)
    return (value >> 16) | (value & 0xFF00) | ((value & 0xFF) << 16)


def inset(r, across, down):
    return (r[0] + across, r[1] + down, r[2] - across, r[3] - down)


def inside(x, y, r):
    return r[0] <= x < r[2] and r[1] <= y < r[3]


def expected_layout():
    header = (0, 0, WIDTH, HEIGHT - 129)
    body = (0, HEIGHT - 129, WIDTH, HEIGHT - 29)
    footer = (0, HEIGHT - 29, WIDTH, HEIGHT)
    frames = [
        (body[0] + 1, body[1] + 1, body[0] + 94, body[1] + 41),
        (body[0] + 91, body[1] + 1, body[0] + 196, body[1] + 41),
        (header[0] + 1, header[1] + 1, header[0] + 91, header[1] + 41),
        (footer[0] + 1, footer[1] + 1, footer[0] + 101, footer[1] + 36),
    ]
    return [header, body, footer], frames


def first_part(theme, tag):
    return theme.find(tag)


def file_colours(theme):
    """What the file sets, by (band or object, member): ("band", 0, "fill")..."""
    sets = {}

    def fill(element, key):
        found = element.find("FILL") if element is not None else None
        if found is not None and found.get("COLOR"):
            pattern = found.get("PATTERN", "")
            sets[key + ("painted",)] = 0 if "NONE" in pattern else 1
            sets[key + ("colour",)] = colour(found.get("COLOR"))

    def text_colour(element, key):
        char = element.find("CHARSTYLE") if element is not None else None
        if char is not None and char.get("COLOR"):
            sets[key + ("text",)] = colour(char.get("COLOR"))

    header, body, footer = (first_part(theme, tag) for tag in ("HEADERPART", "BODYPART", "FOOTERPART"))
    for number, part in enumerate((header, body, footer)):
        fill(part, ("band", number))
    if body is not None:
        label, field = body.find("TEXTLABEL"), body.find("FIELD")
        fill(label, ("object", 0))
        text_colour(label, ("object", 0))
        fill(field, ("object", 1))
        text_colour(field, ("object", 1))
        pen = field.find("BORDER/PEN") if field is not None else None
        sides = (field.findtext("BORDER/SIDES") or "") if field is not None else ""
        if pen is not None and pen.get("COLOR"):
            sets[("object", 1, "border")] = colour(pen.get("COLOR"))
        if pen is not None and pen.get("PATTERN"):
            # Drawn for a pen that is not NONE on at least one side.
            sets[("object", 1, "bordered")] = int("NONE" not in pen.get("PATTERN") and any(
                side in sides for side in ("TOP", "LEFT", "BOTTOM", "RIGHT")))
    for number, part in ((2, header), (3, footer)):
        text = part.find("TEXT") if part is not None else None
        fill(text, ("object", number))
        text_colour(text, ("object", number))
    return sets


def dumped(program, folder):
    output = subprocess.run([program, folder, "*.xml", str(WIDTH), str(HEIGHT)], check=True, capture_output=True,
                            text=True).stdout
    rows = {}
    for line in output.splitlines():
        words = line.split()
        row = rows.setdefault(int(words[1]), {"bands": {}, "objects": {}})
        if words[2] == "name":
            row["name"] = " ".join(words[3:])
        elif words[2] == "band":
            v = words[4:]
            row["bands"][int(words[3])] = {"rect": tuple(map(int, v[0:4])), "painted": int(v[4]),
                                           "colour": int(v[5], 16), "probe": (int(v[6]), int(v[7]))}
        elif words[2] == "object":
            v = words[4:]
            row["objects"][int(words[3])] = {
                "frame": tuple(map(int, v[0:4])), "clip": tuple(map(int, v[4:8])), "inner": tuple(map(int, v[8:12])),
                "painted": int(v[12]), "colour": int(v[13], 16), "text": int(v[14], 16), "bordered": int(v[15]),
                "border": int(v[16], 16), "sides": int(v[17]), "probe": (int(v[18]), int(v[19]))}
    return rows


def check_layout(number, row):
    bands, frames = expected_layout()
    for b, rect in enumerate(bands):
        band = row["bands"].get(b)
        if band is None or band["rect"] != rect:
            failures.append(f"row {number} band {b}: {band and band['rect']}, Python puts {rect}")
            continue
        x, y = band["probe"]
        if not inside(x, y, rect) or any(inside(x, y, f) for f in frames):
            failures.append(f"row {number} band {b}: probe {band['probe']} not on the bare band")
    for o, frame in enumerate(frames):
        got = row["objects"].get(o)
        clip = inset(frame, 6, 8)
        inner = inset(clip, 1, 1)
        if got is None or (got["frame"], got["clip"], got["inner"]) != (frame, clip, inner):
            failures.append(f"row {number} object {o}: {got and (got['frame'], got['clip'], got['inner'])}, "
                            f"Python puts {(frame, clip, inner)}")
            continue
        x, y = got["probe"]
        others = [f for n, f in enumerate(frames) if n != o and not (o, n) in ((0, 1), (1, 0))]
        if not inside(x, y, inset(inner, 1, 1)) or any(inside(x, y, f) for f in others):
            failures.append(f"row {number} object {o}: probe {got['probe']} not in its fill")


def main():
    program, folder = sys.argv[1], sys.argv[2]
    rows = dumped(program, folder)
    themes = []
    for name in sorted(os.listdir(folder), key=str.lower):
        if name.lower().endswith(".xml"):
            root = ET.parse(os.path.join(folder, name)).getroot()
            if root.tag == "QVTHEMES":
                themes += root.findall("QVTHEME")
    if len(rows) != 2 + len(themes):
        failures.append(f"{len(rows)} rows dumped, Python reads none, standard and {len(themes)} themes")
    checked = 0
    for number in sorted(rows):
        check_layout(number, rows[number])
        checked += 1
    for position, theme in enumerate(themes):
        row = rows.get(2 + position)
        if row is None:
            continue
        if row.get("name") != theme.findtext("THEMENAME", "").strip():
            failures.append(f"row {2 + position}: name {row.get('name')!r}, the file says "
                            f"{theme.findtext('THEMENAME')!r}")
        for key, want in file_colours(theme).items():
            kind, number, member = key
            got_all = row["bands" if kind == "band" else "objects"].get(number, {})
            got = got_all.get(member)
            if got != want:
                failures.append(f"row {2 + position} {kind} {number} {member}: {got!r}, Python reads {want!r}")
            checked += 1
    # The bands must differ between themes somewhere, or the sample shows nothing of them.
    fills = {tuple(rows[r]["bands"][b]["colour"] for b in range(3)) for r in rows if r >= 2}
    if len(themes) > 1 and len(fills) < 2:
        failures.append("every theme's sample has the same band colours")
    print(f"{len(rows)} rows, {checked} values compared")
    if checked == 0:
        failures.append("nothing was compared")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
