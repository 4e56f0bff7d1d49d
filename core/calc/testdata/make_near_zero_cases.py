#!/usr/bin/env python3
"""Writes near_zero_cases.txt: expected 15-digit rounding, near-zero tests,
number texts and equality of formula numbers, from Python's float and
decimal arithmetic (not from the code under test).

Lines:
  value <hex of x> <hex of x rounded to 15 digits> <near zero 0/1> <text>
  equal <hex of a> <hex of b> <1 when the constants a and b compare equal>
Text uses "." as decimal separator; "?" for values with no text form.
Run: python3 make_near_zero_cases.py > near_zero_cases.txt
"""
import decimal
import random

DIGITS = 15
CONTEXT = decimal.Context(prec=DIGITS, rounding=decimal.ROUND_HALF_EVEN)


def fifteen(x):
    """(sign, 15 digit string, exponent) with x ~ digits * 10**exponent."""
    d = CONTEXT.plus(decimal.Decimal(x))
    sign, digits, exponent = d.as_tuple()
    text = "".join(map(str, digits))
    if set(text) == {"0"}:
        return sign, "0", 0
    missing = DIGITS - len(text)
    return sign, text + "0" * missing, exponent - missing


def rounded(x):
    return float(CONTEXT.plus(decimal.Decimal(x)))


def near_zero(x):
    sign, digits, exponent = fifteen(x)
    return digits == "0" or exponent < -25


def number_text(x):
    sign, digits, e = fifteen(x)
    if digits == "0" or e < -25:
        return "0"
    if abs(e) > 200:
        return "?"
    p = e + 16
    if p > 15:
        out = digits + "0" * e + "."
    elif p < 1:
        out = "." + "0" * (-p + 1) + digits
    else:
        out = digits[: p - 1] + "." + digits[p - 1 :]
    out = out.lstrip("0").rstrip("0").rstrip(".")
    if not out:
        out = "0"
    return ("-" if sign else "") + out


def values():
    fixed = [
        0.1 + 0.2, 0.3, 0.5, 100.0, 1.0 / 3, 2.0 / 3, 1e-10, 1e-11, 1e-12, 9.99999999999999e-12,
        1.00000000000001e-11, 1.5e-11, 9e-12, 1e-25, 1e-26, 123456789012345678.0, 0.000123, 12.5,
        1e15, 1e16, 999999999999999.9, 0.1 + 0.7, 1e200, 1e214, 1e215, 1e300, 2.0 ** 60, 0.0,
        -0.5, -1e-12, -1e-10, -(0.1 + 0.2), 5e-324, 1.7976931348623157e308, 0.30000000000000004,
        1234.5678, 100.0 / 3, 7e-11, 99999.99999999999,
    ]
    r = random.Random(20261214)
    drawn = []
    for _ in range(120):
        magnitude = 10.0 ** r.uniform(-30, 30)
        drawn.append(r.choice([-1, 1]) * magnitude * r.random())
    return fixed + drawn


def pairs():
    fixed = [
        (0.1 + 0.2, 0.3), (0.3, 0.1 + 0.2), (1.0, 1.0 + 1e-12), (1.0, 1.0 + 1e-10), (1e-12, 0.0),
        (1e-10, 0.0), (1e15, 1e15 + 1), (1e20, 1.0000000000000001e20), (2.0 / 3, 0.666666666666667),
        (-1e-12, 1e-12), (123.456, 123.456000000001), (5.0, 5.00000000002),
    ]
    r = random.Random(1214)
    drawn = []
    for _ in range(60):
        a = r.uniform(-1000, 1000)
        drawn.append((a, a + r.choice([1e-13, 1e-12, 5e-12, 2e-11, 1e-9, 0.0])))
    return fixed + drawn


def main():
    lines = []
    for x in values():
        lines.append("value %s %s %d %s" % (x.hex(), rounded(x).hex(), near_zero(x), number_text(x)))
    for a, b in pairs():
        # Constants are rounded to 15 digits when pushed; equality is a
        # near-zero difference of the two doubles.
        equal = near_zero(rounded(a) - rounded(b))
        lines.append("equal %s %s %d" % (a.hex(), b.hex(), equal))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
