#!/usr/bin/python3
"""Checks a prepared call block's bytes against Python's struct layout of the
block on x64 (natural sizes: pointer-sized entry point, parameters, module
and result; 201 pointer slots from offset 64), and that the service slots
are set exactly where the service table has a service.

usage: check_call_block.py PLUGIN_BLOCK_DUMP SERVICE_ENTRIES_INC"""
import re
import struct
import subprocess
import sys

LAYOUT = "<HH4xQBBBB4xqqQqHH4x201Q"

dump, entries = sys.argv[1], sys.argv[2]
lines = subprocess.run([dump], check=True, capture_output=True, text=True).stdout.split()
entry, module, parameter, result = (int(word, 16) for word in lines[:4])
block = bytes.fromhex(lines[4])
assert struct.calcsize(LAYOUT) == len(block) == 64 + 8 * 201, (struct.calcsize(LAYOUT), len(block))

fields = struct.unpack(LAYOUT, block)
header, slots = fields[:13], fields[13:]
expected = (14, 0, entry, 0, 3, 0, 0, 1, parameter, module, result, 0x1234, 0)
assert header == expected, f"header {header} != {expected}"

services = {}
for offset, name, starred in re.findall(r'\{(\d+), "(\w+)", (true|false)\}', open(entries).read()):
    services[int(offset)] = (name, starred == "true")
assert len(services) == 178, len(services)
assert sum(starred for _, starred in services.values()) == 96, "starred services"
for slot, pointer in enumerate(slots):
    offset = 32 + 4 * slot
    if offset in services:
        assert pointer != 0, f"{services[offset][0]} (+{offset}) is empty"
    else:
        assert pointer == 0, f"+{offset} has no service but is set"
for offset in [72, 76, 80, 736] + list(range(360, 433, 4)):
    assert slots[(offset - 32) // 4] == 0, offset
print("call block layout ok:", len(block), "bytes,", sum(1 for p in slots if p), "services")
