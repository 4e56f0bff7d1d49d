#!/usr/bin/env python3
"""Imports by "tqdb import" checked against readers and a model we did not write.

- A comma-separated file Python's csv module writes in Windows-1252 (quotes,
  commas and a return inside values, accented names, numbers, dates) is
  imported into a database that already has records; the stored records
  equal Python's csv reading of the file (numbers compared by decimal, dates
  by datetime, text as Macintosh Roman), the found set is exactly the new
  records in file order, and "tqdb check" finds the file sound.
- The same rows written by Python as tab-separated, BASIC and merge text.
- The same rows as DIF and SYLK written by LibreOffice (soffice
  --convert-to), when it is installed: DIF strings across line ends and
  doubled quotes, SYLK's escaped line break and dates as serial days; and
  as DIF and SYLK gnumeric's ssconvert writes of LibreOffice's workbook of
  them: quotes not doubled, raw line breaks inside values, SYLK dates by the
  formats written ahead of the cells.
- One text in cp1252, cp850, mac_roman and cp437 imported with character
  sets 0 to 3 is stored alike.
- The actions against a Python model of the records and the found set:
  add into a non-empty found set; replace with more (3902) and fewer (3903)
  source records; update, update-and-add, a record with an empty match value
  (nothing added), and "*", "..." and "<5" as match values (matching only
  themselves); on a file "tqdb host" shares, an import "tqdb guest" runs
  while another guest holds a record: that record left as it was and
  counted in 2002, the others changed as the model says.
- A worksheet Python writes with struct (labels in code page 437, numbers
  by their format bytes, date and time formulas, NA, a row without cells)
  reads as Python formats the same cells; one cut in its middle, version
  0x0407 and one without a range give 700 and import nothing.
- Hostile sources give their alert and leave the records as they were and
  the file sound: DIF version 2 and SYLK without ID (700), a missing file
  (100), the target as its own source (300); a 70,000-byte value is stored
  cut at 64,000 bytes and reported once ("cut 1").
- Another database file "tqdb build" makes as the source (QVPR): its
  records, repetitions included, equal the Python rows it was built from and
  its own "tqdb records", except that a field its password's group may not
  see comes in empty (and full with the entire-file password); with its
  repetitions split, each source record gives a record for its first
  repetition and for every further one holding a value, as a Python model
  splits them; only its found set is imported; the source reads as before. A source without fields (2007), one whose password may not export (200), the
  target as its own source (300), a missing file (100) and a target whose
  password may not create records (714) each give their alert, leave the
  records as they were and the file sound.
- Containers from another database file: a container field of the source
  into a container field of the target comes in holding the source's
  object (tqdb records of the target show what the Python rows put into the
  source), the source's objects and the target's own stay, both files
  sound; a container paired with a text field either way is left out with
  the container alert (3351), the other fields still imported.

Usage: import_readers_test.py TQDB
"""
import csv
import datetime
import decimal
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wks_sheets import damaged_sheets, sample_cells, worksheet  # noqa: E402

TQDB = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="import_readers_")
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def tqdb(*args, expect_ok=True):
    result = subprocess.run([TQDB, *args], cwd=WORK, capture_output=True)
    if expect_ok and result.returncode != 0:
        raise SystemExit("tqdb %s failed: %s %s" % (" ".join(args), result.stdout, result.stderr))
    return result


def build(name, fields, rows, extra=(), encoding="utf-8"):
    path = os.path.join(WORK, name)
    if os.path.exists(path):
        os.remove(path)
    lines = ["field %s %s" % field for field in fields]
    lines += ["record " + "|".join(row) for row in rows]
    lines += list(extra)
    description = os.path.join(WORK, name + ".txt")
    with open(description, "w", encoding=encoding) as out:
        out.write("\n".join(lines) + "\n")
    tqdb("build", path, description)
    return path


def unescape(shown):
    """tqdb's shown bytes (\\xNN escapes) as text read as Macintosh Roman."""
    data = bytearray()
    i = 0
    while i < len(shown):
        if shown.startswith("\\x", i):
            data.append(int(shown[i + 2:i + 4], 16))
            i += 4
        else:
            data.append(ord(shown[i]))
            i += 1
    return data.decode("mac_roman")


