#!/usr/bin/env python3
"""Writes the oracle tables of the value text tests from Python's own libraries.

day_numbers.txt       year month day ordinal: 10,000 random dates of years 1-3000 plus the
                      edges, ordinals from datetime.date.toordinal().
number_order.txt      rank text: random number texts (negative, zero, fractions, long digit
                      strings) with their rank in value order by decimal.Decimal (equal values
                      share a rank).
mac_roman_case.txt    byte upper: the upper case of every Macintosh-set byte whose letter and
                      upper-case partner both exist in the Windows set (cp1252), else the byte.

Writes into ../testdata beside this folder; the output is committed. Fixed seeds keep it stable.
"""
import datetime
import decimal
import os
import random


def day_numbers(rng):
    dates = [datetime.date(1, 1, 1), datetime.date(3000, 12, 31), datetime.date(2000, 2, 29),
             datetime.date(1900, 2, 28), datetime.date(1900, 3, 1), datetime.date(1600, 2, 29)]
    first, last = datetime.date(1, 1, 1).toordinal(), datetime.date(3000, 12, 31).toordinal()
    while len(dates) < 10000:
        dates.append(datetime.date.fromordinal(rng.randint(first, last)))
    with open("day_numbers.txt", "w") as out:
        out.write("# year month day ordinal (datetime.date.toordinal)\n")
        for d in dates:
            out.write(f"{d.year} {d.month} {d.day} {d.toordinal()}\n")


def random_number_text(rng):
    kind = rng.random()
    if kind < 0.05:
        return rng.choice(["0", "0.0", "-0", "000", "0.000"])
    integer_digits = rng.choice([0, 0, 1, 1, 2, 3, 5, 10, 40, 80, 100])
    fraction_digits = rng.choice([0, 0, 1, 2, 3, 8, 15])
    if integer_digits + fraction_digits == 0:
        integer_digits = 1
    integer = "".join(rng.choice("0123456789") for _ in range(integer_digits))
    if integer_digits > 1 and rng.random() < 0.5:
        integer = rng.choice("123456789") + integer[1:]
    if rng.random() < 0.2 and integer_digits > 3:
        integer = integer[:1] + "0" * (integer_digits - 1)  # powers of ten and long runs of zeros
    fraction = "".join(rng.choice("0123456789") for _ in range(fraction_digits))
    if fraction and rng.random() < 0.3:
        fraction = "0" * (len(fraction) - 1) + rng.choice("123456789")  # tiny fractions
    text = integer + ("." + fraction if fraction else "")
    if rng.random() < 0.5:
        text = "-" + text
    return text


def number_order(rng):
    texts = []
    while len(texts) < 3000:
        text = random_number_text(rng)
        if len(text) <= 120:
            texts.append(text)
    ranks = {v: r for r, v in enumerate(sorted({decimal.Decimal(t) for t in texts}))}
    with open("number_order.txt", "w") as out:
        out.write("# rank text (rank in value order by decimal.Decimal; equal values share a rank)\n")
        for t in texts:
            out.write(f"{ranks[decimal.Decimal(t)]} {t}\n")


def mac_roman_case():
    with open("mac_roman_case.txt", "w") as out:
        out.write("# byte upper (hex, Macintosh character set)\n")
        for b in range(256):
            upper = b
            ch = bytes([b]).decode("mac_roman")
            up = ch.upper()
            if up != ch and len(up) == 1:
                try:
                    ch.encode("cp1252")
                    up.encode("cp1252")
                    upper = up.encode("mac_roman")[0]
                except UnicodeEncodeError:
                    pass
            out.write(f"{b:02X} {upper:02X}\n")


if __name__ == "__main__":
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testdata"))
    rng = random.Random(1130)
    day_numbers(rng)
    number_order(rng)
    mac_roman_case()
