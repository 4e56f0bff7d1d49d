"""The objects of a layout as `tqdb layouts` lists them, compared across a
commit: the drawing hints (object flags 0x0004, 0x0100, 0x0400, 0x0800)
are the commit's index build's to set, so they are taken out of an object's
flags; every other flag stays in the comparison."""

DRAWING_HINTS = 0x0D04


def without_hints(words):
    """An object line's words with the hint bits out of its flags (the
    flags word dropped when nothing else is left)."""
    words = list(words)
    if "flags" in words:
        at = words.index("flags")
        rest = int(words[at + 1], 16) & ~DRAWING_HINTS
        words[at:at + 2] = ["flags", "%04X" % rest] if rest else []
    return words
