#!/usr/bin/env python3
"""Checks the picture conversions against other programs.

GIF: files made by ImageMagick and giflib's gifbuild (interlaced, without a global
colour table, with local tables, odd widths) go through GIFtoPICT; ImageMagick reads
the picture (after the 512-byte file header it expects) and its pixels must equal
ImageMagick's own decoding of the GIF (compare -metric AE is 0). ImageMagick's picture
reader does not paint rectangles, so the frame outside the images compares as black.

JPEG: files made by cjpeg (grey, colour, density units 0, 1 and 2) go through
JPEGtoPICT; the pixels must equal djpeg -dct float's (the same transform). The
pixel maps are read by the reader below, which also checks their framing:
ImageMagick's picture reader cannot read unpadded direct rows (pack type 2) and
scales a pixel map to the frame when the density is not 72 dpi; it reads the grey
picture of 72 dpi as a second check. The frame must follow the density. Bitmaps written by BitmapToJPEG must be byte for byte
what cjpeg -dct float writes for the same pixels, and djpeg must read them.

Pictures: a picture ImageMagick wrote from four coloured blocks, drawn at its own
size and at twice it into JPEG, is what cjpeg -dct float writes for the blocks'
pixels (at its own size, byte for byte); ImageMagick reads each JPEG with the size
asked and the blocks' colours at their centres.

Usage: image_oracle_test.py PICTURE_TOOL
"""
import os
import struct
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, **kwargs).stdout


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def absolute_error(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return result.stderr.strip()


def with_file_header(pict, out):
    with open(pict, "rb") as f, open(out, "wb") as g:
        g.write(bytes(512) + f.read())


def unpack_bits(data, p, length):
    row, end = bytearray(), p + length
    while p < end:
        flag = data[p] - 256 if data[p] > 127 else data[p]
        if flag >= 0:
            row += data[p + 1:p + 2 + flag]
            p += 2 + flag
        else:
            row += bytes([data[p + 1]]) * (1 - flag)
            p += 2
    assert p == end, "packed row overruns its length"
    return bytes(row)


def indexed_pixmap_to_ppm(data, out):
    """Reads the one 0x0098/0x0090 pixel map of a JPEG picture into a PPM."""
    opcode, row_bytes = struct.unpack(">HH", data[52:56])
    row_bytes &= 0x7FFF
    top, left, bottom, right = struct.unpack(">4h", data[56:64])
    width, height = right - left, bottom - top
    assert opcode == (0x0090 if row_bytes < 8 else 0x0098) and row_bytes == width
    pack_size = struct.unpack(">I", data[68:72])[0]
    count = struct.unpack(">H", data[106:108])[0] + 1
    table = [struct.unpack(">4H", data[108 + 8 * i:116 + 8 * i]) for i in range(count)]
    assert [entry[0] for entry in table] == list(range(count))
    p = 108 + 8 * count + 18
    rows_start, pixels = p, bytearray()
    for _ in range(height):
        if row_bytes < 8:
            row, p = data[p:p + row_bytes], p + row_bytes
        else:
            length = struct.unpack(">H", data[p:p + 2])[0] if row_bytes > 250 else data[p]
            p += 2 if row_bytes > 250 else 1
            row, p = unpack_bits(data, p, length), p + length
        for index in row[:width]:
            pixels += bytes(channel >> 8 for channel in table[index][1:])
    assert pack_size == p - rows_start
    p += p % 2
    assert data[p:p + 2] == b"\x00\xff" and len(data) == p + 2
    with open(out, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))


def pixmap_to_ppm(pict, out):
    """Reads the one pixel map of a JPEG picture (after its 52-byte header) into a PPM."""
    data = open(pict, "rb").read()
    if struct.unpack(">H", data[52:54])[0] != 0x009A:
        return indexed_pixmap_to_ppm(data, out)
    p = 54
    base, row_bytes = struct.unpack(">IH", data[p:p + 6])
    top, left, bottom, right = struct.unpack(">4h", data[p + 6:p + 14])
    pack_type, pack_size = struct.unpack(">HI", data[p + 16:p + 22])
    pixel_type, pixel_size, components, component_size = struct.unpack(">4H", data[p + 30:p + 38])
    assert (base, pack_type, pixel_type, pixel_size, components, component_size) == (0xFF, 2, 16, 32, 3, 8)
    width, height = right - left, bottom - top
    assert row_bytes == 0x8000 | 4 * width and pack_size == 3 * width * height
    rows = p + 50 + 18
    pixels = data[rows:rows + pack_size]
    end = rows + pack_size + (rows + pack_size) % 2
    assert data[end:end + 2] == b"\x00\xff" and len(data) == end + 2
    with open(out, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + pixels)


