"""What layout_paste_test.sh checks after the program ended, from the
listings `tqdb fields`, `tqdb layouts --contents|--styles` and `tqdb walk`
wrote of both files into its work folder, and the flavours the clipboard
held after Edit > Copy:
  - "FTR5" is Python's packing of Source's four objects: the union of their
    bounds, then each object's items (the field styles with their names
    and no paragraph, the text's style, its merge field by name, its word
    and no runs or paragraph, the picture's catalog entry and its GIF);
  - Target's layout holds its own Name field, then the pasted City field
    (Target's City key), the Amount field without a field, the merge text
    with Target's City value key, the picture, and the pasted text, nothing
    more (the text twice); the picture's stored items equal Source's and the GIF byte for
    byte, a picture of Target's own with one use;
  - no two objects of Target share a key;
  - the City field's style holds the colour typed into the colour dialog.
usage: layout_paste_check.py WORK PASTED_BOUNDS TEXT_BOUNDS SPECIAL_BOUNDS"""
import filecmp
import os
import struct
import sys

work, pasted, text_bounds, special_bounds = sys.argv[1:]
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def read(name):
    return open(os.path.join(work, name), encoding="latin-1").read().split("\n")


def field_keys(name):
    keys = {}
    for line in read(name + "-fields.txt"):
        words = line.split()
        if len(words) >= 3 and words[0].isdigit():
            keys[words[2]] = words[1]
    return keys


def objects(name, listing):
    """The first layout's objects: the object line's words and the lines under it."""
    found = []
    for line in read(f"{name}-{listing}.txt"):
        if line.startswith("layout 2 "):
            break
        if line.startswith("  object "):
            found.append({"words": line.split(), "more": []})
        elif line.startswith("    ") and found:
            found[-1]["more"].append(line[4:])
    return found


def more(obj, word):
    return [m[len(word) + 1:] for m in obj["more"] if m.startswith(word + " ")]


def pictures(name):
    """Stored pictures by id: the catalog entry and every other value under it."""
    stored = {}
    for line in read(f"{name}-walk.txt"):
        words = line.split()
        if len(words) != 2 or not words[0].startswith("1F/05/"):
            continue
        path = words[0].split("/")
        stored.setdefault(path[2], {})["/".join(path[3:])] = bytes.fromhex(words[1])
    return stored


def picture_items(picture):
    """A stored picture's items in the entry's order: its tag and its data, the
    chunks under it joined."""
    entry = picture["01"]
    count = struct.unpack_from(">H", entry, 15)[0]
    items = []
    for n in range(count):
        tag, size = struct.unpack_from(">4sI", entry, 17 + 8 * n)
        chunks = sorted(k for k in picture if k.startswith(tag.hex().upper() + "/") and not k.endswith("/FF"))
        data = b"".join(picture[k] for k in chunks)
        expect(len(data) == size, f"item {tag} holds {len(data)} bytes, its entry says {size}")
        items.append((tag, data))
    return items


def item(out, data):
    if len(out) % 2:
        out += b"\0"
    out += struct.pack("<I", len(data)) + data


def flavour(name):
    data = open(os.path.join(work, name), "rb").read()
    return data[4:4 + struct.unpack_from("<I", data)[0]]


source_keys, target_keys = field_keys("source"), field_keys("target")
gif = open(os.path.join(work, "small.gif"), "rb").read()

# Source: the three objects tqdb built and the inserted picture.
source = objects("source", "contents")
source_styles = {tuple(o["words"][5:9]): more(o, "style") for o in objects("source", "styles")}
expect([o["words"][3] for o in source] == ["0", "0", "1", "2"], f"Source holds {[o['words'] for o in source]}")
source_pictures = pictures("source")
expect(len(source_pictures) == 1, f"Source stores {len(source_pictures)} pictures")
(source_id, source_picture), = source_pictures.items()
source_items = picture_items(source_picture)
expect(source_items == [(b"GIFf", gif)], "Source's picture is not the GIF")
expect(struct.unpack_from(">I", source_picture["01"], 5)[0] == 1, "Source's picture has not one use")

