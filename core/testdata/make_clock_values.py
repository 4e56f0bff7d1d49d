#!/usr/bin/env python3
"""Writes clock_values.txt: clock seconds since 1 January 1904 and, by Python's
datetime, the broken-down time, day of week (1 = Sunday), day number
(proleptic Gregorian ordinal), seconds of the day, and the US date and
12-hour time texts."""
import datetime
import os
import random

EPOCH = datetime.datetime(1904, 1, 1)
rng = random.Random(1904)
seconds = [0, 59, 86399, 86400, 5 * 86400 + 43200, 2**32 - 1,
           int((datetime.datetime(2000, 2, 29, 12, 0, 0) - EPOCH).total_seconds()),
           int((datetime.datetime(1999, 12, 31, 23, 59, 59) - EPOCH).total_seconds()),
           int((datetime.datetime(2024, 3, 1, 0, 30, 5) - EPOCH).total_seconds())]
seconds += [rng.randrange(0, 2**32) for _ in range(40)]

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clock_values.txt")
with open(out, "w") as f:
    f.write("# clock_seconds year month day hour minute second weekday day_number day_seconds date_text time_text\n")
    for s in seconds:
        t = EPOCH + datetime.timedelta(seconds=s)
        weekday = t.isoweekday() % 7 + 1
        day_seconds = t.hour * 3600 + t.minute * 60 + t.second
        date_text = f"{t.month}/{t.day}/{t.year}"
        hour12 = t.hour % 12 or 12
        time_text = f"{hour12}:{t.minute:02d}:{t.second:02d}_{'AM' if t.hour < 12 else 'PM'}"
        f.write(f"{s} {t.year} {t.month} {t.day} {t.hour} {t.minute} {t.second} {weekday} "
                f"{t.toordinal()} {day_seconds} {date_text} {time_text}\n")
