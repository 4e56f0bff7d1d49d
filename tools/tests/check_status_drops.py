#!/usr/bin/env python3
"""Every returned status the product code drops on purpose says why.

A call cast to void (`(void)Store(...)`, `static_cast<void>(Store(...))`) throws away
what the callee returned, most often an error code. In product code (every source
outside `tests/` folders and the build) such a drop must carry its reason: a `//`
comment at the end of the line or on the line just above the statement. A drop
without one is reported with its file and line, so a new silent drop fails here
instead of losing a write's failure without a word. Drops on consecutive lines share
the reason above the first. `(void)name;` (an unused
parameter) is no call and is not counted.

usage: check_status_drops.py <source folder>      (exit 1 when any drop is unexplained)
       check_status_drops.py --self-test
"""
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".cpp", ".cc", ".c", ".hpp", ".inl")
SKIPPED = {"build", ".git", "tests", "__pycache__"}
# A cast to void whose operand is a call: a name (maybe qualified or a member) followed by "(",
# or any parenthesised expression starting with one.
DROP = re.compile(r"(?:\(void\)|static_cast<void>\()\s*\(?\s*[A-Za-z_~][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*\s*(?:<[^;]*>)?\s*\(")


def strip_strings(line):
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', line)


def statement_start(lines, index):
    """The line index where the statement holding line `index` starts: a line that ends
    neither a statement nor a block (an `if (...)`, an open argument list) continues onto
    the next."""
    start = index
    while start > 0:
        previous = lines[start - 1].split("//")[0].strip()
        if previous and not previous.endswith((";", "{", "}")) and not previous.startswith(("#", "/*", "*")):
            start -= 1
        else:
            break
    return start


def explained(lines, index):
    code = strip_strings(lines[index])
    if "//" in code[code.find("(void)") if "(void)" in code else 0:] or "/*" in code:
        return True
    start = statement_start(lines, index)
    above = lines[start - 1].strip() if start > 0 else ""
    if above.startswith("//") or above.endswith("*/"):
        return True
    # A run of drops under one reason: the statement just above is an explained drop.
    return start > 0 and DROP.search(strip_strings(lines[start - 1]).split("//")[0]) is not None and \
        explained(lines, start - 1)


def drops(text):
    lines = text.splitlines()
    found = []
    in_block_comment = False
    for index, raw in enumerate(lines):
        line = raw
        if in_block_comment:
            if "*/" not in line:
                continue
            line = line.split("*/", 1)[1]
            in_block_comment = False
        code = strip_strings(line).split("//")[0]
        if "/*" in code and "*/" not in code.split("/*", 1)[1]:
            in_block_comment = True
            code = code.split("/*", 1)[0]
        if DROP.search(code) and not explained(lines, index):
            found.append(index + 1)
    return found


def unexplained(root):
    offenders = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if name not in SKIPPED)
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for line in drops(source.read()):
                    offenders.append("%s:%d" % (os.path.relpath(path, root), line))
    return offenders


SELF_TEST_CASES = [
    # (source text, lines reported)
    ("(void)Store(a);\n", [1]),
    ("  (void)doc->Commit(1);  // the record stays as typed: a failed commit alerts inside\n", []),
    ("  // Closing only: nothing is left to report the failure to.\n  (void)file.Close();\n", []),
    ("  (void)unused;\n  (void)x.y;\n", []),
    ("  static_cast<void>(Write(block));\n", [1]),
    ("  if (ok) (void)steps.InsertRow(steps.RowCount(),\n      std::string(), step);\n", [1]),
    ("  // The list is rebuilt at the next open.\n  (void)Rebuild(a,\n              b);\n", []),
    ("  /* (void)Store(a); */\n  const char* s = \"(void)Store(b)\";\n", []),
    ("  // Nothing waits on a resume that fails.\n  if (ready)\n    (void)Send(a);\n", []),
    ("  }\n  if (ready)\n    (void)Send(a);\n", [3]),
    ("  // Both are drawn with defaults when refused.\n  if (a) (void)Style(x);\n  if (b) (void)Text(y);\n", []),
    ("  Draw();\n  if (a) (void)Style(x);\n  if (b) (void)Text(y);\n", [2, 3]),
    ("  (void)Service<int16_t QV_SERVICE_CALL(void*)>(712)(bitmap);\n", [1]),
]


def self_test():
    failures = 0
    for text, expected in SELF_TEST_CASES:
        got = drops(text)
        if got != expected:
            failures += 1
            print("self-test: %r reported %s, expected %s" % (text, got, expected))
    print("%d passed, %d failed" % (len(SELF_TEST_CASES) - failures, failures))
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    offenders = unexplained(sys.argv[1])
    for place in offenders:
        print("a dropped status without a reason: " + place)
    print("%d unexplained status drops" % len(offenders))
    return 1 if offenders else 0


if __name__ == "__main__":
    sys.exit(main())
