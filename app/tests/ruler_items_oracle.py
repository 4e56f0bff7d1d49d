"""Python's side of the text ruler items test: how each button of layout
mode's text ruler item strip looks in a screenshot, against the item
rectangles (FILLRECTDATA 400) and the image list (bitmap 1400, 20 x 17
images side by side on the key colour of its top left pixel) read with
pefile from the resource library the program uses, not from its drawing.

  ruler_items_oracle.py looks SHOT X Y QVRSRC.DLL

X, Y: the strip's top-left corner on the screen. Prints one word a button
(8 to 18, in order): "normal" when every pixel of the button's image that
is not the key colour shows at two pixels inside the button's rectangle,
"pressed" when they show a pixel lower and to the right, else "none".
The image of button b is 8 to 10 for the styles (8 to 10), 0 to 3 for the
alignments (11 to 14) and 4 to 7 for the tab kinds (15 to 18).

  ruler_items_oracle.py marks SHOT X Y QVRSRC.DLL KIND:H...

X, Y: the ruler band's top-left corner on the screen; fails unless each
stop's marker, bitmap 1420 + KIND placed with its fourth column at H
pixels right of the corner and its top 6 below it, shows every one of its
black pixels black.

  ruler_items_oracle.py centre N X Y QVRSRC.DLL
  ruler_items_oracle.py left N X Y QVRSRC.DLL      (or right)

Prints the screen point at the middle of item N's rectangle, or the screen
column of its left edge (its right edge, past its last column).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tests"))
import pefile  # noqa: E402
from pe_resources import resources  # noqa: E402
from screen_pixels import screen  # noqa: E402

RT_BITMAP = pefile.RESOURCE_TYPE["RT_BITMAP"]
WIDTH, HEIGHT = 20, 17


def item_rects(module):
    data = dict(resources(module, "FILLRECTDATA"))[400]
    words = struct.unpack("<76h", data[:152])
    return [words[i * 4:i * 4 + 4] for i in range(19)]  # top, left, bottom, right


def image_list(module):
    """The images as lists of ((x, y), (r, g, b)) for the pixels that are not the key colour."""
    at, width, height = dib_pixels(dict(resources(module, RT_BITMAP))[1400])
    key = at(0, 0)
    assert height == HEIGHT and width % WIDTH == 0, (width, height)
    return [[((x, y), at(n * WIDTH + x, y)) for y in range(HEIGHT) for x in range(WIDTH) if at(n * WIDTH + x, y) != key]
            for n in range(width // WIDTH)]


def dib_pixels(dib):
    """A 24-bit bitmap resource's pixels as a function of (x, y), and its size."""
    size, width, height, _, bits = struct.unpack_from("<IiiHH", dib)
    assert bits == 24 and height > 0, (bits, height)
    stride = (width * 3 + 3) & ~3

    def at(x, y):  # rows are stored from the bottom
        b, g, r = dib[size + (height - 1 - y) * stride + 3 * x:][:3]
        return (r, g, b)

    return at, width, height


def image_of(button):
    return button if button <= 10 else button - 11 if button <= 14 else 4 + button - 15


def main():
    if sys.argv[1] in ("centre", "left", "right"):
        n, x, y = map(int, sys.argv[2:5])
        top, left, bottom, right = item_rects(pefile.PE(sys.argv[5]))[n]
        print({"centre": "%d %d" % (x + (left + right) // 2, y + (top + bottom) // 2), "left": x + left,
               "right": x + right}[sys.argv[1]])
        return
    pixel = screen(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    module = pefile.PE(sys.argv[5])
    if sys.argv[1] == "marks":
        # Each stop's marker (bitmap 1420 + kind, anded onto the ruler): its black pixels black on the screen.
        bitmaps = dict(resources(module, RT_BITMAP))
        for stop in sys.argv[6:]:
            kind, h = map(int, stop.split(":"))
            at, width, height = dib_pixels(bitmaps[1420 + kind])
            black = [(px, py) for py in range(height) for px in range(width) if at(px, py) == (0, 0, 0)]
            assert black, kind
            wrong = [(px, py) for px, py in black if pixel(x + h - 3 + px, y + 6 + py) != (0, 0, 0)]
            assert not wrong, ("stop", kind, h, wrong)
        return
    rects, images = item_rects(module), image_list(module)
    assert len(images) == 11, len(images)
    looks = []
    for button in range(8, 19):
        top, left, _, _ = rects[button]
        shape = images[image_of(button)]
        assert shape, button
        look = "none"
        for name, shift in (("normal", 2), ("pressed", 3)):
            if all(pixel(x + left + shift + px, y + top + shift + py) == colour for (px, py), colour in shape):
                look = name
        looks.append(look)
    print(" ".join(looks))


main()
