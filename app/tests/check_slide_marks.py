"""Checks the slide marks layout mode drew on a field sliding left and up.

  check_slide_marks.py BEFORE AFTER IMAGES LX LY TOP LEFT BOTTOM RIGHT

BEFORE and AFTER are screenshots without and with Sliding Objects, IMAGES
the folder of the resource library's bitmaps (slide1520.bmp ...), read with
ImageMagick; LX, LY the layout's corner on the screen and TOP LEFT BOTTOM
RIGHT the field's bounds (points, zoom 100). The left mark (arrow 1520,
mask 1522) stands with its top-left 11 pixels left of the field's right
edge and 8 above its middle, the up mark (1521, 1523) 8 left of its centre
and 11 above its bottom. Each pixel under a mark must be black where the
arrow is black, white where only the mask is black (merge-painted), and
else what BEFORE shows there. Prints each problem and exits 1.
"""
import os
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from screen_pixels import screen  # noqa: E402

BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def bitmap(folder, number):
    pixel = screen(os.path.join(folder, f"slide{number}.bmp"))
    cells, y = [], 0
    while pixel(0, y) is not None:
        row, x = [], 0
        while pixel(x, y) is not None:
            row.append(pixel(x, y) == BLACK)
            x += 1
        cells.append(row)
        y += 1
    return cells


def main(before, after, images, lx, ly, top, left, bottom, right):
    top, left, bottom, right = ly + top, lx + left, ly + bottom, lx + right
    old, new = screen(before), screen(after)
    problems = []
    marks = ((1520, 1522, right - 11, (top + bottom) // 2 - 8), (1521, 1523, (left + right) // 2 - 8, bottom - 11))
    for image, mask, h, v in marks:
        arrow, edge = bitmap(images, image), bitmap(images, mask)
        if not arrow or len(arrow) != len(edge):
            problems.append(f"bitmaps {image} and {mask} do not match")
            continue
        arrows = 0
        for y, row in enumerate(arrow):
            for x, black in enumerate(row):
                want = BLACK if black else WHITE if edge[y][x] else old(h + x, v + y)
                arrows += black
                if new(h + x, v + y) != want:
                    problems.append(f"mark {image} at {h + x},{v + y}: {new(h + x, v + y)}, expected {want}")
        if arrows < 10:
            problems.append(f"bitmap {image} holds {arrows} black pixels only")
    for p in problems[:12]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], *map(int, sys.argv[4:10])))
