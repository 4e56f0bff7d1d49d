#!/usr/bin/env python3
"""The stored style of generated labels and of described texts, read with
Python's struct from `tqdb layouts --styles` (the style record in memory
order) and paired by object with the texts of `tqdb layouts --contents`.

- Generated without a theme, every label of a field is an 18-byte character
  style whose size is the Size menu's nearest size for the 12-point default
  text (9) and whose style word is 0x0100 (bold) for kinds 0 (fields
  appended), 1 (standard form) and 4 (columnar list), 0x0500 (bold and
  underlined) for kind 3 (columnar report);
- a text described "bold" by `tqdb build` is stored with the same bold word
  0x0100 at its own size, a plain one with 0; the sample's title "Order book"
  is bold at 18 points.
usage: label_style_test.py TQDB SAMPLE_TXT
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_calls import nearest_menu_size, runner  # noqa: E402

TQDB, SAMPLE = sys.argv[1], sys.argv[2]
tq = runner(TQDB)
FIELDS = [("Name", "text"), ("Amount", "number"), ("Born", "date"), ("Photo", "container")]


def text_styles(path, number):
    """(text, font, size, style word, record length) of each text object of layout `number`."""
    def objects(listing):
        found, inside = [], False
        for line in listing.splitlines():
            if line.startswith("layout "):
                inside = line.split()[1] == str(number)
            elif inside and line.startswith("  object "):
                found.append({"type": int(line.split()[3])})
            elif inside and found and line.startswith("    "):
                word, _, rest = line.strip().partition(" ")
                found[-1][word] = rest
        return found

    listed = zip(objects(tq("layouts", path, "--contents")), objects(tq("layouts", path, "--styles")))
    result = []
    for contents, styles in listed:
        if contents["type"] != 1:
            continue
        record = bytes.fromhex(styles["style"].split()[1])
        font, size, word = struct.unpack_from("<hhH", record, 0)
        result.append((contents.get("text", ""), font, size, word, len(record)))
    return result


failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: {got}, expected {wanted}")


with tempfile.TemporaryDirectory() as folder:
    description = os.path.join(folder, "labels.txt")
    with open(description, "w") as out:
        out.write("".join(f"field {name} {kind}\n" for name, kind in FIELDS))
        out.write("record " + "|".join("" for _ in FIELDS) + "\n")
        out.write("layout Form\npart header 30\npart body 100\npart footer 20\n"
                  "text 4 10 24 200 size 14 bold | Heading\ntext 40 10 56 200 | Plain words\n")
    path = os.path.join(folder, "labels.TQ5")
    tq("build", path, description)
    label = nearest_menu_size(12)
    described = {t[0]: t for t in text_styles(path, 1)}
    expect("the bold heading", described.get("Heading", ())[1:], (0, 14, 0x0100, 18))
    expect("the plain text", described.get("Plain words", ())[1:], (0, 12, 0x0000, 18))
    # Kind 0 appends to layout 1; kinds 1, 3 and 4 each make a new layout.
    for kind, number, word in (("0", 1, 0x0100), ("1", 2, 0x0100), ("3", 3, 0x0500), ("4", 4, 0x0100)):
        tq("generate", path, kind)
        labels = {t[0]: t for t in text_styles(path, number) if t[0] in dict(FIELDS)}
        expect(f"kind {kind} labels", sorted(labels), sorted(dict(FIELDS)))
        for name, styled in labels.items():
            expect(f"kind {kind} label {name}", styled[2:], (label, word, 18))
    if not tq("check", path).startswith("sound"):
        failures.append("the file is not sound after the generations")

    sample = os.path.join(folder, "Sample.TQ5")
    tq("build", sample, SAMPLE)
    titles = [t for t in text_styles(sample, 1) if t[0] == "Order book"]
    expect("the sample's title", [t[2:] for t in titles], [(18, 0x0100, 18)])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("label styles: generated labels and described texts stored in the stored style words")
