#!/usr/bin/env python3
"""The lines of a built script's steps, as tqdb prints them with the
program's composer (tqdb scripts --lines), against lines built here from
the same stored records (tqdb scripts) and the resource scripts' step table,
step order and string lists: no brackets for a kind without options, " []"
for options none of which is set, the comment "#abc ", a field of
repetition 3 quoted and followed by "-3", a record choice of tag 5 named by
its list item but code 26's number "17", a layout and a deleted one, a
script of this file and of another, a 40-character file name cut to 29
characters and "...", the on/off switch, a choice of byte 7, an inserted
text, a condition's formula and a fixed pause of 0:01:30.

usage: step_lines_test.py --tqdb PATH --resources DIR --work DIR"""
import argparse
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys

OPEN, CLOSE = b"\xd2", b"\xd3"  # the quotes of the Macintosh character set
LONG_FILE = "Quarterly orders of the north region.TQ5"  # 40 characters

DESCRIPTION = f"""field Amount number reps 3
field Name text
record 1|a
layout Orders
layout Customers
script Other
step 93 0
script Lines
step 2 0
step 40 0
step 89 0x4000 text=abc
step 17 0x1 field=Amount-3
step 17 0x1001 field=Name
step 16 0x2 choice=5:17
step 26 0x2 choice=5:17
step 6 0x4 layout=Customers
step 6 0x4 layout=Gone
step 1 0x10 script=Other
step 1 0x218 file=Other.TQ5
step 114 0x8 file={LONG_FILE.replace(' ', '%20')}
step 39 0x60
step 85 0x20000
step 86 0xA0000
step 81 0x40000 block=0103
step 97 0x800000 block=0104
step 31 0x480
step 29 0
step 61 0x4001 field=Name text=Hi\\rthere
step 68 0x14000 calc=Amount > 1
step 70 0
step 62 0x4000 item=02000000000000000000000000000000000000000001001E000200
"""


