#!/usr/bin/env python3
"""Makes a built-in page resource of the web plug-in from its file: a 32-bit
little-endian length, then the page's bytes as they are.
usage: make_page_resource.py PAGE OUT.bin"""
import struct
import sys

with open(sys.argv[1], "rb") as source:
    page = source.read()
with open(sys.argv[2], "wb") as out:
    out.write(struct.pack("<I", len(page)) + page)
