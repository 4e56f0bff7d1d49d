#!/usr/bin/env python3
"""Finds a tool bar's button pictures in a screenshot: each button of the
strip (a BMP file of square pictures, in the tool bar's order) is looked
for in the screenshot's top rows (or in the area WxH+X+Y). A picture is
found where every pixel is the strip's, save that the tool bar maps its
face, black, grey and white to the system's button colours: each of those
must stand for one colour throughout the picture. Prints "<command> <x> <y>"
(screen coordinates) for each picture found; fails unless the given
commands are all found, left to right in the tool bar's order on one row,
or with "column" top to bottom in one column.

usage: find_toolbar_images.py <screenshot> <strip.bmp> <rows|WxH+X+Y> <commands,...> <commands required,...> [column]
"""
import subprocess
import sys

MAPPED = {(192, 192, 192), (0, 0, 0), (128, 128, 128), (255, 255, 255)}


def read_picture(path, area=None):
    """The picture's rows of (r, g, b) as ImageMagick reads the file, only the area (width, height, x, y) when
    given (a width of None: the whole width)."""
    width = int(subprocess.run(["identify", "-format", "%w", path], check=True, capture_output=True, text=True).stdout)
    crop = []
    if area:
        width = area[0] or width
        crop = ["-crop", "%dx%d+%d+%d" % (width, area[1], area[2], area[3]), "+repage"]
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
    shot, strip_path, where = sys.argv[1], sys.argv[2], sys.argv[3]
    commands = [int(c) for c in sys.argv[4].split(",")]
    required = [int(c) for c in sys.argv[5].split(",")]
    column = sys.argv[6:] == ["column"]
    if where.isdigit():
        area = (None, int(where), 0, 0)
    else:
        size_text, x, y = where.split("+")
        area = tuple(int(n) for n in size_text.split("x")) + (int(x), int(y))
    strip = read_picture(strip_path)
    size = len(strip)
    screen = read_picture(shot, area)
    found = {}
    for i, command in enumerate(commands):
        picture = [row[i * size:(i + 1) * size] for row in strip]
        place = find(screen, picture)
        if place is not None:
            found[command] = (place[0] + area[2], place[1] + area[3])
            print(command, *found[command])
    missing = [c for c in required if c not in found]
    if missing:
        sys.exit("not on the screen: %s" % missing)
    places = [found[c] for c in commands if c in found]
    across, along = (0, 1) if column else (1, 0)
    if len({p[across] for p in places}) != 1 or [p[along] for p in places] != sorted(p[along] for p in places):
        sys.exit("not on one %s in the tool bar's order: %s" % ("column" if column else "row", places))


if __name__ == "__main__":
    main()
