"""Checks a screenshot's rows for part boundary lines, and tells where the
stored parts of a layout put them.

  check_part_lines.py rows LAYOUTS [ZOOM]
      the boundary of each part of layout 1 in `tqdb layouts` output, in
      points ("50 320 360"), or with ZOOM in pixels from the layout's top:
      the row of each line, one above the boundary (zoom / 100 per point,
      cut down, as the screen scale does at 72 dots per inch).
  check_part_lines.py lines SHOT LEFT RIGHT ROW... [-- ROW...]
      each ROW before "--" holds a line in the grey pattern from LEFT to
      RIGHT (every other pixel black, the rest white), or given as dROW
      (the layout's bottom line) in the dark grey pattern (three pixels of
      four black); each ROW after it holds no black pixel there.
  check_part_lines.py moved BEFORE AFTER FROM TO DELTA
      layout 1's objects whose top lay in [FROM, TO) moved down by DELTA
      points and no other moved; the parts' heights as BEFORE's but the
      one ending at FROM, DELTA higher.
  check_part_lines.py carved BEFORE AFTER Y TYPE FLAGS EVERY [HEIGHT FIELD]
      layout 1 of AFTER holds BEFORE's parts with a new one of TYPE (its
      flags FLAGS in hexadecimal and its count EVERY, 0 for none) taken
      from the top of the part that held Y down to Y, that part Y - its
      top lower; every object where it was. With HEIGHT and FIELD, a
      trailing sub-summary by FIELD, HEIGHT points high, follows the body
      too, and the objects below the body lie HEIGHT points lower.
  check_part_lines.py composed PAGES LAYOUTS TYPE
      the first page `tqdb pages` composes (PAGES) prints the part of
      layout 1 of TYPE (in LAYOUTS, `tqdb layouts`) at its top, as high
      as it is.
"""
import subprocess
import sys


def layout_one(path):
    parts, objects = [], {}
    for line in open(path):
        if line.startswith("layout 2 "):
            break
        words = line.split()
        if words[:1] == ["part"]:
            parts.append((int(words[1]), int(words[3]), int(words[5])))
        elif words[:1] == ["object"] and "skipped" not in words:
            objects[words[1]] = tuple(int(w) for w in words[5:9])
    return parts, objects


def rows(layouts, zoom=None):
    parts, _ = layout_one(layouts)
    bottoms = [top + height for _, top, height in parts]
    if zoom is None:
        print(" ".join(map(str, bottoms)))
    else:
        print(" ".join(str(b * int(zoom) // 100 - 1) for b in bottoms))


def lines(shot, left, right, wanted):
    left, right = int(left), int(right)
    dotted, clear, dark = [], [], []
    target = dotted
    for word in wanted:
        if word == "--":
            target = clear
        elif word.startswith("d"):
            dark.append(int(word[1:]))
        else:
            target.append(int(word))
    problems = []
    for row in dotted + clear + dark:
        text = subprocess.run(["convert", shot, "-crop", f"{right - left}x1+{left}+{row}", "+repage", "-depth", "8",
                               "txt:-"], capture_output=True, text=True, check=True).stdout.splitlines()[1:]
        colours = [t.split("#")[1][:6].upper() for t in text]
        black = colours.count("000000")
        white = colours.count("FFFFFF")
        if row in dotted and (abs(black - len(colours) / 2) > 2 or black + white != len(colours)):
            problems.append(f"row {row}: {black} black and {white} white of {len(colours)}, not a dotted line")
        if row in dark and (abs(black - len(colours) * 3 / 4) > 2 or black + white != len(colours)):
            problems.append(f"row {row}: {black} black and {white} white of {len(colours)}, not a dark grey line")
        if row in clear and black:
            problems.append(f"row {row}: {black} black pixels where no line should be")
    if problems:
        sys.exit("; ".join(problems))


def part_lines(path):
    """Layout 1's parts as (type, top, height, flags, every, break field)."""
    parts = []
    for line in open(path):
        if line.startswith("layout 2 "):
            break
        words = line.split()
        if words[:1] == ["part"]:
            every = int(words[words.index("every") + 1]) if "every" in words else 0
            field = " ".join(words[words.index("break") + 1:]) if "break" in words else ""
            parts.append((int(words[1]), int(words[3]), int(words[5]), int(words[words.index("flags") + 1], 16), every,
                          field))
    return parts


def carved(before, after, y, kind, flags, every, trailing=0, field=""):
    y, kind, flags, every, trailing = int(y), int(kind), int(flags, 16), int(every), int(trailing)
    parts = []
    for part in part_lines(before):
        ptype, top, height = part[:3]
        if top <= y < top + height:
            parts.append([kind, top, y - top, flags, every, ""])
            parts.append([ptype, y, top + height - y] + list(part[3:]))
        else:
            parts.append(list(part))
    body_bottom = None
    if trailing:
        at = next(i for i, p in enumerate(parts) if p[0] == 4)
        body_bottom = parts[at][1] + parts[at][2]
        parts.insert(at + 1, [5, body_bottom, trailing, 0, 0, field])
        for p in parts[at + 2:]:
            p[1] += trailing
    expected = [tuple(p) for p in parts]
    objects = {}
    for key, (top, left, bottom, right) in layout_one(before)[1].items():
        shift = trailing if body_bottom is not None and top >= body_bottom else 0
        objects[key] = (top + shift, left, bottom + shift, right)
    problems = []
    if part_lines(after) != expected:
        problems.append(f"parts {part_lines(after)}, expected {expected}")
    moved_objects = [k for k, v in objects.items() if layout_one(after)[1].get(k) != v]
    if moved_objects or len(layout_one(after)[1]) != len(objects):
        problems.append(f"objects not where expected: {moved_objects}")
    if problems:
        sys.exit("; ".join(problems))


def moved(before, after, start, end, delta):
    start, end, delta = int(start), int(end), int(delta)
    old_parts, old = layout_one(before)
    new_parts, new = layout_one(after)
    expected = {}
    for key, (top, l, bottom, r) in old.items():
        shift = delta if start <= top < end else 0
        expected[key] = (top + shift, l, bottom + shift, r)
    heights = [h + (delta if t + h == start else 0) for _, t, h in old_parts]
    problems = [f"object {k}: {new.get(k)}, expected {v}" for k, v in expected.items() if new.get(k) != v]
    if len(new) != len(old):
        problems.append(f"{len(new)} objects, expected {len(old)}")
    if [h for _, _, h in new_parts] != heights:
        problems.append(f"part heights {[h for _, _, h in new_parts]}, expected {heights}")
    if problems:
        sys.exit("; ".join(problems))


KINDS = ["title-header", "header", "leading-summary", "leading-subsummary", "body", "trailing-subsummary",
         "trailing-summary", "footer", "title-footer"]


def composed(pages, layouts, kind):
    kind = int(kind)
    _, top, height = next(p[:3] for p in part_lines(layouts) if p[0] == kind)
    first = []
    for line in open(pages):
        if line.startswith("page ") and first:
            break
        words = line.split()
        if words[:1] == ["part"]:
            first.append((words[1], int(words[5]), int(words[7])))
    if (KINDS[kind], top, height) not in first:
        sys.exit(f"page 1 prints {first}, not the {KINDS[kind]} at {top} height {height}")


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "rows":
        rows(*arguments)
    elif command == "lines":
        lines(arguments[0], arguments[1], arguments[2], arguments[3:])
    elif command == "moved":
        moved(*arguments)
    elif command == "carved":
        carved(*arguments)
    elif command == "composed":
        composed(*arguments)
    else:
        sys.exit(f"unknown command {command}")