def run(*command):
    done = subprocess.run(command, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({done.returncode}):\n{done.stdout!r}{done.stderr!r}")
    return done.stdout


def read_resources(folder):
    """The string lists ("STR_", items from 1) and the two step resources."""
    sys.path.insert(0, str(pathlib.Path(folder) / "tools"))
    import rc_table
    resources, strings = {}, {}
    for script in sorted(pathlib.Path(folder).glob("*.rc")):
        rc_table.parse(script.read_text(encoding="cp1252"), resources, strings)
    lists = {}
    for (kind, number), data in resources.items():
        if kind == "STR_":
            lists[number] = data.split(b"\0")[:-1] if data.endswith(b"\0") else data.split(b"\0")
    return lists, resources[("VRB_", 60)], resources[("VRBX", 60)]


class Composer:
    def __init__(self, lists, table, order, fields, layouts, scripts, files):
        self.lists, self.table, self.order = lists, table, order
        self.fields, self.layouts, self.scripts, self.files = fields, layouts, scripts, files

    def item(self, number, list_number=1016):
        return self.lists[list_number][number - 1].replace(b"&", b"")

    def kind(self, code):
        return int.from_bytes(self.table[(code - 1) * 6 + 2:(code - 1) * 6 + 6], "little")

    def name(self, code):
        places = [k for k, c in enumerate(self.order, 1) if c == code]
        return self.item(places[-1], 1060) if places else self.item(17)

    @staticmethod
    def quoted(text, maximum, comment=False):
        if len(text) > maximum:
            text = text[:maximum - 3] + b"..."
        return text if comment else OPEN + text + CLOSE

    def field_name(self, value_key):
        content = value_key[2:2 + value_key[1]]
        for key, name in self.fields.items():
            own = key[2:2 + key[1]]
            if content.startswith(own):
                rest = content[len(own):]
                repetition = rest[0] if rest else 1
                return name, repetition
        return None, 1

    def line(self, record, item):
        code, flags = record[0], int.from_bytes(record[1:5], "big")
        block, second = record[5:], record[21:]
        if self.kind(code) & 0x1FFEFFFF == 0:
            return self.name(code)
        options = []
        if flags & 0x40:
            options.append(self.item({22: 11, 28: 11, 35: 11, 36: 11, 39: 11, 42: 11, 74: 14, 80: 58, 33: 35}.get(code, 36)))
        if flags & 0x1000:
            options.append(self.item(25 if code == 17 else 30))
        if flags & 0x2000:
            options.append(self.item(26))
        elif flags & 0x200:
            options.append(self.item(13))
        else:
            both, first, second_only, neither = {31: (32, 33, 49, 34), 30: (28, 29, 48, 63), 84: (40, 64, 39, 39),
                                                 29: (14, 15, 16, 16), 92: (14, 15, 16, 16)}.get(code, (14, 15, 0, 0))
            b, u = flags & 0x80, flags & 0x400
            number = both if b and u else first if b else second_only if u else neither
            if number:
                options.append(self.item(number))
        if flags & 0x20:
            options.append(self.item(23 if code in (22, 41, 55) else 10))
        elif flags & 0x100:
            options.append(self.item(12))
        elif flags & 0x800:
            options.append(self.item(56))
        if flags & 0x1:
            name, repetition = self.field_name(block)
            options.append(self.quoted(name, 32) + (b"-%d" % repetition if repetition != 1 else b""))
        elif flags & 0x10 and not flags & 0x8:
            name = self.scripts.get(block[:block[0] + 1])
            options.append(self.quoted(name, 32) if name is not None else self.item(17))
        elif flags & 0x8 and code not in (63, 64, 78):
            options.append((self.item(22) if flags & 0x10 else b"") + self.quoted(self.files[second[:second[0] + 1]], 32))
        elif flags & 0x4:
            stored = block[1:1 + block[0]]
            options.append(self.item(2, 1011) if not stored else
                           self.quoted(stored, 32) if stored in self.layouts else self.item(17))
        elif flags & 0x2:
            options.append(b"%d" % int.from_bytes(block[2:6], "big") if code == 26 else self.item(block[1], 2033))
        elif flags & 0x20000:
            options.append(self.item(40 if flags & 0x80000 else 39))
        elif flags & 0x40000:
            options.append(self.item(block[1], 2030))
        elif flags & 0x800000:
            options.append(self.item(block[1], 2031))
        if flags & 0x1000000:
            options.append(self.item(55))
        if flags & 0x4000 and item:
            if code == 89:
                options.append(self.quoted(item[:240].replace(b"\r", b" "), 239, comment=True))
            elif code == 61:
                options.append(self.quoted(item[:151].replace(b"\r", b" "), 150))
            elif code == 62:
                kind, hours, minutes, seconds = item[0], *struct.unpack_from(">hhh", item, 18)
                if kind == 2:
                    options.append(self.quoted(b"%d:%02d:%02d" % (hours, minutes, seconds), 32))
            elif code == 68:
                length = int.from_bytes(item[2:6], "big")
                options.append(self.quoted(item[18:18 + length][:130].replace(b"\r", b" "), 129))
            else:
                raise SystemExit(f"no rule here for the item of code {code}")
        if code == 89:
            return b"#" + b", ".join(options) + b" "
        return self.name(code) + b" [" + b", ".join(options) + b"]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    (work / "lines.txt").write_text(DESCRIPTION)
    path = work / "Lines.TQ5"
    run(args.tqdb, "build", path, work / "lines.txt")

    fields = {}
    for line in run(args.tqdb, "fields", path).decode("latin-1").splitlines():
        words = line.split()
        if len(words) > 2 and words[0].isdigit() and words[1] != "=":
            fields[bytes.fromhex(words[1])] = words[2].encode("latin-1")
    layouts = set()
    for line in run(args.tqdb, "layouts", path).decode("latin-1").splitlines():
        found = re.match(r"\s+counter \S+ name (.*)$", line)
        if found:
            layouts.add(found.group(1).encode("latin-1"))
    scripts, steps, current = {}, {}, None
    for line in run(args.tqdb, "scripts", path).decode("latin-1").splitlines():
        found = re.match(r"script \d+ (.*) id ([0-9A-F]+)", line)
        if found:
            current = found.group(1).encode("latin-1")
            scripts[bytes.fromhex(found.group(2))] = current
            steps[current] = []
            continue
        found = re.match(r"\s+\d+ ([0-9A-F]+)(?: item ([0-9A-F]*))?$", line)
        if found:
            steps[current].append((bytes.fromhex(found.group(1)), bytes.fromhex(found.group(2) or "")))
    # The file references in the order the steps name them.
    files, names = {}, ["Other.TQ5", LONG_FILE]
    for record, _ in steps[b"Lines"]:
        if int.from_bytes(record[1:5], "big") & 0x8:
            files[record[21:22 + record[21]]] = names.pop(0).encode("latin-1")

    lists, table, order = read_resources(args.resources)
    composer = Composer(lists, table, order, fields, layouts, scripts, files)
    printed, current = {}, None
    for line in run(args.tqdb, "scripts", path, "--lines").split(b"\n"):
        found = re.match(rb"script \d+ (.*)$", line)
        if found:
            current = found.group(1)
            printed[current] = []
        elif line.startswith(b"  "):
            printed[current].append(line.split(b" ", 3)[3])
    failures = []
    count = 0
    for script, records in steps.items():
        expected = [composer.line(record, item) for record, item in records]
        for row, (got, want) in enumerate(zip(printed.get(script, []), expected)):
            count += 1
            if got != want:
                failures.append(f"{script!r} row {row}: {got!r}, expected {want!r}")
        if len(printed.get(script, [])) != len(expected):
            failures.append(f"{script!r}: {len(printed.get(script, []))} lines, expected {len(expected)}")
    # The cases the rules name, spelled out.
    lines = printed[b"Lines"]
    for row, want in ((0, b"New Record/Request"), (1, b"Close []"), (2, b"#abc "),
                      (3, b"Go to Field [" + OPEN + b"Amount" + CLOSE + b"-3]"), (6, b"<Unknown> [17]"),
                      (5, b"Go to Record/Request/Page [By number]"), (8, b"Go to Layout [<Unknown>]"),
                      (11, b"Open [" + OPEN + LONG_FILE[:29].encode() + b"..." + CLOSE + b"]")):
        if lines[row] != want:
            failures.append(f"row {row}: {lines[row]!r}, expected {want!r}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{count} lines equal")


if __name__ == "__main__":
    main()
