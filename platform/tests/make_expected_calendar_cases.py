#!/usr/bin/env python3
"""Writes a C++ header of dates with their day numbers, computed with
Python's datetime (date.toordinal) and calendar modules: the edges of the
calendar (year 1, year 9999, century and leap days, month ends) and dates
drawn with a fixed seed across the whole range, each with whether its year
is a leap year and how many days its month has.

Usage: make_expected_calendar_cases.py <output header>
"""
import calendar
import datetime
import random
import sys


def main():
    dates = [datetime.date(1, 1, 1), datetime.date(9999, 12, 31), datetime.date(1970, 1, 1),
             datetime.date(2000, 1, 1), datetime.date(3000, 12, 31), datetime.date(1904, 1, 1)]
    for year in (1, 4, 100, 400, 1582, 1600, 1700, 1900, 2000, 2004, 2100, 2400, 3000, 9996, 9999):
        for month in range(1, 13):
            last = calendar.monthrange(year, month)[1]
            dates += [datetime.date(year, month, 1), datetime.date(year, month, last)]
    generator = random.Random(20261214)
    for _ in range(2000):
        dates.append(datetime.date.fromordinal(generator.randint(1, datetime.date.max.toordinal())))
    rows = []
    for date in sorted(set(dates)):
        rows.append("  {%d, %d, %d, %d, %d, %d}," % (
            date.year, date.month, date.day, date.toordinal(), int(calendar.isleap(date.year)),
            calendar.monthrange(date.year, date.month)[1]))
    with open(sys.argv[1], "w") as out:
        out.write("// Generated at build time by make_expected_calendar_cases.py with Python's datetime.\n")
        out.write("#pragma once\n\n")
        out.write("struct CalendarCase { int year, month, day; long long dayNumber; int leap, monthDays; };\n\n")
        out.write("constexpr CalendarCase kCalendarCases[] = {\n%s\n};\n" % "\n".join(rows))


if __name__ == "__main__":
    main()
