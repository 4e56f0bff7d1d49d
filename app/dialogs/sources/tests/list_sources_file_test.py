#!/usr/bin/env python3
"""The rows list sources read from a file made with tqdb (addfield, set,
invert): field lists plain and after "::" against `tqdb fields`, text, number
and date index rows against the shown texts of `tqdb index`, field lists
through relationships to the file itself and to a second file, relationship
rows (name, match fields, related file) against `tqdb relationships` and
`tqdb fields`, and the last page of a 500-field list reached back from the
highest key (steps counted)."""
import os
import subprocess
import sys
import tempfile

TQDB = sys.argv[1]


def tqdb(*args):
    result = subprocess.run([TQDB, *args], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"tqdb {' '.join(args)} failed: {result.stderr}")
    return result.stdout


def lines(*args):
    return tqdb(*args).splitlines()


def us_format():
    # United States conventions: the 49 bytes after the record's length byte.
    def p(s, n):
        return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
    record = (bytes([0]) + b",,." + bytes([0]) + b"/:" + p(" AM", 6) + p(" PM", 6) + bytes(10) +
              bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p("YyTt", 6) + p("NnFf", 6))
    assert len(record) == 49
    return record.hex()


def new_file(path, fields):
    tqdb("newdb", path)
    tqdb("put", path, "02/0D", us_format())
    for serial, (name, kind, data_type) in enumerate(fields, 1):
        tqdb("addfield", path, name, str(kind), str(data_type))
        # Indexing on (the definition's third byte), as the storage options set it.
        key = f"03/05/{serial:02X}/02"
        definition = bytes.fromhex(tqdb("get", path, key).strip())
        tqdb("put", path, key, (definition[:2] + b"\x01" + definition[3:]).hex())


def field_names(path):
    # "N KEYHEX NAME kind=..." lines.
    return [line.split()[2] for line in lines("fields", path) if line[:1].isdigit()]


def field_hex(path, name):
    for line in lines("fields", path):
        parts = line.split()
        if line[:1].isdigit() and parts[2] == name:
            return parts[1][4:]  # the serial after the key and segment lengths
    sys.exit(f"no field {name}")


def check(condition, message):
    if not condition:
        sys.exit("list sources: " + message)


with tempfile.TemporaryDirectory() as folder:
    main = os.path.join(folder, "Orders.TQ5")
    new_file(main, [("Name", 1, 1), ("Amount", 1, 2), ("Due", 1, 3), ("Code", 1, 1)])
    rows = [("Alpha", "12.5", "3/4/2026"), ("Beta", "-3", "12/31/1999"), ("Gamma", "1000", "1/1/2026"),
            ("Delta", "12.5", "3/4/2026"), ("Epsilon", "0.25", "2/29/2024")]
    for position, (name, amount, due) in enumerate(rows, 1):
        tqdb("set", main, "new", "Name", name)
        tqdb("set", main, str(position), "Amount", amount)
        tqdb("set", main, str(position), "Due", due)
    check(lines("invert", main)[-1] == f"{len(rows)} records indexed", "invert")

    # Field lists: the file's own fields plainly and after "::".
    names = field_names(main)
    check(names == ["Name", "Amount", "Due", "Code"], f"fields {names}")
    check(lines("listrows", main, "fields") == names, "plain field list")
    check(lines("listrows", main, "fields", "-") == ["::" + n for n in names], "field list with colons")

    # Index rows: one per value, each the text tqdb's own index listing shows.
    for name, distinct in (("Name", 5), ("Amount", 4), ("Due", 4)):
        shown = [line.split("\t")[1] for line in lines("index", main, field_hex(main, name))]
        listed = lines("listrows", main, "index", name)
        check(listed == shown, f"{name} index rows {listed} against {shown}")
        check(len(listed) == distinct, f"{name} has {len(listed)} values")
    # Ordered by value, not as texts: each distinct amount once, smallest first.
    amounts = [float(text) for text in lines("listrows", main, "index", "Amount")]
    check(amounts == sorted({float(amount) for _, amount, _ in rows}), f"number order {amounts}")

    # Relationship rows: to the file itself and to a second file.
    other = os.path.join(folder, "Clients.TQ5")
    new_file(other, [("Client", 1, 1), ("City", 1, 1), ("Since", 1, 3)])
    tqdb("relate", main, "Same", "Name", "-", "Name")
    tqdb("relate", main, "Clients", "Name", "Clients.TQ5", "Client")
    check(lines("listrows", main, "fields", "Same") == ["::" + n for n in names], "self relationship rows")
    check(lines("listrows", main, "fields", "Clients") == ["::" + n for n in field_names(other)],
          "related file rows")
    check(lines("listrows", main, "fields", "Nowhere") == [], "unknown relationship")

    # Relationship rows: each relationship's name, its match fields named
    # from the keys in its stored record, and the file it reaches.
    def keyed_names(path):
        return {line.split()[1]: line.split()[2] for line in lines("fields", path) if line[:1].isdigit()}
    references, expected = {}, []
    listing = [line.split("\t") for line in lines("relationships", main)]
    for parts in listing:
        if parts[0] == "reference":
            references[parts[1]] = parts[3]
    for parts in listing:
        if parts[0] != "relationship":
            continue
        record = bytes.fromhex(parts[3])
        here, there, reference = (record[at:at + 1 + record[at]].hex().upper() for at in (2, 8, 14))
        target = os.path.join(folder, references[reference[2:]]) if reference != "00" else main
        expected.append("\t".join([parts[2], keyed_names(main)[here] + " = ::" + keyed_names(target)[there],
                                   os.path.basename(target)]))
    check(len(expected) == 2, f"relationships listed {listing}")
    relationship_rows = lines("listrows", main, "relationships")
    check(relationship_rows == expected, f"relationship rows {relationship_rows} against {expected}")

    # The last page of a 500-field list, 20 rows shown.
    many = os.path.join(folder, "Many.TQ5")
    description = os.path.join(folder, "many.txt")
    with open(description, "w") as out:
        out.writelines(f"field F{i:03d} text\n" for i in range(500))
    tqdb("build", many, description)
    page = lines("listrows", many, "lastpage", "20")
    check(page[0] == "steps 22", f"last page reached in {page[0]}, not back 21 and forward 1")
    check(page[1:] == [f"F{i:03d}" for i in range(480, 500)], f"last page rows {page[1:3]}...")
print("list sources: rows as tqdb shows the file")
