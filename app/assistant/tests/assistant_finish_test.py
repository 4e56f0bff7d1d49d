#!/usr/bin/env python3
"""The assistant's Finish on files `tqdb build` makes from the sample's
description, driven step by step through `tqdb assist` as the sheet's pages
drive the model, read back with `tqdb layouts --contents` against what this
script expects from the description and the steps. Cases:
- a standard form named "Quick form": Move All, the first field cleared, the
  second moved first, the standard theme: a header, a body and a footer, the
  fields in that order one row below another from h 138, each label ending
  11 points left of its field in the field's row; view flags 0000;
- the second theme of the shipped themes file (row 3 of the theme page):
  the header, body and footer filled with its colours as xml.etree reads
  them from the file;
- a table view: the same three parts, every field, view flags 0x4200;
- the blank layout by a double click on its row, an empty name and the menu
  box off: the parts 19, 234 and 18, no objects, the name one blank, view
  flags 0x2000 (hidden from the layouts menu);
- an envelope whose contents page merges Customer, a new line and City:
  a header of 160 and a body of 240, one text at (284, 285) down to 400 and
  across to the default sheet's right paper edge (8.5 inches less the
  printable area's half-inch left margin), holding Customer's merge field,
  a carriage return and City's, each stored as its field's value key (from
  `tqdb walk`) a letter for each half byte after 0x01, view flags 0000;
- Cancel after choosing fields, Finish asked for on the field page, and the
  report row (its kind page offers no Finish): the file's layouts as they were;
and every file stays sound (`tqdb check`).
usage: assistant_finish_test.py TQDB SAMPLE.txt THEMES-FOLDER
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_calls import runner  # noqa: E402

TQDB, DESCRIPTION, THEMES = sys.argv[1], sys.argv[2], sys.argv[3]
tq = runner(TQDB)


def described_fields():
    """The sample's field names in creation order, from its description."""
    names = []
    for line in open(DESCRIPTION):
        words = line.split()
        # The definitions come first; the layouts' own field lines follow.
        if words and words[0] == "layout":
            break
        if not words or words[0] not in ("field", "summary", "calc"):
            continue
        stops = {"text", "number", "date", "time", "container"} if words[0] == "field" else {"1", "number"}
        # A definition names its type (or summary kind) after the name;
        # the layouts' field lines give places instead.
        name = []
        for word in words[1:]:
            if word in stops:
                names.append(" ".join(name))
                break
            name.append(word)
    return names


def layouts(path):
    found, current = {}, None
    for line in tq("layouts", path, "--contents").splitlines():
        words = line.split()
        if line.startswith("layout "):
            current = found.setdefault(int(words[1]), {"flags": int(words[5], 16), "parts": [], "objects": []})
        elif current is None:
            continue
        elif line.startswith("  counter "):
            current["name"] = line.split(" name ", 1)[1]
        elif line.startswith("  part "):
            current["parts"].append((int(words[1]), int(words[5])))
            current.setdefault("fills", []).append(words[8])
        elif line.startswith("  object "):
            current["objects"].append({"type": int(words[3]), "bounds": [int(w) for w in words[5:9]]})
        elif line.startswith("    text "):
            current["objects"][-1]["text"] = line[len("    text "):]
    return found


def theme_fills(position):
    """The part fills of a shipped theme, "#RRGGBB" in the file, as the listing gives them (BBGGRR)."""
    import xml.etree.ElementTree as ET
    theme = ET.parse(os.path.join(THEMES, "Themes.xml")).getroot().findall("QVTHEME")[position]
    fills = [theme.find(part + "/FILL").get("COLOR")[1:] for part in ("HEADERPART", "BODYPART", "FOOTERPART")]
    return [fill[4:6] + fill[2:4] + fill[0:2] for fill in fills]


# The default sheet: letter paper (612 points wide) with half-inch margins,
# measured from the printable area's left edge.
PAPER_RIGHT = 612 - 36


def merge_field(path, name):
    """A merge field as stored: between its brackets 0x01 and its field's
    value key, "A" + each half byte; for repetition 1 the value key is the
    field key's segment (its length and serial) as `tqdb walk` shows it."""
    import subprocess
    walk = subprocess.run([TQDB, "walk", path], capture_output=True, check=True, text=True).stdout
    for line in walk.splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == "03/01/" + name.upper().encode("latin-1").hex().upper():
            value = bytes.fromhex(words[1])
            return b"<<\x01" + bytes(b for byte in value for b in (65 + (byte >> 4), 65 + (byte & 15))) + b">>"
    raise AssertionError(f"no field {name} in {path}")