def records(path):
    """Every record as (id, {field: value}) in all-records order."""
    out, current = [], None
    for line in tqdb("records", path).stdout.decode("ascii").splitlines():
        match = re.match(r"record \d+ id (\w+)$", line)
        if match:
            current = {}
            out.append((match.group(1), current))
        elif line.startswith("  ") and " = " in line:
            name, value = line[2:].split(" = ", 1)
            current[name] = unescape(value)
    return out


def found_set(path):
    lines = tqdb("lists", path).stdout.decode("ascii").splitlines()
    count = int(lines[0].split()[1])
    return lines[1:1 + count]


def sound(path):
    return "sound" in tqdb("check", path).stdout.decode()


def imported(path, source, kind, *options):
    result = tqdb("import", path, source, kind, *options, expect_ok=False)
    return result.stdout.decode("latin-1").splitlines()


# Rows as Python reads them: name, amount (decimal text), born (m/d/Y), note.
ROWS = [
    ["Zo\u00eb \u00c5ngstr\u00f6m", "12.50", "10/28/1995", "x,y"],
    ["Al \"q\" M\u00fcller", "-7", "1/1/2000", "line1\r\nline2"],
    ["Fa\u00e7ade", "0.125", "12/31/1999", "plain"],
]
FIELDS = [("Name", "text"), ("Amount", "number"), ("Born", "date"), ("Note", "text")]
EXISTING = [["Old", "1", "1/2/1990", "kept"]]


def same_value(field, stored, expected):
    if field == "Amount" or re.fullmatch(r"\d+", expected):
        return decimal.Decimal(stored) == decimal.Decimal(expected)
    if field == "Born":
        parse = lambda text: datetime.datetime.strptime(text, "%m/%d/%Y").date()
        return parse(stored) == parse(expected)
    return stored == expected.replace("\r\n", "\r").replace("\n", "\r")


def check_rows(label, path, expected_rows, fields=FIELDS):
    stored = records(path)
    old = stored[:len(EXISTING)]
    new = stored[len(EXISTING):]
    check(len(new) == len(expected_rows), "%s: %d new records, %d rows" % (label, len(new), len(expected_rows)))
    for (record_id, values), row in zip(new, expected_rows):
        for (field, _), expected in zip(fields, row):
            got = values.get(field, "")
            check(same_value(field, got, expected) if expected else got == "",
                  "%s: %s is %r, Python read %r" % (label, field, got, expected))
    check(old[0][1].get("Name") == "Old", "%s: the existing record kept" % label)
    check(found_set(path) == [record_id for record_id, _ in new], "%s: found set is the new records" % label)
    check(sound(path), "%s: file sound" % label)


def python_rows(path, encoding, **dialect):
    with open(path, newline="", encoding=encoding) as source:
        return [row for row in csv.reader(source, **dialect)]


def check_text_formats():
    csv_path = os.path.join(WORK, "people.csv")
    with open(csv_path, "w", newline="", encoding="cp1252") as out:
        csv.writer(out).writerows(ROWS)
    target = build("comma.TQ5", FIELDS, EXISTING)
    output = imported(target, csv_path, "COMS", "--charset", "0")
    check("records 3" in output and not any(line.startswith("alert") for line in output), "COMS: %s" % output)
    check_rows("COMS", target, python_rows(csv_path, "cp1252"))

    # Tab-separated: a return inside a value is written as 11.
    tabs = os.path.join(WORK, "people.tab")
    with open(tabs, "wb") as out:
        for row in ROWS:
            out.write(("\t".join(v.replace("\r\n", "\x0b") for v in row) + "\r\n").encode("cp1252"))
    target = build("tabs.TQ5", FIELDS, EXISTING)
    imported(target, tabs, "TABS")
    check_rows("TABS", target, ROWS)

    basic = os.path.join(WORK, "people.bas")
    with open(basic, "w", newline="", encoding="cp1252") as out:
        csv.writer(out, quoting=csv.QUOTE_ALL).writerows(ROWS)
    target = build("basic.TQ5", FIELDS, EXISTING)
    imported(target, basic, "BASC")
    check_rows("BASC", target, python_rows(basic, "cp1252"))

    merge = os.path.join(WORK, "people.mer")
    with open(merge, "w", newline="", encoding="cp1252") as out:
        writer = csv.writer(out)
        writer.writerow([name for name, _ in FIELDS])
        writer.writerows(ROWS)
    target = build("merge.TQ5", FIELDS, EXISTING)
    imported(target, merge, "MRGE")
    check_rows("MRGE", target, python_rows(merge, "cp1252")[1:])
    return csv_path


