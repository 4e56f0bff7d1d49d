#!/usr/bin/env python3
"""Which records a text find request finds, read from the find rules alone.

Usage: find_word_rules.py VALUES_FILE REQUEST
VALUES_FILE holds one stored text a line (record ids count from 1); prints
the found ids in hexadecimal, one a line, then "found N" (or "no criterion"
when the request holds no word to look for).

The default language's word rules for plain ASCII texts: letters and digits
make words (case dropped); "&", "'", "-" and "/" join inside a word and are
dropped at its ends; ",", "." and ":" join only between two digits (the
file's thousands separator "," is then left out); a word keeps 20 bytes.
A request is cut into criteria ("=" each word exactly, "==" the whole value
with "*" and "@" as wildcards, a plain token the words it begins), all of
which must hold; a criterion whose operand holds no word asks for nothing,
except that "=" and "==" with no word ask for empty fields. In criteria
other than "==", "*" and "@" are wildcards inside the words read.
"""
import re
import sys

JOINERS = "&'-/"
SEPARATORS = ",.:"
THOUSANDS = ","
STOPS = "!<=>?"


def is_word_char(c):
    return c.isascii() and c.isalnum()


def words(text, wildcards=False):
    out, i, n = [], 0, len(text)
    keeps = lambda c: is_word_char(c) or (wildcards and c in "*@")
    while i < n:
        while i < n and not keeps(text[i]):
            i += 1
        if i >= n:
            break
        word, previous = text[i].lower(), text[i]
        i += 1
        while i < n:
            c = text[i]
            if c in SEPARATORS:
                if not (previous.isdigit() and i + 1 < n and text[i + 1].isdigit()):
                    break
                if c != THOUSANDS:
                    word += c
            elif c in JOINERS or keeps(c):
                word += c.lower()
            else:
                break
            previous = c
            i += 1
        word = word[:20].rstrip(JOINERS)
        if word:
            out.append(word)
    return out


def token_end(request, start):
    """Index after the token starting at `start` (text field rules)."""
    quoted, content, i = False, False, start
    while i < len(request):
        c = request[i]
        if c == '"':
            quoted = not quoted
        elif not quoted:
            if c in STOPS or request.startswith("..", i):
                break
            if c in " \r" and content:
                break
        if c not in " \r":
            content = True
        i += 1
    return i


def criteria(request):
    i, out = 0, []
    while i < len(request):
        c = request[i]
        if c in " \r":
            i += 1
        elif request.startswith("==", i):
            # Blanks after the operator are not part of the whole value.
            out.append(("==", request[i + 2:].lstrip(" \r")))
            break
        elif c == "=":
            end = token_end(request, i + 1)
            out.append(("=", request[i + 1:end].strip(" \r")))
            i = end
        else:
            if c in "!<>?\"" or request.startswith("..", i):
                raise SystemExit("the model reads only '=', '==' and plain words: " + request)
            end = token_end(request, i)
            out.append(("word", request[i:end]))
            i = end
    return out


def wildcard_match(pattern, word):
    rx = "".join(".*" if c == "*" else "." if c == "@" else re.escape(c) for c in pattern)
    return re.fullmatch(rx, word, re.S) is not None


def whole_pattern(operand):
    rx, quoted = "", False
    for c in operand:
        if c == '"':
            quoted = not quoted
        elif not quoted and c == "*":
            rx += ".*"
        elif not quoted and c == "@":
            rx += "."
        else:
            rx += re.escape(c.upper())
    return rx


def holds(value, kind, operand):
    """True, False, or None when the criterion asks for nothing."""
    have = words(value)
    if kind == "==":
        if not operand:
            return value == ""
        return re.fullmatch(whole_pattern(operand), value.upper(), re.S) is not None
    wanted = words(operand, wildcards=True)
    if not wanted:
        return (value == "") if kind == "=" else None
    if kind == "=":
        return all(w in have for w in wanted)
    return all(any(wildcard_match(w if ("*" in w or "@" in w) else w + "*", h) for h in have) for w in wanted)


def main():
    values = [line.rstrip("\n") for line in open(sys.argv[1], encoding="latin-1")]
    asked = criteria(sys.argv[2])
    if all(kind == "word" and not words(operand, wildcards=True) for kind, operand in asked):
        print("no criterion")
        return
    found = []
    for number, value in enumerate(values, 1):
        answers = [holds(value, kind, operand) for kind, operand in asked]
        answers = [a for a in answers if a is not None]
        if answers and all(answers):
            found.append("%02X" % number)
    print("\n".join(found + ["found %d" % len(found)]))


if __name__ == "__main__":
    main()