# "FTR5" as Python packs it from Source's listings.
want = bytearray(struct.pack("<4h", 20, 20, 160, 320))
for obj in source:
    style = source_styles.get(tuple(obj["words"][5:9]))
    kind = obj["words"][3]
    if kind == "0":
        key = more(obj, "field")[0].split()[0]
        name = next(n for n, k in source_keys.items() if k == key)
        item(want, bytes.fromhex(style[0].split()[1]))
        item(want, name.encode())
        item(want, b"")
    elif kind == "1":
        # The merge field travels by its name.
        item(want, bytes.fromhex(style[0].split()[1]))
        item(want, b"<<City>>")
        item(want, b"\0\0")
        item(want, b"")
        item(want, b"")
    else:
        item(want, bytes([len(source_picture["01"])]) + source_picture["01"])
        for _, data in source_items:
            item(want, data)
extras = flavour("extras.bin")
expect(extras == bytes(want), f"FTR5 is\n  {extras.hex()}\nPython packs\n  {bytes(want).hex()}")
expect(len(flavour("records.bin")) == 4 * 50, "QVP5 does not hold four records")

# Target: its own field, the four pasted objects moved as traced, the text.
top, left, bottom, right = map(int, pasted.split())
dv, dh = top - 20, left - 20
target = objects("target", "contents")
target_styles = objects("target", "styles")
got = [o["words"][3:9] for o in target]
moved = lambda t, l, b, r: [str(t + dv), str(l + dh), str(b + dv), str(r + dh)]
want_objects = [["0", "bounds", "20", "20", "36", "160"], ["0", "bounds"] + moved(20, 20, 36, 160),
                ["0", "bounds"] + moved(50, 20, 66, 160), ["1", "bounds"] + moved(80, 20, 96, 160),
                ["2", "bounds"] + moved(140, 280, 160, 320), ["1", "bounds"] + text_bounds.split(),
                ["1", "bounds"] + special_bounds.split()]
if got != want_objects:
    sys.exit(f"Target's layout holds\n  {got}\nnot\n  {want_objects}")
fields = [more(o, "field")[0].split()[0] if more(o, "field") else "-" for o in target[:3]]
expect(fields[:2] == [target_keys["Name"], target_keys["City"]], f"Target's fields are {fields}")
# Amount has no field there: the field object shows none (the lowest key,
# no field of Target).
expect(fields[2] == "020100" and fields[2] not in target_keys.values(), f"the pasted Amount shows field {fields[2]}")
# The merge text: 0x01 and a letter "A" + n for each half byte of City's value key.
letters = "".join(chr(65 + int(c, 16)) for c in target_keys["City"][2:])
expect(more(target[3], "textflags") == ["0008"], f"the merge text's flags are {more(target[3], 'textflags')}")
expect(more(target[3], "text") == ["<<\x01" + letters + ">>"], f"the merge text is stored as {more(target[3], 'text')!r}")
for pasted_text in target[5:]:
    expect(more(pasted_text, "text") == ["Oslo 0150"], f"a pasted text is {more(pasted_text, 'text')!r}")
# The picture: a picture of Target's own, one use, its items Source's.
target_pictures = pictures("target")
expect(len(target_pictures) == 1, f"Target stores {len(target_pictures)} pictures")
(target_id, target_picture), = target_pictures.items()
words = target[4]["words"]
picture_key = words[words.index("picture") + 1]
expect(picture_key == "02" + target_id + "01", f"the pasted picture shows {picture_key}, Target stores {target_id}")
expect(struct.unpack_from(">I", target_picture["01"], 5)[0] == 1, "Target's picture has not one use")
target_items = picture_items(target_picture)
for n, ((tag, mine), (_, theirs)) in enumerate(zip(target_items, source_items)):
    for side, data in (("source", theirs), ("target", mine)):
        open(os.path.join(work, f"{side}-item{n}.bin"), "wb").write(data)
    expect(filecmp.cmp(os.path.join(work, f"source-item{n}.bin"), os.path.join(work, f"target-item{n}.bin"), shallow=False),
           f"picture item {n} ({tag}) differs between the files")
expect(len(target_items) == len(source_items), "the pasted picture has other items")
# No key shared: every styled object's key is its own.
keys = [more(o, "style")[0].split()[0] for o in target_styles if more(o, "style")]
expect(len(keys) == 6 and len(set(keys)) == len(keys), f"Target's objects' keys: {keys}")
# The colour typed into the colour dialog: red, green, blue at offset 10 of City's style.
city_style = bytes.fromhex(more(target_styles[1], "style")[0].split()[1])
expect(struct.unpack_from("3B", city_style, 10) == (40, 160, 200), f"City's colour is {city_style[10:13].hex()}")
for what in failures:
    print(what, file=sys.stderr)
sys.exit(1 if failures else 0)
