#!/usr/bin/env python3
"""Writes language_resources.rc: the index language map (MAP_ 1000) and the
language menu (string list 10046).

The numbers are Macintosh country codes (a Windows country maps to one); a
country whose language shares another's order has an alias table in the
engine library (engine/language/tools/make_language_tables.py), so every
number offered here has a table. Numbers whose country is not known are
offered by number after a separator."""
import sys

NAMES = {
    0: "English (United States)", 1: "French (France)", 2: "English (Britain)", 3: "German (Germany)",
    4: "Italian (Italy)", 5: "Dutch (Netherlands)", 6: "Dutch (Belgium)", 7: "Swedish", 8: "Spanish",
    9: "Danish", 10: "Portuguese (Portugal)", 11: "French (Canada)", 12: "Norwegian", 14: "Japanese",
    15: "English (Australia)", 17: "Finnish", 18: "French (Switzerland)", 19: "German (Switzerland)",
    20: "Greek", 21: "Icelandic", 24: "Turkish", 36: "Italian (Switzerland)", 39: "Romanian", 42: "Polish",
    43: "Hungarian", 49: "Russian", 56: "Czech", 57: "Slovak", 61: "Belarusian", 62: "Ukrainian",
    65: "Serbian", 66: "Slovenian", 67: "Macedonian", 68: "Croatian", 71: "Portuguese (Brazil)",
    72: "Bulgarian", 73: "Catalan", 82: "English (Canada)"}
UNNAMED = [98, 99, 100, 101, 102]
DEFAULT = 0


def menu():
    """Languages in menu order; None is a separator."""
    return sorted(NAMES, key=lambda n: NAMES[n]) + [None] + UNNAMED


def main(path):
    order = menu()
    entries = ["Languages"] + ["-" if n is None else NAMES.get(n, f"Language {n}") for n in order]
    places = [0] * (max(UNNAMED) + 1)
    for place, n in enumerate(order):
        if n is not None:
            places[n] = place + 1
    data = bytes([DEFAULT] + places)
    hexes = "".join(f"\\x{b:02X}" for b in data)
    lines = [
        "// The index languages offered for indexes and sorting. The numbers are the",
        "// Macintosh country codes stored files use (a Windows country is mapped to",
        "// one); each number here has a language table of its own or an alias in",
        "// the engine library. Numbers 98 to 102 name tables of their own whose",
        "// countries are not known, so they are offered by number.",
        "//",
        "// Map 1000: the default language (0), then for language n one more than",
        "// its place in the menu below (separators counted), or 0 when the",
        "// language is not offered. Read, its size comes first.",
        "// Written by platform/resources/tools/make_language_resources.py; do not edit by hand.",
        "1000 MAP_", "BEGIN"]
    lines += [f'  "{hexes[i:i + 64]}"' for i in range(0, len(hexes), 64)]
    lines += ["END", "", "// The language menu: a title, then the entries in menu order.", "10046 STR_", "BEGIN"]
    lines += [f'  "{entry}\\0"' for entry in entries]
    lines += ["END"]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
