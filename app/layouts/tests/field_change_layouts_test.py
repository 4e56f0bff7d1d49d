#!/usr/bin/env python3
"""Every layout following a field's definition change, through tqdb.

A file of three layouts (a form with grouped and related fields, a list
with a table-view variant, one without the changed fields) is built with
`tqdb build`; each change runs on a fresh copy: `tqdb dropfield City`,
`renamefield Customer Client`, `retype Notes 5` (a container) and
`repetitions Tags 2`. After each, `tqdb layouts --contents` is compared
with what Python works out from the listing before the change:
 - deleted: City's own field objects and every text that is exactly "City"
   go, and the text that is City's merge field alone (a field of City
   shown through a relationship, texts that only contain the name or merge
   City among other words and a merge of City through the relationship
   stay); the groups lose those members, a group left
   empty goes with its two markers (nested too), the others' spans and
   bounds are those of the members left; the table-view variant loses its
   City column; the tab order lists field objects only;
 - renamed: texts equal to "Customer" read "Client", "Customer no." stays;
 - a container: Notes' objects show display kind 0 and type 5, its pop-up
   gone; the other fields keep theirs;
 - repetitions: Tags shown 5 across (-5) shows -2 and 5 down 2, each
   repetition keeping its size;
and every other object is as it was. The layouts that changed have their
change counter raised by one and a usage index again; the layout without
the field keeps its counter; `tqdb check` finds the file sound.
usage: field_change_layouts_test.py --tqdb TQDB
"""
import argparse
import copy
import os
import shutil
import subprocess
import sys
import tempfile

DESCRIPTION = """field Customer text
field City text
field Notes text
field Tags text reps 5
relate Self Customer - Customer
record Ada|London|b|a;b;c;d;e
layout Form
part body 400
text 10 10 26 90 | Customer
field Customer 10 100 26 300 tab 2
text 40 10 56 90 | City
field City 40 100 56 300 tab 1
text 70 10 86 90 | Customer no.
text 70 100 86 200 | City of
text 70 210 86 290 | <<City>>
text 70 300 86 390 | Town: <<City>>
text 70 400 86 490 | <<Self::City>>
objgroup
text 100 10 116 90 | City
field City 100 100 116 300
endgroup
objgroup
rect 130 10 160 90
text 130 100 146 200 | City
endgroup
objgroup
objgroup
field City 170 100 186 300
endgroup
oval 170 310 200 390
endgroup
field City 210 100 226 300 relation Self
field Notes 240 100 256 300 display 1 values Notes=a,b
field Tags 270 100 290 400 reps 5 across tab 3,4,5,6,7
field Tags 300 100 400 160 reps 5
taborder 3 1
layout List list
part header 30
text 5 10 21 90 bold | City
text 5 100 21 190 | Customer
part body 24
field City 32 10 50 90
field Customer 32 100 50 190
tableview
layout Other
part body 100
text 10 10 26 90 | Notes
rect 40 10 80 90
"""
FIELD_KEYS = {"Customer": "020101", "City": "020102", "Notes": "020103", "Tags": "020104"}


def run(tqdb, *args):
    done = subprocess.run([tqdb, *args], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"tqdb {' '.join(args)} failed: {done.stdout}{done.stderr}")
    return done.stdout


def parse(listing):
    """Layouts by number: counter, objects (dicts), variant lines, tab order, usage index."""
    layouts, current, obj = {}, None, None
    for line in listing.splitlines():
        w = line.split()
        if line.startswith("layout "):
            current = layouts.setdefault(int(w[1]), {"objects": [], "variant": [], "taborder": None,
                                                      "usage": False})
        elif current is None:
            continue
        elif line.startswith("  counter "):
            current["counter"] = int(w[1], 16)
        elif line.startswith("  object "):
            obj = {"type": int(w[3]), "bounds": [int(x) for x in w[5:9]]}
            if "span" in w:
                obj["span"] = int(w[w.index("span") + 1])
            current["objects"].append(obj)
        elif line.startswith("    field "):
            obj.update(field=w[1], reps=int(w[3]), display=int(w[5]), kind=int(w[7]), dtype=int(w[9]))
        elif line.startswith("    text "):
            obj["text"] = line[len("    text "):]
        elif line.startswith("  taborder"):
            current["taborder"] = [int(e.split(":")[0]) for e in w[1:]]
        elif line.startswith("  usageindex"):
            current["usage"] = True
        elif line.startswith("    column ") or (line.startswith("    object ") and current is not None):
            current["variant"].append(w[0] + " " + (w[3] if w[0] == "column" else w[3]))
    return layouts


def groups_of(objects):
    """(start, end) of each group, by the end markers' spans."""
    return [(i - o["span"] + 1, i) for i, o in enumerate(objects) if o["type"] == 8]


