#!/usr/bin/env python3
"""Writes cache_table.txt: cache setting in KB and the buffer count it gives.

A buffer holds a 1,024-byte block and its 100-byte descriptor; settings below
1 give 0 and counts are capped at the largest 32-bit signed number.
"""
SETTINGS = [512, 1, 0, -1, -32768, 1123, 1124, 2048, 32767, 32768, 65535, 65536, 100000,
            2**31 - 1, 2**32, 2**40, 2**53, 2**63 - 1]

with open("cache_table.txt", "w") as out:
    for kb in SETTINGS:
        buffers = 0 if kb < 1 else min(kb * 1024 // 1124, 2**31 - 1)
        out.write("%d %d\n" % (kb, buffers))
