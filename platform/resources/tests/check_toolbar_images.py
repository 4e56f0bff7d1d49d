#!/usr/bin/env python3
"""The checked-in tool bar images against their drawings: each strip of
images/ is what make_toolbar_bitmaps.py draws from toolbar_drawings.py
today, byte for byte, and the images (read back from those files) are
pictures rather than tiles: every button shows the bar's face at its four
corners and at least a fifth of its pixels, draws at least one pixel in 32,
and differs from every other command's picture at the same size. ImageMagick reads the files.

usage: check_toolbar_images.py <resources folder>
"""
import filecmp
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tools"))
from make_toolbar_bitmaps import SIZES, strip_name, toolbar_buttons  # noqa: E402
from toolbar_drawings import KEY  # noqa: E402


def read_bmp(path):
    """The picture's rows of (r, g, b) as ImageMagick reads the file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    width, height = map(int, size.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def main():
    resources = sys.argv[1]
    images = os.path.join(resources, "images")
    with open(os.path.join(resources, "app_resources.rc"), encoding="latin-1") as f:
        bars = toolbar_buttons(f.read())
    failures = []
    with tempfile.TemporaryDirectory() as drawn:
        subprocess.run([sys.executable, os.path.join(here, "..", "tools", "make_toolbar_bitmaps.py"),
                        os.path.join(resources, "app_resources.rc"), drawn], check=True)
        for size in SIZES:
            for bar in bars:
                name = strip_name(bar, size)
                if not filecmp.cmp(os.path.join(drawn, name), os.path.join(images, name), shallow=False):
                    failures.append("%s is not what the drawings give today" % name)
    for size in SIZES:
        pictures = {}
        for bar, commands in bars.items():
            rows = read_bmp(os.path.join(images, strip_name(bar, size)))
            if len(rows) != size or len(rows[0]) != size * len(commands):
                failures.append("%s is %d x %d" % (strip_name(bar, size), len(rows[0]), len(rows)))
                continue
            for i, command in enumerate(commands):
                picture = tuple(tuple(row[i * size:(i + 1) * size]) for row in rows)
                if pictures.setdefault(command, picture) != picture:
                    failures.append("command %d has two pictures at %d pixels" % (command, size))
        seen = {}
        for command, picture in pictures.items():
            pixels = [p for row in picture for p in row]
            corners = (picture[0][0], picture[0][-1], picture[-1][0], picture[-1][-1])
            drawn_pixels = [p for p in pixels if p != KEY]
            if any(c != KEY for c in corners):
                failures.append("command %d at %d pixels covers its corners, as a tile would" % (command, size))
            if len(drawn_pixels) > len(pixels) * 4 // 5:
                failures.append("command %d at %d pixels leaves less than a fifth of the face" % (command, size))
            if len(drawn_pixels) < len(pixels) // 32:
                failures.append("command %d at %d pixels draws too little" % (command, size))
            if picture in seen:
                failures.append("commands %d and %d look the same at %d pixels" % (seen[picture], command, size))
            seen.setdefault(picture, command)
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("%d tool bars, %d commands, at %s pixels: drawn as described, every picture its own"
          % (len(bars), len(pictures), " and ".join(map(str, SIZES))))


if __name__ == "__main__":
    main()
