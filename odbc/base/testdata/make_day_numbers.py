#!/usr/bin/env python3
"""Writes day_numbers.tsv: date-and-time texts with their day numbers.

The day number of a date is the Julian day number of its noon, so it is
sqlite3's julianday() of the text plus one half; a time of day adds its
fraction. sqlite3 is the oracle: the tests compare the base layer's day
numbers with this table.
"""
import random
import sqlite3

texts = [
    "0001-01-01 00:00:00", "0001-12-31 23:59:59", "1582-10-04 00:00:00", "1582-10-15 00:00:00",
    "1899-12-31 00:00:00", "1900-02-28 00:00:00", "1900-03-01 00:00:00", "1970-01-01 00:00:00",
    "1999-12-31 23:59:59", "2000-01-01 00:00:00", "2000-01-01 12:00:00", "2000-02-29 06:00:00",
    "2000-03-01 18:00:00", "2024-02-29 00:00:01", "2100-03-01 00:00:00", "9999-12-31 23:59:59",
]
rng = random.Random(21121)
for _ in range(300):
    texts.append("%04d-%02d-%02d %02d:%02d:%02d" % (rng.randint(1, 9999), rng.randint(1, 12), rng.randint(1, 28),
                                                    rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)))
db = sqlite3.connect(":memory:")
with open("day_numbers.tsv", "w") as out:
    out.write("# text\tday number (sqlite3 julianday + 0.5)\n")
    for text in texts:
        (day,) = db.execute("SELECT julianday(?) + 0.5", (text,)).fetchone()
        out.write("%s\t%.10f\n" % (text, day))
