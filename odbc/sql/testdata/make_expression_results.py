#!/usr/bin/env python3
"""Writes expression_results.tsv: engine expressions with the answers sqlite3
gives for the same question on the same row, where the two engines follow
the same rule. The engine's own rules that differ from sqlite3's (CHAR
comparison without trailing blanks, SUBSTR from 0, BETWEEN with NULL, ...)
are tested separately in flat_expression_test.cpp.

Columns of the test row (the C++ fixture holds the same values):
n INTEGER NULL, i5 INTEGER 5, x DOUBLE 2.5, s VARCHAR 'abcdef', c CHAR(8)
'ab' + 6 blanks, t VARCHAR NULL, d DATE 2024-01-01, nd DATE NULL, b BIT 1.

Each line: engine expression, tab, the sqlite3 result printed as the test
prints its own (NULL; whole numbers without a fraction; others with 12
significant digits; dates yyyy-mm-dd; logicals 1 or 0)."""
import datetime
import random
import sqlite3
import sys

PAIRS = [
    # NULL through every operator
    ("n = 1", "n = 1"), ("n <> 1", "n <> 1"), ("n > 1", "n > 1"), ("n >= 1", "n >= 1"),
    ("n < 1", "n < 1"), ("n <= 1", "n <= 1"), ("1 = n", "1 = n"), ("NULL = NULL", "NULL = NULL"),
    ("n + 1", "n + 1"), ("n - 1", "n - 1"), ("n * 2", "n * 2"), ("n / 2", "n / 2"),
    ("-n", "-n"), ("NOT (n = 1)", "NOT (n = 1)"), ("n ** 2", "power(n, 2)"), ("MOD(n, 2)", "n % 2"),
    ("n = 1 AND 1 = 0", "n = 1 AND 1 = 0"), ("n = 1 AND 1 = 1", "n = 1 AND 1 = 1"),
    ("1 = 0 AND n = 1", "1 = 0 AND n = 1"), ("1 = 1 AND n = 1", "1 = 1 AND n = 1"),
    ("n = 1 OR 1 = 1", "n = 1 OR 1 = 1"), ("n = 1 OR 1 = 0", "n = 1 OR 1 = 0"),
    ("1 = 1 OR n = 1", "1 = 1 OR n = 1"), ("1 = 0 OR n = 1", "1 = 0 OR n = 1"),
    ("n = 1 AND n = 2", "n = 1 AND n = 2"), ("n = 1 OR n = 2", "n = 1 OR n = 2"),
    ("n IS NULL", "n IS NULL"), ("i5 IS NULL", "i5 IS NULL"), ("n IS NOT NULL", "n IS NOT NULL"),
    ("t IS NULL", "t IS NULL"), ("NOT n IS NULL", "NOT n IS NULL"),
    ("s + t", "s || t"), ("t - s", "t || s"), ("n *= 1", "n = 1"), ("1 =* n", "1 = n"),
    ("n !< 1", "NOT n < 1"), ("n !> 1", "NOT n > 1"), ("n # 1", "n <> 1"), ("n ^ 2", "power(n, 2)"),
    ("POW(2, n)", "power(2, n)"), ("t LIKE 'a%'", "t LIKE 'a%'"), ("s LIKE t", "s LIKE t"),
    ("n IN (1, 2)", "n IN (1, 2)"), ("3 IN (1, NULL, 3)", "3 IN (1, NULL, 3)"), ("4 IN (1, 2)", "4 IN (1, 2)"),
    ("4 IN (1, NULL)", "4 IN (1, NULL)"), ("4 NOT IN (1, 2)", "4 NOT IN (1, 2)"),
    ("4 NOT IN (1, NULL)", "4 NOT IN (1, NULL)"), ("1 NOT IN (1, NULL)", "1 NOT IN (1, NULL)"),
    ("i5 IN (4, 5, 6)", "i5 IN (4, 5, 6)"), ("s IN ('x', 'abcdef')", "s IN ('x', 'abcdef')"),
    ("UPPER(t)", "upper(t)"), ("SUBSTR(t, 2)", "substr(t, 2)"), ("LEN(t)", "length(t)"),
    ("YEAR(nd)", "cast(strftime('%Y', nd) as integer)"), ("MAX(n, 5)", "max(n, 5)"), ("INT(n)", "cast(n as integer)"),
    ("ROUND(n, 1)", "round(n, 1)"), ("LEFT(t, 2)", "substr(t, 1, 2)"),
    # BETWEEN where neither side is NULL
    ("i5 BETWEEN 1 AND 7", "i5 BETWEEN 1 AND 7"), ("i5 BETWEEN 6 AND 7", "i5 BETWEEN 6 AND 7"),
    ("i5 BETWEEN 5 AND 5", "i5 BETWEEN 5 AND 5"), ("i5 NOT BETWEEN 6 AND 7", "i5 NOT BETWEEN 6 AND 7"),
    ("i5 BETWEEN 1 AND 7 AND x = 2.5", "i5 BETWEEN 1 AND 7 AND x = 2.5"),
    ("s BETWEEN 'abc' AND 'abd'", "s BETWEEN 'abc' AND 'abd'"),
    # arithmetic, precedence, division by zero
    ("1 + 2 * 3", "1 + 2 * 3"), ("(1 + 2) * 3", "(1 + 2) * 3"), ("10 - 4 - 3", "10 - 4 - 3"),
    ("2 * 3 ** 2", "2 * power(3, 2)"), ("2 ^ 10", "power(2, 10)"), ("- - 5", "- - 5"), ("-(3 - 5)", "-(3 - 5)"),
    ("i5 + x", "i5 + x"), ("i5 * x - 1", "i5 * x - 1"), ("x / 2", "x / 2"), ("i5 / 2.0", "i5 / 2.0"),
    ("7 / 0", "7 / 0"), ("MOD(7, 0)", "7 % 0"), ("MOD(7, 3)", "7 % 3"), ("MOD(-7, 3)", "-7 % 3"),
    ("1.5e3 + 1", "1.5e3 + 1"), (".5 * 4", ".5 * 4"), ("POW(2, 0.5)", "power(2, 0.5)"),
    ("x > 2", "x > 2"), ("x >= 2.5", "x >= 2.5"), ("x < 2.5", "x < 2.5"), ("x <= 2", "x <= 2"),
    ("x != 2.5", "x != 2.5"), ("x # 2", "x <> 2"), ("x !< 3", "NOT x < 3"), ("x !> 3", "NOT x > 3"),
    ("NOT x > 2 AND i5 = 5", "NOT x > 2 AND i5 = 5"), ("NOT (x > 2 AND i5 = 5)", "NOT (x > 2 AND i5 = 5)"),
    ("x > 2 OR i5 = 1 AND i5 = 2", "x > 2 OR i5 = 1 AND i5 = 2"),
    # text
    ("s = 'abcdef'", "s = 'abcdef'"), ("s <> 'abc'", "s <> 'abc'"), ("s > 'abc'", "s > 'abc'"),
    ("'abc' < 'abd'", "'abc' < 'abd'"), ("'ab' + 'cd'", "'ab' || 'cd'"), ("s + '!'", "s || '!'"),
    ("s LIKE 'abc%'", "s LIKE 'abc%'"), ("s LIKE 'a_c%'", "s LIKE 'a_c%'"), ("s LIKE 'b%'", "s LIKE 'b%'"),
    ("s NOT LIKE 'b%'", "s NOT LIKE 'b%'"), ("s LIKE '%def'", "s LIKE '%def'"), ("s LIKE 'abcdef'", "s LIKE 'abcdef'"),
    ("UPPER(s)", "upper(s)"), ("LOWER('AbC')", "lower('AbC')"), ("LTRIM('  ab ')", "ltrim('  ab ')"),
    ("RTRIM('  ab ')", "rtrim('  ab ')"), ("SUBSTR(s, 3)", "substr(s, 3)"), ("SUBSTR(s, 3, 2)", "substr(s, 3, 2)"),
    ("SUBSTR(s, 1, 1)", "substr(s, 1, 1)"), ("SUBSTR(s, 6)", "substr(s, 6)"), ("SUBSTR(s, 7)", "substr(s, 7)"),
    ("SUBSTR(s, 2, 10)", "substr(s, 2, 10)"), ("LEFT(s, 3)", "substr(s, 1, 3)"), ("RIGHT(s, 2)", "substr(s, -2)"),
    ("LEN(s)", "length(s)"), ("LEN(c)", "length(c)"), ("LEN('')", "length('')"),
    ("SPACE(3) + 'x'", "printf('%*s', 3, '') || 'x'"), ("CHR(65)", "char(65)"), ("CHR(97) + CHR(98)", "char(97, 98)"),
    ("UPPER(SUBSTR(s, 2, 3)) + LOWER('XY')", "upper(substr(s, 2, 3)) || lower('XY')"),
    ("LEN(RTRIM(c))", "length(rtrim(c))"),
    ("LEN(RTRIM('ab' + CHR(9) + '  '))", "length(rtrim('ab' || char(9) || '  '))"),
    ("LEN(TRIM('ab' + CHR(9) + ' '))", "length(trim('ab' || char(9) || ' '))"),
    ("RTRIM(c) + 'z'", "rtrim(c) || 'z'"),
    ("IIF(i5 > 3, 'big', 'small')", "iif(i5 > 3, 'big', 'small')"), ("IIF(i5 > 6, 1, 2)", "iif(i5 > 6, 1, 2)"),
    # numbers
    ("INT(-2.7)", "cast(-2.7 as integer)"), ("INT(2.7)", "cast(2.7 as integer)"), ("ROUND(2.5, 0)", "round(2.5, 0)"),
    ("ROUND(-2.5, 0)", "round(-2.5, 0)"), ("ROUND(3.14159, 2)", "round(3.14159, 2)"), ("ROUND(x, 0)", "round(x, 0)"),
    ("MIN(3, 5)", "min(3, 5)"), ("MAX(3, 5)", "max(3, 5)"), ("MIN(x, i5)", "min(x, i5)"),
    ("VAL('  -12.5')", "cast('  -12.5' as real)"), ("VAL('1.2.3')", "cast('1.2.3' as real)"), ("VAL('abc')", "cast('abc' as real)"),
    ("NUMVAL('42')", "cast('42' as real)"), ("VAL('')", "cast('' as real)"),
    # dates
    ("YEAR(d)", "cast(strftime('%Y', d) as integer)"), ("MONTH(d)", "cast(strftime('%m', d) as integer)"),
    ("DAY(d)", "cast(strftime('%d', d) as integer)"), ("DAYOFWEEK(d)", "cast(strftime('%w', d) as integer) + 1"),
    ("DTOS(d)", "strftime('%Y%m%d', d)"), ("DTOC(d)", "strftime('%m/%d/', d) || substr(strftime('%Y', d), 3)"),
    ("DTOC(d, 12, '-')", "strftime('%Y-%m-%d', d)"), ("DTOC(d, 1, '.')", "strftime('%d.%m.', d) || substr(strftime('%Y', d), 3)"),
    ("d + 30", "date(d, '+30 days')"), ("30 + d", "date(d, '+30 days')"), ("d - 1", "date(d, '-1 days')"),
    ("d - {12/25/2023}", "julianday(d) - julianday('2023-12-25')"), ("d > {12/25/2023}", "d > '2023-12-25'"),
    ("d = {1/1/2024}", "d = '2024-01-01'"), ("nd = d", "nd = d"), ("nd + 1", "date(nd, '+1 days')"),
    ("CTOD('02/29/2000')", "date('2000-02-29')"), ("DATEVAL('2000/02/28', 2)", "date('2000-02-28')"),
    ("CTOD('31.12.1999', 1, '.')", "date('1999-12-31')"), ("YEAR(CTOD('7/4/76'))", "1976"),
]


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else "expression_results.tsv"
    db = sqlite3.connect(":memory:")
    db.execute("CREATE TABLE r (n INTEGER, i5 INTEGER, x REAL, s TEXT, c TEXT, t TEXT, d TEXT, nd TEXT, b INTEGER)")
    db.execute("INSERT INTO r VALUES (NULL, 5, 2.5, 'abcdef', 'ab      ', NULL, '2024-01-01', NULL, 1)")
    pairs = list(PAIRS)
    # Calendar functions over dates spread across four centuries, written as
    # the engine's {m/d/yyyy} constants.
    rng = random.Random(18)
    start = datetime.date(1900, 1, 1).toordinal()
    for _ in range(60):
        day = datetime.date.fromordinal(rng.randrange(start, start + 200 * 366))
        engine = "{%d/%d/%04d}" % (day.month, day.day, day.year)
        iso = day.isoformat()
        pairs.append(("DAYOFWEEK(%s)" % engine, "cast(strftime('%%w', '%s') as integer) + 1" % iso))
        pairs.append(("DTOS(%s + 100)" % engine, "strftime('%%Y%%m%%d', '%s', '+100 days')" % iso))
        pairs.append(("%s - {1/1/1900}" % engine, "julianday('%s') - julianday('1900-01-01')" % iso))
        text = "%d/%d/%04d" % (day.month, day.day, day.year)
        pairs.append(("DTOS(CTOD('%s'))" % text, "strftime('%%Y%%m%%d', '%s')" % iso))
        pairs.append(("YEAR(%s) * 10000 + MONTH(%s) * 100 + DAY(%s)" % (engine, engine, engine),
                      "cast(strftime('%%Y%%m%%d', '%s') as integer)" % iso))
    # Text functions over texts of letters and blanks, with positions and
    # counts inside the text (the engine refuses constants beyond it).
    letters = "abcXYZ q  "
    for _ in range(40):
        word = "".join(rng.choice(letters) for _ in range(rng.randrange(1, 12)))
        size = len(word)
        start = rng.randrange(1, size + 1)
        count = rng.randrange(0, size - start + 2)
        lead = rng.randrange(1, size + 1)
        literal = "'%s'" % word
        pairs.append(("SUBSTR(%s, %d, %d)" % (literal, start, count), "substr(%s, %d, %d)" % (literal, start, count)))
        pairs.append(("SUBSTR(%s, %d)" % (literal, start), "substr(%s, %d)" % (literal, start)))
        pairs.append(("LEFT(%s, %d) + '|'" % (literal, lead), "substr(%s, 1, %d) || '|'" % (literal, lead)))
        pairs.append(("'|' + RIGHT(%s, %d)" % (literal, lead), "'|' || substr(%s, -%d)" % (literal, lead)))
        pairs.append(("'|' + LTRIM(%s) + '|'" % literal, "'|' || ltrim(%s) || '|'" % literal))
        pairs.append(("'|' + RTRIM(%s) + '|'" % literal, "'|' || rtrim(%s) || '|'" % literal))
        pairs.append(("UPPER(%s) + LOWER(%s)" % (literal, literal), "upper(%s) || lower(%s)" % (literal, literal)))
        pairs.append(("LEN(%s)" % literal, "length(%s)" % literal))
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write("# engine expression\tsqlite3's answer (written by make_expression_results.py)\n")
        for engine, lite in pairs:
            value = db.execute("SELECT %s FROM r" % lite).fetchone()[0]
            out.write("%s\t%s\n" % (engine, show(value, lite)))


def show(value, lite):
    if value is None:
        return "NULL"
    if isinstance(value, float):
        if value == int(value) and abs(value) < 1e15:
            return str(int(value))
        return "%.12g" % value
    return str(value)


if __name__ == "__main__":
    main()
