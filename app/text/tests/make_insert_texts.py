#!/usr/bin/env python3
"""Writes insert_texts.h: moments and, by Python's datetime, the date and time
texts the insert commands must give in three file formats: US (month/day/
year, 12-hour " AM"/" PM"), dotted day.month.year with leading zeros and a
24-hour clock, and year-month-day without leading zeros with a 12-hour
clock, hours with a leading zero and "am"/"pm" suffixes."""
import datetime
import random
import sys

rng = random.Random(2026)
moments = [datetime.datetime(1904, 1, 1, 0, 0, 0), datetime.datetime(2000, 2, 29, 12, 0, 0),
           datetime.datetime(1999, 12, 31, 23, 59, 59), datetime.datetime(2026, 12, 15, 0, 45, 7),
           datetime.datetime(2024, 7, 4, 11, 59, 59), datetime.datetime(2024, 7, 4, 13, 5, 0)]
start = datetime.datetime(1904, 1, 1)
moments += [start + datetime.timedelta(seconds=rng.randrange(0, 150 * 365 * 86400)) for _ in range(30)]


def hour12(t):
    return t.hour % 12 or 12


rows = []
for t in moments:
    us = (f"{t.month}/{t.day}/{t.year:04d}", f"{hour12(t)}:{t.minute:02d}:{t.second:02d} {'AM' if t.hour < 12 else 'PM'}")
    dotted = (t.strftime("%d.%m.") + f"{t.year:04d}", t.strftime("%H:%M:%S"))
    iso = (f"{t.year:04d}-{t.month}-{t.day}", f"{hour12(t):02d}:{t.minute:02d}:{t.second:02d}{'am' if t.hour < 12 else 'pm'}")
    rows.append((t, us, dotted, iso))

with open(sys.argv[1], "w") as f:
    f.write("// Written by make_insert_texts.py from Python's datetime.\n#pragma once\n")
    f.write("struct InsertTextRow { short year, month, day, hour, minute, second;\n"
            "  const char* text[3][2]; };\n")
    f.write("static const InsertTextRow kInsertTextRows[] = {\n")
    for t, us, dotted, iso in rows:
        texts = ", ".join("{\"%s\", \"%s\"}" % pair for pair in (us, dotted, iso))
        f.write(f"  {{{t.year}, {t.month}, {t.day}, {t.hour}, {t.minute}, {t.second}, {{{texts}}}}},\n")
    f.write("};\n")
