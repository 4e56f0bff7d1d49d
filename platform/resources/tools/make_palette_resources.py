#!/usr/bin/env python3
"""Makes the palette resources of the resource library.

  make_palette_resources.py rc <palette_resources.rc> <toolbox_resources.rc>
      writes the script with the colour tables "clut" 24100-24102, the index
      tables "pltX" 8 and 16 and the patterns "PAT_" 25000 (run by hand; the
      script is kept in the repository). Table 24101 holds the colours of the
      graphics library's "CLUT256", read from the toolbox's script.
  make_palette_resources.py bitmaps <folder>
      writes palette24000.bmp (no pattern) and palette24001.bmp (solid), the
      pictures of the first two cells of the pattern menu (run by the build).
"""
import colorsys
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_toolbar_bitmaps import write_bmp  # noqa: E402

HUES = 11
LEVELS = (0.88, 0.78, 0.66, 0.54, 0.42, 0.30, 0.18)


def standard_table():
    """88 colours in 8 rows of 11: the standard colours and three greys, then
    eleven hues at seven levels of lightness, lightest first."""
    first = [0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00,
             0xC0C0C0, 0x808080, 0x333333]
    colours = list(first)
    for level in LEVELS:
        for h in range(HUES):
            r, g, b = colorsys.hls_to_rgb(h / HUES, level, 1.0)
            colours.append(round(r * 255) << 16 | round(g * 255) << 8 | round(b * 255))
    assert len(colours) == 88 and len(set(colours)) == 88
    return colours


def cube_table():
    steps = (0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00)
    return [r << 16 | g << 8 | b for r in steps for g in steps for b in steps]


def clut256_table(toolbox_script):
    text = open(toolbox_script, encoding="cp1252").read()
    block = re.search(r'"CLUT256"\s+RCDATA\s+BEGIN(.*?)END', text, re.S).group(1)
    data = b"".join(int(w, 16).to_bytes(2, "little") for w in re.findall(r"0x[0-9A-Fa-f]+", block))
    assert len(data) == 1028
    return [data[4 + 4 * i] << 16 | data[5 + 4 * i] << 8 | data[6 + 4 * i] for i in range(256)]


def patterns():
    """64 patterns: 0 none, 1 solid, then greys, lines and textures."""
    rows = [
        [0x00] * 8, [0xFF] * 8,
        [0xDD, 0x77] * 4, [0xEE, 0xBB] * 4, [0x77, 0xFF, 0xDD, 0xFF] * 2, [0x88, 0x22] * 4,
        [0xAA, 0x55] * 4,  # 6: the half-tone of checked cells
        [0x88, 0x00, 0x22, 0x00] * 2, [0x80, 0x00, 0x08, 0x00] * 2, [0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00],
    ]
    for shift in range(8):  # diagonals
        rows.append([((0x80 >> ((r + shift) % 8)) | (0x80 >> ((r + shift + 4) % 8))) for r in range(8)])
    for bits in (0x11, 0x33, 0x77, 0x0F, 0x03, 0x01):  # vertical stripes
        rows.append([bits * 0x11 & 0xFF if bits < 0x10 else bits] * 8)
    for on in range(1, 7):  # horizontal stripes
        rows.append([0xFF if r < on else 0x00 for r in range(8)])
    for size in range(1, 8):  # boxes
        rows.append([0xFF if r in (0, size) else (0x80 | (0x80 >> size)) if r < size else 0x00 for r in range(8)])
    for n in range(len(rows), 64):  # dotted textures
        rows.append([((n * 37 + r * 91) * 2654435761 >> 13) & 0xFF for r in range(8)])
    assert len(rows) == 64
    return rows


def words(data):
    if len(data) % 2:
        data += b"\0"
    return ["0x%04X" % int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def block(header, data):
    items = words(data)
    lines = [header, "BEGIN"]
    for i in range(0, len(items), 12):
        lines.append("  " + ", ".join(items[i:i + 12]) + ("," if i + 12 < len(items) else ""))
    return "\n".join(lines + ["END", ""])


def clut_bytes(colours):
    data = bytearray((0).to_bytes(2, "little") + len(colours).to_bytes(2, "little"))
    for c in colours:
        data += bytes((c >> 16, (c >> 8) & 0xFF, c & 0xFF, 0))
    return bytes(data)


def write_script(path, toolbox_script):
    standard = standard_table()
    by_colour = {c: i for i, c in enumerate(standard)}
    # black, yellow, magenta, red, cyan, green, blue, white
    small = [by_colour[c] for c in (0x000000, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFFFF)]
    medium = list(range(11)) + [11 + 11 * 3 + h for h in (0, 2, 4, 6, 8)]
    parts = [
        "// The palette resources: colour tables, index tables and patterns.",
        "// Written by tools/make_palette_resources.py; see it for their layout.",
        "",
        "// 88 colours (palette choice 1, and the standard colours).",
        block("24100 clut", clut_bytes(standard)),
        "// 256 colours (palette choice 0): the colours of CLUT256.",
        block("24101 clut", clut_bytes(clut256_table(toolbox_script))),
        "// 216 colours (palette choice 2): six levels of each channel.",
        block("24102 clut", clut_bytes(cube_table())),
        "// The standard colours in table 24100: black, yellow, magenta, red, cyan, green, blue, white;",
        "// also the colour menu's indexes on screens of fewer than 16 colours.",
        block("8 pltX", bytes(small)),
        "// The colour menu's indexes on screens of 16 to 87 colours.",
        block("16 pltX", bytes(medium)),
        "// 64 patterns after a header of the 16-bit count and two reserved bytes.",
        block("25000 PAT_", (64).to_bytes(2, "little") + b"\0\0" + b"".join(bytes(p) for p in patterns())),
        "// The pattern menu's cells 0 (no pattern) and 1 (solid), drawn at build time.",
        '24000 BITMAP "palette24000.bmp"',
        '24001 BITMAP "palette24001.bmp"',
        "",
    ]
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        f.write("\n".join(parts))


def write_bitmaps(folder):
    os.makedirs(folder, exist_ok=True)
    white, black, red = (0xFF, 0xFF, 0xFF), (0, 0, 0), (0xC0, 0, 0)
    none = [[red if x + y == 11 else white for x in range(12)] for y in range(12)]
    solid = [[black] * 12 for _ in range(12)]
    write_bmp(os.path.join(folder, "palette24000.bmp"), none)
    write_bmp(os.path.join(folder, "palette24001.bmp"), solid)


if __name__ == "__main__":
    if sys.argv[1] == "rc":
        write_script(sys.argv[2], sys.argv[3])
    else:
        write_bitmaps(sys.argv[2])
