#!/usr/bin/env python3
"""What the sample's form layout shows of one record, from `tqdb records`
output on stdin: each value as the layout formats it (amounts with two
decimals and thousands separators, half up, by Python's decimal; dates as
month/day/year with zeros and four digits, times as 12-hour clock with
seconds, by datetime), one a line, after the pixel rectangle of its field
("top left bottom right|value"), taken from the first six field objects of
layout 1 in the `tqdb layouts` listing (Customer, City, Amount, Order Date,
Order Time, Notes).
With "all" for RECORD it prints instead what Copy of the found set gives:
a line per record, the form's fields in their order separated by tabs (the
Tags repetitions joined by the repetition separator 29, the Photo container
empty, Gross as Amount times 1.2, Total Amount as the sum of all amounts,
both with two decimals), printed with Python's repr.
usage: browse_expected.py RECORD LAYOUTS.txt < records.txt"""
import datetime
import sys
from decimal import Decimal, ROUND_HALF_UP

records, current = {}, None
for line in sys.stdin:
    line = line.rstrip("\r\n")
    if line.startswith("record "):
        current = int(line.split()[1])
        records[current] = {}
    elif current is not None and line.startswith("  ") and " = " in line:
        name, value = line.strip().split(" = ", 1)
        records[current][name] = value


def amount(text):
    return f"{Decimal(text).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP):,.2f}"


def shown_values(values):
    shown = [values["Customer"], values["City"], amount(values["Amount"])]
    month, day, year = (int(n) for n in values["Order Date"].split("/"))
    shown.append(datetime.date(year, month, day).strftime("%m/%d/%Y"))
    hours, minutes, seconds = (int(n) for n in values["Order Time"].split(":"))
    shown.append(datetime.time(hours, minutes, seconds).strftime("%I:%M:%S %p"))
    shown.append(values.get("Notes", ""))
    return shown


if sys.argv[1] == "all":
    total = amount(sum(Decimal(values["Amount"]) for values in records.values()))
    for number in sorted(records):
        values = records[number]
        tags = "\x1d".join(values.get(name, "") for name in ("Tags", "Tags-2", "Tags-3"))
        gross = amount(Decimal(values["Amount"]) * Decimal("1.2"))
        print(repr("\t".join(shown_values(values) + [tags, "", gross, total, values["Currency"]])))
    sys.exit(0)

shown = shown_values(records[int(sys.argv[1])])
boxes = []
with open(sys.argv[2]) as listing:
    for line in listing:
        words = line.split()
        if words[:1] == ["layout"] and words[1] != "1":
            break
        if words[:1] == ["object"] and words[3] == "0":
            boxes.append(" ".join(words[5:9]))
for box, value in zip(boxes, shown):
    if value:
        print(f"{box}|{value}")
