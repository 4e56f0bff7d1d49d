#!/usr/bin/env python3
"""What the README and the documents tell a newcomer to type or open still holds.

Every file path the README, the folder READMEs and docs/ name in backticks
(`tools/run`, `cmake/Install.cmake`, `app/program/main.cpp`, ...) exists in the
checkout; every command line in their code blocks and backticks starts with a
script that exists and may be run, names a CMake preset the project defines,
and every `ctest -R` pattern there matches at least one test of that preset
(asked from CTest itself in the build folder given). A moved file or a renamed
test then fails here instead of in a newcomer's shell. The README itself stays
at most 10,240 bytes.

usage: check_docs.py <source folder> <native build folder> [<windows build folder>]
"""
import json
import os
import re
import shlex
import subprocess
import sys

README_LIMIT = 10240
PATH_ROOTS = ("app/", "tools/", "cmake/", "docs/", "engine/", "core/", "platform/", "framework/", "toolbox/",
              "text/", "graphics/", "web/", "odbc/", "net/", "importers/", "launcher/", ".ci/")
PATH = re.compile(r"^\.?/?((?:%s)[A-Za-z0-9_./-]*[A-Za-z0-9_])/?$" % "|".join(re.escape(r) for r in PATH_ROOTS))


def documents(source):
    names = ["README.md"]
    for folder in sorted(os.listdir(source)):
        if os.path.isfile(os.path.join(source, folder, "README.md")):
            names.append(os.path.join(folder, "README.md"))
    docs = os.path.join(source, "docs")
    names += [os.path.join("docs", n) for n in sorted(os.listdir(docs)) if n.endswith(".md")]
    return names


def names_existing_file(source, build_folders, path):
    """A file or folder of the checkout, a unit named without its ending
    (`app/browse/usage_index` for its .h and .cpp), or a build product named
    by its place in a build folder (`app/test-variant/QVPRO50.exe`)."""
    places = [os.path.join(source, path)] + [os.path.join(build, path) for build in build_folders]
    for place in places:
        if os.path.exists(place):
            return True
    base = os.path.join(source, path)
    return any(os.path.exists(base + ending) for ending in (".h", ".cpp", ".py", ".sh"))


def snippets(text):
    """Backticked texts and the lines of indented or fenced code blocks."""
    found = re.findall(r"`([^`\n]+)`", text)
    fenced = False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            code = line.split("#", 1)[0].strip()
            if code:
                found.append(code)
    return found


def floor_failures(source):
    """Where the floors drawn in docs/architecture.md and the command's differ."""
    run = subprocess.run([sys.executable, os.path.join(source, "tools", "app_include_graph.py"), "--floors",
                          os.path.join(source, "app")], capture_output=True, text=True)
    printed = {}
    for number, folders in re.findall(r"(?m)^floor (\d+): (.*)$", run.stdout):
        for folder in folders.split(", "):
            name, view = folder.replace(" (view)", ""), folder.endswith("(view)")
            printed[name] = (int(number), view)
    with open(os.path.join(source, "docs", "architecture.md"), encoding="utf-8") as f:
        drawn = re.findall(r"(?m)^  floor +(\d+)  (.*)$", f.read())
    if not printed or not drawn:
        return ["the floors of app/ could not be read from the command or docs/architecture.md"]
    failures, named = [], set()
    for number, text in drawn:
        words = re.findall(r"[a-z]+(?:/[a-z]+)*", text)
        for word in [words[0]] + [w for w in words[1:] if "/" in w]:
            named.add(word)
            if word not in printed:
                failures.append(f"docs/architecture.md draws {word} on floor {number}; app/ has no such folder")
            elif printed[word][0] != int(number):
                failures.append(f"docs/architecture.md draws {word} on floor {number}; "
                                f"app_include_graph.py --floors puts it on {printed[word][0]}")
    floors = {int(number) for number, _ in drawn}
    for name, (number, view) in sorted(printed.items()):
        if view and number in floors and name not in named:
            failures.append(f"docs/architecture.md does not draw the view {name} (floor {number})")
    return failures


def main():
    source, native_build = sys.argv[1], sys.argv[2]
    builds = {"native": native_build}
    if len(sys.argv) > 3:
        builds["windows"] = sys.argv[3]
    with open(os.path.join(source, "CMakePresets.json")) as f:
        presets = {p["name"] for p in json.load(f)["configurePresets"]}
    failures, checked = [], {"paths": 0, "commands": 0, "patterns": 0}
    test_lists = {}

    def tests_of(preset):
        if preset not in test_lists:
            build = builds.get(preset)
            names = []
            if build and os.path.isfile(os.path.join(build, "CTestTestfile.cmake")):
                listing = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True).stdout
                names = re.findall(r"Test\s+#\d+: (\S+)", listing)
            test_lists[preset] = names
        return test_lists[preset]

    for name in documents(source):
        with open(os.path.join(source, name), encoding="utf-8") as f:
            text = f.read()
        for snippet in snippets(text):
            try:
                words = shlex.split(snippet)
            except ValueError:
                continue
            if not words:
                continue
            # A command: a project script first (after any VAR=value), or cmake, ctest.
            while words and re.match(r"^[A-Z_]+=\S*$", words[0]):
                words = words[1:]
            if not words:
                continue
            first = words[0]
            path = PATH.match(first)
            if path and len(words) == 1 and "<" not in first and "*" not in first:
                checked["paths"] += 1
                if names_existing_file(source, builds.values(), path.group(1)):
                    continue
                # A build product can be looked for only in a build that has been made
                # (the native tests run before the Windows build on a fresh clone).
                unbuilt = [b for b in builds.values() if not os.path.isdir(b)]
                top = path.group(1).split("/", 1)[0]
                if unbuilt and "/" in path.group(1) and os.path.isdir(os.path.join(source, top)):
                    checked["paths"] -= 1
                    print(f"not checked: {name}: `{snippet}` (no {', '.join(unbuilt)} yet)")
                    continue
                failures.append(f"{name}: `{snippet}` names a path the checkout lacks")
                continue
            if path and first.startswith(("./tools/", "tools/")):
                checked["commands"] += 1
                script = os.path.join(source, path.group(1))
                if not os.access(script, os.X_OK):
                    failures.append(f"{name}: `{snippet}` starts with {path.group(1)}, which is not a program here")
            elif first in ("cmake", "ctest"):
                checked["commands"] += 1
                preset = None
                for i, word in enumerate(words[:-1]):
                    if word == "--preset":
                        preset = words[i + 1]
                if preset is not None and preset not in presets:
                    failures.append(f"{name}: `{snippet}` names preset {preset!r}, not one of {sorted(presets)}")
                if first == "ctest" and preset in builds and "-R" in words[:-1]:
                    pattern = words[words.index("-R") + 1]
                    checked["patterns"] += 1
                    matched = [t for t in tests_of(preset) if re.search(pattern, t)]
                    if tests_of(preset) and not matched:
                        failures.append(f"{name}: `{snippet}` matches no {preset} test")
    failures += floor_failures(source)
    # The README stays a short first read: at most 10 KB.
    readme_size = os.path.getsize(os.path.join(source, "README.md"))
    if readme_size > README_LIMIT:
        failures.append(f"README.md is {readme_size} bytes, over {README_LIMIT}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{checked['paths']} paths, {checked['commands']} commands, {checked['patterns']} test patterns checked")
    # The check itself must have found what it is meant to read.
    if checked["commands"] < 3 or checked["paths"] < 10:
        print("FAIL: the documents gave too little to check; the reader is broken")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
