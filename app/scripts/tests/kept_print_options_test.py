#!/usr/bin/python3
"""Print options kept with a script, restored by its Page Setup step when
the script runs (`tqdb trace`), read back with `tqdb get` and checked
against the stored layout written with Python's struct.

Checked:
- a Page Setup step asked to restore them (flag 0x40) makes the script's
  kept options the document's: the 24-byte record at [2][7][3] and the
  26-byte page setup with the printer's settings after it at [2][7][2]
  equal Python's packing of the scale,
  orientation and page the script was built with, and the Print step
  after it reads those;
- a Page Setup step not asked to, and one whose script keeps none, leave
  the document's options as they were;
- a second script's kept options replace the first's.
Run: kept_print_options_test.py --tqdb TQDB
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import build_file, report, run, tqdb_option  # noqa: E402

LAST_PAGE = 9999


def record(scale, portrait):
    """The options record's stored 24 bytes: the defaults but scale and orientation."""
    number_from_minus_one, print_what, blank_style, script_key = 0, 1, 1, bytes(6)
    first, last, copies = 1, LAST_PAGE, 1
    all_pages, to_file, collate = 1, 0, 1
    return struct.pack(">iBB6shhhhBBBB", number_from_minus_one, print_what, blank_style, script_key, first, last,
                       copies, scale, int(portrait), all_pages, to_file, collate)


def page_setup(portrait):
    """The page setup's stored 26 bytes (flags, the page top, left, bottom,
    right, link refresh, zeros), then the printer's 156-byte device settings
    asking for the orientation alone (little-endian: size at 36, the fields
    word at 40 naming the orientation, the orientation at 44)."""
    bottom, right = (720, 540) if portrait else (540, 720)
    settings = bytearray(156)
    struct.pack_into("<H", settings, 36, 156)
    struct.pack_into("<I", settings, 40, 1)
    struct.pack_into("<h", settings, 44, 1 if portrait else 2)
    return struct.pack(">B4hB16x", 0, 0, 0, bottom, right, 0) + bytes(settings)


def main():
    tqdb = tqdb_option()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        path = build_file(tqdb, folder, "Kept.TQ5", "\n".join([
            "field Name text", "record Ann",
            "script Wide", "step 42 0x60 pagesetup=80,landscape", "step 43 0x20",
            "script Narrow", "step 42 0x60 pagesetup=100,portrait", "step 43 0x20",
            "script Plain", "step 42 0x20", "step 43 0x20",
            "script Keeps nothing", "step 42 0x60", "step 43 0x20"]) + "\n")

        def document_options():
            got = run(tqdb, "get", path, "02/07/03", check=False)
            if got.returncode != 0:
                return None
            setup = os.path.join(folder, "setup.bin")
            run(tqdb, "getfile", path, "02/07/02", setup)
            with open(setup, "rb") as stored:
                return bytes.fromhex(got.stdout.strip()), stored.read()

        def perform(script, kept, scale, portrait):
            lines = run(tqdb, "trace", path, script).stdout.splitlines()
            shown = f"print options stored scale {scale} {'portrait' if portrait else 'landscape'} page " + \
                    ("540 x 720" if portrait else "720 x 540")
            if f"page setup kept {kept} error 0" not in lines:
                failures.append(f"{script}: page setup not traced as kept {kept}: {lines}")
            if shown not in lines:
                failures.append(f"{script}: the print step did not read {shown!r}: {lines}")
            got = document_options()
            want = (record(scale, portrait), page_setup(portrait))
            if got != want:
                failures.append(f"{script}: the document holds {got}, Python packs {want}")

        if document_options() is not None:
            failures.append("a new file already holds print options")
        perform("Wide", 1, 80, False)
        perform("Plain", 0, 80, False)
        perform("Keeps nothing", 0, 80, False)
        perform("Narrow", 1, 100, True)
    return report("kept print options", failures)


if __name__ == "__main__":
    sys.exit(main())
