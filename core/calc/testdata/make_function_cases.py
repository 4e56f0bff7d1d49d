#!/usr/bin/env python3
"""Writes function_cases.tsv: formulas of the built-in functions with the
results an independent computation gives, one case a line:

    family <TAB> formula <TAB> expected result text <TAB> result type

Numbers come from Python's math and decimal modules, dates from datetime
(its ordinal day numbers count as ours do: 1 January of year 1 is day 1),
financial functions from their closed-form formulas, deviations from the
statistics module. Expected numbers are written as a calculation writes a
number: 15 significant digits, no exponent, no zero before the point.

Run it again after changing a case: python3 make_function_cases.py
"""
import datetime
import math
import os
import random
import statistics
from decimal import ROUND_DOWN, ROUND_HALF_EVEN, Decimal, localcontext

from fiscal_weeks import fiscal_week

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "function_cases.tsv")


def number_text(x):
    """A number as a calculation writes it."""
    if isinstance(x, float) and (math.isnan(x) or math.isinf(x)):
        return "?"
    d = Decimal(x)
    if d == 0:
        return "0"
    with localcontext() as ctx:
        ctx.prec = 15
        ctx.rounding = ROUND_HALF_EVEN
        r = +d
    sign, digits, exp = r.as_tuple()
    digits = list(digits) + [0] * (15 - len(digits))
    exp -= 15 - len(r.as_tuple().digits)
    if exp < -25:
        return "0"
    if abs(exp) > 200:
        return "?"
    text = "".join(str(c) for c in digits)
    p = exp + 16
    if p > 15:
        out = text + "0" * exp + "."
    elif p < 1:
        out = "." + "0" * (-p + 1) + text
    else:
        out = text[: p - 1] + "." + text[p - 1 :]
    out = out.lstrip("0").rstrip("0")
    if out.endswith("."):
        out = out[:-1]
    if out == "":
        out = "0"
    return ("-" if sign else "") + out


def formula_number(x):
    """A number constant as typed in a formula (exact enough: 17 digits)."""
    text = repr(float(x))
    if "e" in text or "E" in text:
        text = format(Decimal(x), "f")
    return text if not text.startswith("-") else "(" + text + ")"


cases = []


def add(family, formula, expected, result_type=2, tolerance=""):
    assert "\t" not in formula and "\t" not in expected
    cases.append((family, formula, expected, str(result_type), tolerance))


# Results computed by another route than ours (powers against exponentials
# of logarithms, two-pass deviations against sums of squares) may differ in
# the last of 15 digits: those rows give a relative tolerance.
CLOSE = "1e-13"


rng = random.Random(20261214)

# --- Numbers -----------------------------------------------------------------
inputs = [0.5, 1, 2, 3, 10, 0.1, 1.5, 2.75, 12.345, 100, 1e-3, 7.25, 1234.5678, 0.001234, 42]
inputs += [round(rng.uniform(-50, 50), 4) for _ in range(12)]
for x in inputs:
    f = formula_number(x)
    add("number", f"Abs({f})", number_text(abs(x)))
    if x < 700:
        add("number", f"Exp({f})", number_text(math.exp(x)))
    add("number", f"Sin({f})", number_text(math.sin(x)))
    add("number", f"Cos({f})", number_text(math.cos(x)))
    add("number", f"Tan({f})", number_text(math.tan(x)))
    add("number", f"ArcTan({f})", number_text(math.atan(x)))
    add("number", f"Degrees({f})", number_text(x * 180 / 3.141592653589793))
    add("number", f"Radians({f})", number_text(x * 3.141592653589793 * (1 / 180)))
    add("number", f"Sign({f})", number_text((x > 0) - (x < 0)))
    if x > 0:
        add("number", f"Sqrt({f})", number_text(math.sqrt(x)))
        add("number", f"Ln({f})", number_text(math.log(x)))
        add("number", f"Log10({f})", number_text(math.log2(x) * 0.3010299956639812))
    else:
        add("number", f"Ln({f})", "?")
        add("number", f"Log10({f})", "?")
add("number", "Sqrt(-4)", "?")
add("number", "Ln(0)", "?")
add("number", "Sign(0.000000000001)", "0")


def nudge(x):
    if x == 0:
        return x
    m, e = math.frexp(x)
    m += 1e-16 if m > 0 else -1e-16
    return math.ldexp(m, e)


def rounded(x, places, mode):
    q = Decimal(1).scaleb(-places)
    value = Decimal(nudge(x)).quantize(q, rounding=mode)
    return float(value)


