#!/usr/bin/env python3
"""Import of scripts between two files built by tqdb build, checked on the
stored records (tqdb scripts, tqdb fields) and the step lines (tqdb scripts
--lines): A imported with B performs B's new id; A alone gets an empty
script option and reports unresolved references; a field of the same name
takes the target's key, one of another type is emptied; a layout the
target has is kept, another emptied; a condition is compiled again and
names the target's field; a damaged step arrives as its code alone and
items too short for their references or claiming too long a reference
are read within their bytes; the sort order, find requests, import
and export orders (with the export's group-by fields) a script keeps
arrive in the target's fields (Python's mapping of the source's by name
and type, and in the printed steps by name), and a Replace step's
calculation is compiled again there; B
alone resolves everything; three imports of B give the suffix, then 2,
then 3; a script named "-" keeps its name; the target itself is refused
with 300.

usage: import_scripts_test.py --tqdb PATH --work DIR"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys

# A dial item whose field reference claims 255 bytes: read as at most 15.
DIAL = "FF" + "02" * 271 + "01"

SOURCE = f"""field Amount number
field Name text
field Total number
record 1|a|2
layout Orders
script B
step 93 0
script A
step 1 0x10 script=B
step 17 0x1 field=Name
step 17 0x1 field=Amount
step 6 0x4 layout=Orders
step 6 0x4 layout=Invoices
step 68 0x14000 calc=Total > 1
step 70 0
step 16 0x2 second=FF
step 63 0x4000 item=01
step 65 0x4000 item={DIAL}
script -
step 93 0
script Kept
step 39 0x60 sorts=Name,Total:desc,Amount
step 28 0x40 finds=Name=a,Total=>1,Amount=3,--or,Total=2
step 35 0x40 imports=Name,-,Amount,Total
step 36 0x40 exports=Name,Amount,Total groupby=Name,Amount,Total
"""

# A Replace step whose item holds the calculation "Total + 1": the Set
# Field step's packed calculation behind the replace options' 268 bytes,
# kind 2 at byte 1 and its length at byte 8.
CALC_STEP = """field Amount number
field Name text
field Total number
script Calc
step 76 0x4001 field=Total calc=Total + 1
"""

TARGET = """field Total number
field Amount text
field Name text
record 3|b|a
layout Orders
script Existing
step 93 0
"""


def run(*command):
    done = subprocess.run([str(c) for c in command], capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({done.returncode}):\n{done.stdout!r}{done.stderr!r}")
    return done.stdout.decode("latin-1")


class Files:
    def __init__(self, tqdb, work):
        self.tqdb, self.work = tqdb, work
        run(tqdb, "build", work / "C.TQ5", self.description("calc.txt", CALC_STEP))
        packed = self.scripts(work / "C.TQ5")["Calc"][1][0][1]
        replace = bytearray(268)
        replace[1], replace[8:12] = 2, len(packed).to_bytes(4, "big")
        replace_step = f"step 91 0x4001 field=Name item={(bytes(replace) + packed).hex()}\n"
        run(tqdb, "build", work / "S.TQ5", self.description("source.txt", SOURCE + replace_step))

    def description(self, name, text):
        (self.work / name).write_text(text)
        return self.work / name

    def fresh_target(self, name):
        path = self.work / name
        path.unlink(missing_ok=True)
        run(self.tqdb, "build", path, self.description(name + ".txt", TARGET))
        return path

    def importing(self, target, *names):
        return run(self.tqdb, "importscripts", target, self.work / "S.TQ5", *names).splitlines()

    def scripts(self, path):
        """name -> (id bytes, [(record, item)])"""
        found, current = {}, None
        for line in run(self.tqdb, "scripts", path).splitlines():
            head = re.match(r"script \d+ (.*) id ([0-9A-F]+)", line)
            if head:
                current = head.group(1)
                found[current] = (bytes.fromhex(head.group(2)), [])
                continue
            step = re.match(r"\s+\d+ ([0-9A-F]+)(?: item ([0-9A-F]*))?$", line)
            if step:
                found[current][1].append((bytes.fromhex(step.group(1)), bytes.fromhex(step.group(2) or "")))
        return found

    def stored(self, path, below):
        """The entries `tqdb keys` lists below the key path `below` (a
        string of bracketed segments): the rest of each path -> value."""
        out = {}
        for line in run(self.tqdb, "keys", path).splitlines():
            if line.startswith(below) and " = " in line:
                rest, value = line[len(below):].split(" = ", 1)
                out[rest] = bytes.fromhex(value)
        return out

    def field_types(self, path):
        """name -> (key bytes, data type)"""
        fields = {}
        for line in run(self.tqdb, "fields", path).splitlines():
            m = re.match(r"\d+ ([0-9A-F]+) (.+?) kind=\S+ type=(\d+)", line.strip())
            if m:
                fields[m.group(2)] = (bytes.fromhex(m.group(1)), int(m.group(3)))
        return fields

    def field_keys(self, path):
        keys = {}
        for line in run(self.tqdb, "fields", path).splitlines():
            words = line.split()
            if len(words) > 2 and words[0].isdigit() and words[1] != "=":
                keys[words[2]] = bytes.fromhex(words[1])
        return keys

    def lines(self, path, script):
        out, current = [], None
        for line in run(self.tqdb, "scripts", path, "--lines").splitlines():
            head = re.match(r"script \d+ (.*)$", line)
            if head:
                current = head.group(1)
            elif current == script and line.startswith("  "):
                out.append(line.split(" ", 3)[3])
        return out


def block(record):
    """The option block at 6 of the record (printed from the code on)."""
    return record[5:6 + record[5]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    files = Files(args.tqdb, work)
    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append(f"{what}: {got!r}, expected {expected!r}")

    # A with B.
    target = files.fresh_target("T.TQ5")
    out = files.importing(target, "A", "B")
    check("A with B output", [re.sub(r" id \w+", "", line) for line in out],
          ["imported A imported", "imported B imported", "unresolved"])
    scripts = files.scripts(target)
    b_id = scripts["B imported"][0]
    steps = scripts["A imported"][1]
    check("A performs B's new id", block(steps[0][0]), b_id)
    keys = files.field_keys(target)
    name_key = keys["Name"]
    # A value key of a field of this file: [len][len - 1] and the field key's own bytes.
    check("Name takes the target's key", block(steps[1][0]), bytes([len(name_key) - 1, len(name_key) - 2]) + name_key[2:])
    check("Amount of another type is emptied", steps[2][0][5], 0)
    check("Orders is kept", block(steps[3][0]), b"\x06Orders")
    check("Invoices is emptied", steps[4][0][5], 0)
    check("the damaged step is its code alone", steps[7][0], bytes([16, 0, 0, 0, 0]))
    check("damaged items arrive", len(steps), 10)
    check("a short mail item is kept as it is", steps[8][1], b"\x01")
    check("a dial reference cut to its slot", len(steps[9][1]), 273)
    lines = files.lines(target, "A imported")
    check("the condition names the target's field", lines[5], "If [\xd2Total > 1\xd3]")
    total_key = keys["Total"]
    item = steps[5][1]
    length = int.from_bytes(item[2:6], "big")
    # The stored text's field token: 0, kind 2, then the field's key.
    check("the stored formula names the target's Total", b"\x00\x02" + total_key in item[18:18 + length], True)
    check("the source's Total has another key", files.field_keys(work / "S.TQ5")["Total"] != total_key, True)
    check("Name's key differs between the files", files.field_keys(work / "S.TQ5")["Name"] != name_key, True)

    # A alone: its Perform Script is emptied.
    alone = files.fresh_target("Alone.TQ5")
    check("A alone output", files.importing(alone, "A")[-1], "unresolved")
    check("A alone performs nothing", files.scripts(alone)["A imported"][1][0][0][5], 0)

    # B alone, three times; "-" stays.
    again = files.fresh_target("Again.TQ5")
    for _ in range(3):
        check("B resolves", files.importing(again, "B")[-1], "resolved")
    names = list(files.scripts(again))
    check("three imports", names, ["Existing", "B imported", "B imported 2", "B imported 3"])
    files.importing(again, "-")
    check("a separator keeps its name", list(files.scripts(again))[-1], "-")

    # The settings Kept keeps, carried under the target's field keys: a
    # field found by name with the same type takes the target's key (its
    # bracketed segment in `tqdb keys`), Amount (a number there, text here)
    # is dropped from the sort order and the requests and emptied in the
    # import order, which lists the target's fields it does not name as
    # columns left out, and from the export order; the Replace step's
    # formula names the target's Total.
    kept = files.fresh_target("Kept.TQ5")
    out = files.importing(kept, "Kept")
    check("Kept output", [re.sub(r" id \w+", "", line) for line in out], ["imported Kept imported", "unresolved"])
    source_fields, target_fields = files.field_types(work / "S.TQ5"), files.field_types(kept)
    names = {key: name for name, (key, _) in source_fields.items()}

    def translated(key):
        name = names[key]
        if name in target_fields and target_fields[name][1] == source_fields[name][1]:
            return target_fields[name][0]
        return None

    def segment(key):
        return f"[{key[-1]}]"

    source_id = segment(files.scripts(work / "S.TQ5")["Kept"][0])
    target_id = segment(files.scripts(kept)["Kept imported"][0])
    source_kept = files.stored(work / "S.TQ5", f"[17][5]{source_id}")
    target_kept = files.stored(kept, f"[17][5]{target_id}")
    # Sort entries: a byte, the options, a 6-byte field key slot, the rest.
    want_sort = []
    for path, entry in sorted(source_kept.items()):
        if path.startswith("[10]"):
            key = translated(entry[2:3 + entry[2]])
            if key is not None:
                want_sort.append(entry[:2] + key.ljust(6, b"\0") + entry[8:])
    check("the sort order in the target's fields",
          [entry for path, entry in sorted(target_kept.items()) if path.startswith("[10]")], want_sort)
    want_finds = {}
    for path, criterion in source_kept.items():
        m = re.fullmatch(r"\[6\]\[5\](\[\d+\])\[(\d+)\]", path)
        if m:
            key = translated(bytes([2, 1, int(m.group(2))]))
            if key is not None:
                want_finds[f"[6][5]{m.group(1)}{segment(key)}"] = criterion
    check("the find requests in the target's fields",
          {path: value for path, value in target_kept.items() if path.startswith("[6]")}, want_finds)
    def columns(settings):
        """The import order's columns in the order of their serial keys."""
        order = [(int(path[5:-1]), value) for path, value in settings.items() if re.fullmatch(r"\[11\]\[\d+\]", path)]
        return [value for _, value in sorted(order)]

    want_columns = []
    for column in columns(source_kept):
        key = translated(column[1:]) if len(column) > 1 and column[1] else b""
        want_columns.append(column[:1] + (key or b"\0"))
    named = {column[1:] for column in want_columns}
    want_columns += [b"\0" + key for name, (key, _) in sorted(target_fields.items(), key=lambda f: f[1][0])
                     if key not in named]
    check("the import order in the target's fields", columns(target_kept), want_columns)
    # What Python expects is no empty match: two of three sort fields, three
    # of four criteria, four columns and the target's Amount left out.
    check("the expected settings", (len(want_sort), len(want_finds), len(want_columns)), (2, 3, 5))
    # Export entries: the relationship's name (none), a NUL, the field key.
    want_exports = []
    for path, entry in sorted(source_kept.items(), key=lambda item: item[0]):
        if re.fullmatch(r"\[12\]\[1\]\[.*\]", path):
            key = translated(entry[1:])
            if key is not None:
                want_exports.append(b"\0" + key)
    check("the export order in the target's fields",
          [entry for path, entry in sorted(target_kept.items(), key=lambda item: item[0])
           if re.fullmatch(r"\[12\]\[1\]\[.*\]", path)], want_exports)
    check("two of three exported fields", len(want_exports), 2)
    # Group-by entries: a field value key without its length byte (for a
    # field of this file at repetition 1, the field's own key).
    want_groups = []
    for path, entry in sorted(source_kept.items(), key=lambda item: item[0]):
        if re.fullmatch(r"\[12\]\[2\]\[.*\]", path):
            key = translated(bytes([len(entry)]) + entry)
            if key is not None:
                want_groups.append(key[1:])
    check("the group-by fields in the target's fields",
          [entry for path, entry in sorted(target_kept.items(), key=lambda item: item[0])
           if re.fullmatch(r"\[12\]\[2\]\[.*\]", path)], want_groups)
    check("two of three group-by fields", len(want_groups), 2)
    # The printed steps, by field name: the sort order and the requests of
    # the target are the source's with the fields the target lacks (by
    # name and type) left out.
    def report(path, script):
        out, current = {}, None
        for line in run(args.tqdb, "scripts", path, "--report").splitlines():
            head = re.match(r"script \d+ (.*)$", line)
            if head:
                current = head.group(1)
            elif current == script:
                for body in re.findall(r"\[ Sort order: (.*?) \]", line):
                    out["Sort order"] = body
                for request in re.findall(r"(Request \d+): ([^;\]]*)", line):
                    out[request[0]] = request[1].strip()
        return out

    def carried(field):
        name = field.split(" ")[0]
        return name in target_fields and target_fields[name][1] == source_fields[name][1]

    printed_source, printed_target = report(work / "S.TQ5", "Kept"), report(kept, "Kept imported")
    check("the printed sort order",
          printed_target.get("Sort order"),
          "; ".join(f for f in printed_source["Sort order"].split("; ") if carried(f)))
    for request in ("Request 1", "Request 2"):
        check(f"the printed {request}", sorted(printed_target.get(request, "").split(", ")),
              sorted(f for f in printed_source[request].split(", ") if carried(f)))
    def replace_line(path, script):
        shown = [line for line in run(args.tqdb, "scripts", path, "--report").split("\nscript ")
                 if line.split("\n")[0].endswith(" " + script)]
        return [line.strip() for line in shown[0].splitlines() if "Replace" in line] if shown else []

    check("the printed Replace step", replace_line(kept, "Kept imported"), replace_line(work / "S.TQ5", "Kept"))
    # Not empty on both sides: the line names the fixture's formula.
    check("the Replace prints its formula", any("Total + 1" in line for line in replace_line(kept, "Kept imported")), True)
    replace = files.scripts(kept)["Kept imported"][1][4][1]
    length = int.from_bytes(replace[8:12], "big")
    packed = replace[268:268 + length]
    check("the replace keeps a calculation", (replace[1], len(replace), length > 0), (2, 268 + length, True))
    text_length = int.from_bytes(packed[2:6], "big")
    check("the replace's formula names the target's Total",
          b"\x00\x02" + target_fields["Total"][0] in packed[18:18 + text_length], True)

    # The target itself.
    check("the target itself", run(args.tqdb, "importscripts", work / "S.TQ5", work / "S.TQ5", "B").strip(),
          "import-alert 300")

    if failures:
        sys.exit("\n".join(failures))
    print("imports checked")


if __name__ == "__main__":
    main()
