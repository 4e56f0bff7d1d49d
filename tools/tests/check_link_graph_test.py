#!/usr/bin/env python3
"""Checks that check_link_graph.py refuses what it is there to refuse, on
small link graphs written for each case: a core library linking the
program, a shipped library compiling against a tests folder, and a test
program compiling against another folder's tests folder; and that it lets
a test program use its own folder's tests (or those of the folder above or
below it) and another folder's fixtures through that folder's
`*_test_support` library; and two libraries linking each other (directly
or through a third) are refused, as are a library linking one of another
folder on its own or a higher floor and a library in a folder no floor names;
that the floors hold for test-support libraries too and through the
libraries a library links, and that every library is listed on its floor.

Usage: check_link_graph_test.py  (exit 0 when every case came out as expected)
"""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_link_graph.py")

BASE = """target engine STATIC_LIBRARY engine
target core STATIC_LIBRARY core
target core_calc STATIC_LIBRARY core/calc
target core_calc_test_support STATIC_LIBRARY core/calc
target core_rules_tests EXECUTABLE core/rules
target toolbox_tests EXECUTABLE toolbox/win
target importers_tests EXECUTABLE importers
target app_program STATIC_LIBRARY app/program
link core engine
link core_calc core
link core_rules_tests core_calc_test_support
include engine engine
include core_calc_test_support core/calc/tests
include core_rules_tests core/rules/tests
include toolbox_tests toolbox/tests/core
include importers_tests importers/workbook/tests
"""

CASES = [
    ("own tests and test-support libraries pass", "", 0, None),
    ("a core library linking the program fails", "link core_calc app_program\n", 1, "upward link: core_calc"),
    ("a shipped library compiling against a tests folder fails", "include core_calc core/calc/tests\n", 1,
     "test include: library core_calc"),
    ("a test program compiling against another folder's tests fails", "include core_rules_tests core/calc/tests\n",
     1, "core_rules_tests (core/rules) compiles against another folder's core/calc/tests"),
    ("two libraries linking each other fail", "link engine core\n", 1, "link circle: core <-> engine"),
    ("a circle through a third library fails", "link engine core_calc\n", 1,
     "link circle: core <-> core_calc <-> engine"),
    ("a library linking a higher floor's fails", "target web_core STATIC_LIBRARY web/core\nlink web_core core\n", 1,
     "floor: web_core (web, floor 1) links core (core, floor 2)"),
    ("a library linking its own floor's in another folder fails",
     "target web_core STATIC_LIBRARY web/core\nlink web_core engine\n", 1, "floor: web_core (web, floor 1) links engine"),
    ("a library linking a lower floor's passes", "target web_core STATIC_LIBRARY web/core\ntarget mfc STATIC_LIBRARY platform/mfc\nlink web_core mfc\n", 0, None),
    ("a library in a folder no floor names fails", "target stray STATIC_LIBRARY elsewhere\n", 1,
     "no floor: library stray (elsewhere)"),
    ("a test-support library linking a higher floor's fails", "link core_calc_test_support app_program\n", 1,
     "floor: core_calc_test_support (core, floor 2) links app_program (app, floor 4)"),
    ("a library reaching a higher floor through its own folder's fails",
     "target web_core STATIC_LIBRARY web/core\ntarget web_seams INTERFACE_LIBRARY web\n"
     "link web_core web_seams\nlink web_seams core\n", 1, "upward link: web_core -> web_seams -> core"),
    ("every library is listed on its floor", "", 0,
     "floor 1 (1): engine\nfloor 2 (3): core, core_calc, core_calc_test_support\nfloor 4 (1): app_program\n"),
]


def main():
    failures = 0
    for name, extra, expected, said in CASES:
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as graph:
            graph.write(BASE + extra)
        try:
            run = subprocess.run([sys.executable, CHECKER, graph.name], capture_output=True, text=True)
        finally:
            os.unlink(graph.name)
        ok = run.returncode == expected and (said is None or said in run.stdout)
        print(("ok   " if ok else "FAIL ") + name)
        if not ok:
            failures += 1
            print(run.stdout + run.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
