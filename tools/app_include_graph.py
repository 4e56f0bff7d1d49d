#!/usr/bin/env python3
"""The include graph of app/ by folder: which folder's files include which
other folder's headers (a header is found by its name among app/'s files, as
the build's include paths find it; names outside app/ are other libraries').

A folder is a part of a feature: its platform-free model (`<feature>/`, for
example `browse`, `dialogs/sort`) or its Windows views (`<feature>/win`);
the program's start-up and frame (`program`) and its commands
(`program/commands`) sit on top; `testing` holds the test hooks.

  app_include_graph.py [--dot FILE] [--check] [APP_FOLDER]

(the files under tests/ are left out: a test drives its folder from outside)
prints the folder edges with their counts, the edges that run against the
layers (a model including a Windows view or the program, a view including the
program's start-up, commands or test hooks) and the circles among folders.
--dot writes the graph for Graphviz. --check fails (status 1) when a
platform-free model folder includes a header of a Windows view, of the
program or of the test hooks: the rule that keeps the models buildable and
testable in the native build.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".h", ".inc", ".c")


def folder_of(relative):
    """The folder a file belongs to."""
    parts = relative.split("/")[:-1]
    return "/".join(parts) if parts else "."


def is_view(folder):
    return folder == "win" or folder.endswith("/win") or "/win/" in folder


def is_program(folder):
    return folder == "program" or folder.startswith("program/")


def is_model(folder):
    return not is_view(folder) and not is_program(folder) and folder not in ("testing", "automation", ".")


def read_files(root):
    files = {}
    for directory, _, names in os.walk(root):
        for name in names:
            # Tests drive their folder from outside and may include whatever they need.
            if name.endswith(SOURCE_SUFFIXES) and "tests" not in directory.split(os.sep):
                path = os.path.join(directory, name)
                files[os.path.relpath(path, root).replace(os.sep, "/")] = path
    return files


def edges_of(root):
    files = read_files(root)
    by_name = {}
    for relative in files:
        by_name.setdefault(os.path.basename(relative), []).append(relative)
    edges = {}
    for relative, path in files.items():
        source = folder_of(relative)
        with open(path, encoding="utf-8", errors="replace") as text:
            for included in INCLUDE.findall(text.read()):
                here = os.path.normpath(os.path.join(os.path.dirname(relative), included)).replace(os.sep, "/")
                if here in files:
                    targets = [here]
                elif included in files:
                    targets = [included]
                else:
                    targets = by_name.get(os.path.basename(included), [])
                    # A name two folders share: the one nearest the includer.
                    same = [t for t in targets if folder_of(t) == source]
                    targets = same or targets[:1]
                for target in targets:
                    folder = folder_of(target)
                    if folder != source:
                        edges.setdefault((source, folder), []).append(f"{relative} -> {target}")
    return edges


def against_layers(source, target):
    if is_model(source):
        return is_view(target) or is_program(target) or target == "testing"
    if is_view(source) or source == "automation":
        return is_program(target) or target == "testing"
    if source == "program/commands":
        return target == "program" and False  # the commands use the program's services
    return False


def circles(edges):
    """Strongly connected folder groups of more than one folder (Tarjan)."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for next_node in sorted(graph[node]):
            if next_node not in index:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in on_stack:
                low[node] = min(low[node], index[next_node])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("app", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "app"))
    parser.add_argument("--dot")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    edges = edges_of(args.app)
    for (source, target), lines in sorted(edges.items()):
        print(f"{source} -> {target} ({len(lines)})")
    upward = {edge: lines for edge, lines in edges.items() if against_layers(*edge)}
    print(f"\n{len(edges)} folder edges, {len(upward)} against the layers:")
    for (source, target), lines in sorted(upward.items()):
        print(f"  {source} -> {target}: {len(lines)} includes, e.g. {lines[0]}")
    groups = circles(edges)
    print(f"{len(groups)} circles among folders:")
    for group in groups:
        print("  " + " <-> ".join(group))
    if args.dot:
        with open(args.dot, "w", encoding="utf-8") as dot:
            dot.write("digraph app_includes {\n  rankdir=BT;\n")
            for (source, target), lines in sorted(edges.items()):
                colour = ' color="red"' if (source, target) in upward else ""
                dot.write(f'  "{source}" -> "{target}" [label="{len(lines)}"{colour}];\n')
            dot.write("}\n")
    if args.check:
        faults = sorted(edge for edge in upward if is_model(edge[0]))
        for source, target in faults:
            print(f"model folder {source} includes {target}: {upward[(source, target)][0]}")
        return 1 if faults else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
