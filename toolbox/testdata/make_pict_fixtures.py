#!/usr/bin/env python3
"""Makes the PICT fixtures of the picture playback tests.

Each source image is written as a binary PPM, then converted to PICT by
netpbm's ppmtopict (version 2, 8-bit indexed, PackBits rows) and by
ImageMagick's PICT writer (version 2, PackBits: indexed for few colours,
32-bit direct pixels for many). The tests play each PICT and compare the
pixels with the PPM. Run from this folder: python3 make_pict_fixtures.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pict")


def write_ppm(path, width, height, pixel):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            for x in range(width):
                f.write(bytes(pixel(x, y)))


def palette_pixel(x, y):
    # 40 colours in diagonal stripes, with flat runs for PackBits to find.
    i = ((x // 3) + y * 5) % 40
    return ((i * 53) % 256, (i * 97) % 256, (i * 31) % 256)


def true_pixel(x, y):
    return ((x * 7) % 256, (y * 11) % 256, (x * y * 3) % 256)


def main():
    os.makedirs(OUT, exist_ok=True)
    sources = {
        "stripes_37x23": (37, 23, palette_pixel),
        "wide_300x4": (300, 4, palette_pixel),  # rows above 250 bytes: 2-byte counts
        "true_70x9": (70, 9, true_pixel),
    }
    for name, (w, h, pixel) in sources.items():
        ppm = os.path.join(OUT, name + ".ppm")
        write_ppm(ppm, w, h, pixel)
        if pixel is palette_pixel:
            with open(os.path.join(OUT, name + ".netpbm.pict"), "wb") as f:
                subprocess.run(["ppmtopict", ppm], stdout=f, stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["convert", ppm, "PICT:" + os.path.join(OUT, name + ".magick.pict")],
                       check=True)


if __name__ == "__main__":
    main()