def raw_texts(path):
    """The texts of the listing as bytes: a text's carriage returns kept."""
    import subprocess
    listing = subprocess.run([TQDB, "layouts", path, "--contents"], capture_output=True, check=True).stdout
    return [line[len(b"    text "):] for line in listing.split(b"\n") if line.startswith(b"    text ")]


def check_envelope(layout, path, expected_text):
    assert layout["parts"] == [(1, 160), (4, 240)], layout["parts"]
    assert [o["type"] for o in layout["objects"]] == [1], layout["objects"]
    assert layout["objects"][0]["bounds"] == [284, 285, 400, PAPER_RIGHT], layout["objects"][0]["bounds"]
    # The sample's own layouts hold texts too: the envelope's is the last.
    assert raw_texts(path)[-1] == expected_text, raw_texts(path)[-1:]


def check_form(layout, expected_names):
    assert [kind for kind, _ in layout["parts"]] == [1, 4, 7], layout["parts"]
    placed = [o for o in layout["objects"] if o["type"] == 0]
    labels = [o for o in layout["objects"] if o["type"] == 1]
    assert [o["text"] for o in labels] == expected_names, ([o["text"] for o in labels], expected_names)
    assert len(placed) == len(expected_names), len(placed)
    tops = [o["bounds"][0] for o in placed]
    assert tops == sorted(tops) and len(set(tops)) == len(tops), tops
    for field, label in zip(placed, labels):
        assert field["bounds"][1] == 138, field
        top, _, _, right = label["bounds"]
        assert right == field["bounds"][1] - 11, (label, field)
        assert field["bounds"][0] <= top < field["bounds"][2], (label, field)


def main():
    names = described_fields()
    work = tempfile.mkdtemp()
    failures = []
    try:
        reordered = names[1:]
        reordered.insert(0, reordered.pop(1))
        cases = [
            ("standard form", ["name=Quick form", "row=0", "next", "moveall", "clear=0", "order=1:0", "next",
                               "theme=1", "finish"],
             lambda made: (made["name"] == "Quick form" or fail("name", made["name"]),
                           made["flags"] == 0 or fail("flags", made["flags"]),
                           check_form(made, reordered))),
            ("a shipped theme", ["row=0", "next", "moveall", "next", "themes=" + THEMES, "theme=3", "finish"],
             lambda made: (made["fills"] == theme_fills(1) or fail("fills", (made["fills"], theme_fills(1))),
                           check_form(made, names))),
            ("table view", ["row=2", "next", "moveall", "next", "theme=1", "next", "finish"],
             lambda made: (made["flags"] == 0x4200 or fail("flags", hex(made["flags"])),
                           check_form(made, names))),
            ("blank by a double click", ["name=", "menu=0", "dblclick=5"],
             lambda made: (made["parts"] == [(1, 19), (4, 234), (7, 18)] or fail("parts", made["parts"]),
                           not made["objects"] or fail("objects", made["objects"]),
                           made["name"] == " " or fail("name", repr(made["name"])),
                           made["flags"] == 0x2000 or fail("flags", hex(made["flags"])))),
            ("envelope", ["name=Envelope", "row=4", "next", f"merge={names.index('Customer')}", "line",
                          f"merge={names.index('City')}", "next", "finish"],
             lambda made: (made["name"] == "Envelope" or fail("name", made["name"]),
                           made["flags"] == 0 or fail("flags", made["flags"]),
                           check_envelope(made, path,
                                          merge_field(path, "Customer") + b"\r" + merge_field(path, "City")))),
            ("cancel", ["row=0", "next", "moveall", "cancel"], None),
            ("finish on the field page", ["row=0", "next", "moveall", "finish"], None),
            ("the report row", ["row=1", "next", "finish"], None),
        ]
        for name, steps, check in cases:
            path = os.path.join(work, name.replace(" ", "_") + ".TQ5")
            tq("build", path, DESCRIPTION)
            before = layouts(path)
            done = __import__("subprocess").run([TQDB, "assist", path, *steps], capture_output=True, text=True)
            after = layouts(path)
            try:
                if check is None:
                    assert after == before, f"{name}: the layouts changed"
                    assert "finished" not in done.stdout, done.stdout
                else:
                    assert done.returncode == 0, done.stderr
                    assert sorted(after) == sorted(before) + [len(before) + 1], sorted(after)
                    check(after[len(before) + 1])
                tq("check", path)
            except AssertionError as error:
                failures.append(f"{name}: {error}")
        for failure in failures:
            print(failure)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work)


def fail(what, value):
    raise AssertionError(f"{what} {value}")


if __name__ == "__main__":
    sys.exit(main())
