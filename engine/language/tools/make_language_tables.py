#!/usr/bin/env python3
"""Writes language_tables.rc: the word-breaking and ordering tables of the
index languages, as "XLAG" resources of 912 bytes (or 2-byte aliases).

Layout of a table: lists of up to 15 characters, each with a count byte, at
0 (expansions), 16/32 (their two characters), 48 (joiners), 64 (digit
separators), 80 (contraction firsts), 96 (seconds), 112 (replacements),
128 (extra characters); then the upper-case map at 144, the index map at 400
and the display map at 656 (256 bytes each).
"""
import sys

SIZE = 912


def put_list(table, offset, chars):
    assert len(chars) <= 15
    table[offset] = len(chars)
    for i, c in enumerate(chars):
        table[offset + 1 + i] = c


def base_table():
    t = bytearray(SIZE)
    # Expansions: the ligatures and the sharp s.
    exp = [(0xAE, b"AE"), (0xBE, b"ae"), (0xCE, b"OE"), (0xCF, b"oe"), (0xA7, b"ss"), (0xDE, b"fi"), (0xDF, b"fl")]
    put_list(t, 0, [c for c, _ in exp])
    put_list(t, 16, [p[0] for _, p in exp])
    put_list(t, 32, [p[1] for _, p in exp])
    put_list(t, 48, [ord("&"), ord("'"), 0xD4, 0xD5, ord("-"), ord("/"), 0xCA, 0x01])
    put_list(t, 64, [ord(","), ord("."), ord(":")])
    for off in (80, 96, 112, 128):
        put_list(t, off, [])
    upper = list(range(256))
    for c in range(ord("a"), ord("z") + 1):
        upper[c] = c - 32
    for c, u in zip(range(0x87, 0xA0), [0xE7, 0xCB, 0xE5, 0x80, 0xCC, 0x81, 0x82, 0x83, 0xE9, 0xE6, 0xE8, 0xEA,
                                        0xED, 0xEB, 0xEC, 0x84, 0xEE, 0xF1, 0xEF, 0x85, 0xCD, 0xF2, 0xF4, 0xF3, 0x86]):
        upper[c] = u
    upper[0xBE], upper[0xBF], upper[0xCF], upper[0xD8] = 0xAE, 0xAF, 0xCE, 0xD9
    t[144:400] = bytes(upper)
    index = [0x20] * 256
    index[0] = 0
    for c in list(range(ord("0"), ord("9") + 1)) + list(range(ord("a"), ord("z") + 1)):
        index[c] = c
    for c in range(ord("A"), ord("Z") + 1):
        index[c] = c + 32
    for c, letter in zip(range(0x80, 0xA0), "aacenouaaaaaaceeeeiiiinooooouuuu"):
        index[c] = ord(letter)
    for c, letter in [(0xA7, "s"), (0xAE, "a"), (0xBB, "a"), (0xBE, "a"), (0xAF, "o"), (0xBC, "o"), (0xBF, "o"),
                      (0xCB, "a"), (0xCC, "a"), (0xCD, "o"), (0xCE, "o"), (0xCF, "o"), (0xD8, "y"), (0xD9, "y"),
                      (0xDE, "f"), (0xDF, "f"), (0xF1, "o"), (0xF2, "u"), (0xF3, "u"), (0xF4, "u")]:
        index[c] = ord(letter)
    index[0xCA] = 0xCA
    for c, letter in zip(range(0xE5, 0xF0), "aeaeeiiiioo"):
        index[c] = ord(letter)
    t[400:656] = bytes(index)
    display = list(range(256))
    for c in range(0x02, 0x21):
        display[c] = 0x20
    display[0], display[1], display[0xCC], display[0xCD] = 0x20, 0xCA, 0xCD, 0xCC
    t[656:912] = bytes(display)
    return t


def set_contractions(t, rows):
    """rows: (first, second, replacement, extra)."""
    for n, off in enumerate((80, 96, 112, 128)):
        put_list(t, off, [row[n] for row in rows])


def drop_expansions(t):
    for off in (0, 16, 32):
        put_list(t, off, [])


def letters_after_z(t, groups):
    """Sorts each group of bytes (one letter, both cases) after 'z', in order,
    and shows the index character as the group's first byte."""
    for n, group in enumerate(groups):
        code = 0x7B + n
        for c in group:
            t[400 + c] = code
        t[656 + code] = group[0]