round_inputs = [2.5, -2.5, 1234.5, 2.675, -2.675, 0.125, 1.005, -7.77777, 123456.789, 0.000049999, 99.995,
                3.14159265358979, -0.5, 15.5, 16.5]
round_inputs += [round(rng.uniform(-10000, 10000), 6) for _ in range(15)]
for x in round_inputs:
    f = formula_number(x)
    for places in (-3, -2, -1, 0, 1, 2, 3, 5):
        add("rounding", f"RoundTo({f}, {places})", number_text(rounded(x, places, ROUND_HALF_EVEN)))
        add("rounding", f"TruncateTo({f}, {places})", number_text(rounded(x, places, ROUND_DOWN)))
    add("rounding", f"IntegerPart({f})", number_text(rounded(x, 0, ROUND_DOWN)))
add("rounding", "RoundTo(1.23456789, 40)", number_text(rounded(1.23456789, 15, ROUND_HALF_EVEN)))

for x, d in [(-7, 3), (7, -3), (7, 3), (-7, -3), (10.5, 3), (-10.5, 3), (5, 0.5), (1e6 + 0.25, 7), (0, 5)]:
    if d == 0:
        continue
    t = math.trunc(x / d)
    add("remainder", f"Remainder({formula_number(x)}, {formula_number(d)})", number_text(x - t * d))
add("remainder", "Remainder(7, 0)", "?")

# --- Financial ---------------------------------------------------------------
for payment, rate, periods in [(100, 0.05, 10), (250.5, 0.0075, 360), (1000, 0.1, 1), (-50, 0.02, 24),
                               (100, 0, 12), (1, 0.5, 3), (75000, 0.004, 120)]:
    args = f"{formula_number(payment)}, {formula_number(rate)}, {periods}"
    fv = payment * periods if rate == 0 else payment * ((1 + rate) ** periods - 1) / rate
    add("financial", f"FutureValue({args})", number_text(fv), 2, CLOSE)
    annuity = periods if rate == 0 else (1 - (1 + rate) ** -periods) / rate
    add("financial", f"PresentValue({args})", number_text(payment * annuity), 2, CLOSE)
    add("financial", f"LoanPayment({args})", number_text(payment / annuity), 2, CLOSE)
add("financial", "LoanPayment(1000, 0.05, 0)", "?")

# --- Lists of values -----------------------------------------------------------
# A list holds two values at least: one alone must be a field.
for values in ([1, 2, 3, 4], [2.5, -1, 7.25], [10, 10], [3, 3, 3], [1e3, 2e3, 4.5e3, -7.5e2, 12.5],
               [round(rng.uniform(-100, 100), 2) for _ in range(9)]):
    args = ", ".join(formula_number(v) for v in values)
    add("list", f"Sum({args})", number_text(math.fsum(values)))
    add("list", f"Average({args})", number_text(statistics.fmean(values)))
    add("list", f"Count({args})", number_text(len(values)))
    add("list", f"Maximum({args})", number_text(max(values)))
    add("list", f"Minimum({args})", number_text(min(values)))
    add("list", f"StdDevSample({args})", number_text(statistics.stdev(values)), 2, CLOSE)
    add("list", f"StdDevPopulation({args})", number_text(statistics.pstdev(values)), 2, CLOSE)
    add("list", f"LastValue({args})", number_text(values[0]))
    add("list", f"FirstValue({args})", number_text(values[-1]))

# --- Dates -----------------------------------------------------------------------
dates = [datetime.date(1999, 12, 25), datetime.date(2000, 2, 29), datetime.date(1, 1, 7), datetime.date(2024, 12, 30),
         datetime.date(2021, 1, 1), datetime.date(2020, 12, 31), datetime.date(1900, 3, 1), datetime.date(2026, 12, 14),
         datetime.date(2008, 12, 29), datetime.date(2010, 1, 3)]
dates += [datetime.date.fromordinal(rng.randint(700000, 760000)) for _ in range(15)]
month_names = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
               "November", "December"]
day_names = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]

