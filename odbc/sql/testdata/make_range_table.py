#!/usr/bin/env python3
"""Writes select/readings.csv: 400 generated rows for the index range tests.
Every column but note has an index; score and label hold NULLs, grp and
label repeat, label values share prefixes. The seed is fixed, so the file
is the same on every run."""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS = ["ant", "apple", "apricot", "bee", "beet", "berry", "cab", "cabin", "cable", "dog", "door", "dove"]


def main():
    generator = random.Random(19)
    ids = list(range(1, 401))
    generator.shuffle(ids)
    lines = ["id:INTEGER:INDEX,grp:INTEGER:INDEX,score:REAL:INDEX,label:TEXT:INDEX,note:TEXT"]
    for number in ids:
        grp = generator.randrange(20)
        score = "" if generator.random() < 0.1 else "%.2f" % (generator.randrange(10000) / 100.0)
        label = "" if generator.random() < 0.1 else generator.choice(WORDS) + str(generator.randrange(5))
        note = generator.choice(["x", "y", "z"])
        lines.append("%d,%d,%s,%s,%s" % (number, grp, score, label, note))
    with open(os.path.join(HERE, "select", "readings.csv"), "w") as handle:
        handle.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
