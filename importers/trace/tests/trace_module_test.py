#!/usr/bin/env python3
"""The host's side of the filter module exchange, watched through the trace
module ("TRCE"), which writes down every call with the call record's bytes.

Read back with Python's struct over the trace file (an entry is the 856-byte
call record as the host handed it over, then the i16 result):
- `tqdb import` of a three-field, two-record script: the selectors come as
  100, 200, then counts (250), names (201 until 303), values (202 until 351)
  and 203 last; at 200 the file specification names the script, the
  character set is 0, the new-database flag 0, the transfer record and the
  profile set; every 202 gets the same transfer record; the records stored
  equal the script's values;
- a script without fields answers 350 at the first 201 and the host asks
  201 no more; its values still come in by position;
- a module's open failure with detail 700 is shown as alert 700, the
  database's bytes unchanged (sha256);
- `tqdb newfrom` of a script opens it with the new-database flag 1 and no
  target; the new file holds the script's records under its names;
- reply 312 with 2, 5 and 9 in a new database: the second and fifth created
  records (by the ids `tqdb records` prints) are the file's found set, the
  number past the last record names none;
- a new database of the module's field types and kinds: stored and
  unstored calculations naming fields by number are compiled after the
  definitions (their texts name the fields, their results are Python's),
  one naming a field past the last is refused by the compiler with an alert
  and kept without formula, field 9 of 4 inside a text constant reads
  "???",
- the option flags and entry options a module's definitions give, taken
  where they need nothing more, dropped otherwise (tqdb fields, struct);
- a definition's validation range (range flag, the further options) kept
  as the field's range [10], its bounds put in the field's order (a number
  field's 100 and 5 exchanged, as Python's sort of the numbers puts them);
  one with an empty bound, one of a container and one beside a value list
  left out, flag and all;
- a definition's value list becomes a value list named after its field,
  shown as a pop-up list by the field's objects on the generated layout; a calculation without formula and a summary are
  made standard fields;
- a numbered list (309, 311s, 310) in a new database is its sort order
  [10], each entry's field number made the field's key (struct), entries
  naming no field or a global left out;
- a module's layouts (305, 307s, 308s, 306) in a new database: the layouts
  of its field, text, picture and shape objects (tqdb layouts), the first
  current, and a definition's option text as the auto-entered constant and
  validation message its flags name (tqdb fields); the parts its items
  give in their kinds' order, a sub-summary breaking on the field it names
  by number, parts of no height, of an unknown kind, a second header and a
  break on no field left out; the picture stored as its bytes and drawn on
  its rectangle (`tqdb picture` read by ImageMagick: its red left half and
  blue right half where its rectangle puts them), one without a frame left
  out;
- a type no module reads gives alert 711, no trace written.
With --wine-run the Windows tqdb loads TRACE.IMP from SYSTEM beside it,
which pefile reads first: its only export QVTransCallProc at ordinal 128,
string 9110 its file-type entry ("...; TRCE, trc").

Usage: trace_module_test.py TQDB [--wine-run WINE_RUN]
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile

TQDB = os.path.abspath(sys.argv[1])
WINE = [os.path.abspath(sys.argv[3])] if len(sys.argv) > 3 and sys.argv[2] == "--wine-run" else []
WORK = tempfile.mkdtemp(prefix="trace-module-")
TRACE = os.path.join(WORK, "calls.trace")
RECORD = 856
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def tqdb(*args):
    env = dict(os.environ, TABULO_TRACE_MODULE_LOG=TRACE)
    if WINE:
        env["WINEDEBUG"] = "-all"
    return subprocess.run(WINE + [TQDB, *args], cwd=WORK, capture_output=True, timeout=300, env=env)


def calls():
    """The trace as (selector, fields of the record, result) tuples."""
    if not os.path.exists(TRACE):
        return []
    data = open(TRACE, "rb").read()
    entries = []
    for record, result in struct.iter_unpack("<%dsh" % RECORD, data):
        selector, detail, file_error, transfer = struct.unpack_from("<hhhQ", record, 0)
        name_length = record[306]
        entries.append({
            "selector": selector, "result": result, "transfer": transfer,
            "name": record[307:307 + name_length].decode("latin-1"),
            "charset": struct.unpack_from("<h", record, 832)[0],
            "target": struct.unpack_from("<Q", record, 838)[0],
            "profile": struct.unpack_from("<Q", record, 846)[0],
            "new": record[854],
        })
    return entries


# A picture object's rectangle (top, left, bottom, right) and its picture:
# a version 2 picture of that size, its left half painted red, its right
# half blue.
PICTURE_AT = (90, 120, 130, 200)


def halves_picture():
    height, width = PICTURE_AT[2] - PICTURE_AT[0], PICTURE_AT[3] - PICTURE_AT[1]
    frame = struct.pack(">4h", 0, 0, height, width)
    ops = struct.pack(">HH", 0x0011, 0x02FF) + struct.pack(">Hh", 0x0001, 10) + frame
    for colour, left, right in (((0xFFFF, 0, 0), 0, width // 2), ((0, 0, 0xFFFF), width // 2, width)):
        ops += struct.pack(">H3H", 0x001A, *colour) + struct.pack(">H4h", 0x0031, 0, left, height, right)
    body = frame + ops + struct.pack(">H", 0x00FF)
    return struct.pack(">H", len(body) + 2) + body


def check_drawn_halves(path):
    """The second layout drawn: inside the picture's rectangle, three pixels
    clear of its edges, the left half red and the right half blue; the
    columns just outside it hold neither."""
    png = os.path.join(WORK, "laid2.png")
    result = tqdb("picture", path, png, "--layout", "2")
    check(result.returncode == 0, "the layout drawn: %r" % result.stderr)
    if result.returncode != 0:
        return
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    pixel = lambda x, y: tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3])
    top, left, bottom, right = PICTURE_AT
    middle = (left + right) // 2
    wrong = [(x, y, pixel(x, y)) for y in range(top + 3, bottom - 3) for x in range(left + 3, right - 3)
             if abs(x - middle) > 3 and pixel(x, y) != ((255, 0, 0) if x < middle else (0, 0, 255))]
    check(bottom < height and not wrong, "the picture's halves where it stands: %r" % wrong[:5])
    outside = [pixel(x, y) for y in range(top + 3, bottom - 3) for x in (left - 3, right + 3)]
    check(all(p not in ((255, 0, 0), (0, 0, 255)) for p in outside), "nothing of it outside: %r" % outside[:5])


def build(name, fields):
    path = os.path.join(WORK, name)
    with open(path + ".txt", "w") as out:
        out.write("".join("field %s text\n" % field for field in fields))
    result = tqdb("build", name, name + ".txt")
    check(result.returncode == 0, "build %s: %r" % (name, result.stderr))
    return name


def stored(name):
    rows = []
    for line in tqdb("records", name).stdout.decode("latin-1").splitlines():
        if line.startswith("record "):
            rows.append({})
        elif line.startswith("  ") and " = " in line and rows:
            field, _, value = line.strip().partition(" = ")
            rows[-1][field] = value
    return rows


def script(name, text):
    with open(os.path.join(WORK, name), "w") as out:
        out.write(text)
    return name


def field_options(database, key):
    """Each field of `tqdb fields` with its option and validation flags and the bytes of its option
    [key] (None when it has none)."""
    found, name = {}, None
    for line in tqdb("fields", database).stdout.decode("latin-1").splitlines():
        words = line.split()
        flags = [w[6:] for w in words if w.startswith("flags=")]
        if len(words) >= 3 and words[0].isdigit() and flags:
            name = words[2]
            found[name] = [tuple(int(f, 16) for f in flags[0].split("/")), None]
        elif name and line.startswith("  %d = " % key):
            found[name][1] = bytes.fromhex(line.split(" = ", 1)[1])
    return found


def new_file(source, text, target):
    """tqdb newfrom of the script `text` written as `source` into `target`."""
    result = tqdb("newfrom", script(source, text), "TRCE", target)
    check(result.returncode == 0, "newfrom %s: %r %r" % (target, result.stdout, result.stderr))
    return result


def digest(name):
    return hashlib.sha256(open(os.path.join(WORK, name), "rb").read()).hexdigest()


def fresh_trace():
    if os.path.exists(TRACE):
        os.remove(TRACE)


def check_library():
    import pefile
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "tests"))
    from pe_resources import string_table
    module = pefile.PE(os.path.join(os.path.dirname(TQDB), "SYSTEM", "TRACE.IMP"))
    exports = [(e.ordinal, e.name) for e in module.DIRECTORY_ENTRY_EXPORT.symbols]
    check(exports == [(128, b"QVTransCallProc")], "exports %r" % exports)
    entry = string_table(module).get(9110, "")
    description, _, rest = entry.partition("; ")
    check("(*.trc)" in description and [f.strip() for f in rest.split(",")] == ["TRCE", "trc"],
          "file type entry %r" % entry)


def main():
    if WINE:
        check_library()
    # Names, values and the order of the selectors into an existing file.
    target = build("People.TQ5", ["Name", "City", "Age"])
    source = script("people.trc", "field 1 1 Name\nfield 1 1 City\nfield 2 1 Age\n"
                                  "record Ada|Leeds|36\nrecord Bo|York|41\n")
    fresh_trace()
    result = tqdb("import", target, source, "TRCE")
    check(result.returncode == 0, "import: %r %r" % (result.stdout, result.stderr))
    listed = [l[13:] for l in result.stdout.decode("latin-1").splitlines() if l.startswith("source field ")]
    check(listed == ["Name", "City", "Age"], "the module's names listed: %r" % listed)
    trace = calls()
    order = [entry["selector"] for entry in trace]
    results = [entry["result"] for entry in trace]
    print("selectors", order)
    check(order[:2] == [100, 200] and order[-1] == 203, "100, 200 first and 203 last: %r" % order)
    check(250 in order, "the counts asked: %r" % order)
    names = [e["result"] for e in trace if e["selector"] == 201]
    check(names == [302, 304, 304, 304, 303], "201 until 303: %r" % names)
    values = [e["result"] for e in trace if e["selector"] == 202]
    check(values == [0] * 6 + [351], "six values, then 351: %r" % values)
    first_value = order.index(202)
    check(all(s != 201 for s in order[first_value:]), "no names asked after the values: %r" % order)
    opened = trace[1]
    check(opened["name"] == "people.trc", "the script named at 306: %r" % opened["name"])
    check(opened["charset"] == 0 and opened["new"] == 0, "character set 0, no new database: %r" % opened)
    check(opened["transfer"] != 0 and opened["profile"] != 0, "transfer record and profile given: %r" % opened)
    check(len({e["transfer"] for e in trace if e["selector"] == 202}) == 1, "one transfer record for the values")
    check(all(r == 0 for s, r in zip(order, results) if s in (100, 200, 250, 203)), "100/200/250/203 done: %r" % results)
    rows = stored(target)
    check(rows == [{"Name": "Ada", "City": "Leeds", "Age": "36"}, {"Name": "Bo", "City": "York", "Age": "41"}],
          "records as the script gave: %r" % rows)

    # 350 at the first 201: no names, values by position.
    target = build("Plain.TQ5", ["A", "B"])
    source = script("plain.trc", "nofields\nrecord x|y\n")
    fresh_trace()
    result = tqdb("import", target, source, "TRCE")
    check(result.returncode == 0, "import without names: %r" % result.stdout)
    names = [e["result"] for e in calls() if e["selector"] == 201]
    check(names == [350], "350 at the first 201 and no more asked: %r" % names)
    check(stored(target) == [{"A": "x", "B": "y"}], "values by position: %r" % stored(target))

    # A failed open is the module's alert; the target is untouched.
    source = script("bad.trc", "fail 700\nrecord x|y\n")
    before = digest(target)
    result = tqdb("import", target, source, "TRCE")
    check(b"alert 700 bad.trc" in result.stdout, "alert 700: %r" % result.stdout)
    check(digest(target) == before, "the target's bytes unchanged after 700")

    # A new database from the script: the module is told so at 200.
    source = script("made.trc", "field 1 1 Name\nfield 1 1 City\nrecord Cy|Hull\nfound 1\n")
    fresh_trace()
    result = tqdb("newfrom", source, "TRCE", "Made.TQ5")
    check(result.returncode == 0, "newfrom: %r %r" % (result.stdout, result.stderr))
    opened = [e for e in calls() if e["selector"] == 200]
    check(len(opened) == 1 and opened[0]["new"] == 1 and opened[0]["target"] == 0,
          "200 with the new-database flag and no target: %r" % opened)
    check(stored("Made.TQ5") == [{"Name": "Cy", "City": "Hull"}], "the new file's records: %r" % stored("Made.TQ5"))

    # Reply 312 with 2 and 5 (and 9, past the last record): the second and
    # fifth created records become the new file's found set (list [7]).
    source = script("found.trc", "field 1 1 Letter\n" + "".join("record %s\n" % c for c in "abcdef") + "found 2 5 9\n")
    fresh_trace()
    result = tqdb("newfrom", source, "TRCE", "Found.TQ5")
    check(result.returncode == 0, "newfrom with a found set: %r %r" % (result.stdout, result.stderr))
    replies = [e["result"] for e in calls() if e["selector"] == 201]
    check(replies == [302, 304, 303, 312, 350], "201 until 350 in a new database: %r" % replies)
    ids = {}
    for line in tqdb("records", "Found.TQ5").stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) == 4 and words[0] == "record" and words[2] == "id":
            ids[int(words[1])] = bytes.fromhex(words[3])
    found = []
    for line in tqdb("keys", "Found.TQ5").stdout.decode("latin-1").splitlines():
        if line.startswith("[7][") and line.endswith("]"):
            part = line[4:-1]
            found.append(bytes.fromhex(part) if " " in part else bytes([int(part)]))
    check(len(ids) == 6 and found == [ids[2], ids[5]], "found set records 2 and 5: %r of %r" % (found, ids))
    check(tqdb("check", "Found.TQ5").stdout.startswith(b"sound"), "the new file sound")

    # A new database of the module's own field types and kinds: numbers,
    # a date and a global as defined; a stored calculation whose formula
    # names fields 2 and 3 by number and an unstored one naming it (field
    # 4) compiled after the definitions, their results for each record
    # equal to Python's; one naming field 19 of a 10-field file refused by
    # the compiler ("???"), its field left without a formula; a calculation
    # without formula text and a summary (whose options a module cannot
    # give) made standard fields of their types.
    result = new_file("typed.trc", "field 1 1 Item\nfield 2 1 Price\nfield 2 1 Qty\n"
                                    "field 2 2 Total = {2} * {3}\nfield 3 1 Sold\nfield 1 5 Shop\n"
                                    "field 2 4 Net = {4} - 1.5\nfield 1 4 Tag = {1} & {19}\n"
                                    "field 2 4 Bare\nfield 2 3 Sum = {2}\n"
                                    "record Pen|2.5|4|99|1/2/2004|Leeds\nrecord Ink|0.75|12||12/31/1999|York\n",
                      "Typed.TQ5")
    kinds = {}
    for line in tqdb("fields", "Typed.TQ5").stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) >= 5 and words[3].startswith("kind=") and words[4].startswith("type="):
            kinds[words[2]] = (int(words[3][5:]), int(words[4][5:]))
    check(kinds == {"Item": (1, 1), "Price": (1, 2), "Qty": (1, 2), "Total": (2, 2), "Sold": (1, 3),
                    "Shop": (5, 1), "Net": (4, 2), "Tag": (4, 1), "Bare": (1, 2), "Sum": (1, 2)},
          "the module's kinds and types: %r" % kinds)
    formulas = [tqdb("formula", "Typed.TQ5", name).stdout.decode("latin-1") for name in ("Total", "Net")]
    check("text: Price * Qty" in formulas[0] and "text: Total - 1.5" in formulas[1],
          "field numbers resolved to names: %r" % formulas)
    refused = [l for l in result.stdout.decode("latin-1").splitlines() if l.startswith("alert ")]
    check(len(refused) == 1 and refused[0].endswith(" Tag"), "the compiler's alert for field 19: %r" % refused)
    check(tqdb("formula", "Typed.TQ5", "Tag").returncode != 0, "the refused formula not stored")
    rows = stored("Typed.TQ5")
    check([row.get("Price") for row in rows] == ["2.5", "0.75"], "numbers imported: %r" % rows)
    check([float(row.get("Total", "nan")) for row in rows] == [2.5 * 4, 0.75 * 12],
          "the stored calculation's results: %r" % rows)
    for number, expected in ((1, 2.5 * 4 - 1.5), (2, 0.75 * 12 - 1.5)):
        lines = tqdb("calc", "Typed.TQ5", "Net", "--record", str(number)).stdout.decode("latin-1").splitlines()
        results = [l[8:] for l in lines if l.startswith("result: ")]
        check(len(results) == 1 and float(results[0]) == expected, "Net of record %d: %r" % (number, lines))
    check(tqdb("check", "Typed.TQ5").stdout.startswith(b"sound"), "the typed file sound")

    # Field 9 of a 4-field file named inside a text constant: the formula
    # compiled after the definitions reads "???" where the field's name would
    # stand, and so does its result (field 3 beside it by its name).
    fresh_trace()
    new_file("unknown.trc", "field 1 1 Item\nfield 2 1 Price\nfield 2 1 Qty\n"
                            "field 1 4 Named = \"{9}/\" & {3}\nrecord Pen|2.5|4\n", "Unknown.TQ5")
    replies = [e["result"] for e in calls() if e["selector"] == 201]
    check(replies == [302, 304, 304, 304, 304, 303, 350], "four definitions, then 303: %r" % replies)
    formula = tqdb("formula", "Unknown.TQ5", "Named").stdout.decode("latin-1")
    check('text: "???/" & Qty' in formula, "field 9 of 4 as ???: %r" % formula)
    lines = tqdb("calc", "Unknown.TQ5", "Named", "--record", "1").stdout.decode("latin-1").splitlines()
    check("result: ???/4" in lines, "the result of field 9 of 4: %r" % lines)

    # The option flags and entry options of a module's definitions: a
    # serial number by 5 with "not empty", a modification date stamp with
    # strict date typing taken as given; flags needing records a definition
    # does not carry (constant, formula, lookup, repetitions, value list,
    # range, message) dropped with the defaults kept; a global takes none.
    # Read back from `tqdb fields`: the flags, and the entry options [7]
    # (stored big-endian) decoded with struct.
    new_file("options.trc", "field 1 1 Code\noptions 0002 0008 0 0 5\n"
                            "field 3 1 Made\noptions 0001 0040 2 3 0\n"
                            "field 1 1 Note\noptions FDEC FD87 7 9 0\n"
                            "field 1 5 Shop\noptions 0012 0008 0 0 4\n"
                            "record A1|1/2/2004|x|Leeds\nrecord A2|12/31/1999|y|York\n", "Options.TQ5")
    options = {name: [flags, struct.unpack(">BBh", value[:4]) if value else None]
               for name, (flags, value) in field_options("Options.TQ5", 7).items()}
    check(options == {"Code": [(0x0002, 0x0008), (0, 2, 5)], "Made": [(0x0001, 0x0040), (2, 3, 1)],
                      "Note": [(0, 0), (0, 2, 1)], "Shop": [(0, 0), (0, 2, 1)]},
          "the options taken: %r" % options)
    check([row.get("Code") for row in stored("Options.TQ5")] == ["A1", "A2"], "the values imported")

    # Validation ranges: read back from `tqdb fields` as the flags and the
    # value of [10]: the record after its length byte, 129 bytes (0, the
    # two bounds at 1 and 65).
    given = {"Qty": ("2", "100", "5"), "Code": ("1", "a", "m"), "Half": ("1", "", "z"), "Pic": ("5", "1", "2"),
             "Listed": ("1", "1", "2")}
    text = "".join("field %s 1 %s\noptions 0 0080 0 0 0\n%srange %s|%s\n" %
                   (kind, name, "values x|y\n" if name == "Listed" else "", low, high)
                   for name, (kind, low, high) in given.items())
    new_file("ranges.trc", text + "record 7|c||x|x\n", "Ranges.TQ5")
    ranges = {name: [flags[1], (len(r), r[0], r[2:2 + r[1]].decode(), r[66:66 + r[65]].decode()) if r else None]
              for name, (flags, r) in field_options("Ranges.TQ5", 10).items()}
    low, high = sorted(["100", "5"], key=float)
    check(ranges == {"Qty": [0x0080, (129, 0, low, high)], "Code": [0x0080, (129, 0, "a", "m")],
                     "Half": [0, None], "Pic": [0, None], "Listed": [0, None]},
          "the ranges taken: %r" % ranges)
    check(tqdb("check", "Ranges.TQ5").stdout.startswith(b"sound"), "the file with ranges sound")
    check(tqdb("check", "Options.TQ5").stdout.startswith(b"sound"), "the file with options sound")

    # Value lists of a module's definitions: each becomes a custom value
    # list named after its field (`tqdb valuelists`: a 40-byte zero
    # definition, the items ended by returns), and the generated layout's
    # field objects of those fields show it as a pop-up list (display 1, the
    # list's id at byte 160 of the object's style, read with struct); the
    # field without one keeps the standard display.
    new_file("lists.trc", "field 1 1 Size\nvalues S|M|L\nfield 1 1 Name\nfield 2 1 Qty\nvalues 1|2\n"
                          "record M|Ann|1\n", "Lists.TQ5")
    lists = {}
    for line in tqdb("valuelists", "Lists.TQ5").stdout.decode("latin-1").splitlines():
        parts = line.split("\t")
        if len(parts) == 5:
            lists[parts[1]] = (bytes.fromhex(parts[2]), bytes.fromhex(parts[3]), bytes.fromhex(parts[4]).split(b"\r"))
    check(sorted(lists) == ["Qty", "Size"] and lists["Size"][1:] == (bytes(40), [b"S", b"M", b"L", b""]) and
          lists["Qty"][1:] == (bytes(40), [b"1", b"2", b""]), "the module's value lists: %r" % lists)
    keys = {}
    for line in tqdb("fields", "Lists.TQ5").stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) >= 4 and words[3].startswith("kind="):
            keys[bytes.fromhex(words[1])] = words[2]
    shown, styles, number = {}, {}, None
    for option in ("--contents", "--styles"):
        for line in tqdb("layouts", "Lists.TQ5", option).stdout.decode("latin-1").splitlines():
            words = line.split()
            if words[:1] == ["object"]:
                number = int(words[1])
            elif words[:1] == ["field"] and len(words) >= 6 and words[4] == "display":
                shown[number] = (keys.get(bytes.fromhex(words[1])), int(words[5]))
            elif words[:1] == ["style"] and len(words) == 3:
                styles[number] = bytes.fromhex(words[2])
    displays = {name: (display, struct.unpack_from("6s", styles[n], 160)[0]) for n, (name, display) in shown.items()}
    listed = lambda name: bytes([len(lists[name][0])]) + lists[name][0] + bytes(5 - len(lists[name][0]))
    check(displays == {"Size": (1, listed("Size")), "Qty": (1, listed("Qty")), "Name": (0, bytes(6))},
          "the layout's field objects: %r" % displays)
    check(tqdb("check", "Lists.TQ5").stdout.startswith(b"sound"), "the file with value lists sound")

    # A numbered list (309, 311 each, 310) becomes the new file's sort
    # order [10]: entry n under the 2-byte number n, a 20-byte sort
    # specification (struct) whose field key is the key `tqdb fields` lists
    # for the entry's field number, the descending bit kept; field 9 of 3
    # and the global field leave their numbers free; the found set after
    # the list is still taken.
    source = script("sorted.trc", "field 1 1 Name\nfield 2 1 Age\nfield 1 5 Shop\n"
                                  "sort 2:2 1:0 9:0 3:0\nrecord b|3|x\nrecord a|5|y\nfound 2\n")
    fresh_trace()
    result = tqdb("newfrom", source, "TRCE", "Sorted.TQ5")
    check(result.returncode == 0, "newfrom with a list: %r %r" % (result.stdout, result.stderr))
    replies = [e["result"] for e in calls() if e["selector"] == 201]
    check(replies == [302, 304, 304, 304, 303, 309, 311, 311, 311, 311, 310, 312, 350], "the list's replies: %r" % replies)
    keys = {}
    for line in tqdb("fields", "Sorted.TQ5").stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) >= 4 and words[3].startswith("kind="):
            keys[words[2]] = bytes.fromhex(words[1])  # length-prefixed
    entries = {}
    for line in tqdb("keys", "Sorted.TQ5").stdout.decode("latin-1").splitlines():
        if line.startswith("[10][") and " = " in line:
            number = struct.unpack(">H", bytes.fromhex(line[5:line.index("]", 5)]))[0]
            entries[number] = bytes.fromhex(line.split(" = ")[1])
    specs = {n: struct.unpack("<BB6s6s6s", e) for n, e in entries.items()}
    field_key = lambda name: keys[name] + bytes(6 - len(keys[name]))
    check(sorted(specs) == [1, 2] and specs[1][1] == 2 and specs[1][2] == field_key("Age") and
          specs[2][1] == 0 and specs[2][2] == field_key("Name") and specs[1][3] == bytes(6),
          "the sort order: %r (fields %r)" % (specs, keys))
    check(len([l for l in tqdb("keys", "Sorted.TQ5").stdout.splitlines() if l.startswith(b"[7][")]) == 1,
          "the found set after the list")
    check(tqdb("check", "Sorted.TQ5").stdout.startswith(b"sound"), "the sorted file sound")

    # A module's layouts (305, 307 each, 306) replace the generated one: the
    # first is the current layout [2][1]; its field objects name the fields
    # by number (field 9 of 2 left out), a text object keeps its text, an
    # oval its type, every object its rectangle; the one body part. A
    # definition's option text becomes the auto-entered constant [13] and
    # the custom message [24] its flags ask for (a second field's flags
    # without a text leave neither); every layout's replies in order.
    source = script("laid.trc", "field 1 1 Name\ntext Unknown name\noptions 4 100 0 0 0\n"
                                "field 1 1 City\noptions 4 100 0 0 0\nfield 2 1 Age\n"
                                "layout\nobject 0 20 30 40 230 1\nobject 1 50 30 70 200 Total here\n"
                                "object 7 80 30 120 100\nobject 0 130 30 150 230 3\nobject 0 10 10 30 100 9\n"
                                "layout\nobject 0 5 5 25 105 2\nobject 2 %s %s\nobject 2 140 10 150 20 0000\n"
                                "part 1 60\npart 5 30 2\npart 3 30 9\npart 1 50\npart 9 40\npart 4 300\npart 7 0\n"
                                "record Ada|Hull|3\n" % (" ".join(map(str, PICTURE_AT)), halves_picture().hex()))
    fresh_trace()
    result = tqdb("newfrom", source, "TRCE", "Laid.TQ5")
    check(result.returncode == 0, "newfrom with layouts: %r %r" % (result.stdout, result.stderr))
    replies = [e["result"] for e in calls() if e["selector"] == 201]
    check(replies == [302, 304, 304, 304, 303, 305, 307, 307, 307, 307, 307, 306, 305, 307, 307, 307] + [308] * 7 +
          [306, 350],
          "the layouts' replies: %r" % replies)
    fields, options = {}, {}
    for line in tqdb("fields", "Laid.TQ5").stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) >= 4 and words[3].startswith("kind="):
            name = words[2]
            fields[words[1]] = name
            options[name] = {"flags": words[-1][len("flags="):]}
        elif " = " in line and fields:
            number, _, value = line.strip().partition(" = ")
            options[name][int(number)] = bytes.fromhex(value)
    text = b"Unknown name"
    check(options.get("Name", {}).get(13) == text and options["Name"].get(24) == text and
          options["Name"]["flags"] == "0004/0100", "Name's constant and message: %r" % options.get("Name"))
    check(13 not in options.get("City", {13: 0}) and 24 not in options["City"] and options["City"]["flags"] == "0000/0000",
          "City, flags without a text, takes neither: %r" % options.get("City"))
    layouts, current = [], None
    for line in tqdb("layouts", "Laid.TQ5", "--contents").stdout.decode("latin-1").splitlines():
        words = line.split()
        if line.startswith("layout "):
            layouts.append({"key": words[3], "objects": [], "parts": []})
        elif words[:1] == ["object"]:
            layouts[-1]["objects"].append([int(words[3])] + [int(w) for w in words[5:9]])
        elif words[:1] == ["field"] and layouts and layouts[-1]["objects"]:
            layouts[-1]["objects"][-1].append(fields.get(words[1]))
        elif words[:1] == ["text"] and layouts and layouts[-1]["objects"]:
            layouts[-1]["objects"][-1].append(line.strip()[5:])
        elif words[:1] == ["items"] and layouts and layouts[-1]["objects"]:
            layouts[-1]["objects"][-1].append(words[1:])
        elif words[:1] == ["part"]:
            broken = words[words.index("break") + 1] if "break" in words else None
            layouts[-1]["parts"].append((int(words[1]), int(words[3]), int(words[5])) + ((broken,) if broken else ()))
    picture_item = ["PICT:%d" % len(halves_picture())]
    check([l["objects"] for l in layouts] == [[[0, 20, 30, 40, 230, "Name"], [1, 50, 30, 70, 200, "Total here"],
                                               [7, 80, 30, 120, 100], [0, 130, 30, 150, 230, "Age"]],
                                              [[0, 5, 5, 25, 105, "City"], [2] + list(PICTURE_AT) + [picture_item]]],
          "the module's layouts: %r" % layouts)
    check([l["parts"] for l in layouts] == [[(4, 0, 726)], [(1, 0, 60), (4, 60, 300), (5, 360, 30, "City")]],
          "the body alone, then the module's parts in order: %r" % [l["parts"] for l in layouts])
    check_drawn_halves(os.path.join(WORK, "Laid.TQ5"))
    current_line = [l for l in tqdb("keys", "Laid.TQ5").stdout.decode("latin-1").splitlines() if l.startswith("[2][1] = ")]
    check(layouts and current_line == ["[2][1] = " + layouts[0]["key"][2:]], "the first is current: %r" % current_line)
    check(tqdb("check", "Laid.TQ5").stdout.startswith(b"sound"), "the laid-out file sound")

    # No module for the type: 711, the module never called.
    fresh_trace()
    result = tqdb("import", target, source, "NONE")
    check(b"alert 711" in result.stdout, "alert 711: %r" % result.stdout)
    check(calls() == [] and digest(target) == before, "no call, the target unchanged")

    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("trace module: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