def gif_cases(work):
    made = []
    def convert(name, *args):
        path = os.path.join(work, name)
        run("convert", *args, path)
        made.append(path)
    convert("interlaced_odd.gif", "-size", "301x41", "-seed", "3", "plasma:", "-colors", "120", "-interlace", "GIF")
    convert("plain_1px.gif", "-size", "1x9", "gradient:white-navy", "-colors", "5")
    convert("narrow_7.gif", "-size", "7x33", "-seed", "5", "plasma:", "-colors", "60")
    convert("width_251.gif", "-size", "251x3", "-seed", "9", "plasma:", "-colors", "250")
    convert("two_colours.gif", "-size", "13x13", "pattern:checkerboard", "-monochrome")
    convert("frames_local_tables.gif", "-size", "20x10", "xc:orange", "(", "-size", "9x5", "xc:teal",
            "-fill", "red", "-draw", "point 3,2", "-set", "page", "+5+3", ")", "+map")
    for name in ("local_tables",):
        path = os.path.join(work, name + ".gif")
        with open(path, "wb") as f:
            f.write(run("gifbuild", os.path.join(HERE, "..", "testdata", name + ".txt")))
        made.append(path)
    return made


def check_gifs(work):
    for gif in gif_cases(work):
        name = os.path.basename(gif)
        pict, headed, ours, reference = (gif + ext for ext in (".pict", ".512", ".ours.ppm", ".ref.ppm"))
        run(TOOL, "gif", gif, pict)
        with_file_header(pict, headed)
        run("convert", "pict:" + headed, ours)
        run("convert", gif, "-background", "black", "-layers", "flatten", reference)
        check(absolute_error(ours, reference) == "0", "GIF %s: picture pixels equal the GIF's" % name)


def set_density(jpeg, unit, x, y):
    data = bytearray(open(jpeg, "rb").read())
    assert data[6:11] == b"JFIF\x00"
    data[13] = unit
    data[14:18] = struct.pack(">HH", x, y)
    open(jpeg, "wb").write(bytes(data))


