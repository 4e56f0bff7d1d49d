#!/usr/bin/env python3
"""Reads every PICT the picture-conversion tests wrote with ImageMagick, an
outside PICT reader, and checks that it shows exactly the pixels of the PPM
written beside it (the bitmap the picture was made from)."""
import pathlib
import subprocess
import sys


def ppm_pixels(data):
    # P6 header: magic, width, height, maximum, then the pixels.
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][: width * height * 3]


def main(folder):
    pictures = sorted(pathlib.Path(folder).glob("written_*.pict"))
    if not pictures:
        sys.exit("no written pictures found")
    failures = 0
    for picture in pictures:
        expected = ppm_pixels(picture.with_suffix(".ppm").read_bytes())
        converted = subprocess.run(["convert", f"pict:{picture}", "-depth", "8", "ppm:-"],
                                   check=True, capture_output=True).stdout
        actual = ppm_pixels(converted)
        if actual != expected:
            failures += 1
            print(f"{picture.name}: ImageMagick reads {actual[:2]} with different pixels "
                  f"from {expected[:2]}")
        else:
            print(f"{picture.name}: {expected[0]}x{expected[1]} as written")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1])
