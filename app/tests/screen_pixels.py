"""A screenshot's pixels as ImageMagick reads them, for the tests' checks.

screen(path) gives a function of (x, y) answering the (red, green, blue)
bytes of that pixel, or None outside the picture.
"""
import subprocess


def screen(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) if 0 <= x < width and 0 <= y < height else None