def check_spreadsheets(csv_path):
    soffice = shutil.which("soffice")
    if not soffice:
        print("soffice is not installed: DIF and SYLK from LibreOffice not checked")
        return
    profile = "file://" + os.path.join(WORK, "lo-profile")

    def convert(source, to):
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--infilter=CSV:44,34,ANSI,1",
                        "--convert-to", to, "--outdir", WORK, source], check=True, capture_output=True, timeout=300)

    convert(csv_path, "dif:DIF:ANSI")
    dif = os.path.splitext(csv_path)[0] + ".dif"
    target = build("dif.TQ5", FIELDS, EXISTING)
    output = imported(target, dif, "DIF ")
    check("records 3" in output, "DIF: %s" % output)
    check_rows("DIF", target, python_rows(csv_path, "cp1252"))

    # LibreOffice writes SYLK in UTF-8: the rows given in ASCII.
    ascii_rows = [[value.encode("ascii", "replace").decode() for value in row] for row in ROWS]
    ascii_csv = os.path.join(WORK, "plain.csv")
    with open(ascii_csv, "w", newline="", encoding="ascii") as out:
        csv.writer(out).writerows(ascii_rows)
    convert(ascii_csv, "slk")
    slk = os.path.join(WORK, "plain.slk")
    # Its dates are serial days without a date format: numbers.
    fields = [("Name", "text"), ("Amount", "number"), ("Born", "number"), ("Note", "text")]
    target = build("sylk.TQ5", fields, [["Old", "1", "1", "kept"]])
    output = imported(target, slk, "SYLK")
    check("records 3" in output, "SYLK: %s" % output)
    expected = python_rows(ascii_csv, "ascii")
    for row in expected:
        row[2] = str((datetime.datetime.strptime(row[2], "%m/%d/%Y").date() - datetime.date(1899, 12, 30)).days)
    check_rows("SYLK", target, expected, fields)

    # Gnumeric's ssconvert writes DIF and SYLK of a workbook LibreOffice made
    # of the same rows (its own reading of CSV text splits them otherwise):
    # text in UTF-8 (the rows in ASCII), inner quotes not doubled, a line
    # break inside a value written as it is, every cell's SYLK format ahead
    # of the cells. DIF carries no formats: its dates are serial days.
    ssconvert = shutil.which("ssconvert")
    if not ssconvert:
        print("ssconvert is not installed: DIF and SYLK from gnumeric not checked")
        return
    convert(ascii_csv, "xls")
    workbook = os.path.join(WORK, "plain.xls")
    for kind, exporter, suffix, kind_fields, rows in (
            ("DIF ", "Gnumeric_dif:dif", "dif", fields, expected),
            ("SYLK", "Gnumeric_sylk:sylk", "slk", FIELDS, python_rows(ascii_csv, "ascii"))):
        written = os.path.join(WORK, "gnumeric." + suffix)
        subprocess.run([ssconvert, "-T", exporter, workbook, written], check=True, capture_output=True, timeout=300)
        target = build("gnumeric_%s.TQ5" % suffix, kind_fields, EXISTING if kind_fields is FIELDS else [["Old", "1", "1", "kept"]])
        output = imported(target, written, kind)
        check("records 3" in output, "gnumeric %s: %s" % (kind, output))
        check_rows("gnumeric " + kind, target, rows, kind_fields)


def check_character_sets():
    text = "Caf\u00e9 \u00dcber \u00e5"
    encodings = ["cp1252", "cp850", "mac_roman", "cp437"]
    target = build("chars.TQ5", [("Name", "text")], [])
    for choice, encoding in enumerate(encodings):
        source = os.path.join(WORK, "chars%d.tab" % choice)
        with open(source, "wb") as out:
            out.write(text.encode(encoding) + b"\r\n")
        imported(target, source, "TABS", "--charset", str(choice))
    stored = [values.get("Name") for _, values in records(target)]
    check(stored == [text] * 4, "character sets 0-3 (%s): %r" % (", ".join(encodings), stored))


