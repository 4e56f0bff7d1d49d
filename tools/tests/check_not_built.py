#!/usr/bin/env python3
"""What docs/not-built.md says is missing is missing, and the README's list
of what the system does not do covers the same areas.

Every item of docs/not-built.md (a "- " line under a "## Area" heading)
ends with one or more markers naming something that must not exist in the
source tree; an item without one is refused. The markers:

  (absent: name X)              no identifier X in code (comments left out)
  (absent: step N)              no handler for script step code N: the step
                                table gives it no menu command and no
                                `switch (step.code())` of a function of app/
                                named Run... has a case N
  (absent: resource TYPE N)     no resource N of TYPE in any .rc file
  (absent: match `REGEX` in P)  no line of code under folder or file P
                                matches REGEX (comments left out)

An item whose gap is a stand-in that answers in place of the real thing
may carry (still: KIND ...) instead, with the same kinds: it fails when the
stand-in named is gone (say `RunOptionsDialog` no longer answering true
without a dialog), so the line cannot outlive it.

When a feature lands, its marker then fails here until its line is taken
out of docs/not-built.md (and its words out of the README's line). The
README's section holds a "- Area: ..." line for every "## Area" heading of
docs/not-built.md (it may say more: the limits of this machine, which are no
gap of the program, have README lines only).

usage: check_not_built.py <source folder>
"""
import ast
import os
import re
import sys

CODE_ENDINGS = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc", ".rc", ".def", ".py", ".sh", ".cmake")
SKIPPED_FOLDERS = {".git", "build", "__pycache__"}
# This check and its own test write markers and their targets as data.
SKIPPED_FILES = {"tools/tests/check_not_built.py", "tools/tests/check_not_built_test.py"}
STEP_TABLE_SCRIPT = "platform/resources/tools/make_script_step_resources.py"
MARKER = re.compile(r"\((absent|still): ([a-z]+) ([^)`]*(?:`[^`]*`[^)`]*)?)\)")
README_SECTION = "## What the system does not do"


def without_comments(text, ending):
    """The code of a file with its comments blanked (strings kept, so a
    quoted alert text or resource type still counts as code)."""
    if ending in (".py", ".sh", ".cmake"):
        return re.sub(r"(?m)(^|\s)#.*$", r"\1", text)
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


FUNCTION_HEAD = re.compile(r"(?m)^ {0,2}[A-Za-z][\w:<>,*& ]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:override\s*)?\{")


def enclosing_function(text, at):
    """The name of the last function whose definition starts before `at`."""
    name = ""
    for head in FUNCTION_HEAD.finditer(text, 0, at):
        name = head.group(1)
    return name


