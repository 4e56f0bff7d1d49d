#!/usr/bin/env python3
"""Checks that check_not_built.py fails when a not-built line names
something that exists and passes otherwise, on a small source tree written
for each case: a function that is defined (not only named in a comment), a
step with a case in a switch that runs steps or a menu command in the step
table (a case in a switch that only converts steps does not count), a
resource in an .rc file, a regular expression that matches code, a
stand-in named by a (still: ...) marker that is gone, an item
without a marker, an unknown marker and an area the README does not list.

Usage: check_not_built_test.py  (exit 0 when every case came out as expected)
"""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_not_built.py")

README = """# Fixture

## What the system does not do

- Scripts: some steps stop with error 4.
- Layouts: no ruler lines.
- Limits of this machine: no IPX here.

## Next
"""

NOT_BUILT = """# What the system does not do, in full

## Scripts

- Omit Record (25) stops with error 4. (absent: step 25)
- Insert Text (61) stops with error 4; so does
  Insert Calculated Result (77). (absent: step 61) (absent: step 77)

## Layouts

- Ruler lines are not drawn (absent: name DrawRulerLines), and the units menu is missing
  (absent: resource MENU 31).
- No view option reaches the drawing. (absent: match `kViewRulerLines\\s*\\)` in app/layout)
  Layout mode draws with fixed flags. (still: match `Draw\\(flags, kViewFieldFrames\\)` in app/layout)
"""

STEP_TABLE = """COMMANDS = {
    2: 0xC3ED, 4: 0xE123,
}
"""

RUNNER = """namespace tabulo::app {
constexpr uint8_t kGoToFieldAgainStep = 75;
// DrawRulerLines is what a ruler would call; step 25 is Omit Record.
int16_t Host::RunStepHandler(core::DocRecord* document,
                             ScriptStep& step) {
  switch (step.code()) {
    case scripts::kGoToFieldAgainStep: return GoToField(step);
    case 28: return PerformFind(step);
    default: break;
  }
  return 4;
}
}  // namespace tabulo::app
"""

CONVERTER = """void Importer::Item(ScriptStep* step) {
  switch (step->code()) {
    case 61: case 77: Convert(step); break;
    default: break;
  }
}
"""

RESOURCES = """35 MENU
BEGIN
END
"""

LAYOUT = """void DrawLayout(int flags) { Draw(flags, kViewFieldFrames); }
"""

# (name, file to change, its new text or a replacement "old=>new", expected exit, words in the output)
CASES = [
    ("nothing named exists: passes", None, None, 0, "4 items in 2 areas, 7 markers checked"),
    ("a function that now exists fails", "app/layout/ruler.cpp", "void DrawRulerLines() {}\n", 1,
     "says name DrawRulerLines is not built, but it exists (app/layout/ruler.cpp)"),
    ("a function named only in a comment passes", "app/layout/ruler.cpp", "// DrawRulerLines() {} one day\n", 0, None),
    ("a step the runner now handles fails", "app/scripts/runner.cpp", "case 28:=>case 25:", 1,
     "says step 25 is not built, but it exists"),
    ("a step handled through its named constant fails", "app/scripts/runner.cpp", "= 75;=>= 61;", 1,
     "says step 61 is not built"),
    ("a step the table gives a menu command fails", "platform/resources/tools/make_script_step_resources.py",
     "4: 0xE123,=>4: 0xE123, 77: 0xC001,", 1, "says step 77 is not built"),
    ("a step handled only outside a Run function passes", "app/scripts/convert.cpp", "case 61:=>case 25:", 0, None),
    ("a resource that now exists fails", "platform/resources/menus.rc", "35 MENU=>31 MENU", 1,
     "says resource MENU 31 is not built, but it exists (platform/resources/menus.rc)"),
    ("a pattern that now matches code fails", "app/layout/draw.cpp", "kViewFieldFrames=>kViewRulerLines", 1,
     "says match"),
    ("a stand-in that is gone fails", "app/layout/draw.cpp", "Draw(flags, kViewFieldFrames)=>Draw(flags)", 1,
     "names the stand-in match"),
    ("an item without a marker fails", "docs/not-built.md", "(absent: step 25)=>", 1, "without an (absent: ...) marker"),
    ("an unknown marker fails", "docs/not-built.md", "absent: step 25=>absent: steps 25", 1, "unknown marker kind"),
    ("an area the README lacks fails", "README.md", "- Layouts: no ruler lines.\n=>", 1,
     "README.md's list has no line for the area 'Layouts'"),
]


def write_tree(root):
    files = {
        "README.md": README,
        "docs/not-built.md": NOT_BUILT,
        "platform/resources/tools/make_script_step_resources.py": STEP_TABLE,
        "app/scripts/runner.cpp": RUNNER,
        "app/scripts/convert.cpp": CONVERTER,
        "platform/resources/menus.rc": RESOURCES,
        "app/layout/draw.cpp": LAYOUT,
    }
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def change(root, path, text):
    place = os.path.join(root, path)
    if "=>" in text:
        old, new = text.split("=>", 1)
        with open(place) as f:
            before = f.read()
        assert old in before, (path, old)
        text = before.replace(old, new)
    with open(place, "w") as f:
        f.write(text)


def main():
    failures = 0
    for name, path, text, expected, said in CASES:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            if path is not None:
                change(root, path, text)
            run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        ok = run.returncode == expected and (said is None or said in run.stdout)
        print(("ok  " if ok else "FAIL"), name, f"(exit {run.returncode}, expected {expected})")
        if not ok:
            failures += 1
            print(run.stdout + run.stderr)
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