def model_import(records_before, found, rows, action, match_column, held=()):
    """The Python model of the passes over (id, name, code) records; rows are
    (name, code); columns map to Name and Code (match field Code). A record
    another user holds (an id in `held`) is left as it was and counted in
    2002, told before the other alerts."""
    recs = {rid: dict(values) for rid, values in records_before}
    order = [rid for rid, _ in records_before]
    next_id = max(int(rid, 16) for rid in order) + 1
    alerts = []
    shown = []
    skipped = 0

    def new(row):
        nonlocal next_id
        rid = "%02X" % next_id
        next_id += 1
        recs[rid] = {k: v for k, v in zip(["Name", "Code"], row) if v}
        order.append(rid)
        return rid

    if action == 0:
        shown = [new(row) for row in rows]
    elif action == 1:
        for rid, row in zip(found, rows):
            if rid in held:
                skipped += 1
                continue
            recs[rid] = {k: v for k, v in zip(["Name", "Code"], row) if v}
        if len(rows) < len(found):
            alerts.append("alert 3903 src.csv %d" % len(rows))
        elif len(rows) > len(found):
            alerts.append("alert 3902 src.csv 0")
        shown = found
    else:
        touched = []
        for row in rows:
            code = row[match_column]
            if not code:
                continue
            matches = [rid for rid in found if recs[rid].get("Code", "") == code]
            for rid in matches:
                if rid in held:
                    skipped += 1
                    continue
                recs[rid]["Name"] = row[0]
                if rid not in touched:
                    touched.append(rid)
            if action == 3 and not matches:
                touched.append(new(row))
        shown = sorted(touched)
    if skipped:
        alerts.insert(0, "alert 2002 src.csv %d" % skipped)
    return [(rid, recs[rid]) for rid in order], shown, alerts


def check_actions():
    base = [["Ann", "1"], ["Bob", "*"], ["Cy", "<5"], ["Di", "..."]]
    cases = [
        (0, [["New", "9"], ["Newer", "10"]]),
        (1, [["R1", "a"], ["R2", "b"], ["R3", "c"], ["R4", "d"], ["R5", "e"]]),
        (1, [["R1", "a"], ["R2", "b"]]),
        (2, [["X", "1"], ["Y", "*"]]),
        (2, [["Z", "<5"], ["W", ""], ["V", "..."]]),
        (3, [["X", "1"], ["E", ""], ["Q", "77"]]),
        (3, [["Star", "2*"]]),
    ]
    for number, (action, rows) in enumerate(cases):
        path = build("actions%d.TQ5" % number, [("Name", "text"), ("Code", "text")], base)
        source = os.path.join(WORK, "src.csv")
        with open(source, "w", newline="") as out:
            csv.writer(out).writerows(rows)
        before = [("%02X" % (i + 1), {"Name": name, "Code": code}) for i, (name, code) in enumerate(base)]
        found = [rid for rid, _ in before]
        expected_records, expected_found, expected_alerts = model_import(before, found, rows, action, 1)
        mapping = ">:Name,>:Code" if action < 2 else ">:Name,=:Code"
        output = imported(path, source, "COMS", "--action", str(action), "--map", mapping)
        label = "action %d rows %s" % (action, rows)
        check([line for line in output if line.startswith("alert")] == expected_alerts,
              "%s: alerts %s, model %s" % (label, output, expected_alerts))
        stored = records(path)
        check(stored == expected_records, "%s: records %s, model %s" % (label, stored, expected_records))
        shown = found_set(path)
        check(shown == expected_found, "%s: found %s, model %s" % (label, shown, expected_found))
    check(sound(path), "actions: file sound")