def expected_after_delete(objects, key, name, related, merged):
    objects = copy.deepcopy(objects)
    doomed = {i for i, o in enumerate(objects)
              if (o["type"] == 0 and o.get("field") == key and o["bounds"] != related)
              or (o["type"] == 1 and (o.get("text") == name or o["bounds"] == merged))}

    def remove(i):
        for start, end in groups_of(objects):
            if start < i < end:
                objects[start]["span"] -= 1
                objects[end]["span"] -= 1
        del objects[i]

    for i in sorted(doomed, reverse=True):
        remove(i)
    while True:
        empty = [end for start, end in groups_of(objects) if end - start == 1]
        if not empty:
            break
        remove(empty[0])
        remove(empty[0] - 1)
    for start, end in groups_of(objects):
        members = [o["bounds"] for o in objects[start + 1:end]]
        box = [min(b[0] for b in members), min(b[1] for b in members), max(b[2] for b in members),
               max(b[3] for b in members)]
        objects[start]["bounds"] = objects[end]["bounds"] = box
    return objects


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tqdb", required=True)
    tqdb = parser.parse_args().tqdb
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, "d.txt"), "w") as out:
            out.write(DESCRIPTION)
        base = os.path.join(work, "base.TQ5")
        run(tqdb, "build", base, os.path.join(work, "d.txt"))
        before = parse(run(tqdb, "layouts", base, "--contents"))
        form = before[1]["objects"]
        # The field shown through the relationship: its bounds in the description.
        related = [210, 100, 226, 300]
        # The text that is City's merge field alone (stored by its value key).
        merged = [70, 210, 86, 290]
        texts = {tuple(o["bounds"]): o.get("text", "") for o in form if o["type"] == 1}
        assert texts[tuple(merged)].startswith("<<") and texts[tuple(merged)] != "<<City>>", texts
        assert next(o for o in form if o["bounds"] == related).get("field") == FIELD_KEYS["City"]
        assert before[2]["variant"], "the list has no table-view variant"

        cases = [
            (["dropfield", "City"], "City deleted"),
            (["renamefield", "Customer", "Client"], "Customer renamed Client"),
            (["retype", "Notes", "5"], "Notes is of type 5"),
            (["repetitions", "Tags", "2"], "Tags has 2 repetitions"),
        ]
        for command, said in cases:
            path = os.path.join(work, command[0] + ".TQ5")
            shutil.copy(base, path)
            out = run(tqdb, command[0], path, *command[1:])
            assert said in out, out
            after = parse(run(tqdb, "layouts", path, "--contents"))
            expected = {n: copy.deepcopy(l["objects"]) for n, l in before.items()}
            if command[0] == "dropfield":
                for n in expected:
                    expected[n] = expected_after_delete(expected[n], FIELD_KEYS["City"], "City", related, merged)
            elif command[0] == "renamefield":
                for objects in expected.values():
                    for o in objects:
                        if o.get("text") == "Customer":
                            o["text"] = "Client"
            elif command[0] == "retype":
                for objects in expected.values():
                    for o in objects:
                        if o.get("field") == FIELD_KEYS["Notes"]:
                            o.update(display=0, dtype=5)
            else:
                for objects in expected.values():
                    for o in objects:
                        if o.get("field") == FIELD_KEYS["Tags"] and abs(o["reps"]) > 2:
                            top, left, bottom, right = o["bounds"]
                            if o["reps"] < 0:
                                o["bounds"][3] = left + (right - left) // -o["reps"] * 2
                            else:
                                o["bounds"][2] = top + (bottom - top) // o["reps"] * 2
                            o["reps"] = 2 if o["reps"] > 0 else -2
            changed = {n for n in before if expected[n] != before[n]["objects"]}
            for n in before:
                got = after[n]["objects"]
                if got != expected[n]:
                    sys.exit(f"{command}: layout {n} is\n{got}\nexpected\n{expected[n]}")
                raised = after[n]["counter"] - before[n]["counter"]
                if raised != (1 if n in changed else 0):
                    sys.exit(f"{command}: layout {n}'s counter moved by {raised}")
                if n in changed and not after[n]["usage"]:
                    sys.exit(f"{command}: layout {n} has no usage index again")
            assert changed, f"{command}: no layout changed"
            assert 3 not in changed, f"{command}: the layout without the fields changed"
            if command[0] == "dropfield":
                columns = [c for c in after[2]["variant"] if c.startswith("column")]
                assert not any(FIELD_KEYS["City"] in c for c in after[2]["variant"]), after[2]["variant"]
                assert len(columns) == len([c for c in before[2]["variant"] if c.startswith("column")]) - 1
                order = after[1]["taborder"]
                assert order and all(after[1]["objects"][i]["type"] == 0 for i in order), order
                assert all(after[1]["objects"][i].get("field") != FIELD_KEYS["City"] or
                           after[1]["objects"][i]["bounds"] == related for i in order), order
            print(f"{' '.join(command)}: {out.splitlines()[-1]}")
            check = subprocess.run([tqdb, "check", path], capture_output=True, text=True)
            if check.returncode != 0 or "sound" not in check.stdout:
                sys.exit(f"{command}: tqdb check: {check.stdout}{check.stderr}")
    finally:
        shutil.rmtree(work)
    print("field_change_layouts: passed")


if __name__ == "__main__":
    main()