def tables():
    out = {}
    base = base_table()
    for lang in (0, 1, 3, 20, 21, 24, 39, 42, 43, 99, 101):
        out[lang] = bytearray(base)
    # Swedish and Finnish: a-ring, a-umlaut, o-umlaut after z.
    t = bytearray(base)
    letters_after_z(t, [(0x8C, 0x81), (0x8A, 0x80), (0x9A, 0x85)])
    out[7] = t
    # Spanish: ch after c and ll after l, as letters of their own.
    t = bytearray(base)
    C, c, L, l = ord("C"), ord("c"), ord("L"), ord("l")
    h, H = ord("h"), ord("H")
    set_contractions(t, [(C, h, C, 4), (c, h, c, 4), (C, H, C, 4), (L, l, L, 5), (L, L, L, 5), (l, l, l, 5)])
    t[400 + 4], t[400 + 5] = 0x7B, 0x7C  # both sort after every other second letter
    t[656 + 0x7B], t[656 + 0x7C] = h, l
    t[400 + 0x96] = t[400 + 0x84] = 0x7D  # n-tilde: a letter of its own, after z
    t[656 + 0x7D] = 0x96
    out[8] = t
    # Danish and Norwegian: ae, o-slash and a-ring after z; "aa" is an a-ring.
    t = bytearray(base)
    drop_expansions(t)
    put_list(t, 0, [0xCE, 0xCF, 0xA7, 0xDE, 0xDF])
    put_list(t, 16, [ord("O"), ord("o"), ord("s"), ord("f"), ord("f")])
    put_list(t, 32, [ord("E"), ord("e"), ord("s"), ord("i"), ord("l")])
    set_contractions(t, [(ord("a"), ord("a"), 0x8C, 0), (ord("A"), ord("a"), 0x81, 0), (ord("A"), ord("A"), 0x81, 0)])
    letters_after_z(t, [(0xBE, 0xAE), (0xBF, 0xAF), (0x8C, 0x81)])
    out[12] = t
    # Czech: ch after h.
    t = bytearray(base)
    set_contractions(t, [(C, H, H, 5), (C, h, H, 5), (c, h, h, 5)])
    t[400 + 5] = 0x7B
    t[656 + 0x7B] = h
    out[56] = t
    # Croatian and Serbian: lj and nj after l and n.
    t = bytearray(base)
    J, j, N, n = ord("J"), ord("j"), ord("N"), ord("n")
    set_contractions(t, [(L, J, L, 4), (L, j, L, 4), (l, j, l, 4), (N, J, N, 4), (N, j, N, 4), (n, j, n, 4)])
    t[400 + 4] = 0x7B
    t[656 + 0x7B] = j
    out[68] = t
    # Catalan: the middle dot of l.l is dropped.
    t = bytearray(base)
    set_contractions(t, [(L, 0xE1, L, 0), (l, 0xE1, l, 0)])
    out[73] = t
    # Russian and Greek sets: no expansions (the ligature bytes are letters there).
    for lang in (49, 62):
        t = bytearray(base)
        drop_expansions(t)
        out[lang] = t
    # Binary order: no lists; every printing byte is its own index character.
    t = bytearray(base)
    for off in (0, 16, 32, 48, 64, 80, 96, 112, 128):
        put_list(t, off, [])
    index = [0x20] * 256
    index[0] = 0
    for b in range(0x21, 0x100):
        index[b] = b
    index[0xCA] = 0xCA
    t[400:656] = bytes(index)
    out[102] = t
    return out


ALIASES = {2: 0, 4: 1, 5: 0, 6: 5, 9: 12, 10: 0, 11: 1, 14: 0, 15: 2, 17: 7, 18: 1, 19: 3, 36: 4, 57: 56,
           61: 49, 65: 49, 66: 68, 67: 49, 71: 10, 72: 49, 82: 0, 98: 99, 100: 0, 1000: 0}


def main(path):
    lines = ["// The index languages' tables (\"XLAG\" resources): full tables of 912 bytes",
             "// and two-byte aliases naming another language.",
             "// Written by engine/language/tools/make_language_tables.py; do not edit by hand.", ""]
    for lang, t in sorted(tables().items()):
        assert len(t) == SIZE
        words = ["0x%02X%02X" % (t[i + 1], t[i]) for i in range(0, SIZE, 2)]
        lines.append("%d XLAG" % (1000 + lang))
        lines.append("BEGIN")
        for i in range(0, len(words), 12):
            lines.append("  " + ", ".join(words[i:i + 12]) + ("," if i + 12 < len(words) else ""))
        lines.append("END")
        lines.append("")
    for lang, target in sorted(ALIASES.items()):
        lines.append("%d XLAG" % (1000 + lang))
        lines.append("BEGIN")
        lines.append("  0x%04X" % target)
        lines.append("END")
        lines.append("")
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1])
