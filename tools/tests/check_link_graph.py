#!/usr/bin/env python3
"""Checks the build's link graph (written by cmake/LinkGraph.cmake): no
library reaches, directly or through others, a library on a higher floor
(below), and no library of the storage engine or the database core reaches
a library of the toolbox, the styled text engine, the foundation classes or
the program. Those sit above the core; an edge down
from them is fine, an edge up from the core ties it to windows and drawing.
The same holds for include folders: no engine or core library compiles
against a header folder of those upper layers, and no library that ships
(anything but a test-support library) compiles against a tests folder. A
test program compiles against the tests folders of its own folder (or of the
folder above or below it that it tests); another folder's fixtures reach it
only through that folder's test-support library (`<name>_test_support`).
No two of the project's libraries need each other, directly or through
others: a circle of static libraries links only by the order of luck.
Every library of every folder stands on a floor by its top folder (FLOORS
below): it links only libraries of its own folder or of a lower floor, and
a library in a folder no floor names is refused until it is placed. That
holds for every library the build makes (test-support ones too), each
listed by its floor, and for each one through the libraries it links: no
chain of links from a library reaches one on a higher floor.

Usage: check_link_graph.py LINK_GRAPH_FILE
"""
import sys

LOWER_FOLDERS = ("engine", "core")
UPPER_FOLDERS = ("toolbox", "text", "framework", "app")


# The floors of the top folders, lowest first: the stand-ins, then the
# engine and the libraries that need only the stand-ins, then what is built on
# those, the foundation classes, and the program and its tools on top.
FLOORS = {
    "platform": 0,
    "engine": 1, "toolbox": 1, "odbc": 1, "web": 1, "net": 1, "thunks": 1, "launcher": 1,
    "core": 2, "importers": 2, "graphics": 2, "text": 2,
    "framework": 3,
    "app": 4, "tools": 4,
}


def top_folder(folder):
    return folder.split("/", 1)[0]


