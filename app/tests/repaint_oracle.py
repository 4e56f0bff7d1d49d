"""The objects a value typed into a field repaints, from a `tqdb build`
description: the other objects showing the field, the objects of the fields
computed from it (calculations naming it, summaries of it, and for a field
of a related file the related file's own calculations and this file's
calculations over any of these through the relationship) and texts merging
it; an object inside a portal repaints its portal. Compared with the
"browse marked object N top left bottom right" lines of the program's trace.

  repaint_oracle.py DESCRIPTION V H MARKS MINIMUM [RELATED-DESCRIPTION]

V H is the point typed at (layout points of the first layout); MINIMUM the
fewest objects the check expects (a guard against a layout that lost them).
"""
import re
import sys


def formulas(lines):
    """Calculations (name -> formula) and summaries (name -> summarised field)."""
    calcs, summaries = {}, {}
    for line in lines:
        words = line.split()
        if words[:1] == ["calc"] and "=" in words:
            at = words.index("=")
            calcs[" ".join(words[1:at - 1])] = " ".join(words[at + 1:])
        elif words[:1] == ["summary"] and len(words) >= 4:
            kind = next(i for i, word in enumerate(words) if i > 1 and word.isdigit())
            summaries[" ".join(words[1:kind])] = " ".join(words[kind + 1:])
    return calcs, summaries


def names(formula, relation, field):
    """Whether the formula names the field (through the relationship when one is given)."""
    if relation:
        return re.search(r"\b" + re.escape(relation) + "::" + re.escape(field) + r"\b", formula) is not None
    return re.search(r"(?<!::)\b" + re.escape(field) + r"\b", formula) is not None


def closure(start, calcs, summaries, reads):
    """Fields computed from the fields in `start` (read as reads(formula, field) says), and so on."""
    found, todo = set(), list(start)
    while todo:
        field = todo.pop()
        for name, formula in calcs.items():
            if name not in found and reads(formula, field):
                found.add(name)
                todo.append(name)
        for name, over in summaries.items():
            if name not in found and over == field:
                found.add(name)
                todo.append(name)
    return found


def layout_objects(lines):
    """The first layout's objects in their order: (kind, name or text, bounds, relation, portal)."""
    objects, layouts = [], 0
    for line in lines:
        head, _, text = line.partition(" | ")
        words = head.split()
        if words[:1] == ["layout"]:
            layouts += 1
        if layouts != 1 or not words or words[0] not in (
                "text", "field", "rect", "roundrect", "oval", "rising", "falling", "portal"):
            continue
        option = lambda key: words[words.index(key) + 1] if key in words else None  # noqa: E731
        if words[0] == "field":
            at = next(i for i, word in enumerate(words) if re.fullmatch(r"-?\d+", word))
            portal = option("portal")
            objects.append(("field", " ".join(words[1:at]), [int(n) for n in words[at:at + 4]], option("relation"),
                            int(portal) if portal is not None else None))
        else:
            objects.append((words[0], text, [int(n) for n in words[1:5]], option("relation"), None))
    return objects


def main():
    lines = open(sys.argv[1]).read().splitlines()
    v, h, minimum = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[5])
    related_lines = open(sys.argv[6]).read().splitlines() if len(sys.argv) > 6 else []
    calcs, summaries = formulas(lines)
    objects = layout_objects(lines)
    typed = next(i for i, (kind, _, (t, l, b, r), _, _) in enumerate(objects)
                 if kind == "field" and t <= v < b and l <= h < r)
    _, field, _, relation, _ = objects[typed]
    if relation:
        related_calcs, related_summaries = formulas(related_lines)
        related = {field} | closure([field], related_calcs, related_summaries, lambda f, x: names(f, None, x))
        shown = {(relation, name) for name in related}
        own = set()
        for name in related:
            own |= {c for c, formula in calcs.items() if names(formula, relation, name)}
        own |= closure(own, calcs, summaries, lambda f, x: names(f, None, x))
        shown |= {(None, name) for name in own}
        merged = set()
    else:
        shown = {(None, name) for name in {field} | closure([field], calcs, summaries, lambda f, x: names(f, None, x))}
        merged = {field}
    expected = set()
    for i, (kind, name, bounds, rel, portal) in enumerate(objects):
        if i == typed:
            continue
        hit = (kind == "field" and (rel, name) in shown) or (
            kind == "text" and any(f"<<{m}>>" in name for m in merged))
        if hit:
            at = portal if portal is not None else i
            expected.add((at, *objects[at][2]))
    got = sorted(tuple(int(n) for n in line.split()) for line in open(sys.argv[4]) if line.strip())
    expected = sorted(expected)
    if len(expected) < minimum or got != expected:
        sys.exit(f"repainted {got}, expected {expected} (shown {sorted(shown, key=str)}, typed object {typed})")


if __name__ == "__main__":
    main()
