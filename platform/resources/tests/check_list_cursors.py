#!/usr/bin/env python3
"""The cursors make_list_pictures.py writes, as ImageMagick reads them: each
file is one 32 x 32 picture whose pixels are black where its drawing has
"#" or "@", white where it has ".", and transparent everywhere else; the
file's directory entry puts the hot spot on the drawing's "@" (read with
struct from the icon directory's layout).

usage: check_list_cursors.py
"""
import os
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tools"))
from make_list_pictures import CURSORS, write_cursor  # noqa: E402


def main():
    failures = []
    with tempfile.TemporaryDirectory() as out:
        for number, art in CURSORS.items():
            path = os.path.join(out, "cursor%d.cur" % number)
            write_cursor(path, art)
            size = subprocess.run(["identify", "-format", "%w %h\n", path], check=True, capture_output=True,
                                  text=True).stdout.split()
            if size != ["32", "32"]:
                failures.append("%d: %s" % (number, size))
                continue
            raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
            for y in range(32):
                line = art[y] if y < len(art) else ""
                for x in range(32):
                    c = line[x] if x < len(line) else " "
                    r, g, b, a = raw[(y * 32 + x) * 4:(y * 32 + x) * 4 + 4]
                    want = (0, 0, 0, 255) if c in "#@" else (255, 255, 255, 255) if c == "." else None
                    got = (r, g, b, a)
                    if (want is None and a != 0) or (want is not None and got != want):
                        failures.append("%d at %d,%d (%r): %s" % (number, x, y, c, got))
            with open(path, "rb") as f:
                data = f.read()
            reserved, kind, count = struct.unpack_from("<HHH", data, 0)
            hot = struct.unpack_from("<HH", data, 6 + 4)
            at = next((x, y) for y, line in enumerate(art) for x, c in enumerate(line) if c == "@")
            if (reserved, kind, count) != (0, 2, 1) or hot != at:
                failures.append("%d: kind %d count %d hot spot %s, drawn at %s" % (number, kind, count, hot, at))
    for failure in failures[:20]:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
