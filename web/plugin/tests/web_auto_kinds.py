"""The layout of every object kind (web_auto_kinds_data.txt) published in the
Classic theme, read in headless Chromium.

Each DIV the page composes for the layout stands where Python puts it from
`tqdb layouts`: the parts stacked from Data1's corner, 2000 wide; every
object at its bounds plus Data1's corner, its box moved and shrunk by its
insets (a line or an effect: offset and shrink by the line width; a field:
its border sides, a pop-up menu 3 on the right and bottom) and grown again
by the CSS border the page draws (each drawn side the line width, a pop-up
menu's frame 1 pixel); the portal's rows at the member's bounds moved down
by a row's height each, one row per related record (5), those beyond its 3
rows outside its box, which hides them. The text with its own style runs
writes a SPAN per run: each span's text, font weight, style, size and colour
in Chromium's computed style are those of the runs `tqdb layouts` lists.
Then Chromium's screenshot against
`tqdb picture` of the same layout and record (ImageMagick `compare` on each
filled area's inside and on each line, within a small colour distance).
"""
import os
import re
import shutil
import subprocess

CORNER = (113, 141)  # Data1 in the Classic theme: top, left
FIELD, TEXT, PICTURE, LINE, LINE2, RECT, ROUNDRECT, OVAL, GROUP_END, GROUP_START, PORTAL = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11
POPUP_MENU = 2


def listed_layout(tqdb_run, database):
    """The first layout's parts and objects as `tqdb layouts --contents` lists them."""
    text = subprocess.run(tqdb_run + ["layouts", database, "--contents"], capture_output=True).stdout.decode("latin-1")
    text = text.replace("\r", "").split("\nlayout 2 ")[0]
    parts = [tuple(int(n) for n in m.groups()[:3]) + (m.group(4),) for m in
             re.finditer(r"^  part (\d+) top (\d+) height (\d+) fill \d+ ([0-9A-F]{6})", text, re.M)]
    objects = []
    for block in re.split(r"\n(?=  object )", text)[1:]:
        head = re.match(r"  object (\d+) type (\d+) bounds (-?\d+) (-?\d+) (-?\d+) (-?\d+)", block)
        pen = re.search(r"pen (\d+) (\d+) ([0-9A-F]{6}) fill (\d+) (\d+) ([0-9A-F]{6})", block)
        field = re.search(r"field \S+ reps (-?\d+) display (\d+)", block)
        runs = re.search(r"^    runs ([0-9A-F]+) (\S+)$", block, re.M)
        text = re.search(r"^    text (.*)$", block, re.M)
        objects.append({"index": int(head.group(1)), "type": int(head.group(2)),
                        "text": text.group(1) if text else "", "runs": runs.group(2).split(",") if runs else [],
                        "bounds": tuple(int(n) for n in head.groups()[2:]),
                        "pen": (int(pen.group(1)), int(pen.group(2)), pen.group(3)) if pen else (1, 0, "000000"),
                        "fill": (int(pen.group(4)), int(pen.group(5)), pen.group(6)) if pen else (1, 0, "FFFFFF"),
                        "reps": int(field.group(1)) if field else 1, "display": int(field.group(2)) if field else 0,
                        "portal": int(re.search(r"in portal (\d+)", block).group(1)) if "in portal" in block else -1,
                        "rows": int(re.search(r"portal rows (\d+)", block).group(1)) if "portal rows" in block else 0})
    return parts, objects


def border_sides(description):
    """Each field line's border sides as the description gives them, in the order of the field lines."""
    return [re.search(r" border (\S+)", line).group(1) if " border " in line else ""
            for line in open(description).read().splitlines() if line.startswith("field ") and
            len(line.split()) > 5 and line.split()[2].isdigit()]


def line_width(pen):
    return 1 if pen[1] == 255 else pen[1]


