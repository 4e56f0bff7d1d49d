"""Prints a rectangle of the status strip or the bottom bar as the program
places it, from the geometry resource scaled by the line height:
"top left bottom right" in window coordinates.

usage: status_geometry.py <line height> <client height> <bar height> R<n> | bar R<n> | counters
"counters" is the strip's text column from its first line to its eighth.
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "browse", "tests"))
from make_status_cases import geometry, read_geometry  # noqa: E402

line, client_height, bar_height = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
args = sys.argv[4:]
_, rects, width = geometry(read_geometry(os.path.join(here, "..", "..", "platform", "resources",
                                                      "status_resources.rc")), line)
if args[0] == "counters":
    top = rects[1][0]
    print(top, rects[1][1] - 1, top + 8 * line + 4, width - 2)
elif args[0] == "bar":
    n = int(args[1][1:])
    shift = client_height - rects[22][2] + 1
    r = list(rects[n])
    r[2] += shift
    r[0] = r[2] - bar_height + 1
    if n == 28:
        w = r[3] - r[1]
        r[1] = rects[27][3]
        r[3] = r[1] + w
    print(*r)
else:
    print(*rects[int(args[0][1:])])
