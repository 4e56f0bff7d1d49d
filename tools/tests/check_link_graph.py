#!/usr/bin/env python3
"""Checks the build's link graph (written by cmake/LinkGraph.cmake): no
library of the storage engine or the database core reaches, directly or
through others, a library of the toolbox, the styled text engine, the
foundation classes or the program. Those sit above the core; an edge down
from them is fine, an edge up from the core ties it to windows and drawing.

Usage: check_link_graph.py LINK_GRAPH_FILE
"""
import sys

LOWER_FOLDERS = ("engine", "core")
UPPER_FOLDERS = ("toolbox", "text", "framework", "app")


def top_folder(folder):
    return folder.split("/", 1)[0]


def read_graph(path):
    folders, types, edges = {}, {}, {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if fields[0] == "target":
                types[fields[1]], folders[fields[1]] = fields[2], fields[3]
            elif fields[0] == "link":
                edges.setdefault(fields[1], []).append(fields[2])
    return folders, types, edges


def path_to_upper(start, folders, edges):
    """The first chain of links from start to an upper library, or None."""
    seen = {start}
    queue = [[start]]
    while queue:
        chain = queue.pop(0)
        for library in edges.get(chain[-1], []):
            if library not in folders or library in seen:
                continue  # system libraries and generator expressions
            seen.add(library)
            if top_folder(folders[library]) in UPPER_FOLDERS:
                return chain + [library]
            queue.append(chain + [library])
    return None


def main():
    folders, types, edges = read_graph(sys.argv[1])
    # Libraries only: a test program may link whatever it needs to drive them.
    lower = sorted(name for name, folder in folders.items()
                   if top_folder(folder) in LOWER_FOLDERS and types[name].endswith("_LIBRARY"))
    if not any(name == "core" for name in lower) or not any(name == "engine" for name in lower):
        print("the graph names no engine or core library: wrong file?")
        return 1
    faults = [path_to_upper(name, folders, edges) for name in lower]
    faults = [chain for chain in faults if chain]
    for chain in faults:
        print("upward link: " + " -> ".join(chain))
    print(f"{len(lower)} engine and core libraries checked, {len(faults)} with upward links")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