class SourceTree:
    def __init__(self, root):
        self.root = root
        self.files = {}  # relative path -> code without comments
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED_FOLDERS and not s.startswith("build"))
            for name in sorted(names):
                ending = os.path.splitext(name)[1]
                if ending not in CODE_ENDINGS and name != "CMakeLists.txt":
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                if path in SKIPPED_FILES:
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    self.files[path] = without_comments(f.read(), ".cmake" if name == "CMakeLists.txt" else ending)
        self._handled_steps = None

    def under(self, place):
        place = place.rstrip("/")
        return {p: t for p, t in self.files.items() if p == place or p.startswith(place + "/")}

    def handled_steps(self):
        """Step codes that run: the step table's command steps and every case
        of a switch over a step's code in the program's sources."""
        if self._handled_steps is not None:
            return self._handled_steps
        handled = set()
        table = self.files.get(STEP_TABLE_SCRIPT)
        if table is not None:
            for node in ast.walk(ast.parse(table)):
                if isinstance(node, ast.Assign) and any(getattr(t, "id", "") == "COMMANDS" for t in node.targets):
                    handled |= {k for k, v in ast.literal_eval(node.value).items() if v}
        app = {p: t for p, t in self.under("app").items() if "/tests/" not in p and p.endswith((".cpp", ".h"))}
        constants = {}
        for text in app.values():
            for name, value in re.findall(r"\b(k\w*Step)\s*=\s*(0x[0-9A-Fa-f]+|\d+)", text):
                constants[name] = int(value, 0)
        for text in app.values():
            for head in re.finditer(r"switch\s*\(\s*step(?:\.|->)code\(\)\s*\)\s*\{", text):
                if not enclosing_function(text, head.start()).startswith("Run"):
                    continue  # a switch that reads or converts steps, not one that runs them
                depth, i = 1, head.end()
                while i < len(text) and depth:
                    depth += {"{": 1, "}": -1}.get(text[i], 0)
                    i += 1
                for label in re.findall(r"\bcase\s+(?:\w+::)*([A-Za-z_]\w*|0x[0-9A-Fa-f]+|\d+)\s*:", text[head.end():i]):
                    value = constants.get(label) if label[0].isalpha() else int(label, 0)
                    if value is not None:
                        handled.add(value)
        self._handled_steps = handled
        return handled

    def present(self, kind, argument):
        """Where the marked thing exists ("" when it does not), or raises
        ValueError for a marker this check cannot read."""
        if kind == "name":
            if not re.fullmatch(r"[A-Za-z_]\w*", argument):
                raise ValueError(f"not an identifier: {argument!r}")
            pattern = re.compile(r"(?<![\w$])" + re.escape(argument) + r"(?![\w$])")
            return next((p for p, t in self.files.items() if pattern.search(t)), "")
        if kind == "step":
            if not argument.isdigit():
                raise ValueError(f"not a step code: {argument!r}")
            if self.files.get(STEP_TABLE_SCRIPT) is None:
                raise ValueError(f"no step table at {STEP_TABLE_SCRIPT}")
            return "a handler or menu command" if int(argument) in self.handled_steps() else ""
        if kind == "resource":
            words = argument.split()
            if len(words) != 2 or not words[1].isdigit():
                raise ValueError(f"not TYPE NUMBER: {argument!r}")
            pattern = re.compile(r"(?m)^\s*%s\s+%s\b" % (re.escape(words[1]), re.escape(words[0])))
            return next((p for p, t in self.files.items() if p.endswith(".rc") and pattern.search(t)), "")
        if kind == "match":
            found = re.fullmatch(r"`([^`]+)` in (\S+)", argument.strip())
            if not found:
                raise ValueError(f"not `REGEX` in PATH: {argument!r}")
            pattern, place = re.compile(found.group(1)), found.group(2)
            files = self.under(place)
            if not files:
                raise ValueError(f"{place} holds no code")
            return next((p for p, t in files.items() if pattern.search(t)), "")
        raise ValueError(f"unknown marker kind {kind!r}")


def items(text):
    """(area, line number, item text) of each "- " item under a "## " heading."""
    area, item, found = None, None, []
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("## "):
            area, item = line[3:].strip(), None
        elif area and line.startswith("- "):
            item = [area, number, line[2:]]
            found.append(item)
        elif item is not None and line.startswith("  ") and line.strip():
            item[2] += " " + line.strip()
        else:
            item = None
    return [tuple(i) for i in found]


def readme_areas(text):
    if README_SECTION not in text:
        return None
    section = text.split(README_SECTION, 1)[1].split("\n## ", 1)[0]
    return [m.group(1) for m in re.finditer(r"(?m)^- ([^:\n]+):", section)]


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "not-built.md"), encoding="utf-8") as f:
        found = items(f.read())
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        listed = readme_areas(f.read())
    tree = SourceTree(root)
    failures, markers = [], 0
    for area, number, text in found:
        marks = MARKER.findall(text)
        if not marks:
            failures.append(f"not-built.md:{number} ({area}): an item without an (absent: ...) marker")
        for sense, kind, argument in marks:
            markers += 1
            try:
                where = tree.present(kind, argument.strip())
            except ValueError as error:
                failures.append(f"not-built.md:{number} ({area}): unreadable marker: {error}")
                continue
            if sense == "absent" and where:
                failures.append(f"not-built.md:{number} ({area}): says {kind} {argument.strip()} is not built, "
                                f"but it exists ({where})")
            if sense == "still" and not where:
                failures.append(f"not-built.md:{number} ({area}): names the stand-in {kind} {argument.strip()}, "
                                f"which is gone")
    areas = []
    for area, _, _ in found:
        if area not in areas:
            areas.append(area)
    if listed is None:
        failures.append(f"README.md has no section {README_SECTION!r}")
    else:
        for area in areas:
            if area not in listed:
                failures.append(f"README.md's list has no line for the area {area!r}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(found)} items in {len(areas)} areas, {markers} markers checked")
    if not found or not markers:
        print("FAIL: docs/not-built.md gave no items to check; the reader is broken")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
