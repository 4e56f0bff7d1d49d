#!/usr/bin/env python3
"""The include graph of app/ by folder: which folder's files include which
other folder's headers (a header is found by its name among app/'s files, as
the build's include paths find it; names outside app/ are other libraries').

A folder is a part of a feature: its platform-free model (`<feature>/`, for
example `browse`, `dialogs/sort`) or its Windows views (`<feature>/win`);
below every feature's views sits `runtime/win`, what all views use of the
running program (the trace, the faces of the alerts, the shell's state and
the commands); the program's start-up and frame (`program`) and its commands
(`program/commands`) sit on top; `testing` holds the test hooks.

  app_include_graph.py [--dot FILE] [--check] [--floors] [--features] [APP_FOLDER]

(the files under tests/ are left out: a test drives its folder from outside)
prints the folder edges with their counts, the edges that run against the
layers (a model including a Windows view or the program, a view or
`runtime/win` including the program's start-up, commands or test hooks) and
the circles among folders (a view that `runtime/win` included and that
includes it back closes one).
--floors prints the folders by floor instead: a folder stands one floor above
the highest folder it includes (floor 1 includes none), the views marked.
--dot writes the graph for Graphviz. --check fails (status 1) on an edge
against the layers, except the program headers that KNOWN_UPWARD names, and
on a circle among folders, except within the groups that KNOWN_CIRCLES
names; and on an entry of either list that the code no longer needs, so the
lists only shrink. The models so stay buildable and testable natively, and
a new tie back up or round is seen the day it is written.

Two more checks look past the split of a feature into its model and views.
A feature (a folder with its `win` folders merged in: `browse` and
`browse/win` are the feature `browse`) may include another feature's headers
only one way (so the views' base includes no model of a feature whose views
stand on it): --check fails on a circle among features no group of
KNOWN_FEATURE_CIRCLES holds, and on a feature such a group names that is in
no circle any more. A function declared at namespace scope in one folder's
header and defined in a folder on a higher floor is a call upward no
include shows (the lower folder calls it by name and the link finds it
high): --check fails on each such function KNOWN_UPWARD_DEFINITIONS does not
name, and on a name there the code no longer declares low and defines high.
--features prints the feature circles, the features' two-way pairs with
their include counts each way, and the functions declared low and defined
high.
"""
import argparse
import bisect
import os
import re
import sys

# Program headers a view may still include, each with why: none now. A
# debt taken on is named here, and refused once the code no longer needs it.
KNOWN_UPWARD = {}
# Circles among folders still to be opened: each group may shrink, none may
# grow, and no other circle may appear. None is left: a new one is refused.
KNOWN_CIRCLES = []
# Circles among whole features (model and views merged) still to be opened:
# each group may shrink, none may grow, and no other circle may appear. None
# is left: a new one is refused.
KNOWN_FEATURE_CIRCLES = []
# Functions declared in one folder's header and defined on a higher floor,
# by "declaring folder: name": each a call upward still to be made a callback
# that the higher folder registers downward. None is left: a new one is
# refused.
KNOWN_UPWARD_DEFINITIONS = set()
# What all views use of the running program: below every feature's views.
BASE_FOLDERS = ("runtime/win",)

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


def is_base(folder):
    return folder in BASE_FOLDERS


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
    return False  # the program and the test hooks sit on top


def faults_of(edges):
    """What --check refuses: edges against the layers through headers KNOWN_UPWARD does not name,
    circles that no KNOWN_CIRCLES group holds, and entries of either list no longer needed."""
    faults = []
    used_debts = set()
    for (source, target), lines in sorted(edges.items()):
        if not against_layers(source, target):
            continue
        for line in lines:
            header = line.split(" -> ")[1]
            if header in KNOWN_UPWARD and not is_model(source) and not is_base(source):
                used_debts.add(header)
            else:
                faults.append(f"{source} includes {target} against the layers: {line}")
    for header in sorted(set(KNOWN_UPWARD) - used_debts):
        faults.append(f"no view includes {header} any more: strike it from KNOWN_UPWARD")
    faults += circle_faults(circles(edges), KNOWN_CIRCLES, "folders", "KNOWN_CIRCLES")
    faults += circle_faults(circles(feature_edges(edges)), KNOWN_FEATURE_CIRCLES, "features",
                            "KNOWN_FEATURE_CIRCLES")
    return faults


