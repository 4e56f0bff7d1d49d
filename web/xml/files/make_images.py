#!/usr/bin/env python3
"""Draws the images of the style-sheet pages and of the database index page
into a folder as GIF files: buttons with their hover states, curves, rules,
spacers, place holders, tabs and the index page's pictures, and the plain
pages' tabs, labels, headers and buttons with their words. Plain Python
(the GIF encoder is below), so the build needs nothing else.
usage: make_images.py OUT-FOLDER | --list (the names it writes)"""
import os
import struct
import sys

PALETTE = [(255, 255, 255), (0, 0, 0), (51, 102, 153), (255, 204, 102), (153, 153, 153), (204, 204, 204),
           (0, 51, 102), (255, 255, 204), (204, 102, 0), (102, 102, 102)]
WHITE, BLACK, BLUE, GOLD, GREY, LIGHT, NAVY, CREAM, ORANGE, DARK = range(10)


class Canvas:
    def __init__(self, width, height, fill=WHITE):
        self.width, self.height = width, height
        self.pixels = [fill] * (width * height)

    def rect(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.pixels[y * self.width + x] = colour

    def frame(self, colour):
        self.rect(0, 0, self.width, 1, colour)
        self.rect(0, self.height - 1, self.width, self.height, colour)
        self.rect(0, 0, 1, self.height, colour)
        self.rect(self.width - 1, 0, self.width, self.height, colour)

    def arrow(self, direction, colour):
        """A triangle pointing left (-1) or right (1) in the middle."""
        mid, half = self.height // 2, self.height // 3
        for step in range(half + 1):
            x = self.width // 2 + (step - half // 2) * direction
            self.rect(x, mid - (half - step), x + 1, mid + (half - step) + 1, colour)

    def disc(self, colour):
        cx, cy, r = self.width / 2, self.height / 2, min(self.width, self.height) / 2 - 2
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.pixels[y * self.width + x] = colour

    def quarter(self, colour, corner):
        """A filled quarter circle in one corner: the curve of a tab's end."""
        r = min(self.width, self.height)
        cx = 0 if corner in ("tl", "bl") else self.width
        cy = 0 if corner in ("tl", "tr") else self.height
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > r * r:
                    self.pixels[y * self.width + x] = colour


def lzw(indices):
    """The image data: 8-bit codes under a 9-bit code size, the table cleared
    before it would grow, which every decoder reads."""
    clear, end = 256, 257
    codes = [clear]
    for n, index in enumerate(indices):
        if n and n % 250 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(canvas, transparent=None):
    table = b"".join(bytes(colour) for colour in PALETTE) + bytes(3 * (16 - len(PALETTE)))
    head = b"GIF89a" + struct.pack("<HHBBB", canvas.width, canvas.height, 0xF3, 0, 0) + table
    if transparent is not None:
        head += b"\x21\xF9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    head += b"\x2C" + struct.pack("<HHHHB", 0, 0, canvas.width, canvas.height, 0) + b"\x08"
    data = lzw(canvas.pixels)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return head + blocks + b"\x00\x3B"


def button(direction, hover):
    c = Canvas(24, 20, GOLD if hover else BLUE)
    c.frame(NAVY)
    if direction:
        c.arrow(direction, NAVY if hover else WHITE)
    else:
        c.disc(NAVY if hover else WHITE)
    return c


def filled(width, height, colour, frame=None):
    c = Canvas(width, height, colour)
    if frame is not None:
        c.frame(frame)
    return c


def curve(corner):
    c = Canvas(24, 24, BLUE)
    c.quarter(WHITE, corner)
    return c


def tab(colour):
    c = Canvas(80, 22, colour)
    c.frame(NAVY)
    c.quarter(WHITE, "tr")
    return c


def folder():
    c = Canvas(32, 24, WHITE)
    c.rect(2, 4, 14, 8, GOLD)
    c.rect(2, 7, 30, 22, GOLD)
    c.rect(2, 21, 30, 22, ORANGE)
    return c


def logo(width, height):
    c = Canvas(width, height, NAVY)
    c.rect(4, 4, width - 4, 8, GOLD)
    c.rect(width // 2 - 3, 8, width // 2 + 3, height - 4, GOLD)
    return c


# The plain family's lettered images carry their words in this 5 by 7 face
# (capitals and a blank), drawn three times its size.
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 11001 10101 10011 10011 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 01010 01010 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 01010 01010 00100 01010 01010 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
SCALE, GAP, MARGIN = 3, 3, 8


def lettered(word, fill, ink, height=30):
    """A button, tab, label or header: the word in capitals on its colour, framed."""
    width = 2 * MARGIN + len(word) * (5 * SCALE + GAP) - GAP
    c = Canvas(width, height, fill)
    c.frame(NAVY)
    top = (height - 7 * SCALE) // 2
    for n, letter in enumerate(word):
        left = MARGIN + n * (5 * SCALE + GAP)
        for row, bits in enumerate(GLYPHS[letter].split()):
            for column, bit in enumerate(bits):
                if bit == "1":
                    c.rect(left + column * SCALE, top + row * SCALE, left + (column + 1) * SCALE,
                           top + (row + 1) * SCALE, ink)
    return c


# The plain family's images, named with the language letter of the built-in set: each its word and kind.
LETTERED = {
    "ZBackBtn.gif": "BACK", "ZBkToHome.gif": "HOME", "ZBkVwBtn.gif": "BACK TO VIEW", "ZCanclBtn.gif": "CANCEL",
    "ZDeletBtn.gif": "DELETE", "ZDeletHdr.gif": "DELETE RECORD", "ZDeltBtn2.gif": "DELETE",
    "ZEditBtn.gif": "EDIT", "ZEditHrd.gif": "EDIT RECORD", "ZFindBtn.gif": "FIND", "ZFormLab.gif": "FORM VIEW",
    "ZFormTab.gif": "FORM", "ZFormTab2.gif": "FORM", "ZNextBtn.gif": "NEXT", "ZNwRcdHdr.gif": "NEW RECORD",
    "ZNwRrdBtn.gif": "NEW RECORD", "ZSavRdBtn.gif": "SAVE RECORD", "ZSortBtn.gif": "SORT",
    "ZSortHdr.gif": "SORT RECORDS", "ZSrchAgn.gif": "SEARCH AGAIN", "ZSrchLab.gif": "SEARCH",
    "ZSrchTab.gif": "SEARCH", "ZSrchTips.gif": "SEARCH TIPS", "ZStrSrtBtn.gif": "START SORT",
    "ZStrtSrch.gif": "START SEARCH", "ZTableLab.gif": "TABLE VIEW", "ZTableTb.gif": "TABLE", "ZTopBtn.gif": "TOP",
}


def lettered_image(name):
    """Headers and labels in white on blue, tabs in gold (a chosen tab, the name's "2", in cream), buttons
    in white with blue words."""
    word, kind = LETTERED[name], name[:-4].lower()
    if kind.endswith(("hdr", "hrd", "lab")):
        return lettered(word, BLUE, WHITE, 34)
    if "tab" in kind or kind.endswith("tb"):
        return lettered(word, CREAM if kind.endswith("2") else GOLD, NAVY)
    return lettered(word, WHITE, BLUE)


IMAGES = {
    "BtnN_up.gif": lambda: button(1, False), "BtnN_over.gif": lambda: button(1, True),
    "BtnP_up.gif": lambda: button(-1, False), "BtnP_over.gif": lambda: button(-1, True),
    "BtnR_up.gif": lambda: button(1, False), "BtnR_over.gif": lambda: button(1, True),
    "BtnCR_up.gif": lambda: button(0, False), "BtnCR_over.gif": lambda: button(0, True),
    "curveN1.gif": lambda: curve("tl"), "curveP1.gif": lambda: curve("bl"), "curveW1.gif": lambda: curve("tr"),
    "greyrule.gif": lambda: filled(600, 2, GREY), "greyrul2.gif": lambda: filled(2, 400, GREY),
    "sortrule.gif": lambda: filled(300, 2, ORANGE),
    "spcer.gif": lambda: filled(1, 1, WHITE), "spcer2.gif": lambda: filled(10, 10, WHITE),
    "sorthldr.gif": lambda: filled(120, 20, LIGHT, GREY), "whtholdr.gif": lambda: filled(120, 20, WHITE, GREY),
    "yelholdr.gif": lambda: filled(120, 20, CREAM, GREY), "yelhold2.gif": lambda: filled(240, 20, CREAM, GREY),
    "help_enter.gif": lambda: button(0, False), "help_next.gif": lambda: button(1, False),
    "help_prev.gif": lambda: button(-1, False), "helptab.gif": lambda: tab(GOLD), "hometab.gif": lambda: tab(BLUE),
    "holdrtab.gif": lambda: tab(LIGHT), "home.gif": lambda: button(0, True),
    "dialoghm.gif": lambda: filled(360, 24, BLUE, NAVY), "dialoghp.gif": lambda: filled(360, 24, GOLD, NAVY),
    "KVRFolder.gif": folder, "KVRHeader.gif": lambda: filled(600, 40, BLUE, NAVY),
    "KVRLogo.gif": lambda: logo(40, 40), "KVRPower.gif": lambda: logo(88, 31),
    "KVRSpace.gif": lambda: filled(1, 1, WHITE), "Tabulo_logo.gif": lambda: logo(120, 40),
    "table.gif": lambda: filled(24, 20, WHITE, NAVY),
}
IMAGES.update({name: (lambda name=name: lettered_image(name)) for name in LETTERED})
TRANSPARENT = {"spcer.gif", "spcer2.gif", "KVRSpace.gif"}


def main():
    if sys.argv[1] == "--list":
        print(";".join(IMAGES))
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, draw in IMAGES.items():
        with open(os.path.join(out, name), "wb") as image:
            image.write(gif(draw(), WHITE if name in TRANSPARENT else None))


if __name__ == "__main__":
    main()
