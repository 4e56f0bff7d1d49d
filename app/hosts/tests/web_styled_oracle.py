#!/usr/bin/env python3
"""Reads the page web_layout_page_test wrote of the field tag's "format"
option over the records of page.TQ5, one DIV per record, where `tqdb
build` stored the sixth record's Name with its own style runs ("Eds" bold,
18 points, red; "ger" italic, 10 points, blue). html5lib (an HTML parser we
did not write) builds the tree: that DIV must hold exactly two FONT
elements, the first of SIZE +2 (18 points in HTML's size steps) and colour
#FF0000 whose only child is a B holding "Eds", the second of SIZE -1 (10
points) and colour #0000FF whose only child is an I holding "ger"; the
first record (Ada, no runs of her own) holds no B or I; each DIV's text is
the stored value."""
import sys

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def text_of(element):
    return "".join(element.itertext())


tree = html5lib.parse(open(sys.argv[1], "rb").read())
cells = tree.find(f"{NS}body").findall(f"{NS}div")
check(len(cells) == 6, f"one DIV per record of the file, got {len(cells)}")
if len(cells) == 6:
    first, styled = cells[0], cells[5]
    check(text_of(styled) == "Edsger", f"sixth record's text {text_of(styled)!r}")
    fonts = list(styled)
    check([e.tag for e in fonts] == [f"{NS}font"] * 2, f"two FONT runs, got {[e.tag for e in fonts]}")
    if len(fonts) == 2:
        a, b = fonts
        check(a.get("size") == "+2" and a.get("color", "").upper() == "#FF0000", f"first run's FONT {a.attrib}")
        check([c.tag for c in a] == [f"{NS}b"] and text_of(a) == "Eds", f"first run {[c.tag for c in a]} {text_of(a)!r}")
        check(b.get("size") == "-1" and b.get("color", "").upper() == "#0000FF", f"second run's FONT {b.attrib}")
        check([c.tag for c in b] == [f"{NS}i"] and text_of(b) == "ger", f"second run {[c.tag for c in b]} {text_of(b)!r}")
    check(text_of(first) == "Ada", f"first record's text {text_of(first)!r}")
    check(not [d for d in first.iter() if d.tag in (f"{NS}b", f"{NS}i")], "Ada's value has no B or I")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
