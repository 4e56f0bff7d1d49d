#!/usr/bin/env python3
"""Finds a tool bar's button pictures in a screenshot: each button of the
strip (a BMP file of square pictures, in the tool bar's order) is looked
for in the screenshot's top rows. A picture is found where every pixel is
the strip's, save that the tool bar maps its face, black, grey and white
to the system's button colours: each of those must stand for one colour
throughout the picture. Prints "<command> <x> <y>" for each picture found;
fails unless the given commands are all found, left to right in the
tool bar's order on one row.

usage: find_toolbar_images.py <screenshot> <strip.bmp> <rows> <commands,...> <commands required,...>
"""
import subprocess
import sys

MAPPED = {(192, 192, 192), (0, 0, 0), (128, 128, 128), (255, 255, 255)}


def read_picture(path, rows=None):
    """The picture's rows of (r, g, b) as ImageMagick reads the file, its top `rows` only when given."""
    width = int(subprocess.run(["identify", "-format", "%w", path], check=True, capture_output=True, text=True).stdout)
    crop = ["-crop", "%dx%d+0+0" % (width, rows), "+repage"] if rows else []
    raw = subprocess.run(["convert", path] + crop + ["-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    height = len(raw) // (3 * width)
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def matches(screen, picture, left, top):
    mapping = {}
    size = len(picture)
    if top + size > len(screen) or left + size > len(screen[0]):
        return False
    for y in range(size):
        for x in range(size):
            want, got = picture[y][x], screen[top + y][left + x]
            if want in MAPPED:
                if mapping.setdefault(want, got) != got:
                    return False
            elif want != got:
                return False
    return True


def find(screen, picture):
    anchors = [(x, y) for y, row in enumerate(picture) for x, colour in enumerate(row) if colour not in MAPPED]
    if not anchors:
        return None
    ax, ay = anchors[0]
    colour = picture[ay][ax]
    for y, row in enumerate(screen):
        for x, got in enumerate(row):
            if got == colour and x >= ax and y >= ay and matches(screen, picture, x - ax, y - ay):
                return x - ax, y - ay
    return None


def main():
    shot, strip_path, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
    commands = [int(c) for c in sys.argv[4].split(",")]
    required = [int(c) for c in sys.argv[5].split(",")]
    strip = read_picture(strip_path)
    size = len(strip)
    screen = read_picture(shot, rows)
    found = {}
    for i, command in enumerate(commands):
        picture = [row[i * size:(i + 1) * size] for row in strip]
        place = find(screen, picture)
        if place is not None:
            found[command] = place
            print(command, *place)
    missing = [c for c in required if c not in found]
    if missing:
        sys.exit("not on the screen: %s" % missing)
    places = [found[c] for c in commands if c in found]
    if len({y for _, y in places}) != 1 or [x for x, _ in places] != sorted(x for x, _ in places):
        sys.exit("not on one row in the tool bar's order: %s" % places)


if __name__ == "__main__":
    main()