def circle_faults(groups, known_groups, what, list_name):
    """Circles no known group holds, and members of known groups that are in no circle any more."""
    faults = []
    for group in groups:
        if not any(set(group) <= known for known in known_groups):
            faults.append(f"circle among {what}: " + " <-> ".join(group))
    in_circles = set().union(*groups) if groups else set()
    for known in known_groups:
        for member in sorted(known - in_circles):
            faults.append(f"{member} is in no circle any more: strike it from {list_name}")
    return faults


def feature_of(folder):
    """The feature a folder is part of: the folder with its `win` parts left out."""
    return "/".join(part for part in folder.split("/") if part != "win") or "."


def feature_edges(edges):
    """The include edges between whole features, each with the includes that make it."""
    merged = {}
    for (source, target), lines in edges.items():
        source, target = feature_of(source), feature_of(target)
        if source != target:
            merged.setdefault((source, target), []).extend(lines)
    return merged


def two_way_pairs(features):
    """Features that include each other: (first, second, includes first to second, second to first),
    the pair with most includes first."""
    pairs = [(first, second, len(lines), len(features[(second, first)]))
             for (first, second), lines in features.items() if first < second and (second, first) in features]
    return sorted(pairs, key=lambda pair: (-(pair[2] + pair[3]), pair[0], pair[1]))


COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])+\'')
# A statement at column 0 (namespace scope, as the code is laid out) that
# names a free function, an attribute (`[[nodiscard]]`) before it or not: a
# declaration ends in ';', a definition opens '{'. Qualified names
# (`Class::Member`) and file-local functions are not matched.
FUNCTION_HEAD = (r"^(?:\[\[\w+\]\]\s*)?(?!return\b|typedef\b|using\b|static\b|friend\b|template\b|else\b|#)"
                 r"[A-Za-z_][\w:<>,*&\s]*?[\s*&]([A-Za-z_]\w*)\s*\(([^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?")
DECLARATION = re.compile(FUNCTION_HEAD + ";", re.M)
DEFINITION = re.compile(FUNCTION_HEAD + r"\{", re.M)
SCOPE = re.compile(r"\bnamespace\s+([\w:]*)\s*\{|[{}]")
NESTED = re.compile(r"<[^<>]*>|\([^()]*\)")


def arity(parameters):
    """How many parameters a parameter list names, so that overloads of one name stay apart."""
    while NESTED.search(parameters):
        parameters = NESTED.sub("", parameters)
    parameters = parameters.strip()
    return 0 if parameters in ("", "void") else parameters.count(",") + 1


def namespaces_of(text):
    """Where the namespace changes: (position, the namespace there), the namespace None inside an
    unnamed namespace or a body."""
    stack, marks = [], [(0, "")]
    for match in SCOPE.finditer(text):
        if match.group(0) == "}":
            if stack:
                stack.pop()
        else:
            stack.append(None if match.group(0) == "{" else match.group(1) or None)
        marks.append((match.end(), None if None in stack else "::".join(stack)))
    return marks


def functions_of(root):
    """The free functions app/ declares in headers and defines in sources: two maps from
    (namespace, name, parameter count) to the set of (folder, file)."""
    declared, defined = {}, {}
    for relative, path in read_files(root).items():
        with open(path, encoding="utf-8", errors="replace") as source:
            text = COMMENT.sub("", LITERAL.sub('""', source.read()))
        marks = namespaces_of(text)
        positions = [position for position, _ in marks]
        found, pattern = (declared, DECLARATION) if relative.endswith(".h") else (defined, DEFINITION)
        for match in pattern.finditer(text):
            namespace = marks[bisect.bisect_right(positions, match.start()) - 1][1]
            if namespace is not None:
                key = (namespace, match.group(1), arity(match.group(2)))
                found.setdefault(key, set()).add((folder_of(relative), relative))
    return declared, defined


