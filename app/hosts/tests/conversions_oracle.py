#!/usr/bin/python3
"""Writes what the conversion services should give for the services test's
database formats (decimal comma, '.' thousands, day.month.year with leading
zeros, 24-hour clock with leading zeros), computed with datetime and decimal:

  days N TEXT        the date of day N (1 January of year 1 is day 1), "?" past 3000
  seconds N TEXT     N seconds as a duration (hours without a leading zero)
  number TEXT VALUE  the value a number text reads as (plain decimal)
  write VALUE TEXT   a number written with 15 significant digits

usage: conversions_oracle.py OUTPUT"""
import datetime
import decimal
import sys

# Years 1 to 3000 are dates; a day beyond them is written "?".
DAYS = [1, 59, 693596, 730120, 730179, 738886, datetime.date(3000, 12, 31).toordinal(),
        datetime.date(3001, 1, 1).toordinal()]
SECONDS = [0, 59, 3600, 45296, 86399]
NUMBER_TEXTS = ["1.234,5", "-0,25", "12", ",5", "1.000.000,125", "abc 7,5 def"]
WRITE_VALUES = ["1234.5", "-0.25", "0.5", "100", "0.0025", "123456789012.345", "2.718281828459045"]


def written(value):
    """Fifteen significant digits, no exponent, no thousands separator, no
    trailing zeros, no leading zero before the decimal mark, which is a comma."""
    context = decimal.Context(prec=15, rounding=decimal.ROUND_HALF_UP)
    number = context.plus(decimal.Decimal(value)).normalize(context)
    text = format(number, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text.startswith("0."):
        text = text[1:]
    elif text.startswith("-0."):
        text = "-" + text[2:]
    return text.replace(".", ",")


def read(text):
    digits = "".join(c for c in text if c.isdigit() or c in ",-")
    return decimal.Decimal(digits.replace(",", ".") if not digits.startswith(",") else "0" + digits.replace(",", "."))


with open(sys.argv[1], "w") as out:
    for days in DAYS:
        date = datetime.date.fromordinal(days)  # years always with four digits
        text = f"{date.day:02}.{date.month:02}.{date.year:04}" if date.year <= 3000 else "?"
        out.write(f"days {days} {text}\n")
    for seconds in SECONDS:
        # A count of seconds is a duration: its hours are written as they are.
        out.write(f"seconds {seconds} {datetime.timedelta(seconds=seconds)}\n")
    for text in NUMBER_TEXTS:
        out.write(f"number {text.replace(' ', '_')} {read(text)}\n")
    for value in WRITE_VALUES:
        out.write(f"write {value} {written(value)}\n")
