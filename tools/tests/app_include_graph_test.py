#!/usr/bin/env python3
"""Checks that tools/app_include_graph.py --check refuses what it is there to
refuse, on small app/ trees made for each case: a circle between two model
folders, a model including a view, a view including the program, the views'
base (runtime/win) including the program, a circle grown past a known one,
a known debt or a known circle the code no longer needs, a circle among
views; a circle among whole features (a feature's views including another
feature's model and back) and a known feature circle the code no longer
closes; a function declared in a folder's header and defined on a higher
floor (a `[[nodiscard]]` one among them), and a known one the code no
longer needs (while one defined in its
own folder, in a lower one, in an unnamed namespace, in another namespace
or with another parameter count passes); that a tree of layered folders holding only the known circles and
functions passes; and the floors the folders stand on. The program's command line is run on each tree (with the checker's
own lists of known debts and circles), and its rules once more with lists
made for the test.

Usage: app_include_graph_test.py  (exit 0 when every case came out as expected)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "app_include_graph.py")
sys.path.insert(0, os.path.join(HERE, ".."))
import app_include_graph  # noqa: E402


def ring(folders, tag):
    """Files that include one another round `folders`, closing one circle among them."""
    folders = sorted(folders)
    files = {}
    for here, there in zip(folders, folders[1:] + folders[:1]):
        files[f"{here}/{tag}_{here.replace('/', '_')}.h"] = f'#include "{tag}_{there.replace("/", "_")}.h"\n'
    return files


# Layered folders: two models, the views' base over one, a view over the other
# and the base, the program on top.
LAYERED = {
    "sort/order.h": "",
    "shell/record.h": "",
    "runtime/win/trace.h": '#include "record.h"\n',
    "sort/win/sort_dialog.cpp": '#include "order.h"\n#include "trace.h"\n',
    "program/main.cpp": '#include "sort_dialog.h"\n#include "trace.h"\n',
    "sort/win/sort_dialog.h": "",
}
KNOWN = {}
for number, group in enumerate(app_include_graph.KNOWN_CIRCLES):
    KNOWN.update(ring(group, f"known{number}"))


def feature_ring(features, tag):
    """Files by which each feature's views include the next feature's model, closing one circle
    among the features and none among folders."""
    features = sorted(features)
    files = {}
    for here, there in zip(features, features[1:] + features[:1]):
        model = f"{tag}_{here.replace('/', '_')}"
        files[f"{here}/{model}.h"] = ""
        files[f"{here}/win/{model}_view.h"] = f'#include "{tag}_{there.replace("/", "_")}.h"\n'
    return files


def declared_low(keys, tag):
    """Each "folder: name" declared in that folder's header and defined in a file of the program's
    that includes every such header, so on a higher floor."""
    files, top = {}, ""
    for key in sorted(keys):
        folder, name = key.split(": ")
        header = f"{folder}/{tag}_declarations.h"
        files[header] = files.get(header, "namespace tabulo::app {\n") + f"void {name}();\n"
        top += f'#include "{header}"\n'
    files = {header: text + "}  // namespace tabulo::app\n" for header, text in files.items()}
    definitions = "".join(f"void {key.split(': ')[1]}() {{}}\n" for key in sorted(keys))
    files[f"program/{tag}_definitions.cpp"] = top + "namespace tabulo::app {\n" + definitions + "}\n"
    return files


for number, group in enumerate(app_include_graph.KNOWN_FEATURE_CIRCLES):
    KNOWN.update(feature_ring(group, f"feature{number}"))
KNOWN.update(declared_low(app_include_graph.KNOWN_UPWARD_DEFINITIONS, "known"))
# A known circle made for the test, for the rules on known circles whatever
# the checker's own list holds.
TEST_CIRCLE = {"sort/win", "fields/win", "layout/win"}

CASES = [
    ("layered folders with the known circles pass", {}, 0, None),
    ("a circle between two models fails", ring({"sort", "fields"}, "loop"), 1, "circle among folders"),
    ("a model including a view fails", {"sort/order.h": '#include "sort_dialog.h"\n'}, 1, "sort includes sort/win"),
    ("a view including the program fails", {"sort/win/sort_dialog.h": '#include "about.h"\n', "program/about.h": ""},
     1, "sort/win includes program"),
    ("the views' base including the program fails", {"runtime/win/trace.h": '#include "about.h"\n',
                                                     "program/about.h": ""}, 1, "runtime/win includes program"),
    ("a circle among views fails", ring(TEST_CIRCLE, "views"), 1, "circle among folders"),
    ("a circle among features fails", feature_ring({"sort", "fields"}, "loop"), 1, "circle among features"),
    ("a function declared low and defined high fails", declared_low({"runtime/win: OpenThing"}, "upward"),
     1, "declared low, defined high: runtime/win: OpenThing"),
]


def write_tree(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def command_line_cases():
    failures = 0
    for name, extra, expected, said in CASES:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**LAYERED, **KNOWN, **extra})
            run = subprocess.run([sys.executable, CHECKER, "--check", root], capture_output=True, text=True)
            ok = run.returncode == expected and (said is None or said in run.stdout)
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                failures += 1
                print(run.stdout[-3000:] + run.stderr[-2000:])
    return failures


def rule_cases(cases, base):
    """Each case's tree (`base` and its own files) through the rules with the lists as set: no fault
    when none is said, else a fault that says it."""
    failures = 0
    for name, extra, said in cases:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**base, **extra})
            faults = app_include_graph.check_faults(root)
            ok = (not faults) if said is None else any(said in fault for fault in faults)
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                failures += 1
                print("\n".join(faults))
    return failures


def debt_cases():
    """The list of known debts, as the rules read it: a debt excuses a view's include of that header
    alone, never the base's, and is refused once no view needs it."""
    app_include_graph.KNOWN_UPWARD = {"program/seams.h": "a debt made for the test"}
    # The program includes the view that includes it back through the debt.
    app_include_graph.KNOWN_CIRCLES = [{"program", "sort/win"}]
    app_include_graph.KNOWN_FEATURE_CIRCLES = [{"program", "sort"}]
    app_include_graph.KNOWN_UPWARD_DEFINITIONS = set()
    cases = [
        ("a view through a known debt passes", {"sort/win/sort_dialog.h": '#include "seams.h"\n'}, None),
        ("a view through another program header fails", {"sort/win/sort_dialog.h": '#include "seams.h"\n'
                                                          '#include "about.h"\n'}, "sort/win includes program"),
        ("the base through a known debt fails", {"sort/win/sort_dialog.h": '#include "seams.h"\n',
                                                  "runtime/win/trace.h": '#include "seams.h"\n'},
         "runtime/win includes program"),
        ("a known debt no view needs fails", {}, "strike it from KNOWN_UPWARD"),
    ]
    return rule_cases(cases, {**LAYERED, "program/seams.h": "", "program/about.h": ""})


