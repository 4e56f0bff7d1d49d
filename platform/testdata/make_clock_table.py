#!/usr/bin/env python3
"""Writes clock_table.txt: clock values (seconds since 1904-01-01 00:00:00)
and the date each names according to Python's datetime, the oracle of the
clock conversion tests.

Each line: seconds year month day hour minute second day-of-week, with the day
of week counted 1 = Sunday to 7 = Saturday. The table holds the ends of the
range (0 and 4294967295), the first and last second of every month from 1904
to January 2040, leap days, and a fixed pseudo-random sample.
"""
import datetime
import random
import pathlib

EPOCH = datetime.datetime(1904, 1, 1)
LAST = 0xFFFFFFFF


def seconds_of(moment):
    delta = moment - EPOCH
    return delta.days * 86400 + delta.seconds


def line(seconds):
    moment = EPOCH + datetime.timedelta(seconds=seconds)
    day_of_week = moment.isoweekday() % 7 + 1  # Sunday 1 ... Saturday 7
    return (f"{seconds} {moment.year} {moment.month} {moment.day} "
            f"{moment.hour} {moment.minute} {moment.second} {day_of_week}")


def main():
    values = {0, 1, 59, 86399, 86400, LAST, LAST - 1}
    for year in range(1904, 2041):
        for month in range(1, 13):
            first = datetime.datetime(year, month, 1)
            start = seconds_of(first)
            if start > LAST:
                break
            values.add(start)
            if start > 0:
                values.add(start - 1)  # the last second of the month before
            values.add(start + 12 * 3600 + 34 * 60 + 56)
        if year % 4 == 0:
            leap_day = seconds_of(datetime.datetime(year, 2, 29, 23, 59, 59))
            if leap_day <= LAST:
                values.add(leap_day)
    generator = random.Random(1904)
    for _ in range(3000):
        values.add(generator.randrange(0, LAST + 1))
    text = "\n".join(line(value) for value in sorted(values)) + "\n"
    out = pathlib.Path(__file__).with_name("clock_table.txt")
    out.write_text(text)


if __name__ == "__main__":
    main()
