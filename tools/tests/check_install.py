#!/usr/bin/env python3
"""What ships holds nothing of the tests.

Installs the Windows build (`cmake --install`, the rules of cmake/Install.cmake)
into a folder of its own and fails when
  - the installed file list is empty or lacks the program, the resource
    library or the ODBC driver;
  - a file's name marks it as a test, fixture, demonstration or stand-in;
  - `strings` (8-bit and UTF-16) finds "TABULO_TEST_", "TABULO_MENU_DUMP",
    "TABULO_SPLASH_HOLD" or "TABULO_EVENT_LOG" (the variables the test
    hooks read), or any TABULO_ name a test script of the checkout sets or
    reads (its shell and Python files), in any installed file;
  - the installed resource library (read with pefile) holds a resource that
    a fixture script defines (menus, accelerators, dialogs, toolbars,
    string lists, strings).
So that the checks cannot pass for want of seeing anything, the same
searches must find each of those names in the test variant of the program,
every fixture resource in the test resource library, and at least one test
script's name in each test build of a library given after the scripts.

usage: check_install.py <build folder> <scratch folder> <test variant QVPRO50.exe>
                        <test resource library QVRSRC.dll> <fixture script.rc>... [<test build>...]
"""
import os
import re
import shutil
import subprocess
import sys

import pefile

MARKERS = [b"TABULO_TEST_", b"TABULO_MENU_DUMP", b"TABULO_SPLASH_HOLD", b"TABULO_EVENT_LOG"]
# Words that name what only tests use; Sample.TQ5 is the product's sample.
TEST_NAME = re.compile(r"test|fixture|demo|fake|stand.?in|probe|stub|mock|bench|fuzz|trace", re.IGNORECASE)
REQUIRED = ["QVPRO50.exe", "QVRSRC.dll", os.path.join("ODBC", "qvqvp50.dll")]
TYPE_IDS = {"MENU": 4, "DIALOG": 5, "DIALOGEX": 5, "ACCELERATORS": 9, "BITMAP": 2, "TOOLBAR": 241, "RCDATA": 10}
RESOURCE_LINE = re.compile(r"^(0x[0-9A-Fa-f]+|\d+)\s+([A-Za-z_]{4}|[A-Z]+)\b")
STRING_LINE = re.compile(r"^\s*(0x[0-9A-Fa-f]+|\d+)\s+\"")

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEST_VARIABLE = re.compile(rb"TABULO_[A-Z0-9_]*[A-Z0-9]")

failures = []


def test_script_variables():
    """Every TABULO_ name the checkout's shell and Python files write: what tests set or read."""
    names = set()
    for folder, subfolders, files in os.walk(SOURCE):
        subfolders[:] = [name for name in subfolders if name not in ("build", ".git")]
        for name in files:
            if name.endswith((".sh", ".py")):
                with open(os.path.join(folder, name), "rb") as script:
                    names.update(TEST_VARIABLE.findall(script.read()))
    return names


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def fixture_resources(scripts):
    """(type, id) of every resource the fixture scripts define, and the ids of their strings."""
    resources, strings = set(), set()
    for script in scripts:
        in_table = False
        for line in open(script, encoding="latin-1"):
            if line.startswith("STRINGTABLE"):
                in_table = True
                continue
            if in_table:
                if line.startswith("END"):
                    in_table = False
                elif match := STRING_LINE.match(line):
                    strings.add(int(match.group(1), 0))
                continue
            if match := RESOURCE_LINE.match(line):
                kind = match.group(2)
                kind = TYPE_IDS.get(kind, kind)
                if isinstance(kind, str):
                    if len(kind) != 4:
                        continue  # a keyword of no resource (BEGIN, STYLE ...)
                    kind = kind.upper()
                resources.add((kind, int(match.group(1), 0)))
    return resources, strings


def module_resources(path):
    """(type, id) of every resource in a module, and the ids of its strings."""
    pe = pefile.PE(path)
    resources, strings = set(), set()
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for kind in kinds:
        # Named types compare without letter case: the compiler writes them in capitals.
        name = str(kind.name).upper() if kind.name is not None else kind.id
        for item in kind.directory.entries:
            if item.id is None:
                continue
            resources.add((name, item.id))
            if name == 6:  # pefile reads a string block's strings into its directory
                strings.update(getattr(item.directory, "strings", {}).keys())
    return resources, strings


def markers_in(path, markers=MARKERS):
    """The markers strings finds in the file, in 8-bit or UTF-16 text."""
    found = set()
    for encoding in ("s", "l"):
        text = subprocess.run(["strings", "-a", "-e", encoding, path], capture_output=True, check=True).stdout
        found.update(marker.decode() for marker in markers if marker in text)
    return found


def main():
    build, scratch, test_program, test_resources, *rest = sys.argv[1:]
    scripts = [name for name in rest if name.endswith(".rc")]
    test_builds = [name for name in rest if not name.endswith(".rc")]
    variables = sorted(test_script_variables())
    if not variables:
        fail("no TABULO_ name read from the test scripts")
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run(["cmake", "--install", build, "--prefix", scratch], check=True, stdout=subprocess.DEVNULL)
    shipped = sorted(os.path.relpath(os.path.join(folder, name), scratch)
                     for folder, _, names in os.walk(scratch) for name in names)
    print("shipped:\n  " + "\n  ".join(shipped))
    for required in REQUIRED:
        if required not in shipped:
            fail(f"{required} is not installed")
    for name in shipped:
        if TEST_NAME.search(name):
            fail(f"{name} is named as a test file")
        for marker in sorted(markers_in(os.path.join(scratch, name), MARKERS + variables)):
            fail(f"{name} holds {marker}")

    # The searches see what they look for.
    for marker in sorted({m.decode() for m in MARKERS} - markers_in(test_program)):
        fail(f"the test variant {test_program} shows no {marker}: the search finds nothing")
    for test_build in test_builds:
        if not markers_in(test_build, variables):
            fail(f"the test build {test_build} shows no test script's variable: the search finds nothing")
    fixtures, fixture_strings = fixture_resources(scripts)
    if not fixtures or not fixture_strings:
        fail("no fixture resource read from the scripts")
    test_library, test_strings = module_resources(test_resources)
    for missing in sorted(fixtures - test_library, key=str):
        fail(f"the test resource library lacks fixture {missing}: the comparison sees nothing")
    if not fixture_strings <= test_strings:
        fail(f"the test resource library lacks fixture strings {sorted(fixture_strings - test_strings)}")

    library, library_strings = module_resources(os.path.join(scratch, "QVRSRC.dll"))
    if not library:
        fail("the shipped resource library holds no resource")
    for found in sorted(fixtures & library, key=str):
        fail(f"the shipped resource library holds fixture {found}")
    if fixture_strings & library_strings:
        fail(f"the shipped resource library holds fixture strings {sorted(fixture_strings & library_strings)}")

    shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit(1)
    print(f"{len(shipped)} files ship; none is a test's")


if __name__ == "__main__":
    main()
