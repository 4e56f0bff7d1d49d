#!/usr/bin/env python3
"""Reads the stored tool bar layout back from `reg query <root>\\Toolbars /s`
output and checks where it keeps one bar: "top", "bottom", "left" or "right"
(docked on that side of the frame: its record says docking, not floating,
horizontal on the top and bottom, last docked in that side's dock bar, and
that dock bar's record lists it) or "float X Y" (floating with its window's
top-left corner at X, Y). The summary's count must match the records stored
under it.

usage: check_toolbar_layout.py <reg-output> <bar id> top|bottom|left|right | float <x> <y>
"""
import re
import sys

DOCK_BARS = {"top": 0xE81B, "left": 0xE81C, "right": 0xE81D, "bottom": 0xE81E}


def read_keys(path):
    keys, current = {}, None
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\r\n")
        if line.startswith("HKEY_"):
            current = keys.setdefault(line.rsplit("\\", 1)[-1], {})
            continue
        match = re.match(r"\s+(\S+)\s+REG_DWORD\s+0x([0-9a-fA-F]+)$", line)
        if match and current is not None:
            value = int(match.group(2), 16)
            current[match.group(1)] = value - (1 << 32) if value >= 1 << 31 else value
    return keys


def main():
    keys = read_keys(sys.argv[1])
    bar, place = int(sys.argv[2], 0), sys.argv[3]
    count = keys.get("Summary", {}).get("Bars", 0)
    records = [keys.get("Bar%d" % n) for n in range(count)]
    if count == 0 or None in records:
        sys.exit("the summary counts %d records, stored: %s" % (count, sorted(keys)))
    by_id = {record.get("BarID"): record for record in records}
    record = by_id.get(bar)
    if record is None:
        sys.exit("no record of bar %#x among %s" % (bar, [hex(r.get("BarID", 0)) for r in records]))
    if place in DOCK_BARS:
        horizontal = 1 if place in ("top", "bottom") else 0
        want = {"Docking": 1, "Floating": 0, "Horz": horizontal, "Visible": 1, "MRUDockID": DOCK_BARS[place]}
        dock = by_id.get(DOCK_BARS[place], {})
        listed = [dock.get("Bar#%d" % k) for k in range(dock.get("Bars", 0))]
        if bar not in listed:
            sys.exit("the %s dock bar's record lists %s, not %#x" % (place, listed, bar))
    else:
        want = {"Floating": 1, "Visible": 1, "XPos": int(sys.argv[4]), "YPos": int(sys.argv[5])}
    wrong = {name: record.get(name) for name, value in want.items() if record.get(name) != value}
    if wrong:
        sys.exit("bar %#x stored with %s where %s" % (bar, wrong, want))
    print("bar %#x stored %s: %s" % (bar, place, {name: record[name] for name in want}))


if __name__ == "__main__":
    main()