def check_guest_import():
    """Real processes on a shared file: tqdb host serves it, guest Ann holds
    the second record's lock, and guest Bo runs the import through the host.
    Replacing and updating-and-adding leave Ann's record as it was, count it
    in 2002 and change the others as the Python model does (a new record's
    id from the host); the file is sound after the host closed it."""
    base = [["Ann", "1"], ["Bob", "2"], ["Cy", "3"], ["Di", "4"]]
    cases = [
        (1, [["R1", "a"], ["R2", "b"], ["R3", "c"], ["R4", "d"]]),
        (3, [["X", "1"], ["Y", "2"], ["Q", "77"]]),
    ]
    source = os.path.join(WORK, "src.csv")
    for number, (action, rows) in enumerate(cases):
        path = build("shared%d.TQ5" % number, [("Name", "text"), ("Code", "text")], base)
        with open(source, "w", newline="") as out:
            csv.writer(out).writerows(rows)
        before = [("%02X" % (i + 1), {"Name": name, "Code": code}) for i, (name, code) in enumerate(base)]
        found = [rid for rid, _ in before]
        expected_records, _, expected_alerts = model_import(before, found, rows, action, 1, held={"02"})
        port, held, done = (os.path.join(WORK, name) for name in ("port", "held", "done"))
        for name in (port, held, done):
            if os.path.exists(name):
                os.remove(name)
        host = subprocess.Popen([TQDB, "host", path, port], cwd=WORK, stdout=subprocess.DEVNULL)
        holder = None
        try:
            for _ in range(400):
                if os.path.exists(port) or host.poll() is not None:
                    break
                subprocess.run(["sleep", "0.05"])
            number_of_port = open(port).read().strip()
            holder = subprocess.Popen([TQDB, "guest", number_of_port, "Ann", os.path.basename(path), WORK,
                                       "lock:05/02", "signal:" + held, "await:" + done],
                                      cwd=WORK, stdout=subprocess.PIPE)
            for _ in range(400):
                if os.path.exists(held) or holder.poll() is not None:
                    break
                subprocess.run(["sleep", "0.05"])
            mapping = ">:Name,>:Code" if action < 2 else ">:Name,=:Code"
            importer = tqdb("guest", number_of_port, "Bo", os.path.basename(path), WORK,
                            "import:%s COMS --action %d --map %s" % (source, action, mapping), expect_ok=False)
        finally:
            open(done, "w").close()
            if holder is not None:
                held_output = holder.communicate(timeout=60)[0].decode()
            os.remove(port) if os.path.exists(port) else None
            host.wait(timeout=60)
        label = "guest import, action %d" % action
        check(held_output.split() == ["locked", "05/02"], "%s: Ann holds the record: %r" % (label, held_output))
        output = importer.stdout.decode("latin-1").splitlines()
        check([line for line in output if line.startswith("alert")] == expected_alerts,
              "%s: alerts %s, model %s" % (label, output, expected_alerts))
        stored = records(path)
        check(stored == expected_records, "%s: records %s, model %s" % (label, stored, expected_records))
        check(sound(path), "%s: file sound" % label)


