"""Checks the bitmaps drawn in the system's button colours on green.

  check_sys_color_bitmaps.py SHOT ORIGIN_X ORIGIN_Y LINE IMAGES

LINE is the program's "sys-color-bitmaps" trace line: for each bitmap its
resource number and place in the window ("1430 at 160 288"), then the
system's button text, shadow, face and highlight colours (RRGGBB). Each
16-colour file IMAGES/ruler<number>.bmp is read here: its standard button
colours (black, dark grey, light grey, white) become the system's, its
magenta the green the bitmaps were drawn on; the screenshot SHOT (read with
ImageMagick) must show exactly those pixels at the window origin plus the
place.
"""
import struct
import subprocess
import sys

GREEN = (0, 255, 0)
MAGENTA = (255, 0, 255)
STANDARD = [(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255)]


def read_bmp4(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 4:
        raise SystemExit("%s holds %d bits a pixel, not 4" % (path, bits))
    palette = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(16)]
    stride = ((width + 1) // 2 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        line = data[offset + y * stride:offset + (y + 1) * stride]
        indices = [(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF for x in range(width)]
        rows.append([palette[i] for i in indices])
    if height > 0:
        rows.reverse()  # stored bottom up
    return rows


def shot_pixels(shot, x, y, width, height):
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", "-depth", "8",
                          "rgb:-"], check=True, capture_output=True).stdout
    return [[tuple(raw[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)] for r in range(height)]


def main():
    shot, ox, oy, line, images = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4].split(), sys.argv[5]
    # "... text RRGGBB shadow RRGGBB face RRGGBB highlight RRGGBB"
    named = dict(zip(line[-8::2], line[-7::2]))
    system = [tuple(int(named[n][i:i + 2], 16) for i in (0, 2, 4)) for n in ("text", "shadow", "face", "highlight")]
    swap = dict(zip(STANDARD, system))
    swap[MAGENTA] = GREEN
    places = []
    words = line[1:-8]
    for i in range(0, len(words), 4):
        places.append((int(words[i]), int(words[i + 2]), int(words[i + 3])))
    errors = 0
    for number, h, v in places:
        rows = read_bmp4("%s/ruler%d.bmp" % (images, number))
        used = {c for row in rows for c in row}
        if not set(STANDARD) <= used or MAGENTA not in used:
            print("bitmap %d lacks a button colour or the mask colour" % number, file=sys.stderr)
            errors += 1
        expected = [[swap.get(c, c) for c in row] for row in rows]
        shown = shot_pixels(shot, ox + h, oy + v, len(rows[0]), len(rows))
        for y, (want, got) in enumerate(zip(expected, shown)):
            for x, (a, b) in enumerate(zip(want, got)):
                if a != b:
                    errors += 1
                    if errors <= 5:
                        print("bitmap %d pixel %d,%d: expected %s, shown %s" % (number, x, y, a, b), file=sys.stderr)
    print("check_sys_color_bitmaps: %d bitmaps, system colours %s, %d errors" % (len(places), system, errors))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