def expected_box(o, sides):
    """(top, left, bottom, right) of the object's DIV on the page, as the browser measures it (border box)."""
    top, left, bottom, right = o["bounds"]
    pen_pattern, fill_pattern, effect = o["pen"][0], o["fill"][0], o["fill"][1]
    w = line_width(o["pen"])
    has_line = pen_pattern != 1 and o["pen"][1] > 0
    if o["type"] in (LINE, LINE2):
        return (top, left, bottom, right)
    if o["type"] == FIELD:
        if o["display"] == POPUP_MENU:
            # Shrunk by 3 right and bottom, then framed 1 pixel all round.
            return (top, left, bottom - 3 + 2, right - 3 + 2)
        inset_bottom = w * (("t" in sides) + ("b" in sides)) if has_line else 0
        inset_right = w * (("l" in sides) + ("r" in sides)) if has_line else 0
        drawn_v = inset_bottom
        drawn_h = inset_right
        return (top, left, top + max(1, bottom - top - inset_bottom) + drawn_v,
                left + max(1, right - left - inset_right) + drawn_h)
    if w == 0 and fill_pattern != 1 and effect != 0:
        w = 1
    has_effect = fill_pattern != 1 and effect != 0
    offset, shrink = {(False, False): (0, 0), (False, True): (0, 2 * w)}.get((has_effect, has_line), (0, 0))
    border = 2 * w if has_line else 0
    return (top + offset, left + offset, top + offset + max(1, bottom - top - shrink) + border,
            left + offset + max(1, right - left - shrink) + border)


def expected_divs(parts, objects, description):
    """The DIVs Data1 holds, in order, as Python places them: (what, box) each."""
    sides = iter(border_sides(description))
    divs = [(f"part {n}", (top, 0, top + height, 2000)) for n, (_, top, height, _) in enumerate(parts)]
    for o in objects:
        side = next(sides) if o["type"] == FIELD else ""
        top, left, bottom, right = o["bounds"]
        if o["portal"] >= 0 or o["type"] in (GROUP_START, GROUP_END):
            continue  # a portal's members are in its rows; a group marker gives no element
        if o["type"] in (LINE, LINE2) and line_width(o["pen"]) not in (bottom - top, right - left):
            continue  # only straight lines are drawn
        if o["type"] == FIELD and o["display"] == POPUP_MENU:
            divs.append((f"object {o['index']}'s frame", (top + 1, left + 1, bottom, right)))
        divs.append((f"object {o['index']}", expected_box(o, side)))
    return divs


def portal_rows(objects, related):
    """Each portal member's DIV in each row: the member's bounds moved down a row's height per row."""
    rows = []
    for portal in (o for o in objects if o["type"] == PORTAL):
        top, _, bottom, _ = portal["bounds"]
        height = (bottom - top) // max(1, portal["rows"])
        for member in (o for o in objects if o["portal"] == portal["index"]):
            t, l, b, r = expected_box(member, "")
            rows += [(f"row {i + 1} of portal {portal['index']}", (t + i * height, l, b + i * height, r),
                      b + i * height <= bottom) for i in range(related)]
    return rows


def shown_divs(browser):
    """Data1's own DIVs, each with its box, its text and its DIVs' boxes and texts."""
    return browser.evaluate("""(function () {
        function box(d) { var r = d.getBoundingClientRect();
            return [r.top, r.left, r.bottom, r.right, d.textContent.trim()]; }
        function divs(e) { return Array.prototype.filter.call(e.children, function (d) { return d.tagName === 'DIV'; }); }
        return divs(document.getElementById('Data1')).map(function (d) {
            return [box(d), divs(d).map(box)]; }); })()""")


def shown_spans(browser):
    """Data1's DIVs holding no DIVs of their own: each one's text and its SPANs' texts with their computed
    weight, style, size and colour."""
    return browser.evaluate("""(function () {
        var out = [];
        document.querySelectorAll('#Data1 > div').forEach(function (d) {
            if (d.querySelector('div')) return;
            out.push([d.textContent.trim(), Array.prototype.map.call(d.querySelectorAll('span'), function (s) {
                var c = getComputedStyle(s);
                return [s.textContent, c.fontWeight, c.fontStyle, c.fontSize, c.color]; })]); });
        return out; })()""")


