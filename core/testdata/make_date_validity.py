#!/usr/bin/env python3
"""Writes date_validity.txt: typed month/day/year texts with four-digit years
and whether Python's datetime accepts the date (1) or not (0)."""
import datetime
import os
import random

rng = random.Random(500)
cases = []
for year in (1900, 1904, 2000, 2001, 2100, 2400):
    cases += [(2, 28, year), (2, 29, year), (2, 30, year)]
for month in range(1, 13):
    cases += [(month, 30, 1999), (month, 31, 1999)]
cases += [(0, 1, 1999), (13, 1, 1999), (1, 0, 1999), (1, 32, 1999)]
cases += [(rng.randint(1, 12), rng.randint(1, 31), rng.randint(1000, 2999)) for _ in range(60)]

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "date_validity.txt")
with open(out, "w") as f:
    f.write("# text valid\n")
    for month, day, year in cases:
        try:
            datetime.date(year, month, day)
            valid = 1
        except ValueError:
            valid = 0
        f.write(f"{month}/{day}/{year} {valid}\n")
