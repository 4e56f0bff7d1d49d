#!/usr/bin/env python3
"""Makes the small seed corpus of the picture fuzz target in pict_corpus/:
three fixture pictures without their 512-byte file header, and a few
hand-made version 1 pictures with shapes, text, a region and a polygon.
Run from this folder after make_pict_fixtures.py."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pict_corpus")


def pict(body, frame=(0, 0, 100, 100)):
    return struct.pack(">H4h", 0, *frame) + body


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in ("stripes_37x23.netpbm", "true_70x9.magick", "stripes_37x23.magick"):
        with open(os.path.join(HERE, "pict", name + ".pict"), "rb") as f:
            data = f.read()[512:]
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    v1 = bytes([0x11, 1, 0x01]) + struct.pack(">5h", 10, 0, 0, 100, 100)
    seeds = {
        "shapes_v1": v1 + bytes([0x31]) + struct.pack(">4h", 1, 2, 30, 40)
        + bytes([0x0B]) + struct.pack(">2h", 4, 4)
        + bytes([0x40]) + struct.pack(">4h", 5, 5, 20, 20)
        + bytes([0x60]) + struct.pack(">6h", 0, 0, 50, 50, 0, 90) + bytes([0xFF]),
        "text_v1": v1 + bytes([0x0D, 0, 12, 0x28]) + struct.pack(">2h", 20, 5) + b"\x05Hello"
        + bytes([0x29, 10]) + b"\x02ab"
        + bytes([0x2C]) + struct.pack(">hh", 7, 500) + b"\x04Test" + bytes([0xFF]),
        "region_poly_v1": v1 + bytes([0x81])
        + struct.pack(">14h", 28, 0, 0, 10, 10, 0, 0, 10, 0x7FFF, 10, 0, 10, 0x7FFF, 0x7FFF)
        + bytes([0x71]) + struct.pack(">5h6h", 22, 0, 0, 10, 10, 0, 0, 10, 0, 10, 10) + bytes([0xFF]),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(pict(data))


if __name__ == "__main__":
    main()
