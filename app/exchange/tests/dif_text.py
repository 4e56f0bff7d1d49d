"""DIF text for the conversion tests: a file written with LABEL items naming
its columns and string or number values, and the tuples read back line by
line, as a test's own reading of a source the program converts.
"""


def write_dif(path, labels, rows):
    """Writes `rows` (each value a string; digits only go as numbers)."""
    lines = ["TABLE", "0,1", '""', "VECTORS", f"0,{len(labels)}", '""', "TUPLES", f"0,{len(rows)}", '""']
    for number, label in enumerate(labels, 1):
        lines += ["LABEL", f"{number},0", f'"{label}"']
    lines += ["DATA", "0,0", '""']
    for row in rows:
        lines += ["-1,0", "BOT"]
        for value in row:
            lines += [f"0,{value}", "V"] if value.isdigit() else ["1,0", f'"{value}"']
    lines += ["-1,0", "EOD"]
    with open(path, "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


def read_dif_rows(path):
    """The tuples after DATA: each item a pair of lines, a kind with its
    number, then the value (BOT and EOD for kind -1)."""
    lines = [line.rstrip("\r\n") for line in open(path, newline="", encoding="cp1252")]
    at, rows = lines.index("DATA") + 3, []
    while at + 1 < len(lines):
        head, value = lines[at], lines[at + 1]
        at += 2
        kind, number = head.split(",", 1)
        if kind == "-1" and value == "BOT":
            rows.append([])
        elif kind == "-1" and value == "EOD":
            break
        elif kind == "1":
            rows[-1].append(value[1:-1] if value.startswith('"') else value)
        elif kind == "0":
            rows[-1].append(number)
    return rows
