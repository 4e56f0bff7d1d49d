"""Checks what the region and colour helpers drew into a window.

  check_region_helpers.py SHOT LINE

LINE is the program's "region-helpers" trace line (the window's client
origin on the screen, the system's button face, button highlight and window
colours, the clip's bounds while the diagonal clip was set). The places are
those the test request draws at (client coordinates): a 16-pixel square of
the face pattern at (320, 70); a black band from (350, 70) to (386, 86)
erased 4 pixels inside in the window colour; black painted over (320, 90)
to (360, 150) through the diagonal clip between those corners, whose
polygon is worked out here from the rule, then a frame one pixel outside
that rectangle once the clip was given back.
"""
import subprocess
import sys


def diagonal_polygon(h1, v1, h2, v2):
    def toward_zero(a, b):
        return int(a / b)
    hw, hv = toward_zero(h2 - h1, 2), toward_zero(v2 - v1, 2)
    g = -1 if hw != 0 and hv != 0 and (hw < 0) != (hv < 0) else 1
    d = hw if abs(hw) < abs(hv) else g * hv
    return [(h1, v2), (h1 + d, v2 - g * d), (h2 - d, v1 + g * d), (h2, v1), (h1, v1)]


def inside(polygon, x, y):
    crossings = 0
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings += 1
    return crossings % 2 == 1


def distance_to_edges(polygon, x, y):
    best = float("inf")
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / float(dx * dx + dy * dy or 1)))
        best = min(best, ((x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2) ** 0.5)
    return best


def main(shot, line):
    words = line.split()
    value = lambda name, n=1: words[words.index(name) + 1:words.index(name) + 1 + n]
    ox, oy = map(int, value("origin", 2))
    face, highlight, window = value("face")[0], value("highlight")[0], value("window")[0]
    clip = list(map(int, value("clip", 4)))
    rows = subprocess.run(["convert", shot, "-crop", f"120x100+{ox + 310}+{oy + 60}", "+repage", "-depth", "8",
                           "txt:-"], capture_output=True, text=True, check=True).stdout.splitlines()[1:]
    pixels = {}
    for row in rows:
        place, _, rest = row.partition(":")
        h, v = map(int, place.split(","))
        pixels[(h + 310, v + 60)] = rest.split("#")[1][:6].upper()
    problems = []

    even = {pixels[(h, v)] for h in range(320, 336) for v in range(70, 86) if (h + v) % 2 == 0}
    odd = {pixels[(h, v)] for h in range(320, 336) for v in range(70, 86) if (h + v) % 2 == 1}
    if len(even) != 1 or len(odd) != 1 or even | odd != {face, highlight}:
        problems.append(f"face pattern: {sorted(even)} and {sorted(odd)}, expected {face} and {highlight}")

    inner = {pixels[(h, v)] for h in range(354, 382) for v in range(74, 82)}
    ring = {pixels[(h, v)] for h in range(350, 386) for v in range(70, 86)
            if not (354 <= h < 382 and 74 <= v < 82)}
    if inner != {window} or ring != {"000000"}:
        problems.append(f"window colour: inside {sorted(inner)}, around {sorted(ring)}, expected {window} in black")

    polygon = diagonal_polygon(320, 90, 360, 150)
    xs, ys = [p[0] for p in polygon], [p[1] for p in polygon]
    if clip != [min(ys), min(xs), max(ys), max(xs)]:
        problems.append(f"the diagonal clip's bounds {clip}, expected {[min(ys), min(xs), max(ys), max(xs)]}")
    wrong = []
    for h in range(320, 360):
        for v in range(90, 150):
            cx, cy = h + 0.5, v + 0.5
            if distance_to_edges(polygon, cx, cy) < 1.5:
                continue
            want = "000000" if inside(polygon, cx, cy) else "FFFFFF"
            if pixels[(h, v)] != want:
                wrong.append((h, v))
    if wrong:
        picture = "".join("\n" + "".join("#" if pixels[(h, v)] == "000000" else "." for h in range(318, 362))
                          for v in range(88, 152))
        problems.append(f"{len(wrong)} pixels of the diagonal clip wrong, first {wrong[:3]}; drawn:{picture}")

    frame = [(340, 89), (340, 150), (319, 120), (360, 120), (319, 89), (360, 150)]
    if any(pixels[p] != "000000" for p in frame):
        problems.append("the frame drawn after the clip was given back is not whole")
    if problems:
        sys.exit("; ".join(problems))
    print(f"region helpers: face pattern {face}/{highlight}, window colour {window}, diagonal clip {polygon}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
