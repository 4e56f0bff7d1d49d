#!/usr/bin/env python3
"""Checks the ruler numbers the program wrote into a window (its
"ruler-numbers" trace line and a screenshot): 72 at 50 % zoom reads 144 on
both rulers (tesseract, the vertical one turned back first); on the vertical
ruler each digit has ink in its cell, the two 4s are the same pixels and the 1
differs, and nothing is drawn on the white box outside the cells. With the
"vertical-text" trace line, the two part labels: each as wide as the label
font is high and centred in its column, no ink outside them on their box,
the first reading "Header" turned back, the second cut to 60 pixels reading
as the start of "Summary".

usage: check_ruler_numbers.py <screenshot.png> <trace line> <work folder> [<vertical-text line>]"""
import subprocess
import sys


def gray(png, x, y, w, h):
    """Rows of grey values of a screen area."""
    data = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray",
                           "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    return [list(data[r * w:(r + 1) * w]) for r in range(h)]


def ocr(png, x, y, w, h, rotate, out, letters="0123456789"):
    subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-rotate", str(rotate),
                    "-bordercolor", "white", "-border", "10", "-resize", "400%", out], check=True)
    text = subprocess.run(["tesseract", out, "-", "--psm", "7", "-c", f"tessedit_char_whitelist={letters}"],
                          capture_output=True, text=True, env={"OMP_THREAD_LIMIT": "1", "PATH": "/usr/bin:/bin"})
    return text.stdout.strip()


def check_labels(png, line, work):
    """The part labels of the "vertical-text" line; a list of errors."""
    words = line.split()
    value = lambda name, n: [int(v) for v in words[words.index(name) + 1:words.index(name) + 1 + n]]
    ox, oy = value("origin", 2)
    box = value("box", 4)
    columns = value("columns", 4)
    fits, cut = value("fits", 4), value("cut", 4)
    errors = []
    for name, (left, top, right, bottom), (column_left, column_right) in (
            ("fits", fits, columns[:2]), ("cut", cut, columns[2:])):
        if right - left < 8 or bottom - top < 8:
            errors.append(f"the {name} label has no size: {left},{top},{right},{bottom}")
            continue
        if abs((left - column_left) - (column_right - right)) > 1:
            errors.append(f"the {name} label {left}..{right} is not centred in {column_left}..{column_right}")
        if bottom != 235:
            errors.append(f"the {name} label ends at {bottom}, not 235")
    if cut[3] - cut[1] > 60:
        errors.append(f"the cut label is {cut[3] - cut[1]} pixels long")
    if fits[2] - fits[0] != cut[2] - cut[0]:
        errors.append(f"the labels' sizes disagree: {fits}, {cut}")
    rows = gray(png, ox + box[0], oy + box[1], box[2] - box[0], box[3] - box[1])
    inked = {name: False for name in ("fits", "cut")}
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v >= 128:
                continue
            x, y = c + box[0], r + box[1]
            inside = [n for n, (l, t, rt, b) in (("fits", fits), ("cut", cut)) if l <= x < rt and t <= y < b]
            if not inside:
                errors.append(f"ink outside the labels at {x},{y}")
                return errors
            inked[inside[0]] = True
    errors += [f"no ink in the {name} label" for name, ink in inked.items() if not ink]
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz."
    header = ocr(png, ox + fits[0] - 2, oy + fits[1] - 2, fits[2] - fits[0] + 4, fits[3] - fits[1] + 4, 90,
                 f"{work}/label.png", letters)
    if header != "Header":
        errors.append(f"the first label reads {header!r}")
    summary = ocr(png, ox + cut[0] - 2, oy + cut[1] - 2, cut[2] - cut[0] + 4, cut[3] - cut[1] + 4, 90,
                  f"{work}/label-cut.png", letters)
    if not summary.startswith("Sum") or summary.rstrip(".").strip() == "Summary of all things":
        errors.append(f"the cut label reads {summary!r}")
    print(f"check_ruler_numbers: labels {fits} {header!r}, {cut} {summary!r}")
    return errors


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
    if len(argv) > 4:
        errors += check_labels(png, argv[4], work)
    for e in errors:
        print("check_ruler_numbers:", e)
    print(f"check_ruler_numbers: cells {cells}, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
