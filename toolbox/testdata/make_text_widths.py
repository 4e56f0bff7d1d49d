#!/usr/bin/python3
"""Writes text_widths.txt, the expected advance widths of the text tests,
from the installed font files themselves (fontTools, python3-fonttools):
each character's advance is its horizontal metric scaled to the pixel size
and rounded, or the font's hdmx entry for that size when it has one; a
text's width is the sum (Windows does not kern by default).

Hinting changes a few advances of the proportional fonts below 12 pixels
(Windows draws hinted), so those are listed from 12 pixels on; the sizes
below 12 that are listed were checked to be linear.
Each line: family, tab, size, tab, text, tab, width.
Run with the system python3 from this folder: /usr/bin/python3 make_text_widths.py
"""
import math
import os

from fontTools.ttLib import TTFont

FONTS = {
    "DejaVu Sans": ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", (12, 24)),
    "DejaVu Sans Mono": ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", (9, 12, 24)),
    "DejaVu Serif": ("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", (10, 18)),
    "Liberation Sans": ("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", (12, 24)),
    "Liberation Serif": ("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", (12, 24)),
    "Liberation Mono": ("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", (12, 24)),
}
TEXTS = ["a", "W", "i", "m", " ", "0", "Hello World", "The quick brown fox", "1,234.50"]


def main():
    lines = []
    for family, (path, sizes) in FONTS.items():
        font = TTFont(path)
        upem = font["head"].unitsPerEm
        cmap = font.getBestCmap()
        hmtx = font["hmtx"]
        hdmx = font["hdmx"].hdmx if "hdmx" in font else {}

        def advance(ch, size):
            glyph = cmap[ord(ch)]
            if size in hdmx:
                return hdmx[size][glyph]
            return math.floor(hmtx[glyph][0] * size / upem + 0.5)

        for size in sizes:
            for text in TEXTS:
                width = sum(advance(ch, size) for ch in text)
                lines.append("%s\t%d\t%s\t%d" % (family, size, text, width))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "text_widths.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
