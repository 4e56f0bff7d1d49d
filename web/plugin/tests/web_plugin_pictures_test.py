#!/usr/bin/env python3
"""Pictures kept only as a QuickDraw picture or a metafile, drawn by the
program's plug-in host under Wine for the web plug-in and served as JPEG.

The file `tqdb build` makes holds two containers whose items
drawn_pictures.py writes byte by byte: a version 2 picture with a polygon,
an arc, a non-rectangular region and a line of text, and a metafile with an
ellipse, a polygon and a line of text. Their "[qvp-image]" URLs on a page
answer 200 image/jpeg at the pictures' frames (identify); every pixel of
the JPEG (decoded by ImageMagick) at least three pixels inside a shape has
its colour, every one as far outside every shape and the text is white;
tesseract reads each word in its box. A page of IMG tags with the same
URLs shown in headless Chromium: each image loaded at the picture's size,
and the same checks hold on the screenshot's part where Chromium put it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "server", "tests"))
import web_plugin_server_test as server  # noqa: E402  (the Wine runner and registry helpers)
import chromium_pipe  # noqa: E402  (headless Chromium over its pipe)
import web_server_http_test as http  # noqa: E402  (curl and the failure list)
sys.path.insert(0, here)
import drawn_pictures  # noqa: E402  (the pictures and their geometry)
from web_plugin_auto_pages_test import ocr  # noqa: E402  (tesseract over a part of an image)

check = http.check
MARGIN = 3  # pixels kept clear of every edge, for the JPEG's blur and the rasterisers' rounding
TOLERANCE = 48  # the most a channel may stray from its colour after JPEG compression
SHAPES_PAGE = "[qvp-record][qvp-field: Name] [qvp-image: Photo]\n[/qvp-record]"
IMAGES_PAGE = ('<html><body style="margin:0">[qvp-record]<img id="[qvp-field: Name]" src="/[qvp-image: Photo]" '
               'style="display:block; margin:8px 0">[/qvp-record]</body></html>')


def clear_of_edges(inside, x, y):
    """The classification of (x, y) when every pixel within MARGIN shares it, else None."""
    state = inside(x, y)
    for dx in (-MARGIN, 0, MARGIN):
        for dy in (-MARGIN, 0, MARGIN):
            if inside(x + dx, y + dy) != state:
                return None
    return state


def close(pixel, colour):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour))


def check_geometry(name, jpeg, size, shapes, text_box):
    """Each pixel clear of every edge: its shape's colour inside, white outside all shapes and the text."""
    width, height = size
    raw = subprocess.run(["convert", jpeg, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    check(len(raw) == width * height * 3, f"{name}: {len(raw)} bytes of pixels for {width}x{height}")
    if len(raw) != width * height * 3:
        return
    wrong, counted = {}, {}
    tl, tt, tr, tb = text_box
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            if tl <= x < tr and tt <= y < tb:
                continue
            states = [clear_of_edges(inside, x, y) for _, inside in shapes]
            if None in states:
                continue
            pixel = raw[(y * width + x) * 3:(y * width + x) * 3 + 3]
            colours = [colour for (colour, _), state in zip(shapes, states) if state]
            expected = colours[-1] if colours else (255, 255, 255)
            counted[expected] = counted.get(expected, 0) + 1
            if not close(pixel, expected):
                wrong.setdefault(expected, []).append((x, y, tuple(pixel)))
    for colour, _ in shapes:
        check(counted.get(colour, 0) > 50, f"{name}: the shape of {colour} has {counted.get(colour, 0)} pixels to check")
    for colour, places in wrong.items():
        check(False, f"{name}: {len(places)} of {counted[colour]} pixels are not {colour}, first {places[:4]}")


def check_pictures(name, image, size, shapes, word, text_box, work):
    """The shapes' pixels and the word tesseract reads in an image of the picture's size."""
    check_geometry(name, image, size, shapes, text_box)
    left, top, right, bottom = text_box
    read = ocr(image, f"{right - left}x{bottom - top}+{left}+{top}", work)
    check(word in read.replace(" ", ""), f"{name}: tesseract reads {word!r} in its box: {read!r}")


def check_in_browser(port, pictures, work):
    """The IMG page in headless Chromium: every image loaded at its picture's size, and its part of
    the screenshot holding the shapes and the word."""
    if not shutil.which("chromium"):
        print("chromium is not installed: the pictures were not shown in a browser")
        return
    shot = os.path.join(work, "images.png")
    browser = chromium_pipe.Chromium(work, 700, 480)
    try:
        browser.open(f"http://127.0.0.1:{port}/QVPro?-db=drawn.tq5&-format=images.htm&-findall")
        boxes = browser.evaluate("""Array.prototype.map.call(document.images, function (i) {
            var r = i.getBoundingClientRect(); return [i.id, i.naturalWidth, i.naturalHeight, r.left, r.top]; })""")
        browser.screenshot(shot)
    finally:
        browser.close()
    check(sorted(box[0] for box in boxes) == sorted(pictures), f"Chromium shows an image of each picture: {boxes}")
    for name, natural_width, natural_height, left, top in boxes:
        if name not in pictures:
            continue
        kind, (_, size, shapes, (word, text_box)) = pictures[name]
        check((natural_width, natural_height) == size, f"{name} in Chromium: {natural_width}x{natural_height}, not {size}")
        part = os.path.join(work, name + "-shown.png")
        subprocess.run(["convert", shot, "-crop", f"{size[0]}x{size[1]}+{round(left)}+{round(top)}", "+repage", part],
                       check=True)
        check_pictures(f"{name} in Chromium", part, size, shapes, word, text_box, work)


def main():
    parser = server.host_arguments()
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="web-plugin-pictures-")
    web = os.path.join(os.path.dirname(os.path.abspath(args.program)), "Web")
    wine = server.Wine(args, work)
    wine.database = os.path.join(work, "drawn.TQ5")
    pictures = {"Drawn": ("PICT", drawn_pictures.make_pict()), "Played": ("META", drawn_pictures.make_meta())}
    lines = ["field Name text", "field Photo container", "sharing multi QWEB"]
    for name, (kind, (data, *_)) in pictures.items():
        item = os.path.join(work, name + ".item")
        with open(item, "wb") as f:
            f.write(data)
        lines.append(f"record {name}|{kind}:@{server.winpath(item)}")
    description = os.path.join(work, "drawn.txt")
    with open(description, "w") as f:
        f.write("\n".join(lines) + "\n")
    built = subprocess.run([args.wine_run, args.tqdb, "build", server.winpath(wine.database),
                            server.winpath(description)], env=wine.env, capture_output=True)
    if built.returncode != 0:
        sys.stderr.write(built.stderr.decode("latin-1"))
        return 1
    shutil.rmtree(web, ignore_errors=True)
    os.makedirs(web)
    for page, text in (("shapes.htm", SHAPES_PAGE), ("images.htm", IMAGES_PAGE)):
        with open(os.path.join(web, page), "w", newline="") as f:
            f.write(text)
    stop_file = os.path.join(work, "stop")
    process = None
    try:
        port = http.free_port()
        wine.set_registry(*server.settings(port))
        process = wine.start(args, "serve", server.winpath(stop_file), "shutdown")
        check(server.wait_listening(port, process), f"the plug-in listens on port {port}")
        if not http.failures:
            status, _, body = http.curl(port, "/QVPro?-db=drawn.tq5&-format=shapes.htm&-findall")
            rows = dict(line.split(" ", 1) for line in body.decode("latin-1").split("\n") if " " in line)
            check(status == 200 and sorted(rows) == sorted(pictures), f"the page lists both pictures: {body[:300]!r}")
            for name, url in rows.items():
                kind, (_, size, shapes, (word, text_box)) = pictures[name]
                status, headers, data = http.curl(port, "/" + url)
                check(status == 200 and headers.get("content-type") == "image/jpeg",
                      f"{name}'s {kind} answers a JPEG: {status} {headers.get('content-type')} {data[:60]!r}")
                if status != 200:
                    continue
                jpeg = os.path.join(work, name + ".jpg")
                with open(jpeg, "wb") as f:
                    f.write(data)
                shown = subprocess.run(["identify", "-format", "%w %h", jpeg], capture_output=True, text=True).stdout
                check(shown == f"{size[0]} {size[1]}", f"{name}: the JPEG is {shown}, the picture's frame {size}")
                if shown != f"{size[0]} {size[1]}":
                    continue
                check_pictures(name, jpeg, size, shapes, word, text_box, work)
            check_in_browser(port, pictures, work)
        open(stop_file, "w").close()
        process.communicate(timeout=60)
    finally:
        if process and process.poll() is None:
            process.kill()
        wine.set_registry()
        shutil.rmtree(web, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    if http.failures:
        print(f"{len(http.failures)} failure(s)")
        return 1
    print("pictures and metafiles are drawn whole, text and all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