def check_jpegs(work):
    source = os.path.join(work, "source.ppm")
    run("convert", "-size", "151x97", "-seed", "11", "plasma:", "-depth", "8", source)
    cases = [  # name, cjpeg options, density unit, x, y, expected frame (height, width)
        ("colour_unit0", [], 0, 1, 1, (97, 151)),
        ("grey_unit0", ["-grayscale"], 0, 0, 0, (97, 151)),
        ("colour_unit1_300dpi", [], 1, 300, 150, (97 * 72 // 150, 151 * 72 // 300)),
        ("grey_unit2", ["-grayscale"], 2, 40, 20, (97 * 72 // (20 * 254 // 100), 151 * 72 // (40 * 254 // 100))),
        ("grey_unit1", ["-grayscale", "-progressive"], 1, 96, 96, (97 * 72 // 96, 151 * 72 // 96)),
    ]
    for name, options, unit, x, y, frame in cases:
        jpeg = os.path.join(work, name + ".jpg")
        with open(jpeg, "wb") as f:
            f.write(run("cjpeg", *options, source))
        set_density(jpeg, unit, x, y)
        pict, ours, reference = (jpeg + ext for ext in (".pict", ".ours.pnm", ".ref.pnm"))
        run(TOOL, "jpeg", jpeg, pict)
        pixmap_to_ppm(pict, ours)
        with open(reference, "wb") as f:
            f.write(run("djpeg", "-dct", "float", "-pnm", jpeg))
        check(absolute_error(ours, reference) == "0", "JPEG %s: pixels equal djpeg's" % name)
        if "-grayscale" in options and unit == 0:
            headed, by_magick = pict + ".512", pict + ".magick.pgm"
            with_file_header(pict, headed)
            run("convert", "pict:" + headed, "-colorspace", "gray", by_magick)
            check(absolute_error(by_magick, reference) == "0", "JPEG %s: ImageMagick reads the same pixels" % name)
        rect = tuple(int(v) for v in run(TOOL, "jpegrect", jpeg).split())
        check(rect == frame, "JPEG %s: frame %s in points (expected %s)" % (name, rect, frame))
        frame_words = struct.unpack(">4h", open(pict, "rb").read()[2:10])
        check(frame_words == (0, 0) + frame, "JPEG %s: picture frame %s" % (name, frame_words))

    # A progressive image larger than the decoder's memory limit (its coefficients go to a
    # temporary file), in full and reduced to 16 colours by the two-pass quantizer.
    progressive = os.path.join(HERE, "..", "testdata", "progressive_1100x1000.jpg")
    for depth, djpeg_options in ((0, []), (6, ["-colors", "16"])):
        pict, ours, reference = (os.path.join(work, "progressive" + ext % depth) for ext in (".%d.pict", ".%d.ppm", ".%d.ref.ppm"))
        run(TOOL, "jpeg", progressive, pict, str(depth))
        pixmap_to_ppm(pict, ours)
        with open(reference, "wb") as f:
            f.write(run("djpeg", "-dct", "float", *djpeg_options, "-pnm", progressive))
        check(absolute_error(ours, reference) == "0", "progressive JPEG at depth %d: pixels equal djpeg's" % depth)

    # Reduced colours and 1/2 scale for a target.
    jpeg = os.path.join(work, "colour_unit0.jpg")
    pict, headed, ours, reference = (jpeg + ext for ext in (".half.pict", ".half.512", ".half.ppm", ".half.ref.ppm"))
    run(TOOL, "jpeg", jpeg, pict, "0", "70", "45")
    pixmap_to_ppm(pict, ours)
    with open(reference, "wb") as f:
        f.write(run("djpeg", "-dct", "float", "-scale", "1/2", "-pnm", jpeg))
    check(absolute_error(ours, reference) == "0", "JPEG scaled to 1/2 for a 70 x 45 target: pixels equal djpeg's")
    two_colours = os.path.join(work, "white_black.ppm")
    open(two_colours, "wb").write(b"P6 2 1 255\n" + bytes([255, 255, 255, 0, 0, 0]))
    clut = os.path.join(work, "clut256.ppm")
    run(TOOL, "clut", clut)
    for depth, djpeg_options in ((1, ["-map", two_colours]), (6, ["-colors", "16"]), (8, ["-map", clut])):
        pict, ours, reference = (jpeg + ext % depth for ext in (".%d.pict", ".%d.ppm", ".%d.ref.ppm"))
        run(TOOL, "jpeg", jpeg, pict, str(depth))
        pixmap_to_ppm(pict, ours)
        with open(reference, "wb") as f:
            f.write(run("djpeg", "-dct", "float", *djpeg_options, "-pnm", jpeg))
        check(absolute_error(ours, reference) == "0",
              "colour JPEG at depth %d: pixels equal djpeg %s" % (depth, " ".join(djpeg_options[:1])))
    grey = os.path.join(work, "grey_unit2.jpg")
    for depth, colours in ((2, 2), (5, 4), (8, 16)):
        pict, ours, reference = (grey + ext % depth for ext in (".%d.pict", ".%d.ppm", ".%d.ref.pnm"))
        run(TOOL, "jpeg", grey, pict, str(depth))
        pixmap_to_ppm(pict, ours)
        with open(reference, "wb") as f:
            f.write(run("djpeg", "-dct", "float", "-colors", str(colours), "-pnm", grey))
        check(absolute_error(ours, reference) == "0",
              "grey JPEG at depth %d: %d grey levels equal djpeg -colors %d" % (depth, colours, colours))


def check_bitmaps(work):
    source = os.path.join(work, "bitmap.ppm")
    run("convert", "-size", "67x45", "-seed", "2", "plasma:", "-depth", "8", source)
    header, pixels = open(source, "rb").read().split(b"\n255\n", 1)
    truncated = os.path.join(work, "bitmap555.ppm")
    open(truncated, "wb").write(header + b"\n255\n" + bytes(v & 0xF8 for v in pixels))
    indexed = os.path.join(work, "bitmap8.ppm")
    run("convert", source, "-colors", "200", indexed)
    for bits, pixels_of in ((24, source), (16, truncated), (8, indexed)):
        ours = os.path.join(work, "bitmap%d.jpg" % bits)
        run(TOOL, "bitmap", pixels_of, ours, str(bits))
        reference = run("cjpeg", "-dct", "float", pixels_of)
        check(open(ours, "rb").read() == reference, "%d-bit bitmap: JPEG equals cjpeg -dct float's" % bits)
        decoded = subprocess.run(["djpeg", ours], capture_output=True)
        check(decoded.returncode == 0 and decoded.stdout.startswith(b"P6\n67 45\n"), "%d-bit bitmap: djpeg reads it" % bits)


def check_pictures(work):
    blocks = os.path.join(work, "blocks.ppm")
    run("convert", "(", "-size", "20x15", "xc:#FF0000", "xc:#00FF00", "+append", ")",
        "(", "-size", "20x15", "xc:#0000FF", "xc:#FFFF00", "+append", ")", "-append", "-depth", "8", blocks)
    pict = os.path.join(work, "blocks.pict")
    run("convert", blocks, "pict:" + pict)
    colours = {(0, 0): (255, 0, 0), (1, 0): (0, 255, 0), (0, 1): (0, 0, 255), (1, 1): (255, 255, 0)}
    for scale in (1, 2):
        width, height = 40 * scale, 30 * scale
        ours = os.path.join(work, "blocks%d.jpg" % scale)
        run(TOOL, "pictjpeg", pict, ours, str(width), str(height))
        if scale == 1:
            check(open(ours, "rb").read() == run("cjpeg", "-dct", "float", blocks),
                  "picture to JPEG: equals cjpeg -dct float's of the blocks")
        size = run("identify", "-format", "%w %h", ours).decode()
        check(size == "%d %d" % (width, height), "picture drawn at %dx%d: ImageMagick reads %s" % (width, height, size))
        for (bx, by), rgb in colours.items():
            x, y = (bx * 20 + 10) * scale, (by * 15 + 7) * scale
            text = run("convert", ours, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-")
            close = all(abs(a - b) <= 12 for a, b in zip(text, rgb))
            check(close, "picture at %dx%d: pixel %d,%d is %s, near %s" % (width, height, x, y, tuple(text), rgb))


with tempfile.TemporaryDirectory() as work:
    check_pictures(work)
    check_gifs(work)
    check_jpegs(work)
    check_bitmaps(work)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
