#!/usr/bin/env python3
"""Writes the six style sheets of the style-sheet pages into a folder: one
set of rules each, placing every fixed element of the pages by its
identifier around the data area Data1 (where the composed layout stands)
and colouring them through the shared classes. The sheets differ in their
colours and in where Data1's corner lies.
usage: make_style_sheets.py OUT-FOLDER | --list (the names it writes)"""
import os
import sys

# name: (Data1 top, Data1 left, highlight, page, panel, ink, accent, font)
THEMES = {
    "Classic.css": (113, 141, "#FFCC66", "#FFFFFF", "#336699", "#000000", "#003366", "Arial, Helvetica, sans-serif"),
    "Wheat.css": (73, 132, "#333300", "#F5DEB3", "#8B7355", "#3B2F1E", "#5C4033", "Georgia, serif"),
    "Purple.css": (73, 132, "#9999CC", "#F0F0FF", "#663399", "#1E0A3C", "#4B2A80", "Verdana, sans-serif"),
    "Neutral.css": (73, 132, "#999999", "#FAFAFA", "#666666", "#202020", "#404040", "Arial, Helvetica, sans-serif"),
    "Search.css": (103, 0, "#FFCC66", "#FFFFFF", "#CC6600", "#000000", "#993300", "Arial, Helvetica, sans-serif"),
    "Entry.css": (74, 0, "#C1C185", "#FFFFF0", "#6B6B3A", "#1F1F0F", "#4A4A22", "Tahoma, sans-serif"),
}


def places(top, left):
    """Every identifier's corner (top, left) and, for some, a width."""
    side = left >= 100  # a column of tabs beside the data area
    at = {}
    at["DB1"] = (8, 8, 400)
    at["BtnH1"], at["BtnH2"], at["BtnH3"] = (8, 800, 50), (8, 860, 50), (8, 920, 50)
    at["Info1"] = (32, 8 + (left if side else 0), 500)
    for i in range(1, 13):
        if i > 1:
            at["Info%d" % i] = (top + 420 + 20 * (i - 2), left + 8, 500)
    for i in range(1, 6):
        at["Tab%d" % i] = (top + 28 * (i - 1), 8, left - 24) if side else (top - 26, 8 + 84 * (i - 1), 80)
    # The command buttons share one row of four places: no page shows two buttons whose numbers differ
    # by a multiple of four (the form view 1-4, edit 5-6, new 7, 8 and 6, delete 9 and 6, ...).
    buttons_left = left + 8 if side else 8 + 84 * 5 + 12
    for i in range(1, 24):
        at["Btn%d" % i] = (52 if top >= 100 else 48, buttons_left + 124 * ((i - 1) % 4), 120)
    buttons_top = 8 if top < 100 else 80
    at["BtnP1"], at["BtnN1"] = (buttons_top, 420, 24), (buttons_top, 448, 24)
    at["RngTxt1"], at["RngFld1"], at["BtnR1"] = (buttons_top + 2, 486, 80), (buttons_top, 566, 70), (buttons_top, 640, 30)
    at["BtnCR1"], at["BtnT1"] = (buttons_top, 476, 24), (buttons_top, 504, 24)
    at["PLink1"], at["NLink1"] = (buttons_top, 300, 60), (buttons_top, 364, 60)
    at["Data1"] = (top, left, None)
    at["Data2"], at["Data3"] = (top + 520, left, None), (top + 620, left, None)
    for i in range(1, 11):
        at["Lbl%d" % i] = (top + 30 * (i - 1), left + 460, 110)
    for i in range(1, 9):
        at["Fld%d" % i] = (top + 30 * (i - 1), left + 574, 160)
    at["HRule1"], at["HRule3"] = (top - 6, left, None), (top + 400, left, None)
    at["VRule1"] = (top, max(left - 6, 0), None)
    for i in range(1, 4):
        at["Img%d" % i] = (top - 30 if side else 8, left - 30 * i if side else 420 + 30 * i, None)
    at["Menu1"], at["Nav1"], at["Nav2"] = (52, 8, None), (buttons_top, 600, None), (buttons_top + 24, 600, None)
    at["Dlog1"] = (140, 140, 360)
    return at


def sheet(name):
    top, left, highlight, page, panel, ink, accent, font = THEMES[name]
    rules = ["/* %s: the data area's corner lies at %d, %d. */" % (name[:-4], top, left),
             "#HColor { color: %s; }" % highlight]
    for ident, (y, x, width) in places(top, left).items():
        size = " width: %dpx;" % width if width else ""
        rules.append("#%s { position: absolute; top: %dpx; left: %dpx;%s visibility: visible; }" % (ident, y, x, size))
    rules.append("#Dlog1 { height: 140px; border: 2px solid %s; background-color: %s; z-index: 10; }" % (accent, page))
    rules.append("#Dlog1 #Tab5 { top: 0px; left: 0px; width: 356px; } #Dlog1 #Info8 { top: 36px; left: 12px; width: 330px; }")
    rules += [
        "BODY { margin: 0px; background-color: %s; color: %s; font-family: %s; font-size: 12px; }" % (page, ink, font),
        ".DataStyle1 { color: %s; font-family: %s; }" % (ink, font),
        "TABLE.DataStyle1 TH { background-color: %s; color: %s; text-align: left; }" % (panel, page),
        "TABLE.DataStyle1 TD { border-bottom: 1px solid %s; }" % panel,
    ]
    styles = [(panel, page, "bold"), (highlight, ink, "bold"), (page, accent, "normal"), (accent, page, "bold"),
              (panel, page, "normal")]
    for i, (background, colour, weight) in enumerate(styles, 1):
        rules.append(".BtnStyle%d { background-color: %s; color: %s; font-weight: %s; padding: 3px; cursor: pointer; "
                     "text-align: center; }" % (i, background, colour, weight))
    sizes = [16, 12, 12, 11, 11, 14, 10]
    for i, size in enumerate(sizes, 1):
        rules.append(".InfoStyle%d { color: %s; font-size: %dpx;%s }" % (i, accent if i in (1, 6) else ink, size,
                                                                       " font-weight: bold;" if i in (1, 6) else ""))
    rules += [
        ".InputStyle1 { font-family: %s; font-size: 12px; border: 1px solid %s; }" % (font, panel),
        ".LinkStyle1 { color: %s; font-weight: bold; }" % accent,
        "A:link { color: %s; } A:visited { color: %s; } A:hover { color: %s; } A:active { color: %s; }"
        % (accent, panel, highlight, ink),
        "TABLE { border-collapse: collapse; font-size: 12px; }",
    ]
    return "\r\n".join(rules) + "\r\n"


def main():
    if sys.argv[1] == "--list":
        print(";".join(THEMES))
        return
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in THEMES:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(sheet(name).encode("cp1252"))


if __name__ == "__main__":
    main()
