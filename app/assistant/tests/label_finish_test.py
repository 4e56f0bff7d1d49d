#!/usr/bin/env python3
"""Labels made through the assistant's label pages (`tqdb assist`) on files
`tqdb build` makes from the sample, read back with `tqdb layouts`,
`tqdb walk` and Python's struct and xml.etree:
- labels measured by hand on the letter sheet: 3 across of 2.5 in give a
  pitch and column width of 180 (Python rounds 3 x 2.5 x 72 once and
  divides), 1 in high a pitch of 72; the new layout's settings hold 3
  columns of 180 and the labels view flags; its parts are a header down to
  the first label (36, from the paper's top edge half an inch above the
  printable area) and a body of the pitch holding one text from the label
  offset 6 across the column; 4 across give 3404 and 0 high 3403, each
  leaving the choice unmade;
- the first three sheets of the shipped inch sheets, as xml.etree reads
  them: columns, pitch and column width as Python rounds them, a header
  only where the sheet's top margin passes the printer's half inch;
- the contents page of a 72-point label with 11-point lines takes 6 lines;
  a seventh gives 3402, the page stays and the text is cut to the six.
usage: label_finish_test.py TQDB SAMPLE.txt LABELS-FOLDER
"""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_calls import runner  # noqa: E402

TQDB, SAMPLE, LABELS = sys.argv[1], sys.argv[2], sys.argv[3]
tq = runner(TQDB)
failures = []


def settings_of(path, number):
    """The layout's settings record: flags, column width, columns, margins."""
    for line in tq("walk", path).splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == f"04/05/{number:02X}/02":
            return struct.unpack(">BBHHH4h", bytes.fromhex(words[1]))[2:]
    return None


def layout_of(path, number):
    parts, objects, inside = [], [], False
    for line in tq("layouts", path, "--contents").splitlines():
        words = line.split()
        if line.startswith("layout "):
            inside = int(words[1]) == number
        elif inside and words[:1] == ["part"]:
            parts.append((int(words[1]), int(words[5])))
        elif inside and words[:1] == ["object"]:
            objects.append([int(w) for w in words[5:9]])
    return parts, objects


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got} != {want}")


with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "l.tq5")
    tq("build", path, SAMPLE)
    said = tq("assist", path, "name=Labels", "row=3", "next", "labels=4:2.5:1", "labels=3:2.5:0", "labels=3:2.5:1",
              "next", "merge=0", "line", "merge=1", "next", "finish")
    alerts = [int(line.split()[1]) for line in said.splitlines() if line.startswith("alert ")]
    check("refusals", alerts, [3404, 3403])
    total = round(3 * 2.5 * 72)
    check("measured", [line for line in said.splitlines() if line.startswith("labels accepted")],
          [f"labels accepted pitch 72 {total // 3} height -1 top -1 offset 6 columns 3 width {total // 3}"])
    flags, width, columns, *_ = settings_of(path, 3)
    check("settings", (flags, width, columns), (0x0D00, total // 3, 3))
    parts, objects = layout_of(path, 3)
    # The first label starts at the first multiple of the pitch from the paper's top, 36 above the printable top.
    check("parts", parts, [(1, 72 - 36), (4, 72)])
    check("text", objects, [[36, 6, 36 + 72, 6 + min(total // 3, 540 // 3)]])

    # Sheets of the shipped inch sheets, as xml.etree reads them.
    sheets = ET.parse(os.path.join(LABELS, "InchSheets.xml")).getroot().findall("LABEL")
    for position, sheet in enumerate(sheets[:3]):
        cols = int(sheet.find("COLUMNCOUNT").text)
        pitch = round(float(sheet.find("VERTPITCH").text) * 72)
        across = round(float(sheet.find("HORIZPITCH").text) * cols * 72) // cols
        said = tq("assist", path, "row=3", "next", f"labelsheet={LABELS}:{position}", "next", "merge=0", "next",
                  "finish")
        line = [l for l in said.splitlines() if l.startswith("labels ")][0].split()
        check(f"sheet {position}", (line[1], int(line[3]), int(line[4]), int(line[12]), int(line[14])),
              ("accepted", pitch, across, cols, across))
        number = int([l for l in said.splitlines() if l.startswith("finished ")][0].split()[6])
        parts, _ = layout_of(path, number)
        top = round(float(sheet.find("TOPMARGIN").text) * 72) - 36
        check(f"sheet {position} parts", parts, ([(1, top)] if top > 0 else []) + [(4, pitch)])

    # A 72-point label of 11-point lines holds (72 - 2) // 11 lines.
    steps = ["row=3", "next", "labels=3:2.5:1", "next", "labelline=11"]
    for i in range(7):
        steps += ([] if i == 0 else ["line"]) + [f"text=L{i}"]
    said = tq("assist", path, *steps, "next", "next", "finish")
    check("seventh line", [l for l in said.splitlines() if l.startswith(("alert", "next"))][-3:],
          ["alert 3402", "next 0", "next 1"])
    # The listing's bytes: a text's carriage returns are its own.
    listing = subprocess.run([TQDB, "layouts", path, "--contents"], capture_output=True, check=True).stdout
    kept = [l for l in listing.split(b"\n") if l.startswith(b"    text L0")][-1]
    check("cut text", kept[len(b"    text "):].split(b"\r"), [b"L%d" % i for i in range((72 - 2) // 11)])
    tq("check", path)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