def check_worksheets():
    """Cells Python writes with struct, read by their format bytes: text in
    DOS code page 437, a currency number, a date-formatted day number, the
    date and time formulas, NA, an integer, half-up rounding, a row without
    cells (an empty record); then the same sheet cut in its middle (700,
    nothing imported), version 0x0407 and a sheet without a range."""
    cells = sample_cells()
    sheet = worksheet(cells)
    # What Python makes of the same cells.
    day = lambda serial: (datetime.date(1899, 12, 30) + datetime.timedelta(days=serial)).strftime("%m/%d/%Y")
    half_up = lambda value, places: str(decimal.Decimal(repr(value)).quantize(
        decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP))
    expected = [
        ["Zo\u00eb \u00c5ngstr\u00f6m", "${:,.2f}".format(1234.5), datetime.date(1998, 5, 7).strftime("%m/%d/%Y"),
         day(35000)],
        ["42", "NA", "", "%d:%02d:%02d" % (13, 5, 9)],
        ["", "", "", ""],
        ["M\u00fcller", half_up(9.995, 2), "", ""],
    ]
    fields = [("A", "text"), ("B", "text"), ("C", "text"), ("D", "text")]
    source = os.path.join(WORK, "sheet.wk1")
    with open(source, "wb") as out:
        out.write(sheet)
    target = build("sheet.TQ5", fields, [["Old", "", "", ""]])
    output = imported(target, source, "WKS ", "--charset", "3")
    check("added 4" in output, "worksheet (the row without cells an empty record): %s" % output)
    stored = [values for _, values in records(target)][1:]
    check(len(stored) == len(expected), "worksheet: %d records" % len(stored))
    for number, (values, row) in enumerate(zip(stored, expected)):
        got = [values.get(name, "") for name, _ in fields]
        check(got == row, "worksheet row %d: %r, Python made %r" % (number + 1, got, row))
    check(sound(target), "worksheet: file sound")

    damaged = []
    for name, data in damaged_sheets(cells).items():
        damaged.append(os.path.join(WORK, name))
        with open(damaged[-1], "wb") as out:
            out.write(data)
    before = records(target)
    for path in damaged:
        output = imported(target, path, "WKS ")
        name = os.path.basename(path)
        check(output[:1] == ["alert 700 " + name], "%s: %s" % (name, output))
    check(records(target) == before, "hostile worksheets: records unchanged")
    check(sound(target), "hostile worksheets: file sound")

    # The program's own worksheet export (DOS characters) read back: the same
    # numbers and dates, and the names the worksheet's characters could hold.
    exported = build("exported.TQ5", FIELDS[:3], [row[:3] for row in ROWS])
    sheet_path = os.path.join(WORK, "exported.wks")
    written = tqdb("export", exported, sheet_path, "WKS ", *[name for name, _ in FIELDS[:3]], expect_ok=False)
    check(b"rows %d" % len(ROWS) in written.stdout, "worksheet export: %s" % written.stdout)
    reread = build("reread.TQ5", FIELDS[:3], [])
    output = imported(reread, sheet_path, "WKS ", "--charset", "1")
    check("added %d" % len(ROWS) in output, "exported worksheet: %s" % output)
    for (_, original), (_, read) in zip(records(exported), records(reread)):
        for field, _ in FIELDS[:3]:
            try:
                original.get(field, "").encode("cp850")
            except UnicodeEncodeError:
                continue
            check(same_value(field, read.get(field, ""), original.get(field, "")),
                  "exported worksheet: %s %r read back as %r" % (field, original.get(field), read.get(field)))


def check_hostile_sources():
    fields = [("Name", "text")]
    dif2 = os.path.join(WORK, "version2.dif")
    with open(dif2, "w") as out:
        out.write('TABLE\r\n0,2\r\n""\r\nVECTORS\r\n0,1\r\n""\r\nTUPLES\r\n0,1\r\n""\r\nDATA\r\n0,0\r\n""\r\n'
                  '-1,0\r\nBOT\r\n1,0\r\n"x"\r\n-1,0\r\nEOD\r\n')
    no_id = os.path.join(WORK, "noid.slk")
    with open(no_id, "w") as out:
        out.write('C;X1;Y1;K"x"\r\nE\r\n')
    target = build("hostile.TQ5", fields, [["Kept"]])
    cases = [
        (dif2, "DIF ", "alert 700 version2.dif"),
        (no_id, "SYLK", "alert 700 noid.slk"),
        (os.path.join(WORK, "missing.csv"), "COMS", "alert 100 missing.csv"),
        (target, "TABS", "alert 300 "),
    ]
    before = records(target)
    for source, kind, alert in cases:
        output = imported(target, source, kind)
        check(output[:1] == [alert], "%s: %s, expected %r" % (os.path.basename(source), output, alert))
        check(records(target) == before, "%s: records unchanged" % os.path.basename(source))
    check(sound(target), "hostile sources: file sound")

    long_source = os.path.join(WORK, "long.csv")
    with open(long_source, "w") as out:
        out.write("v" * 70000 + "\r\nshort\r\n")
    output = imported(target, long_source, "TABS")
    check("cut 1" in output and "records 2" in output, "70,000-byte value: %s" % output)
    shown = tqdb("records", target).stdout.decode()
    check("(64000 bytes)" in shown, "the long value is stored cut at 64,000 bytes")
    check(sound(target), "long value: file sound")


