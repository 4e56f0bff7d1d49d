#!/usr/bin/env python3
"""Checks that the core's service setters stay private to the core: only the
core's own sources (never its tests, tools, the program or other libraries)
include core/core_service_setters.h, so every program and test starts the
core through the assembly (core/core_assembly.h) and cannot swap a service
behind it.

Usage: check_private_setters.py SOURCE_DIR
"""
import os
import re
import sys

HEADER = "core_service_setters.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"(?:[^"]*/)?' + re.escape(HEADER) + '"', re.M)
SOURCE_ENDINGS = (".h", ".cpp", ".cc", ".hpp", ".inl")
SKIPPED = {"build", ".git"}


def allowed(relative):
    parts = relative.split("/")
    return parts[0] == "core" and "tests" not in parts


def main():
    root = sys.argv[1]
    offenders = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [name for name in subfolders if name not in SKIPPED]
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as source:
                if INCLUDE.search(source.read()) and not allowed(relative):
                    offenders.append(relative)
    for offender in sorted(offenders):
        print(f"{offender} includes {HEADER}: start the core through StartCore instead")
    return 1 if offenders else 0


if __name__ == "__main__":
    sys.exit(main())
