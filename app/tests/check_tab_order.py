#!/usr/bin/env python3
"""The tab order the program traces, checked against the fields `tqdb layouts
--contents` lists for a layout.

  check_tab_order.py open LAYOUTS.txt FIELDS.txt LAYOUT 'TRACE LINE'
      the numbers the editor opened with are 1, 2, ... in layout order: each
      field repetition's top-left (the field's bounds cut in equal shares,
      down, or across for negative repetitions) by top, left, object,
      repetition; every field object takes part but those showing a summary
      field (kind 3 in `tqdb fields`). Prints them in
      that order.
  check_tab_order.py numbers 'TRACE LINE' OBJ:REP=N ...
      the traced numbers hold these.
  check_tab_order.py stored LAYOUTS.txt FIELDS.txt LAYOUT 'STORED TRACE LINE'
      the layout's stored `taborder` line is the traced index, and the `tab`
      words of each field taking part hold its place in it (0 for the rest).
"""
import sys


def fields_of(path, layout):
    fields, current, last = {}, None, None
    for line in open(path):
        words = line.split()
        if line.startswith("layout "):
            current = int(words[1])
        elif current == layout and line.startswith("  object ") and words[3] == "0":
            last = int(words[1])
            fields[last] = {"bounds": [int(w) for w in words[5:9]], "reps": 1, "tab": None}
        elif current == layout and line.startswith("  object "):
            last = None
        elif current == layout and last is not None and line.startswith("    field "):
            fields[last]["reps"] = int(words[3])
            fields[last]["key"] = words[1]
        elif current == layout and last is not None and line.startswith("    tab"):
            fields[last]["tab"] = [int(w) for w in words[1:]]
        elif current == layout and line.startswith("  taborder"):
            fields["taborder"] = words[1:]
    return fields


def numbers_of(trace):
    numbers = {}
    for word in trace.split():
        if "=" in word and ":" in word:
            place, number = word.split("=")
            numbers[place] = int(number)
    return numbers


def place(field, rep):
    top, left, bottom, right = field["bounds"]
    count = max(1, abs(field["reps"]))
    if field["reps"] < 0:
        return (top, left + (right - left) * (rep - 1) // count)
    return (top + (bottom - top) * (rep - 1) // count, left)


def taking_part(layouts, fields, layout):
    found = fields_of(layouts, layout)
    order = found.pop("taborder", None)
    summaries = {line.split()[1] for line in open(fields) if " kind=3 " in line}
    return {o: f for o, f in found.items() if f.get("key") not in summaries}, order


def main():
    what = sys.argv[1]
    if what == "open":
        fields, _ = taking_part(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        numbers = numbers_of(sys.argv[5])
        entries = [(place(f, r) + (o, r)) for o, f in fields.items() for r in range(1, max(1, abs(f["reps"])) + 1)]
        assert {f"{o}:{r}" for _, _, o, r in entries} == set(numbers), (sorted(numbers), entries)
        entries.sort()
        want = {f"{o}:{r}": n for n, (_, _, o, r) in enumerate(entries, 1)}
        assert numbers == want, (numbers, want)
        print(" ".join(f"{o}:{r}" for _, _, o, r in entries))
    elif what == "numbers":
        numbers = numbers_of(sys.argv[2])
        for pair in sys.argv[3:]:
            key, number = pair.split("=")
            assert numbers.get(key) == int(number), (pair, numbers.get(key))
    elif what == "stored":
        fields, order = taking_part(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        index = sys.argv[5].split()[3:]
        assert order == index, (order, index)
        for o, f in fields.items():
            want = [index.index(f"{o}:{r}") + 1 if f"{o}:{r}" in index else 0 for r in range(1, max(1, abs(f["reps"])) + 1)]
            assert f["tab"] == want, (o, f["tab"], want)
        print(" ".join(index))


main()