def expected_spans(objects):
    """Each text with runs as its SPANs should show: per run its slice of the text, weight, style, size, colour."""
    texts = []
    for o in (o for o in objects if o["runs"]):
        runs = [r.split(":") for r in o["runs"]]
        starts = [int(r[0]) for r in runs] + [len(o["text"])]
        texts.append([[o["text"][starts[i]:starts[i + 1]], "700" if "b" in face else "400",
                       "italic" if "i" in face else "normal", f"{size}px",
                       "rgb({}, {}, {})".format(*bytes.fromhex(colour))]
                      for i, (_, face, size, colour) in enumerate(runs)])
    return texts


def on_page(box):
    top, left = CORNER
    return (box[0] + top, box[1] + left, box[2] + top, box[3] + left)


def compared_areas(parts, objects):
    """The areas (what, left, top, width, height in layout pixels) both pictures must colour alike: each
    fill's inside (an oval's middle), an oval's four corners of its bounds, an eighth of its width and
    height each, which lie outside the ellipse (a box would fill them), each line and each frame's top and
    left edge, and each part's band right of every object."""
    areas = []
    edge = max(o["bounds"][3] for o in objects) + 4
    for n, (_, top, height, _) in enumerate(parts):
        areas.append((f"part {n}'s fill", edge, top + 2, 12, height - 4))
    for o in objects:
        top, left, bottom, right = o["bounds"]
        w = line_width(o["pen"])
        lined = o["pen"][0] != 1 and o["pen"][1] > 0
        if o["type"] in (LINE, LINE2):
            areas.append((f"object {o['index']}'s line", left, top, right - left, bottom - top))
            continue
        if o["type"] == FIELD and o["display"] != 0:
            continue  # a pop-up menu's arrow and a check box are drawn by each in its own way
        if o["fill"][0] != 1 and o["type"] in (RECT, OVAL, PICTURE):
            inner = w + 2
            if o["type"] == OVAL:
                inner = max(inner, (right - left) // 4, (bottom - top) // 4)
            inside = (left + inner, top + inner, right - left - 2 * inner, bottom - top - 2 * inner)
            if not any(covers(other, inside) for other in objects if other["type"] in (TEXT, FIELD)):
                areas.append((f"object {o['index']}'s inside", *inside))
        if o["type"] == OVAL:
            cw, ch = (right - left) // 8, (bottom - top) // 8
            for name, x, y in (("top left", left + 1, top + 1), ("top right", right - 1 - cw, top + 1),
                               ("bottom left", left + 1, bottom - 1 - ch),
                               ("bottom right", right - 1 - cw, bottom - 1 - ch)):
                if cw > 0 and ch > 0:
                    areas.append((f"object {o['index']}'s {name} corner", x, y, cw, ch))
        if lined and o["type"] in (RECT, PORTAL, FIELD) and o["portal"] < 0:
            areas.append((f"object {o['index']}'s top edge", left + 4, top, right - left - 8, w))
            areas.append((f"object {o['index']}'s left edge", left, top + 4, w, bottom - top - 8))
    return areas


def covers(o, area):
    """Whether the object's bounds reach into the area (left, top, width, height)."""
    top, left, bottom, right = o["bounds"]
    return left < area[0] + area[2] and area[0] < right and top < area[1] + area[3] and area[1] < bottom


def differing_pixels(first, second, area, work):
    """How many pixels of the area differ by more than the fuzz between the two pictures (each given with
    where the layout's corner stands in it)."""
    what, left, top, width, height = area
    crops = []
    for n, (path, (x, y)) in enumerate((first, second)):
        crop = os.path.join(work, f"area{n}.png")
        subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left + x}+{top + y}", "+repage", crop],
                       check=True)
        crops.append(crop)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "3%", crops[0], crops[1], "null:"],
                            capture_output=True)
    return int(float(result.stderr.split()[0])) if result.stderr else -1