for d in dates:
    o = d.toordinal()
    made = f"MakeDate({d.month}, {d.day}, {d.year})"
    add("date", made, str(o))
    add("date", made, f"{d.month}/{d.day}/{d.year:04}", 3)
    add("date", f"DayOfMonth({o})", str(d.day))
    add("date", f"MonthOf({o})", str(d.month))
    add("date", f"YearOf({o})", str(d.year))
    add("date", f"WeekdayNumber({o})", str(d.isoweekday() % 7 + 1))
    add("date", f"WeekdayName({o})", day_names[d.isoweekday() % 7], 1)
    add("date", f"MonthName({o})", month_names[d.month - 1], 1)
    add("date", f"DayOfYear({o})", str(d.timetuple().tm_yday))
    jan = datetime.date(d.year, 1, 1).toordinal()
    add("date", f"WeekOfYear({o})", str(o // 7 - jan // 7 + 1))
    add("date", f"FiscalWeekOfYear({o}, 2)", str(d.isocalendar()[1]))
    for first in (1, 4, 7):
        add("date", f"FiscalWeekOfYear({o}, {first})", str(fiscal_week(d, first - 1)))
    add("date", f"DateAsText({made})", f"{d.month}/{d.day}/{d.year:04}", 1)
    add("date", f"TextAsDate(\"{d.month}/{d.day}/{d.year:04}\")", str(o))
# Months beyond 1 to 12 carry into the year; days beyond the month run on.
for month, day, year in [(13, 1, 1999), (0, 15, 2000), (-1, 1, 2000), (25, 31, 2001), (-12, 5, 2003), (2, 30, 2001),
                         (1, 0, 2000), (12, 32, 1999)]:
    y = year + (month - 1) // 12
    m = (month - 1) % 12 + 1
    expected = datetime.date(y, m, 1).toordinal() + day - 1
    add("date", f"MakeDate({month}, {day}, {year})", str(expected))

# The ends of the calendar (years 1 to 3000) and days beyond them: there a
# day count has no answer (the invalid value) and a date has no parts.
last_day = datetime.date(3000, 12, 31).toordinal()
for o in [1, 8, 365, 366, last_day - 3, last_day - 2, last_day - 1, last_day]:
    d = datetime.date.fromordinal(o)
    jan = datetime.date(d.year, 1, 1).toordinal()
    add("date", f"DayOfYear({o})", str(d.timetuple().tm_yday))
    add("date", f"WeekOfYear({o})", str(o // 7 - jan // 7 + 1))
    add("date", f"YearOf({o})", str(d.year))
    if o >= 8:  # the first days of year 1 would need a year before it
        for first in (1, 2, 7):
            add("date", f"FiscalWeekOfYear({o}, {first})", str(fiscal_week(d, first - 1)))
for o in [0, -1, last_day + 1, 2147483647, -2147483648]:
    literal = str(o) if o >= 0 else f"({o})"
    for function in ("DayOfYear", "WeekOfYear"):
        add("date", f"{function}({literal})", "?")
    add("date", f"FiscalWeekOfYear({literal}, 2)", "?")
    for function in ("DayOfMonth", "MonthOf", "YearOf"):
        add("date", f"{function}({literal})", "0")
# Days beyond the month run on also past 16 bits; a year beyond them makes
# no date.
for day in [40000, 2147483647, -2147483648]:
    literal = str(day) if day >= 0 else f"({day})"
    add("date", f"MakeDate(1, {literal}, 2000)", str(datetime.date(2000, 1, 1).toordinal() + day - 1))
add("date", "MakeDate(1, 1, 40000)", "?")
add("date", "MakeDate(2147483647, 1, 2000)", "?")

# --- Times -----------------------------------------------------------------------
for seconds in [0, 59, 3600, 5400, 45296, 86399, 90061, 359999, rng.randint(0, 200000), rng.randint(0, 200000)]:
    h, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    add("time", f"HourOf({seconds})", str(h))
    add("time", f"MinuteOf({seconds})", str(m))
    add("time", f"SecondOf({seconds})", str(s))
    add("time", f"MakeTime({h}, {m}, {s})", str(seconds))
    add("time", f"TimeAsText({seconds})", f"{h}:{m:02}:{s:02}", 1)
    add("time", f"TextAsTime(\"{h}:{m:02}:{s:02}\")", str(seconds))
add("time", "MakeTime(1.5, 0, 0)", "5400")
add("time", "MakeTime(0, 90, 30.9)", "5430")
add("time", "MakeTime(40000, 0, 0)", "-117961200")
add("time", "MakeTime(32767, 0, 3600)", "-117961200")

with open(OUT, "w", encoding="latin-1", newline="\n") as out:
    out.write("# Generated by make_function_cases.py: family, formula, expected, result type, tolerance.\n")
    for case in cases:
        out.write("\t".join(case) + "\n")
print(f"{len(cases)} cases written to {OUT}")