def upward_definitions(root, edges):
    """Functions declared in a folder's header and defined in a folder on a higher floor: a map from
    "declaring folder: name" to the lines that say where."""
    floor = floors(edges)
    declared, defined = functions_of(root)
    upward = {}
    for key, declarations in declared.items():
        name = key[1]
        for low, header in sorted(declarations):
            for high, source in sorted(defined.get(key, ())):
                if high != low and (floor.get(high) or 0) > (floor.get(low) or 0):
                    upward.setdefault(f"{low}: {name}", []).append(f"{header} declares, {source} defines")
    return upward


def definition_faults(upward):
    """Functions declared low and defined high that KNOWN_UPWARD_DEFINITIONS does not name, and the
    names there the code no longer needs."""
    faults = [f"declared low, defined high: {key} ({lines[0]})"
              for key, lines in sorted(upward.items()) if key not in KNOWN_UPWARD_DEFINITIONS]
    faults += [f"{key} is no longer declared low and defined high: strike it from KNOWN_UPWARD_DEFINITIONS"
               for key in sorted(KNOWN_UPWARD_DEFINITIONS - set(upward))]
    return faults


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


def floors(edges):
    """Each folder's floor: one above the highest folder it includes; None for a folder in a circle."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    groups = circles(edges)
    floor = {folder: None for group in groups for folder in group}

    def visit(node):
        if node not in floor:
            below = [visit(target) for target in graph[node]]
            floor[node] = None if None in below else 1 + max(below, default=0)
        return floor[node]

    for node in sorted(graph):
        visit(node)
    return floor


def check_faults(root):
    """Everything --check refuses in the tree at root."""
    edges = edges_of(root)
    return faults_of(edges) + definition_faults(upward_definitions(root, edges))


def print_features(edges, upward):
    features = feature_edges(edges)
    for group in circles(features):
        print(f"circle of {len(group)} features: " + ", ".join(group))
    for first, second, there, back in two_way_pairs(features):
        print(f"  {first} <-> {second}: {there}/{back}")
    for key, lines in sorted(upward.items()):
        print(f"declared low, defined high: {key}: " + "; ".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("app", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "app"))
    parser.add_argument("--dot")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--floors", action="store_true")
    parser.add_argument("--features", action="store_true")
    args = parser.parse_args()
    edges = edges_of(args.app)
    if args.features:
        print_features(edges, upward_definitions(args.app, edges))
        return 0
    if args.floors:
        by_floor = {}
        for folder, floor in floors(edges).items():
            by_floor.setdefault(floor, []).append(folder + (" (view)" if is_view(folder) else ""))
        for floor in sorted((f for f in by_floor if f is not None), reverse=True):
            print(f"floor {floor}: " + ", ".join(sorted(by_floor[floor])))
        if None in by_floor:
            print("in or above circles: " + ", ".join(sorted(by_floor[None])))
        return 0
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
    features = feature_edges(edges)
    feature_groups = circles(features)
    upward_functions = upward_definitions(args.app, edges)
    print(f"{len(features)} feature edges, {len(two_way_pairs(features))} two-way pairs, "
          f"{len(feature_groups)} circles among features"
          + "".join(f"\n  {len(group)}: " + ", ".join(group) for group in feature_groups))
    print(f"{len(upward_functions)} functions declared low and defined high "
          f"({len(KNOWN_UPWARD_DEFINITIONS)} known)")
    if args.check:
        faults = faults_of(edges) + definition_faults(upward_functions)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