# The database source: Tags repeats three times ("a;b;c" fills them).
SOURCE_FIELDS = [("Name", "text"), ("Amount", "number"), ("Born", "date"), ("Secret", "text"), ("Tags", "text reps 3")]
SOURCE_ROWS = [
    ["Zo\u00eb", "12.5", "10/28/1995", "hidden1", "a;b;c"],
    ["Al", "-7", "1/1/2000", "hidden2", "x;;z"],
    ["Fa\u00e7ade", "0.125", "12/31/1999", "", "only"],
]
# Every password may open; "reader" may also export and edit but its group
# may not see Secret; "noexport" may not export.
SOURCE_SECURITY = ["password owner", "password reader 0203", "password noexport 0003",
                   "group readers reader", "access readers none Secret"]


def database_rows(path):
    """The records of a database as Python rows in SOURCE_FIELDS order, the
    repetitions of Tags joined by ";" as tqdb build takes them."""
    rows = []
    for _, values in records(path):
        tags = [values.get("Tags", "")] + [values.get("Tags-%d" % n, "") for n in (2, 3)]
        while tags and not tags[-1]:
            tags.pop()
        rows.append([values.get(name, "") for name, _ in SOURCE_FIELDS[:4]] + [";".join(tags)])
    return rows


def same_row(stored, expected):
    return all(same_value(field, got, want) if want else got == ""
               for (field, _), got, want in zip(SOURCE_FIELDS, stored, expected))


def check_database_source():
    # tqdb build stores text as given: written in Macintosh Roman, the stored characters.
    source = build("source.TQ5", SOURCE_FIELDS, SOURCE_ROWS, SOURCE_SECURITY, encoding="mac_roman")
    source_own = database_rows(source)
    check(len(source_own) == len(SOURCE_ROWS) and all(same_row(a, b) for a, b in zip(source_own, SOURCE_ROWS)),
          "database source: tqdb records of the source %r, built from %r" % (source_own, SOURCE_ROWS))
    hidden = [row[:3] + [""] + row[4:] for row in SOURCE_ROWS]
    for password, expected in (("reader", hidden), ("owner", SOURCE_ROWS)):
        target = build("from_database.TQ5", SOURCE_FIELDS, [["Old", "1", "1/2/1990", "s", "q"]])
        output = imported(target, source, "QVPR", "--source-password", password)
        check("records %d" % len(SOURCE_ROWS) in output and not any(line.startswith("alert") for line in output),
              "database source (%s): %s" % (password, output))
        stored = database_rows(target)
        check(stored[0] == ["Old", "1", "1/2/1990", "s", "q"], "database source (%s): the old record kept" % password)
        new = stored[1:]
        check(len(new) == len(expected) and all(same_row(a, b) for a, b in zip(new, expected)),
              "database source (%s): imported %r, expected %r" % (password, new, expected))
        own = [row[:3] + ([""] if password == "reader" else row[3:4]) + row[4:] for row in source_own]
        check(new == own, "database source (%s): imported %r, the source's records %r" % (password, new, own))
        check(found_set(target) == [record_id for record_id, _ in records(target)[1:]],
              "database source (%s): found set is the new records" % password)
        check(sound(target), "database source (%s): file sound" % password)
        # What the password hid is hidden from this import only.
        check(database_rows(source) == source_own, "database source (%s): the source reads as before" % password)

    # Repetitions split into records: one for the first repetition, one for
    # each further one holding a tag, the other fields copied into each.
    target = build("split.TQ5", SOURCE_FIELDS, [["Old", "1", "1/2/1990", "s", "q"]])
    output = imported(target, source, "QVPR", "--source-password", "owner", "--split-repetitions")
    expected = []
    for row in SOURCE_ROWS:
        tags = (row[4].split(";") + ["", "", ""])[:3]
        expected += [row[:4] + [tag] for index, tag in enumerate(tags) if index == 0 or tag]
    new = database_rows(target)[1:]
    check("records %d" % len(SOURCE_ROWS) in output and "added %d" % len(expected) in output,
          "split repetitions: %s" % output)
    check(len(new) == len(expected) and all(same_row(a, b) for a, b in zip(new, expected)),
          "split repetitions: imported %r, expected %r" % (new, expected))
    check(found_set(target) == [record_id for record_id, _ in records(target)[1:]],
          "split repetitions: found set is the new records")
    check(sound(target), "split repetitions: file sound")

    # Only the source's found set comes in.
    tqdb("find", source, "Name=Al")
    target = build("from_found.TQ5", SOURCE_FIELDS, [])
    output = imported(target, source, "QVPR", "--source-password", "owner")
    check("records 1" in output and database_rows(target) == [row for row in source_own if row[0] == "Al"],
          "database source: the found set only: %s %r" % (output, database_rows(target)))

    guarded = build("guarded.TQ5", SOURCE_FIELDS, [["Kept", "2", "3/4/1980", "k", "g"]],
                    ["password owner", "password editor 0203"])
    target = build("hostile_database.TQ5", SOURCE_FIELDS, [["Kept", "2", "3/4/1980", "k", "g"]])
    fieldless = build("fieldless.TQ5", [], [])
    cases = [
        (target, fieldless, [], "alert 2007 fieldless.TQ5"),
        (target, source, ["--source-password", "noexport"], "alert 200 source.TQ5"),
        (target, target, [], "alert 300 "),
        (target, os.path.join(WORK, "missing.TQ5"), [], "alert 100 missing.TQ5"),
        (guarded, source, ["--source-password", "owner", "--password", "editor"], "alert 714 source.TQ5"),
    ]
    for into, source_path, options, alert in cases:
        before = records(into)
        output = imported(into, source_path, "QVPR", *options)
        check(output[:1] == [alert], "database source %s: %s, expected %r" % (alert, output, alert))
        check(records(into) == before, "database source %s: records unchanged" % alert)
        check(sound(into), "database source %s: file sound" % alert)