def known_circle_cases():
    """The list of known circles, as the rules read it: a known group passes, one grown by a folder
    fails, and a group the code no longer closes is refused so that the list only shrinks."""
    app_include_graph.KNOWN_UPWARD = {}
    app_include_graph.KNOWN_CIRCLES = [set(TEST_CIRCLE)]
    app_include_graph.KNOWN_FEATURE_CIRCLES = [{"sort", "fields", "layout"}]
    cases = [
        ("a known circle passes", ring(TEST_CIRCLE, "known"), None),
        ("a known circle grown by one folder fails", ring(TEST_CIRCLE | {"text/win"}, "grown"), "circle among folders"),
        ("a known circle that opened fails", {name: "" for name in ring(TEST_CIRCLE, "known")},
         "strike it from KNOWN_CIRCLES"),
    ]
    return rule_cases(cases, LAYERED)


def feature_cases():
    """The lists of known feature circles and of functions declared low and defined high, as the
    rules read them; and the declarations and definitions that are no call upward."""
    app_include_graph.KNOWN_CIRCLES = []
    app_include_graph.KNOWN_FEATURE_CIRCLES = [{"sort", "fields", "text"}]
    app_include_graph.KNOWN_UPWARD_DEFINITIONS = {"runtime/win: OpenThing"}
    known = {**feature_ring({"sort", "fields", "text"}, "known"), **declared_low({"runtime/win: OpenThing"}, "known")}
    def seam(name, kind="void {}();"):
        return "namespace tabulo::app {\n" + kind.format(name) + "\n}\n"
    cases = [
        ("the known feature circle and function pass", {}, None),
        ("a known feature circle grown by one feature fails", feature_ring({"sort", "fields", "text", "layout"},
                                                                           "grown"), "circle among features"),
        ("a known feature circle that opened fails", feature_ring({"sort", "fields", "text"}, "known")
         | {"text/win/known_text_view.h": ""}, "text is in no circle any more: strike it from KNOWN_FEATURE"),
        ("a known function defined low again fails", {"program/known_definitions.cpp": ""},
         "runtime/win: OpenThing is no longer declared low and defined high"),
        ("an overload of another parameter count defined on a higher floor passes",
         {"runtime/win/seam.h": seam("Elsewhere", "void {}(int first);"),
          "program/main.cpp": '#include "sort_dialog.h"\n#include "trace.h"\n'
          "namespace tabulo::app {\nvoid Elsewhere(int first, const char* second = f(1, 2)) {}\n}\n"}, None),
        ("a function defined in its own folder, below, unnamed or in another namespace passes",
         {"sort/win/seam.h": seam("Own") + seam("Below"), "sort/win/seam.cpp": seam("Own", "void {}() {{}}"),
          "runtime/win/below.cpp": seam("Below", "void {}() {{}}"), "runtime/win/seam.h": seam("Elsewhere"),
          "program/main.cpp": '#include "sort_dialog.h"\n#include "trace.h"\nnamespace tabulo::app {\n'
                              'namespace {\nvoid Elsewhere() {}\n}  // namespace\n}\n'
                              'namespace tabulo::other {\nvoid Elsewhere() {}\n}\n'}, None),
        ("the same function defined on a higher floor fails",
         {"runtime/win/seam.h": seam("Elsewhere"), "program/main.cpp": '#include "sort_dialog.h"\n#include "trace.h"\n'
          "namespace tabulo {\nnamespace app {\nvoid Elsewhere() {}\n}\n}\n"},
         "declared low, defined high: runtime/win: Elsewhere"),
        ("a function whose status must be read, defined on a higher floor, fails",
         {"runtime/win/seam.h": seam("Checked", "[[nodiscard]] bool {}(int first);"),
          "program/main.cpp": '#include "sort_dialog.h"\n#include "trace.h"\n'
          "namespace tabulo::app {\nbool Checked(int first) { return first > 0; }\n}\n"},
         "declared low, defined high: runtime/win: Checked"),
    ]
    return rule_cases(cases, {**LAYERED, **known})


def floor_cases():
    """The floors --floors prints: each folder one above the highest it includes, none for a circle."""
    cases = [
        ("layered folders stand on their floors", {}, {"sort": 1, "runtime/win": 2, "sort/win": 3, "program": 4}),
        ("folders in a circle and above it have no floor", ring({"sort", "fields"}, "loop"),
         {"sort": None, "fields": None, "shell": 1, "runtime/win": 2, "sort/win": None, "program": None}),
    ]
    failures = 0
    for name, extra, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**LAYERED, **extra})
            found = app_include_graph.floors(app_include_graph.edges_of(root))
            ok = all(found.get(folder, "missing") == floor for folder, floor in expected.items())
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                failures += 1
                print(found)
    return failures


def main():
    failures = command_line_cases() + debt_cases() + known_circle_cases() + feature_cases() + floor_cases()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
