#!/usr/bin/env python3
"""Writes the launcher's pictures into a folder: the background (CDLNC), the
button faces up, pressed and under the mouse (CDLNCU, CDLNCD, CDLNCT), each as
a 256-colour bitmap (name ending in 8) and a 16-colour one (ending in 4), and
the program icon. The pictures are drawn here from a few colours, so tests
can look for them on the screen; the colours are printed by --colours.

Background: 300 x 340, a blue band at the top, a light panel below; the
client area's top-left 3 x 3 pixels are magenta, a colour used nowhere else,
so a screenshot shows where the client area starts. Buttons: 24 x 24.
"""
import struct
import sys

WIDTH, HEIGHT = 300, 340
BUTTON = 24
MAGENTA = (255, 0, 255)
BAND = (0, 0, 128)
PANEL = (192, 192, 192)
BUTTON_UP = (0, 128, 0)
BUTTON_DOWN = (128, 0, 0)
BUTTON_UNDER_MOUSE = (255, 255, 0)
EDGE = (0, 0, 0)

# The 16 colours of the standard VGA palette: the 16-colour forms use only these.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def background(x, y):
    if x < 3 and y < 3:
        return MAGENTA
    if y < 120:
        # The band shades from dark to lighter blue in the 256-colour form.
        return (0, 0, 128 + (y * 127) // 119)
    return PANEL


def button(face):
    def pixel(x, y):
        return EDGE if x in (0, BUTTON - 1) or y in (0, BUTTON - 1) else face
    return pixel


def nearest(colour, palette):
    return min(range(len(palette)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))


def bmp(width, height, pixel, bits):
    """A bottom-up BMP with a colour table: 8 or 4 bits per pixel."""
    if bits == 8:
        palette = []
        for y in range(height):
            for x in range(width):
                if pixel(x, y) not in palette:
                    palette.append(pixel(x, y))
        assert len(palette) <= 256
    else:
        palette = VGA16
    stride = ((width * bits + 31) // 32) * 4
    rows = []
    for y in reversed(range(height)):
        indexes = [nearest(pixel(x, y), palette) if bits == 4 else palette.index(pixel(x, y))
                   for x in range(width)]
        if bits == 4:
            indexes += [0] * (len(indexes) % 2)
            row = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, len(indexes), 2))
        else:
            row = bytes(indexes)
        rows.append(row + b"\0" * (stride - len(row)))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height, 2835, 2835,
                       len(palette), 0)
    data = info + table + b"".join(rows)
    return struct.pack("<2sIHHI", b"BM", 14 + len(data), 0, 0, 14 + 40 + len(table)) + data


def icon():
    """A 32 x 32 icon in 32-bit colour: a blue disc on transparency."""
    size = 32
    pixels, mask = b"", b""
    for y in reversed(range(size)):
        mask_row = 0
        for x in range(size):
            inside = (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 15 ** 2
            pixels += struct.pack("<BBBB", 167, 90, 27, 255) if inside else b"\0\0\0\0"
            mask_row = (mask_row << 1) | (0 if inside else 1)
        mask += struct.pack(">I", mask_row)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32,
                                                      len(image), 6 + 16) + image


def main():
    if sys.argv[1:] == ["--colours"]:
        for name in ("MAGENTA", "BAND", "PANEL", "BUTTON_UP", "BUTTON_DOWN", "BUTTON_UNDER_MOUSE"):
            print(name, *globals()[name])
        print("SIZE", WIDTH, HEIGHT, BUTTON)
        return
    folder = sys.argv[1]
    pictures = {"CDLNC": (WIDTH, HEIGHT, background), "CDLNCU": (BUTTON, BUTTON, button(BUTTON_UP)),
                "CDLNCD": (BUTTON, BUTTON, button(BUTTON_DOWN)),
                "CDLNCT": (BUTTON, BUTTON, button(BUTTON_UNDER_MOUSE))}
    for name, (width, height, pixel) in pictures.items():
        for bits, suffix in ((8, "8"), (4, "4")):
            with open(f"{folder}/{name}{suffix}.bmp", "wb") as file:
                file.write(bmp(width, height, pixel, bits))
    with open(f"{folder}/CDLAUNCH.ico", "wb") as file:
        file.write(icon())


if __name__ == "__main__":
    main()
