#!/usr/bin/env python3
"""The small tagged-file reader's trees against Python's xml.etree reading
of the same files: the shipped themes and label sheets, the definition
readers' fixtures and this reader's own (every kind of reference, character
data, comments inside texts, CRLF lines, non-ASCII names). Each element's
tag, attributes and joined text (its text and its children's tails) must
be what ElementTree gives; a file ElementTree refuses (cut short,
mismatched, two roots) the reader refuses too. Nesting deeper than 256
levels is refused by the reader although ElementTree takes it.
usage: tagged_tree_test.py DUMP FILE...
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

DUMP = sys.argv[1]


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def lines(element, depth, out):
    out.append(f"{depth} tag {element.tag}")
    for name, value in sorted(element.attrib.items()):
        out.append(f"{depth} @{name}={escaped(value)}")
    parts = [element.text] + [child.tail for child in element]
    if any(part is not None for part in parts):
        out.append(f"{depth} text {escaped(''.join(part or '' for part in parts))}")
    for child in element:
        lines(child, depth + 1, out)


def expected(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return None
    out = []
    lines(root, 0, out)
    return out


def dumped(path):
    done = subprocess.run([DUMP, path], capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{DUMP} {path} failed: {done.stderr!r}")
    return done.stdout.decode("utf-8").splitlines()


failures = 0
for path in sys.argv[2:]:
    want, got = expected(path), dumped(path)
    if want is None:
        ok = len(got) == 1 and got[0].startswith("refused ")
    else:
        ok = got == want
    if not ok:
        failures += 1
        print(f"{path}: expected {want}\n  read {got}")
    else:
        print(f"{path}: {'refused by both' if want is None else str(len(want)) + ' lines alike'}")

# 300 levels: ElementTree takes them, the reader stops at 256.
with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as deep:
    deep.write("<a>" * 300 + "</a>" * 300)
try:
    assert expected(deep.name) is not None
    got = dumped(deep.name)
    if not (len(got) == 1 and got[0].startswith("refused elements nested too deep")):
        failures += 1
        print(f"300 levels deep: read {got[:2]}")
    with open(deep.name, "w") as fine:
        fine.write("<a>" * 256 + "</a>" * 256)
    if dumped(deep.name) != expected(deep.name):
        failures += 1
        print("256 levels deep: not read alike")
finally:
    os.unlink(deep.name)
sys.exit(1 if failures else 0)