def read_graph(path):
    folders, types, edges, includes = {}, {}, {}, {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if fields[0] == "target":
                types[fields[1]], folders[fields[1]] = fields[2], fields[3]
            elif fields[0] == "link":
                edges.setdefault(fields[1], []).append(fields[2])
            elif fields[0] == "include":
                includes.setdefault(fields[1], []).append(fields[2])
    return folders, types, edges, includes


def tests_owner(include):
    """The folder whose tests an include folder holds, or None for one outside every tests folder."""
    parts = include.split("/")
    if "tests" not in parts:
        return None
    return "/".join(parts[:parts.index("tests")]) or "."


def within(inner, outer):
    return outer == "." or inner == outer or inner.startswith(outer + "/")


def include_faults(folders, types, includes):
    """Include folders a target must not compile against."""
    faults = []
    for name, folder in sorted(folders.items()):
        if name.endswith("_test_support"):
            continue
        library = types[name].endswith("_LIBRARY")
        for include in includes.get(name, []):
            owner = tests_owner(include)
            if library and top_folder(folder) in LOWER_FOLDERS and top_folder(include) in UPPER_FOLDERS:
                faults.append(f"upward include: {name} ({folder}) compiles against {include}")
            elif library and owner is not None:
                faults.append(f"test include: library {name} ({folder}) compiles against {include}")
            elif owner is not None and not within(folder, owner) and not within(owner, folder):
                faults.append(f"test include: {name} ({folder}) compiles against another folder's {include}"
                              f" (link {owner.replace('/', '_')}_test_support or the like instead)")
    return faults


def above(start, folders):
    """Whether a library stands above `start`: on a higher floor, or, for an engine or core library,
    in the upper layers (which share the core's floor)."""
    floor = FLOORS.get(top_folder(folders[start]))
    lower = top_folder(folders[start]) in LOWER_FOLDERS

    def test(library):
        other = FLOORS.get(top_folder(folders[library]))
        return (lower and top_folder(folders[library]) in UPPER_FOLDERS) or (
            floor is not None and other is not None and other > floor)
    return test


def path_to_upper(start, folders, edges):
    """The first chain of links from start to a library above it, or None."""
    is_above = above(start, folders)
    seen = {start}
    queue = [[start]]
    while queue:
        chain = queue.pop(0)
        for library in edges.get(chain[-1], []):
            if library not in folders or library in seen:
                continue  # system libraries and generator expressions
            seen.add(library)
            if is_above(library):
                return chain + [library]
            queue.append(chain + [library])
    return None


def link_circles(folders, edges):
    """The circles among the project's libraries: each a list of names."""
    order, low, stack, on_stack, circles = {}, {}, [], set(), []
    for root in sorted(folders):
        if root in order:
            continue
        # Tarjan's strongly connected components, without recursion.
        work = [(root, iter(edges.get(root, [])))]
        order[root] = low[root] = len(order)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next((c for c in children if c in folders), None)
            if child is not None:
                if child not in order:
                    order[child] = low[child] = len(order)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(edges.get(child, []))))
                elif child in on_stack:
                    low[node] = min(low[node], order[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == order[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    circles.append(sorted(component))
    return circles


def project_libraries(folders, types):
    """Every library the build makes from the checkout (static, shared, module, object and interface
    libraries, test-support ones among them), by name; the test framework built from the system's
    sources, outside the checkout, is left out."""
    return sorted(name for name, folder in folders.items()
                  if types[name].endswith("_LIBRARY") and not folder.startswith(".."))


def floor_listing(folders, libraries):
    """Each floor's libraries, lowest floor first: (floor, names); libraries of no floor last."""
    by_floor = {}
    for name in libraries:
        by_floor.setdefault(FLOORS.get(top_folder(folders[name])), []).append(name)
    named = sorted(floor for floor in by_floor if floor is not None)
    return [(floor, by_floor[floor]) for floor in named] + ([(None, by_floor[None])] if None in by_floor else [])


def floor_faults(folders, types, edges):
    """Links from any library (test-support ones too) to a library of another folder on its own or a
    higher floor."""
    faults = []
    for name in project_libraries(folders, types):
        folder = folders[name]
        floor = FLOORS.get(top_folder(folder))
        if floor is None:
            faults.append(f"no floor: library {name} ({folder}) is in a folder no floor names")
            continue
        for library in sorted(set(edges.get(name, []))):
            if library not in folders or top_folder(folders[library]) == top_folder(folder):
                continue
            other = FLOORS.get(top_folder(folders[library]))
            if other is not None and other >= floor:
                faults.append(f"floor: {name} ({top_folder(folder)}, floor {floor}) links {library} "
                              f"({top_folder(folders[library])}, floor {other})")
    return faults


def main():
    folders, types, edges, includes = read_graph(sys.argv[1])
    # Libraries only: a test program may link whatever it needs to drive them.
    libraries = project_libraries(folders, types)
    lower = [name for name in libraries if top_folder(folders[name]) in LOWER_FOLDERS]
    if "core" not in lower or "engine" not in lower:
        print("the graph names no engine or core library: wrong file?")
        return 1
    faults = [path_to_upper(name, folders, edges) for name in libraries]
    faults = [chain for chain in faults if chain]
    for chain in faults:
        print("upward link: " + " -> ".join(chain))
    print(f"{len(libraries)} libraries checked for links up, directly or through others ({len(lower)} of the "
          f"engine and core against the upper layers too), {len(faults)} with upward links")
    if not includes:
        print("the graph names no include folders: wrong file?")
        return 1
    wrong_includes = include_faults(folders, types, includes)
    for fault in wrong_includes:
        print(fault)
    print(f"include folders of {len(includes)} targets checked, {len(wrong_includes)} faults")
    for floor, names in floor_listing(folders, libraries):
        print(("no floor" if floor is None else f"floor {floor}") + f" ({len(names)}): " + ", ".join(names))
    wrong_floors = floor_faults(folders, types, edges)
    for fault in wrong_floors:
        print(fault)
    print(f"{len(libraries)} libraries checked against the floors, {len(wrong_floors)} faults")
    circles = link_circles(folders, edges)
    for circle in circles:
        print("link circle: " + " <-> ".join(circle))
    print(f"{len(folders)} targets checked, {len(circles)} link circles")
    return 1 if faults or wrong_includes or wrong_floors or circles else 0


if __name__ == "__main__":
    sys.exit(main())
