#!/usr/bin/env python3
"""Header and footer pictures of generated reports, made by `tqdb generate
--work` and `tqdb assist` on files `tqdb build` makes from the sample, read
back with `tqdb layouts` and `tqdb walk`, against Python's placing:
- a picture is limited to a quarter of the printable height (720 / 4) and
  to the printable width (540); a limited one takes its place's flag (0x08
  left, 0x10 centre, 0x20 right) in the new picture's flags 27 with 0x04
  (proportions kept), 0x08 cleared for a centre or right limit; an
  unlimited one 27 | 0x04;
- it sits at the left (0), centre ((540 - w) / 2) or right (540 - w) of its
  band, at the header's top (0) or the footer part's own top;
- a report's header with columns is (items' line + 10 when placed) + 5 +
  picture height + 10 high; a footer is as high as its items' line + 10 or
  its picture, whichever is more; a columnar report's titles start 10 below
  the picture (36 + picture height + 10);
- the stored picture is the file: an embedded GIF keeps the file's bytes
  (item 'GIFf') and a picture beside it (the entry names one 'PICT');
  a reference keeps the path ('FPTH') and the bounds and kinds record
  ('PTFR': big-endian top, left, bottom, right, then 0x01 | 0x08 for a
  GIF), as Python's struct reads them from the catalog's entries;
- a picture file that cannot be read leaves the layout exactly as the same
  report without the picture;
- through the pages: a second picture in the header gives 3420 and only the
  first is placed, the footer takes its own.
The GIFs are made by ImageMagick; their sizes are read from their headers.
usage: report_pictures_test.py TQDB SAMPLE.txt
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tqdb_calls import layout_lines, runner  # noqa: E402

TQDB, SAMPLE = sys.argv[1], sys.argv[2]
CONVERT = "convert"  # ImageMagick
tq = runner(TQDB)
WIDTH, HEIGHT = 540, 720
NEW_FLAGS = 27
LIMIT_FLAG = {0: 0x08, 1: 0x10, 2: 0x20}


def gif(work, name, w, h):
    path = os.path.join(work, name)
    subprocess.run([CONVERT, "-size", f"{w}x{h}", "xc:red", path], check=True)
    with open(path, "rb") as f:
        data = f.read()
    return path, struct.unpack("<HH", data[6:10]), data


def placed(size, slot, band_top):
    """Python's bounds and flags of a picture of size (w, h) in a slot."""
    w, h = size
    limited = h > HEIGHT // 4 or w > WIDTH
    h, w = min(h, HEIGHT // 4), min(w, WIDTH)
    column = slot % 3
    left = [0, (WIDTH - w) // 2, WIDTH - w][column]
    flags = NEW_FLAGS | 0x04
    if limited:
        flags |= LIMIT_FLAG[column]
        if column != 0:
            flags &= ~0x08
    return (band_top, left, band_top + h, left + w), flags


def read_layout(path, name):
    parts, objects, pictures = [], [], []
    for words in layout_lines(tq, path, name):
        if words[:1] == ["part"]:
            parts.append((int(words[1]), int(words[3]), int(words[5])))
        elif words[:1] == ["object"]:
            bounds = tuple(int(w) for w in words[5:9])
            objects.append((int(words[3]),) + bounds)
            if words[3] == "2":
                pictures.append((bounds, int(words[words.index("format") + 1], 16),
                                 bytes.fromhex(words[words.index("picture") + 1])))
    return parts, objects, pictures


def catalog_items(path, key):
    """The items of a layout picture's catalog object: {tag: bytes}."""
    ident, at = [], 1
    while at < len(key):
        n = key[at]
        ident.append(key[at + 1:at + 1 + n].hex().upper())
        at += 1 + n
    prefix = "1F/05/" + "/".join(ident) + "/"
    chunks = {}
    for line in tq("walk", path).splitlines():
        words = line.split()
        if not words or not words[0].startswith(prefix) or len(words) < 2:
            continue
        rest = words[0][len(prefix):].split("/")
        if rest == ["01"]:
            # The object's entry: its items' tags and sizes.
            chunks["entry"] = [("01", words[1])]
        if len(rest) == 2 and len(rest[0]) == 8 and rest[1] != "FF":
            chunks.setdefault(bytes.fromhex(rest[0]).decode("latin-1"), []).append((rest[1], words[1]))
    return {tag: b"".join(bytes.fromhex(v) for _, v in sorted(parts)) for tag, parts in chunks.items()}


def write(work, name, lines):
    desc = os.path.join(work, name.replace(" ", "_") + ".txt")
    with open(desc, "w") as out:
        out.write("\n".join([f"name {name}"] + lines) + "\n")
    return desc


def part_of(parts, kind):
    found = [p for p in parts if p[0] == kind]
    return found[0] if found else None


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        tall, tall_size, tall_bytes = gif(work, "tall.gif", 100, 400)
        small, small_size, small_bytes = gif(work, "small.gif", 80, 30)
        wide, wide_size, _ = gif(work, "wide.gif", 700, 50)
        path = os.path.join(work, "pictures.tq")
        tq("build", path, SAMPLE)

        # A report with totals: a tall embedded header picture in the centre
        # between the page number and the date, a small referenced footer
        # picture at the right beside a custom text.
        body = ["report 13", "field Customer", "field City", "field Amount", "group City",
                "item 0 1", "item 1 6", "item 2 2", "item 3 5 Thank you", "item 5 6"]
        tq("generate", path, "8", "--work",
           write(work, "Totals", body + [f"picture header embed {tall}", f"picture footer ref {small}"]))
        parts, objects, pictures = read_layout(path, "Totals")
        text_line = [o for o in objects if o[0] == 1 and o[1] == 0][0]
        text_line = text_line[3] - text_line[1]
        header, footer = part_of(parts, 1), part_of(parts, 7)
        want = [placed(tall_size, 1, 0), placed(small_size, 5, footer[1] if footer else -1)]
        got = [(b, f) for b, f, _ in pictures]
        if got != want:
            failures.append(f"totals pictures {got} != {want}")
        if want[0][1] != 0x17:
            failures.append(f"the centre limit gives {want[0][1]:#x}")
        head = text_line + 10 + 5 + min(tall_size[1], HEIGHT // 4) + 10
        if header is None or header[2] != head:
            failures.append(f"totals header {header} != height {head}")
        foot = max(text_line + 10, small_size[1])
        if footer is None or footer[2] != foot:
            failures.append(f"totals footer {footer} != height {foot}")
        if len(pictures) == 2:
            embedded = catalog_items(path, pictures[0][2])
            if embedded.get("GIFf") != tall_bytes:
                failures.append(f"embedded items {sorted(embedded)}: the GIF is not the file's")
            if embedded.get("entry", b"").count(b"PICT") != 1:
                failures.append("the embedded picture keeps no picture beside the GIF")
            reference = catalog_items(path, pictures[1][2])
            if reference.get("FPTH") != small.encode():
                failures.append(f"the reference names {reference.get('FPTH')}")
            record = struct.pack(">4hB", 0, 0, small_size[1], small_size[0], 0x01 | 0x08) + b"\0" * 7
            if reference.get("PTFR") != record:
                failures.append(f"the reference record {reference.get('PTFR')} != {record}")

        # A grouped report: a wide picture at the header's right is cut to the
        # printable width, a tall one in the footer's centre to a quarter page.
        tq("generate", path, "7", "--work",
           write(work, "Grouped", ["field Customer", "field Amount", "group City", "item 2 6", "item 4 6",
                                   f"picture header embed {wide}", f"picture footer embed {tall}"]))
        parts, objects, pictures = read_layout(path, "Grouped")
        footer = part_of(parts, 7)
        want = [placed(wide_size, 2, 0), placed(tall_size, 4, footer[1] if footer else -1)]
        got = [(b, f) for b, f, _ in pictures]
        if got != want or want[0][1] != 0x37:
            failures.append(f"grouped pictures {got} != {want}")
        if part_of(parts, 1) is None or part_of(parts, 1)[2] != 5 + wide_size[1] + 10:
            failures.append(f"grouped header {part_of(parts, 1)}")
        if footer is None or footer[2] != HEIGHT // 4:
            failures.append(f"grouped footer {footer}")

        # A columnar report: the titles start 10 below the picture.
        tq("generate", path, "4", "--work",
           write(work, "Columns", ["report 8", "field Customer", "field Amount", "item 0 6",
                                   f"picture header embed {small}"]))
        parts, objects, pictures = read_layout(path, "Columns")
        titles = sorted({o[1] for o in objects if o[0] == 1})
        if [(b, f) for b, f, _ in pictures] != [placed(small_size, 0, 0)] or titles != [36 + small_size[1] + 10]:
            failures.append(f"columnar pictures {pictures} titles at {titles}")

        # A picture file that cannot be read: the report as made without it.
        tq("generate", path, "8", "--work",
           write(work, "Unread", body + [f"picture header embed {os.path.join(work, 'missing.gif')}"]))
        tq("generate", path, "8", "--work", write(work, "Without", [b for b in body if b != "item 1 6"]))
        unread, without = read_layout(path, "Unread"), read_layout(path, "Without")
        if unread[:2] != without[:2] or unread[2]:
            failures.append(f"an unread picture changed the layout: {unread} != {without}")

        # Through the pages: the header's second picture is refused.
        said = tq("assist", path, "name=Assisted", "row=1", "next", "kind=9", "next", "moveall", "next",
                  "group=1", "next", "next", "next", f"picture=0:embed:{small}", f"picture=2:embed:{tall}",
                  f"picture=4:ref:{tall}", "next", "next", "finish")
        alerts = [int(line.split()[1]) for line in said.splitlines() if line.startswith("alert ")]
        parts, objects, pictures = read_layout(path, "Assisted")
        footer = part_of(parts, 7)
        want = [placed(small_size, 0, 0), placed(tall_size, 4, footer[1] if footer else -1)]
        if alerts != [3420] or [(b, f) for b, f, _ in pictures] != want:
            failures.append(f"assisted alerts {alerts} pictures {pictures} != {want}")
        elif catalog_items(path, pictures[1][2]).get("FPTH") != tall.encode():
            failures.append("the assisted footer picture is not a reference to its file")
        tq("check", path)
    for failure in failures:
        print("FAIL", failure)
    if failures:
        sys.exit(1)
    print("report pictures: 5 layouts as Python places them")


if __name__ == "__main__":
    main()
