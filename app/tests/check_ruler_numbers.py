#!/usr/bin/env python3
"""Checks the ruler numbers the program wrote into a window (its
"ruler-numbers" trace line and a screenshot): 72 at 50 % zoom reads 144 on
both rulers (tesseract, the vertical one turned back first); on the vertical
ruler each digit has ink in its cell, the two 4s are the same pixels and the 1
differs, and nothing is drawn on the white box outside the cells.

usage: check_ruler_numbers.py <screenshot.png> <trace line> <work folder>"""
import subprocess
import sys


def gray(png, x, y, w, h):
    """Rows of grey values of a screen area."""
    data = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray",
                           "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    return [list(data[r * w:(r + 1) * w]) for r in range(h)]


def ocr(png, x, y, w, h, rotate, out):
    subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-rotate", str(rotate),
                    "-bordercolor", "white", "-border", "10", "-resize", "400%", out], check=True)
    text = subprocess.run(["tesseract", out, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789"],
                          capture_output=True, text=True, env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
    return text.stdout.strip()


def main(argv):
    png, line, work = argv[1], argv[2].split(), argv[3]
    ox, oy = int(line[2]), int(line[3])
    errors = []
    if line[5] != "1":
        errors.append("the turned digits were not made")
    cells = [tuple(int(v) for v in c.split(",")) for c in line[7:]]
    if len(cells) != 3:
        errors.append(f"{len(cells)} digit cells for 144")
    pictures = []
    for left, top, right, bottom in cells:
        rows = gray(png, ox + left, oy + top, right - left, bottom - top)
        pictures.append(rows)
        if not any(v < 128 for row in rows for v in row):
            errors.append(f"no ink in the cell {left},{top},{right},{bottom}")
    if len(pictures) == 3:
        if pictures[1] != pictures[2]:
            errors.append("the two 4s differ")
        if pictures[0] == pictures[1]:
            errors.append("the 1 looks like a 4")
    box = gray(png, ox, oy + 120, 60, 100)
    for r, row in enumerate(box):
        for c, v in enumerate(row):
            inside = any(l <= c < rt and t <= r + 120 < b for l, t, rt, b in cells)
            if v < 128 and not inside:
                errors.append(f"ink outside the digit cells at {c},{r + 120}")
                break
    if cells:
        left = min(c[0] for c in cells) - 2
        top = min(c[1] for c in cells) - 2
        right = max(c[2] for c in cells) + 2
        bottom = max(c[3] for c in cells) + 2
        vertical = ocr(png, ox + left, oy + top, right - left, bottom - top, 90, f"{work}/vertical.png")
        if vertical != "144":
            errors.append(f"the vertical ruler reads {vertical!r}")
    horizontal = ocr(png, ox + 80, oy, 120, 50, 0, f"{work}/horizontal.png")
    if horizontal != "144":
        errors.append(f"the horizontal ruler reads {horizontal!r}")
    for e in errors:
        print("check_ruler_numbers:", e)
    print(f"check_ruler_numbers: cells {cells}, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
