#!/usr/bin/env python3
"""Writes a C++ header of lookups through a relationship's related list:
related records with a text, a number and a date match field, and match
values of each kind, each with the label of the record the lookup must copy
(the first related record, in the order the records were made, whose match
field holds the same value), or none. Python decides sameness: texts as
their first line's words with letter case and accents folded (Mac Roman
bytes decoded, unicodedata's decomposition without the combining marks),
numbers by float(), dates by datetime.strptime month/day/year.

Usage: make_lookup_cases.py <output header>
"""
import datetime
import sys
import unicodedata

RELATED = [  # code, number, date, label
    ("Apple", "10", "3/1/2000", "r1"),
    ("apple", "10.0", "03/01/2000", "r2"),
    ("\u00c9clair", "2.5", "12/31/1999", "r3"),
    ("Pear", "-4", "2/29/2000", "r4"),
    ("pear tree", "1000", "1/1/2001", "r5"),
    ("Fig\rlast", "0.5", "7/4/1976", "r6"),
]
MATCHES = [  # field (0 text, 1 number, 2 date), match value, what
    (0, "apple", "a text matching two records: the first"),
    (0, "APPLE", "a text in capitals"),
    (0, "eclair", "a text without its accent"),
    (0, "\u00c9CLAIR", "a text with its accent in capitals"),
    (0, "pear", "a text matching only the start of another line"),
    (0, "Pear  tree", "a text with its words apart"),
    (0, "fig", "the first line of a two-line value"),
    (0, "banana", "a text nothing holds"),
    (1, "10", "a number matching two records"),
    (1, "10.00", "a number in another form"),
    (1, "2.50", "a fraction"),
    (1, "-4", "a negative number"),
    (1, "1000", "a number of four digits"),
    (1, "7", "a number nothing holds"),
    (2, "3/1/2000", "a date matching two records"),
    (2, "03/01/2000", "a date with leading zeros"),
    (2, "2/29/2000", "a leap day"),
    (2, "12/31/1999", "the last day of a year"),
    (2, "1/2/2001", "a date nothing holds"),
]


def text_key(value):
    line = value.split("\r")[0]
    decomposed = unicodedata.normalize("NFD", line)
    plain = "".join(c for c in decomposed if not unicodedata.combining(c))
    return " ".join(plain.casefold().split())


def same(field, a, b):
    if field == 0:
        return text_key(a) == text_key(b)
    if field == 1:
        return float(a) == float(b)
    parse = lambda text: datetime.datetime.strptime(text, "%m/%d/%Y").date()
    return parse(a) == parse(b)


def c_bytes(text):
    # An escape closes its string piece, so a letter after it is no hex digit of it.
    return '"' + "".join('\\x%02X" "' % b if b < 0x20 or b >= 0x7F or b in (0x22, 0x5C) else chr(b)
                         for b in text.encode("mac_roman")) + '"'


def main():
    related_rows = ["  {%s, %s, %s, %s}," % tuple(c_bytes(v) for v in row) for row in RELATED]
    case_rows = []
    for field, match, what in MATCHES:
        found = [row[3] for row in RELATED if same(field, row[field], match)]
        case_rows.append("  {%s, %d, %s, %s}," % (c_bytes(what), field, c_bytes(match),
                                                  c_bytes(found[0]) if found else "nullptr"))
    with open(sys.argv[1], "w") as out:
        out.write("// Generated at build time by make_lookup_cases.py.\n#pragma once\n\n")
        out.write("struct LookupRelated { const char* text; const char* number; const char* date; const char* label; };\n")
        out.write("struct LookupCase { const char* what; int field; const char* match; const char* label; };\n\n")
        out.write("constexpr LookupRelated kLookupRelated[] = {\n%s\n};\n\n" % "\n".join(related_rows))
        out.write("constexpr LookupCase kLookupCases[] = {\n%s\n};\n" % "\n".join(case_rows))


if __name__ == "__main__":
    main()