CONTAINER_ROWS = [["Ann", "TEXT:photo of Ann", "first"], ["Bob", "", "second"], ["Cy", "TEXT:photo of Cy", "third"]]


def check_database_containers():
    fields = [("Name", "text"), ("Photo", "container"), ("Note", "text")]
    source = build("pictures.TQ5", fields, CONTAINER_ROWS)
    source_before = records(source)
    # As tqdb shows a container: "container" and its object's item.
    shown = lambda value: "container " + value if value else ""
    target = build("album.TQ5", fields, [["Old", "TEXT:old picture", "kept"]])
    output = imported(target, source, "QVPR")
    check("records 3" in output and not any(line.startswith("alert") for line in output),
          "containers: %s" % output)
    stored = [values for _, values in records(target)]
    check(stored[0].get("Photo") == "container TEXT:old picture", "containers: the old record's object %r" % stored[0])
    new = [[values.get(name, "") for name, _ in fields] for values in stored[1:]]
    expected = [[row[0], shown(row[1]), row[2]] for row in CONTAINER_ROWS]
    check(new == expected, "containers: imported %r, expected %r" % (new, expected))
    check(records(source) == source_before, "containers: the source reads as before")
    check(sound(target) and sound(source), "containers: both files sound")

    # A container meets a text field: left out, with the container alert.
    text_photo = [("Name", "text"), ("Photo", "text"), ("Note", "text")]
    text_rows = [["Dee", "a text", "fourth"]]
    for label, into_fields, from_path, rows in (
            ("container into text", text_photo, source, CONTAINER_ROWS),
            ("text into container", fields, build("texts.TQ5", text_photo, text_rows), text_rows)):
        into = build("mismatch.TQ5", into_fields, [])
        output = imported(into, from_path, "QVPR")
        check("alert 3351" in output and "records %d" % len(rows) in output, "%s: %s" % (label, output))
        got = [[values.get(name, "") for name, _ in into_fields] for _, values in records(into)]
        check(got == [[row[0], "", row[2]] for row in rows], "%s: imported %r" % (label, got))
        check(sound(into), "%s: file sound" % label)


def main():
    try:
        csv_path = check_text_formats()
        check_character_sets()
        check_actions()
        check_guest_import()
        check_hostile_sources()
        check_database_source()
        check_database_containers()
        check_worksheets()
        check_spreadsheets(csv_path)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    if FAILURES:
        print("%d failures" % len(FAILURES))
        return 1
    print("all imports read as Python reads them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
