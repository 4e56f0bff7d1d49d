#!/usr/bin/env python3
"""Writes serial_table.txt: serial keys before and after adding an amount.

Serial numbers are encoded here from their integer value (count the values of
each shorter length, then the offset within the length's range), which is a
different road from the byte-wise carrying and widening of the code under test.
Each line: key-before-hex amount key-after-hex (or "none" past eight bytes).
"""
import random

LEADS = [0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE]
ENDS = LEADS[1:] + [0xFF]


def count_of(length):
    return (ENDS[length - 1] - LEADS[length - 1]) << (8 * (length - 1))


def encode(value):
    for length in range(1, 9):
        if value < count_of(length):
            offset = value + (LEADS[length - 1] << (8 * (length - 1)))
            body = offset.to_bytes(length, "big")
            return bytes([length + 1, length]) + body
        value -= count_of(length)
    return None


def main():
    rng = random.Random(20261214)
    lines = []
    starts = [0]
    total = 0
    for length in range(1, 9):
        total += count_of(length)
        starts.append(total)
    cases = []
    for boundary in starts[1:-1]:
        for delta in (-3, -2, -1, 0):
            cases.append((boundary + delta, 1))
        cases.append((boundary - 1, 2))
        cases.append((boundary - 200, 0x1234))
    for _ in range(300):
        length = rng.randint(1, 8)
        value = rng.randrange(starts[length - 1], starts[length])
        cases.append((value, rng.choice([1, 2, 255, 256, 65535, 65536, rng.randrange(1, 2**32)])))
    cases.append((starts[-1] - 1, 1))
    cases.append((starts[-1] - 5, 10))
    for value, amount in cases:
        if value < 0:
            continue
        before = encode(value)
        after = encode(value + amount)
        lines.append("%s %d %s" % (before.hex().upper(), amount, after.hex().upper() if after else "none"))
    with open("serial_table.txt", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
