#!/usr/bin/python3
"""The Export Records step run by the script engine (`tqdb trace`) through
the exporters, against `tqdb export` and Python's own readings.

Checked:
- the stored step and the settings kept with its script, read by Python
  from the file's bytes (`tqdb scripts`, `tqdb walk`): code 36, the flags
  (its own file 0x08, without dialog 0x20, kept settings 0x40), the type in
  the option block, the file reference at byte 22 leading to the file's
  name, the kept export order as packed references of the fields in the
  order given and the kept 7-byte export setting;
- a script performing a find with kept requests, then exporting the found
  set to DBF with a 300-character text under error capture: the file holds
  exactly the records Python's filter finds (read by dbfread), byte for
  byte what `tqdb export` writes for the same records and fields; the step's
  error is the code `tqdb export` reports its loss with (3908, exit 3), with
  the same counts; it is not shown; the step after it runs and reads it as
  the last error;
- the same without capture: the alert is shown with the text `tqdb export`
  prints, the step's error and the next step's last error stay 0;
- a lossless export leaves the last error 0 and shows nothing;
- the kept character set reaches the export: tab-separated text in DOS code
  page 437 equals `tqdb export --charset 3` and differs from Windows text;
- outside input: a step whose option block is not a four-character type,
  a kept order entry that is no packed field reference and a kept setting
  of the wrong length give 5 and write nothing; a step without its own file
  is cancelled (1, alert 2514) and the script stops.
Run: export_step_test.py --tqdb TQDB
"""
import argparse
import os
import subprocess
import sys
import tempfile

import dbfread

LONG = "".join(chr(ord("a") + n % 26) for n in range(300))
RECORDS = [("Ann", LONG, 12), ("Bob", "short", 7), ("Cy", "caf\u00e9", 30), ("Dee", "plain", 11)]
FIELDS = ["Name", "Notes", "Amount"]


def run(*command, expect=0):
    done = subprocess.run(command, capture_output=True)
    if done.returncode != expect:
        sys.exit(f"{' '.join(command)} gave {done.returncode}, not {expect}:\n{done.stdout}{done.stderr}")
    return done.stdout.decode("latin-1")


def build(tqdb, folder, name, records, scripts):
    lines = ["field Name text", "field Notes text", "field Amount number"]
    lines += [f"record {n}|{t}|{a}" for n, t, a in records]
    for script, steps in scripts:
        lines.append(f"script {script}")
        lines += steps
    # Values are stored as typed: the stored character set is the Macintosh one.
    with open(os.path.join(folder, name + ".txt"), "w", encoding="mac_roman") as out:
        out.write("\n".join(lines) + "\n")
    path = os.path.join(folder, name + ".TQ5")
    run(tqdb, "build", path, os.path.join(folder, name + ".txt"))
    return path


def trace(tqdb, path, script):
    return run(tqdb, "trace", path, script, "--last-errors").splitlines()


def step_lines(lines):
    """(number, code, result, last error) of every step run."""
    return [tuple(int(w) for w in (line.split()[2:5] + [line.split()[6]])) for line in lines if line.startswith("step ")]


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


EXPORT_DBF = "step 36 0x68 file=out.dbf block=0444424620 exports=Name,Notes,Amount exportformat=DBF%20,1,0"
FIND = "step 28 0x40 finds=Amount=>10"


