#!/usr/bin/env python3
"""The picture interpreter's pixel sink, the drawing of the platform-free
build: the picture drawn_pictures.py writes (a polygon, an arc, a
non-rectangular region and a line of text) drawn at its frame by
`picture_tool pictjpeg`, decoded by ImageMagick: every pixel at least three
pixels inside a shape has its colour, every one as far outside every shape
(the text's box left out: this build draws no text) is white.

Usage: drawn_shapes_test.py PICTURE_TOOL
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "web", "plugin", "tests"))
sys.path.insert(0, os.path.join(here, "..", "..", "web", "server", "tests"))
import drawn_pictures  # noqa: E402  (the picture and its geometry)
import web_server_http_test as http  # noqa: E402  (the failure list)
from web_plugin_pictures_test import check_geometry  # noqa: E402  (pixels against the shapes)


def main():
    data, (width, height), shapes, (_, text_box) = drawn_pictures.make_pict()
    with tempfile.TemporaryDirectory(prefix="drawn-shapes-") as work:
        picture, jpeg = os.path.join(work, "drawn.pict"), os.path.join(work, "drawn.jpg")
        with open(picture, "wb") as f:
            f.write(bytes(512) + data)  # a picture file's header, then the picture
        subprocess.run([sys.argv[1], "pictjpeg", picture, jpeg, str(width), str(height)], check=True)
        check_geometry("the raster", jpeg, (width, height), shapes, text_box)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("polygons, arcs and regions land where their geometry puts them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
