"""A screenshot's pixels as ImageMagick reads them, for the tests' checks.

screen(path) gives a function of (x, y) answering the (red, green, blue)
bytes of that pixel, or None outside the picture; picture(path) gives its
width, height and every pixel's bytes, rows from the top.
"""
import subprocess


def picture(path):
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
    return width, height, [tuple(pixels[i:i + 3]) for i in range(0, width * height * 3, 3)]


def screen(path):
    width, height, pixels = picture(path)
    return lambda x, y: pixels[y * width + x] if 0 <= x < width and 0 <= y < height else None
