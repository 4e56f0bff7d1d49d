#!/usr/bin/env python3
"""Writes like_cases.tsv from sqlite3's LIKE ... ESCAPE '\\' (without case,
and with PRAGMA case_sensitive_like on) and cp1252.tsv from Python's cp1252
codec, the oracles of the pattern matcher and the ANSI conversions."""
import itertools
import random
import sqlite3

texts = ["", "a", "abc", "ABC", "abcabc", "a%c", "a_c", "a\\c", "xyz", "aXbXc", "%", "_", "ab", "aaa", "mississippi"]
patterns = ["", "%", "_", "a%", "%c", "a_c", "A_C", "%b%", "a\\%c", "a\\_c", "a\\\\c", "%a%a%", "___", "__",
            "%ss%pi", "m%s%s%p%", "a%%c", "%\\%%", "\\_", "abc%", "%abc"]
rng = random.Random(21101)
for _ in range(60):
    texts.append("".join(rng.choice("abAB%_") for _ in range(rng.randint(0, 6))))
    patterns.append("".join(rng.choice("ab%_A") for _ in range(rng.randint(0, 5))))
db = sqlite3.connect(":memory:")
with open("like_cases.tsv", "w") as out:
    out.write("# text\tpattern\tflags (1 ignore case, 2 exact blanks)\tmatch\n")
    for sensitive, flags in ((0, 3), (1, 2)):
        db.execute("PRAGMA case_sensitive_like=%d" % sensitive)
        for text, pattern in itertools.product(texts, patterns):
            (match,) = db.execute("SELECT ? LIKE ? ESCAPE '\\'", (text, pattern)).fetchone()
            out.write("%s\t%s\t%d\t%d\n" % (text, pattern, flags, match))
with open("cp1252.tsv", "w") as out:
    out.write("# byte\tUTF-16 code unit (65533 where the code page has no character)\n")
    for byte in range(256):
        try:
            unit = ord(bytes([byte]).decode("cp1252"))
        except UnicodeDecodeError:
            unit = 0xFFFD
        out.write("%d\t%d\n" % (byte, unit))
