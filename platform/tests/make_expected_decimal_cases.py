#!/usr/bin/env python3
"""Writes a C++ header of expected decimal conversions of doubles, computed
with Python's decimal module (exact for floats) under the four rounding
directions of the core library: 0 to nearest (ties to even), 1 upward,
2 downward, 3 toward zero. Also expected doubles of decimal texts, as
Python's float() reads them.

Usage: make_expected_decimal_cases.py <output header>
"""
import sys
from decimal import (Context, Decimal, ROUND_CEILING, ROUND_DOWN, ROUND_FLOOR,
                     ROUND_HALF_EVEN)

DIRECTIONS = [ROUND_HALF_EVEN, ROUND_CEILING, ROUND_FLOOR, ROUND_DOWN]
SIG_DIG_LEN = 36

VALUES = [0.5, 1.5, 2.5, -2.5, 3.5, 2.675, 1234.5678, -1234.5678, 0.001, -0.001,
          1e-7, 123456789.987654321, 1 / 3, -2 / 3, 1e15 + 0.3, 99.995, 9.9999,
          0.1, 5e-324, 1e22, 7.0, -7.0, 0.0, 1.7976931348623157e308, 6.02214076e23]
FIXED_PLACES = [-3, -2, -1, 0, 1, 2, 5, 10]
FLOAT_DIGITS = [1, 3, 6, 15, 17, 20, 36]
TEXTS = ["0", "-0", "1", "  42", "+3.25", "-3.25", ".5", "1e3", "1.5E-3", "123456789012345678901234567890",
         "0.1", "2.2250738585072014e-308", "4.9e-324", "1e400", "-1e400", "1e-400", "12abc",
         "3.14159265358979323846264338327950288", "0.30000000000000004", "9007199254740993"]


def fixed_text(value, places, rounding):
    context = Context(prec=2000, rounding=rounding)
    quantum = Decimal(1).scaleb(-places)
    result = Decimal(value).quantize(quantum, context=context)
    text = format(result, "f")
    if result == 0:
        text = text.lstrip("-")
    digits = len(result.as_tuple().digits)
    return text, digits


def float_record(value, count, rounding):
    result = Context(prec=count, rounding=rounding).plus(Decimal(value))
    sign, digits, exponent = result.as_tuple()
    text = "".join(str(d) for d in digits)
    if result == 0:
        return sign, 0, "0"
    text = text.lstrip("0")
    padding = count - len(text)
    return sign, exponent - padding, text + "0" * padding


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    fixed_rows, float_rows, text_rows = [], [], []
    for value in VALUES:
        for direction, rounding in enumerate(DIRECTIONS):
            for places in FIXED_PLACES:
                text, digits = fixed_text(value, places, rounding)
                if digits <= SIG_DIG_LEN and len(text) <= 255:
                    fixed_rows.append("  {%s, %d, %d, %s}," % (value.hex(), places, direction, c_string(text)))
            if value == 0:
                continue
            for count in FLOAT_DIGITS:
                sign, exponent, digits = float_record(value, count, rounding)
                float_rows.append("  {%s, %d, %d, %d, %d, %s}," % (
                    value.hex(), count, direction, sign, exponent, c_string(digits)))
    for text in TEXTS:
        try:
            value = float(text)
        except ValueError:
            value = float(text[:2])  # the number at the start of the text
        text_rows.append("  {%s, %s}," % (c_string(text), value.hex() if value == value and abs(value) != float("inf")
                                            else ("-HUGE_VAL" if value < 0 else "HUGE_VAL")))
    with open(sys.argv[1], "w") as out:
        out.write("// Generated at build time by make_expected_decimal_cases.py with Python's decimal module.\n")
        out.write("#pragma once\n#include <cmath>\n\n")
        out.write("struct FixedCase { double value; int places; int direction; const char* text; };\n")
        out.write("struct FloatCase { double value; int digits; int direction; int sign; int exponent; const char* sig; };\n")
        out.write("struct TextCase { const char* text; double value; };\n\n")
        out.write("constexpr FixedCase kFixedCases[] = {\n%s\n};\n\n" % "\n".join(fixed_rows))
        out.write("constexpr FloatCase kFloatCases[] = {\n%s\n};\n\n" % "\n".join(float_rows))
        out.write("constexpr TextCase kTextCases[] = {\n%s\n};\n" % "\n".join(text_rows))


if __name__ == "__main__":
    main()