def check_kept_settings(tqdb, path):
    # The stored step and the kept settings as Python reads the file's bytes.
    listing = run(tqdb, "scripts", path).splitlines()
    script_id = bytes.fromhex(next(l.split()[4] for l in listing if l.startswith("script 1 Capture ")))
    steps = {}
    for line in listing[listing.index(next(l for l in listing if l.startswith("script 1 "))) + 1:]:
        if not line.startswith("  "):
            break
        number, data = line.split()[:2]
        steps[int(number)] = bytes.fromhex(data)
    record = bytes([len(steps[2])]) + steps[2]
    assert record[1] == 36, record.hex()
    assert int.from_bytes(record[2:6], "big") == 0x68, record.hex()
    assert record[6:11] == b"\x04DBF ", record.hex()
    reference = record[22:23 + record[22]]
    walk = run(tqdb, "walk", path).splitlines()
    entries = {l.split(" ")[0]: (l.split(" ") + [""])[1] for l in walk}
    # A stored key is segments of a length byte and bytes; the walk names each by its bytes.
    def segments(key):
        body, out = key[1:1 + key[0]], []
        while body:
            out.append(body[1:1 + body[0]].hex().upper())
            body = body[1 + body[0]:]
        return "/".join(out)
    name_item = entries["20/05/" + segments(reference) + "/4E414D45/01"]
    assert bytes.fromhex(name_item)[1:].decode() == "out.dbf", name_item
    keys = {l.split()[2]: l.split()[1] for l in run(tqdb, "fields", path).splitlines() if l[:1].isdigit()}
    kept = "11/05/" + segments(script_id) + "/"
    order = [bytes.fromhex(v) for k, v in sorted(entries.items()) if k.startswith(kept + "0C/01/") and v]
    assert order == [b"\x00" + bytes.fromhex(keys[f]) for f in FIELDS], order
    setting = bytes.fromhex(entries[kept + "02/0F"])
    assert setting == b"\x06\x00DBF \x01", setting


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    tqdb = parser.parse_args().tqdb
    found = [r for r in RECORDS if r[2] > 10]
    with tempfile.TemporaryDirectory() as folder:
        path = build(tqdb, folder, "Export", RECORDS, [
            ("Capture", ["step 86 0x80000", FIND, EXPORT_DBF, "step 89 0"]),
            ("Shown", ["step 86 0", FIND, EXPORT_DBF, "step 89 0"]),
            ("Whole", ["step 86 0x80000", "step 28 0x40 finds=Amount=<10", EXPORT_DBF, "step 89 0"]),
            ("Dos", ["step 28 0x40 finds=Amount=>20", "step 36 0x68 file=out.txt block=0454414253 exports=Name,Notes exportformat=TABS,3,0", "step 89 0"]),
            ("Damaged", ["step 36 0x68 file=bad.dbf block=03444246 exports=Name", "step 89 0"]),
            ("Asking", ["step 36 0x60 exports=Name", "step 89 0"]),
            ("Kept", ["step 36 0x68 file=kept.dbf block=0444424620 exports=Name exportformat=DBF%20,1,0", "step 89 0"]),
        ])
        check_kept_settings(tqdb, path)
        out = os.path.join(folder, "out.dbf")
        # The same records and fields through the export command.
        reference = build(tqdb, folder, "Found", found, [])
        command = run(tqdb, "export", reference, os.path.join(folder, "ref.dbf"), "DBF ", *FIELDS, expect=3)
        alert = next(l for l in command.splitlines() if l.startswith("alert "))
        code, text = int(alert.split()[1]), alert.split(" ", 2)[2]
        lost = [l for l in command.splitlines() if l.startswith("lost ") and len(l.split()) == 3]

        lines = trace(tqdb, path, "Capture")
        assert step_lines(lines) == [(0, 86, 0, 0), (1, 28, 0, 0), (2, 36, code, 0), (3, 89, 0, code)], lines
        assert f"found {len(found)}" in lines, lines
        assert f"export-alert {code}" in lines and not any(l.startswith("shown ") for l in lines), lines
        assert [l for l in lines if l.startswith("lost ")] == lost, (lines, lost)
        assert read_file(out) == read_file(os.path.join(folder, "ref.dbf")), "the step's file differs from the command's"
        table = dbfread.DBF(out, char_decode_errors="strict")
        assert [(r["NAME"], r["AMOUNT"]) for r in table] == [(n, a) for n, _, a in found], list(table)
        assert [r["NOTES"] for r in table] == [LONG[:254]] + [t for _, t, _ in found[1:]], "the cut text"
        os.remove(out)

        lines = trace(tqdb, path, "Shown")
        assert step_lines(lines) == [(0, 86, 0, 0), (1, 28, 0, 0), (2, 36, 0, 0), (3, 89, 0, 0)], lines
        assert [l.split(" ", 2)[2] for l in lines if l.startswith("shown ")] == [text], (lines, text)
        assert read_file(out) == read_file(os.path.join(folder, "ref.dbf"))
        os.remove(out)

        lines = trace(tqdb, path, "Whole")
        assert step_lines(lines) == [(0, 86, 0, 0), (1, 28, 0, 0), (2, 36, 0, 0), (3, 89, 0, 0)], lines
        assert not any(l.startswith(("export-alert", "shown ", "lost ")) for l in lines), lines
        assert [r["NAME"] for r in dbfread.DBF(out)] == [n for n, _, a in RECORDS if a < 10]

        lines = trace(tqdb, path, "Dos")
        assert step_lines(lines) == [(0, 28, 0, 0), (1, 36, 0, 0), (2, 89, 0, 0)], lines
        assert not any(l.startswith(("export-alert", "shown ")) for l in lines), lines
        # The command exports the found set the file now holds.
        run(tqdb, "export", path, os.path.join(folder, "dos.txt"), "TABS", "--charset", "3", "Name", "Notes")
        run(tqdb, "export", path, os.path.join(folder, "win.txt"), "TABS", "--charset", "0", "Name", "Notes")
        dos = read_file(os.path.join(folder, "out.txt"))
        assert dos == read_file(os.path.join(folder, "dos.txt")), dos
        assert dos == "Cy\tcaf\u00e9\r\n".encode("cp437") and dos != read_file(os.path.join(folder, "win.txt")), dos

        lines = trace(tqdb, path, "Damaged")
        assert step_lines(lines) == [(0, 36, 5, 0), (1, 89, 0, 5)], lines
        assert not os.path.exists(os.path.join(folder, "bad.dbf"))

        lines = trace(tqdb, path, "Asking")
        assert step_lines(lines) == [(0, 36, 1, 0)] and "alert 2514 error 1 code 36" in lines, lines

        # Damaged kept settings (`tqdb put` over sound ones): an order entry
        # that is no packed reference, a setting of the wrong length.
        listing = run(tqdb, "scripts", path).splitlines()
        kept_id = bytes.fromhex(next(l.split()[4] for l in listing if l.split()[2:3] == ["Kept"]))
        kept = "11/05/" + kept_id[2:2 + kept_id[1]].hex().upper()
        name_key = next(l.split()[1] for l in run(tqdb, "fields", path).splitlines() if l.split()[2:3] == ["Name"])
        for key, bad, sound in [("/0C/01/0001", "41", "00" + name_key), ("/02/0F", "0600444246", "06004442462001")]:
            run(tqdb, "put", path, kept + key, bad)
            lines = trace(tqdb, path, "Kept")
            assert step_lines(lines) == [(0, 36, 5, 0), (1, 89, 0, 5)], (key, lines)
            assert not os.path.exists(os.path.join(folder, "kept.dbf")), key
            run(tqdb, "put", path, kept + key, sound)
        lines = trace(tqdb, path, "Kept")
        assert step_lines(lines) == [(0, 36, 0, 0), (1, 89, 0, 0)], lines
        assert [r["NAME"] for r in dbfread.DBF(os.path.join(folder, "kept.dbf"))] == ["Cy"]
    print("export step: capture, shown, whole, kept character set, damaged and asking steps agree")


if __name__ == "__main__":
    main()
