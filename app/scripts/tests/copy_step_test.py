#!/usr/bin/python3
"""The Save a Copy step run by the script engine (`tqdb trace`), its copies
checked by `tqdb check` and read back by `tqdb records` and `tqdb fields`.

Checked:
- each kind kept in the step's byte 7 (0 compacted, 1 rebuilt, 2 clone)
  makes the file its stored reference names: every copy passes the check,
  the compacted and rebuilt copies hold the records and fields of the
  original, the clone its fields and no record; a file already there is
  replaced;
- a kind outside the three makes the compacted copy;
- a step without its own file is cancelled (1, alert 2514) and makes
  nothing.
Run: copy_step_test.py --tqdb TQDB
"""
import argparse
import os
import subprocess
import sys
import tempfile


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} gave {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    tqdb = parser.parse_args().tqdb
    with tempfile.TemporaryDirectory() as folder:
        description = os.path.join(folder, "copy.txt")
        with open(description, "w") as out:
            out.write("\n".join([
                "field Name text", "field Amount number", "record Ann|3", "record Bob|4", "record Cy|5",
                "script Copy",
                "step 37 0x28 file=compacted.TQ5 block=0100",
                "step 37 0x28 file=rebuilt.TQ5 block=0101",
                "step 37 0x28 file=clone.TQ5 block=0102",
                "step 37 0x28 file=odd.TQ5 block=0109",
                "step 89 0",
                "script Asking", "step 37 0x20 block=0100", "step 89 0"]) + "\n")
        original = os.path.join(folder, "Copy.TQ5")
        run(tqdb, "build", original, description)
        with open(os.path.join(folder, "clone.TQ5"), "wb") as stale:
            stale.write(b"not a database")
        lines = run(tqdb, "trace", original, "Copy").splitlines()
        steps = [l.split()[2:5] for l in lines if l.startswith("step ")]
        assert steps == [[str(n), "37", "0"] for n in range(4)] + [["4", "89", "0"]], lines
        records = run(tqdb, "records", original)
        fields = [l.split()[2:4] for l in run(tqdb, "fields", original).splitlines() if l[:1].isdigit()]
        assert records.count("record ") == 3, records
        for name, holds in [("compacted", True), ("rebuilt", True), ("clone", False), ("odd", True)]:
            copy = os.path.join(folder, name + ".TQ5")
            assert run(tqdb, "check", copy).splitlines()[-1].startswith("sound"), name
            got = run(tqdb, "records", copy)
            assert got == records if holds else "record " not in got, (name, got)
            assert [l.split()[2:4] for l in run(tqdb, "fields", copy).splitlines() if l[:1].isdigit()] == fields, name
        assert f"copy 0 made odd.TQ5" in lines, lines

        lines = run(tqdb, "trace", original, "Asking").splitlines()
        assert [l for l in lines if l.startswith(("step ", "alert "))] == ["step Asking 0 37 1", "alert 2514 error 1 code 37"], lines
    print("copy step: compacted, rebuilt, clone and odd kinds checked; a step without its file cancelled")


if __name__ == "__main__":
    main()