def show(port, database, work):
    """Chromium's view of the layout over record 1: Data1's DIVs, the screenshot's path, and the
    address after the button was clicked."""
    import chromium_pipe
    if not shutil.which("chromium"):
        print("chromium is not installed: the layout of every kind was not shown")
        return None
    shot = os.path.join(work, "kinds.png")
    browser = chromium_pipe.Chromium(work, 1000, 500)
    try:
        browser.open(f"http://127.0.0.1:{port}/QVRes/QVPro?-db={os.path.basename(database)}&-lay=Kinds&-token=25"
                     "&-max=1&-format=ZFormVwCSS.htm&-error=ZErr.htm&-findall")
        divs = shown_divs(browser)
        spans = shown_spans(browser)
        browser.screenshot(shot)
        browser.follow("document.querySelector('[onclick*=gotolay]').click()")
        after = shown_divs(browser)
    finally:
        browser.close()
    return divs, shot, after, spans


def check(shown, tqdb_run, database, description, picture, work, check, program_path=lambda path: path):
    """The shown DIVs against the layout's listing, the screenshot against `tqdb picture` (the file closed;
    `program_path` names a file as tqdb takes it) and the picture object's inside against its own image
    (`picture`: tqdb picture's surface plays no stored picture, leaving the object's fill)."""
    if shown is None:
        return
    divs, shot, after, spans = shown
    parts, objects = listed_layout(tqdb_run, program_path(database))
    expected = expected_divs(parts, objects, description)
    runs = expected_spans(objects)
    styled = {o["text"] for o in objects if o["runs"]}
    spans = [inner for text, inner in spans if text in styled]
    check(len(runs) == 1 and len(runs[0]) == 2 and spans == runs,
          f"the text's runs as Chromium styles its SPANs {spans} are the listed runs {runs}")
    check(len(objects) == 17 and len(divs) == len(expected),
          f"{len(divs)} DIVs in Data1 for {len(expected)} expected over {len(objects)} objects")
    for (what, box), (measured, _) in zip(expected, divs):
        got = tuple(round(n) for n in measured[:4])
        check(got == on_page(box), f"{what}: the browser's box {got} is Python's {on_page(box)}")
    portal = [inner for measured, inner in divs if measured[4].startswith("Ada\nGrace")]
    names = [(round(d[0]), round(d[1]), round(d[2]), round(d[3])) for d in (portal[0] if portal else []) if d[4]]
    rows = portal_rows(objects, 5)
    check([on_page(box) for _, box, _ in rows] == names,
          f"the portal's rows {names} are Python's {[on_page(box) for _, box, _ in rows]}")
    check([inside for _, _, inside in rows] == [True, True, True, False, False],
          "three rows inside the portal's box, the other two below it (hidden)")
    check(any(measured[4] == "Ada" for measured, _ in after) and not any("Every kind" in m[4] for m, _ in after),
          f"the button opens layout Other: {[m[4] for m, _ in after]}")
    drawn = os.path.join(work, "kinds-drawn.png")
    result = subprocess.run(tqdb_run + ["picture", program_path(database), program_path(drawn), "--record", "1"], capture_output=True)
    check(result.returncode == 0 and os.path.exists(drawn), f"tqdb picture: {result.stderr[-200:]!r}")
    if not os.path.exists(drawn):
        return
    areas = compared_areas(parts, objects)
    pictures = {f"object {o['index']}'s inside": (picture, (-o["bounds"][1], -o["bounds"][0]))
                for o in objects if o["type"] == PICTURE}
    differing = {area[0]: differing_pixels(pictures.get(area[0], (drawn, (0, 0))), (shot, CORNER[::-1]), area, work)
                 for area in areas}
    check(len(areas) > 15 and all(n == 0 for n in differing.values()),
          f"the screenshot colours each area as tqdb picture does: {differing}")
    print(f"the layout of every kind: {len(expected)} DIVs and {len(rows)} portal rows placed, "
          f"{sum(len(t) for t in runs)} styled runs, "
          f"{sorted(differing)}, "
          f"{len(areas)} areas alike", flush=True)
