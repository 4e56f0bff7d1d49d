#!/usr/bin/env bash
# Drives the palette demonstration with xdotool on the display and checks
# the screen with ImageMagick's pixels, read in Python:
# - the six samples (style types 0, 1 and 2 with widths -1 and 0) show a
#   filled rectangle, a cross and a line of one pixel, or nothing but white
#   for width 0, every pixel inside the erased area as computed here;
# - the picker enables the line button only for style types other than 0 and
#   enables or disables its three buttons, never the sample;
# - the colour button's menu of palette choice 1 opens as 11 columns of 8
#   cells, cell 12 at position 10, and the pixel at each cell's centre is the
#   colour of its index in the colour palette; a click on cell 12 sets that
#   colour in the picker's model (the pattern stays 1); "Other Colour..."
#   opens the system colour dialog, which cancelled keeps that colour;
# - the pattern menu's cells 0 and 1 show the bitmaps 24000 and 24001 pixel
#   for pixel, cell 6 the half-tone in the window text and window colours;
#   the line button's menu lists the 11 widths;
# - "Palette 2" relays the kept colour menu out as 12 rows of 18 columns,
#   `wine reg query` shows "Color Palette" 2, and choosing it again writes
#   nothing (the value, deleted meanwhile, stays absent); the menu then opens
#   with 216 cells whose centres show their colours.
# usage: palette_demo_test.sh <wine-run> <palette-demo.exe> <work folder> <bitmap folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
key='HKCU\Software\Tabulo\Tabulo Pro\5.0\Preferences'

fail() { echo "$*" >&2; cat "$out" "$work/stderr.txt" >&2 || true; exit 1; }

count() { tr -d '\r' <"$out" | grep -c -- "$1" || true; }

wait_for() {  # pattern [count]: waits until that many lines match, fails after a minute
  local want=${2:-1}
  for _ in $(seq 1 300); do
    [ "$(count "$1")" -ge "$want" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$(count "$1")" -ge "$want" ] && return 0
  fail "the program never wrote \"$1\" ($want times)"
}

click_control() {  # id
  local l t r b
  read -r _ _ l t r b < <(tr -d '\r' <"$out" | grep "^control $1 ")
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
}

# The item lines of the last pop-up that was reported.
last_items() { tr -d '\r' <"$out" | awk '/^item 0 /{block=""} /^item /{block=block $0 "\n"} END{printf "%s", block}'; }

reg() { "$wine_run" reg "$@" 2>/dev/null | tr -d '\r'; }

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'touch "$work/stop"; wait "$pid" || true' EXIT
  wait_for '^ready'
  sleep 0.5  # the samples paint after the dialog shows
  import -window root "$work/samples.png"
  popups=0
  open_menu() {  # control id, picture name
    popups=$((popups + 1))
    click_control "$1"
    wait_for '^popup' "$popups"
    import -window root "$work/$2.png"
    last_items >"$work/$2-items.txt"
  }
  close_menu() {
    xdotool key Escape
    wait_for '^closed' "$popups"
  }
  open_menu 201 colour1
  close_menu
  open_menu 202 pattern
  close_menu
  open_menu 203 line
  close_menu
  # Choose cell 12 of the colour menu with a click.
  open_menu 201 choose
  read -r _ _ _ l t r b _ < <(grep ' 0xA00C ' "$work/choose-items.txt")
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
  sleep 0.3
  xdotool click 1
  wait_for '^closed' "$popups"
  wait_for '^model '
  # "Other Colour..." opens the system colour dialog; cancelled, it keeps the
  # colour (written again to the model).
  open_menu 201 other
  read -r _ _ _ l t r b _ < <(grep ' 0xD40B ' "$work/other-items.txt" | head -1)
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
  sleep 0.3
  xdotool click 1
  wait_for '^dialog open'
  xdotool key Escape
  wait_for '^model ' 2
  # Palette 2, then again after the setting was deleted.
  click_control 221
  wait_for '^palette 2'
  reg query "$key" /v "Color Palette" >"$work/reg-after-change.txt" || true
  reg delete "$key" /v "Color Palette" /f >/dev/null || true
  click_control 221
  wait_for '^palette 2' 2
  reg query "$key" /v "Color Palette" >"$work/reg-after-same.txt" || true
  open_menu 201 colour2
  close_menu
  exit 0
fi

wine_run=$1 demo=$2 work=$3/palette-demo bitmaps=$4
rm -rf "$work"
mkdir -p "$work"
# Palette choice 1 to begin with: the setting is absent.
"$wine_run" reg delete "$key" /v "Color Palette" /f >/dev/null 2>&1 || true
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"
tr -d '\r' <"$work/record.txt" >"$work/record-unix.txt"

grep -q 'Color Palette.*\(0x2\|REG_SZ *2\)$' "$work/reg-after-change.txt" || {
  cat "$work/reg-after-change.txt" >&2
  echo "Color Palette is not 2 after the change" >&2
  exit 1
}
if grep -q 'Color Palette' "$work/reg-after-same.txt"; then
  cat "$work/reg-after-same.txt" >&2
  echo "choosing the palette in use wrote the setting" >&2
  exit 1
fi

# The picker's switches, as the program found its controls.
expected_switches='enabled type 0: 1 1 1 1 type 0
enabled type 2: 1 1 1 1 type 2
enabled back to 0: 1 1 0 1 type 0
enabled disabled: 0 0 0 1 type 0
enabled enabled: 1 1 1 1 type 0'
switches=$(grep '^enabled ' "$work/record-unix.txt")
[ "$switches" = "$expected_switches" ] || { echo "picker switches:" >&2; echo "$switches" >&2; exit 1; }

python3 - "$work" "$bitmaps" <<'PYTHON'
import subprocess, sys
work, bitmaps = sys.argv[1], sys.argv[2]
record = open(f"{work}/record-unix.txt").read().split("\n")

def pixels(png, left, top, right, bottom):
    text = subprocess.run(["convert", png, "-crop", f"{right-left}x{bottom-top}+{left}+{top}", "+repage",
                           "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    grid = {}
    for row in text.splitlines()[1:]:
        where, _, rest = row.partition(":")
        x, y = (int(v) for v in where.split(","))
        r, g, b = (int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        grid[(left + x, top + y)] = (r, g, b)
    return grid

def rgb(ref):
    ref = int(ref, 16)
    return (ref & 0xFF, ref >> 8 & 0xFF, ref >> 16 & 0xFF)

def items(name):
    cells = []
    for line in open(f"{work}/{name}-items.txt"):
        w = line.split()
        cells.append(dict(pos=int(w[1]), cmd=int(w[2], 16), box=tuple(int(v) for v in w[3:7]), colour=rgb(w[7])))
    return cells

# Samples: every pixel inside the erased area.
for line in record:
    w = line.split()
    if w[:1] != ["sample"]:
        continue
    sid, kind, width, colour = int(w[1]), int(w[2]), int(w[3]), rgb(w[4])
    l, t, r, b = (int(v) for v in w[5:9])
    l, t, r, b = l + 1, t + 1, r - 1, b - 1
    pen = 1 if width < 0 else width
    grid = pixels(f"{work}/samples.png", l, t, r, b)
    wrong = 0
    for (x, y), seen in grid.items():
        inked = kind == 0
        if kind in (1, 2) and pen > 0:
            vy = t + (b - t - pen) // 2
            inked = vy <= y < vy + pen
            if kind == 1:
                hx = l + (r - l - pen) // 2
                inked = inked or hx <= x < hx + pen
        want = colour if inked else (255, 255, 255)
        wrong += seen != want
    print(f"sample {sid} type {kind} width {width}: {wrong} pixels differ")
    assert wrong == 0, f"sample {sid} is not drawn as expected"

def check_colour_grid(name, rows, columns):
    cells = [c for c in items(name) if 0xA000 <= c["cmd"] <= 0xA0FF]
    assert len(cells) == rows * columns, f"{name}: {len(cells)} cells"
    lefts = sorted({c["box"][0] for c in cells})
    assert len(lefts) == columns, f"{name}: {len(lefts)} columns"
    for left in lefts:
        assert sum(1 for c in cells if c["box"][0] == left) == rows, f"{name}: a column without {rows} cells"
    for c in cells:
        index = c["cmd"] - 0xA000
        assert c["pos"] == index // columns + (rows + 1) * (index % columns), f"{name}: cell {index} at {c['pos']}"
    l = min(c["box"][0] for c in cells); t = min(c["box"][1] for c in cells)
    r = max(c["box"][2] for c in cells); b = max(c["box"][3] for c in cells)
    grid = pixels(f"{work}/{name}.png", l, t, r, b)
    wrong = []
    for c in cells:
        cl, ct, cr, cb = c["box"]
        side = cb - ct
        centre = (cl + side // 2, ct + side // 2)
        if grid[centre] != c["colour"]:
            wrong.append((c["cmd"] - 0xA000, grid[centre], c["colour"]))
    print(f"{name}: {len(cells)} cells in {columns} columns of {rows}; {len(wrong)} centres differ")
    assert not wrong, f"{name}: centres differ {wrong[:5]}"

check_colour_grid("colour1", 8, 11)
check_colour_grid("colour2", 12, 18)
assert any(c["pos"] == 10 and c["cmd"] == 0xA00C for c in items("colour1")), "cell 12 is not at position 10"

# The chosen cell's colour reached the model, with pattern 1; the cancelled
# colour dialog kept it.
chosen = next(c for c in items("choose") if c["cmd"] == 0xA00C)["colour"]
models = [line.split() for line in record if line.startswith("model ")]
assert len(models) == 2, models
for model in models:
    assert rgb(model[1]) == chosen and model[2] == "1", f"model {model} after choosing {chosen}"

# Layouts of the kept menu: 8 x 11 with 11 text items, then 12 x 18 with 18.
layouts = [line for line in record if line.startswith("layout ")]
assert layouts[0] == "layout 8 11 99 1" and layouts[1] == "layout 12 18 234 2", layouts

# Pattern cells 0 and 1 are the bitmaps; cell 6 the half-tone.
def bitmap(path):
    text = subprocess.run(["convert", path, "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    grid = {}
    for row in text.splitlines()[1:]:
        where, _, rest = row.partition(":")
        x, y = (int(v) for v in where.split(","))
        grid[(x, y)] = tuple(int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
    return grid

patterns = {c["cmd"] - 0xA100: c for c in items("pattern") if 0xA100 <= c["cmd"] <= 0xA1FF}
assert len(patterns) == 64, f"{len(patterns)} pattern cells"
for index, name in ((0, "palette24000.bmp"), (1, "palette24001.bmp")):
    l, t, r, b = patterns[index]["box"]
    side = b - t
    inner = (l + 3, t + 3, l + side - 3, b - 3)
    expected = bitmap(f"{bitmaps}/{name}")
    seen = pixels(f"{work}/pattern.png", *inner)
    width = inner[2] - inner[0]
    assert width == max(x for x, _ in expected) + 1, f"cell {index} is {width} wide"
    wrong = sum(1 for (x, y), colour in expected.items() if seen[(inner[0] + x, inner[1] + y)] != colour)
    print(f"pattern cell {index}: {wrong} pixels differ from {name}")
    assert wrong == 0
l, t, r, b = patterns[6]["box"]
side = b - t
colours = set(pixels(f"{work}/pattern.png", l + 3, t + 3, l + side - 3, b - 3).values())
assert colours == {(0, 0, 0), (255, 255, 255)}, f"cell 6 shows {colours}"
lines = items("line")
assert [c["cmd"] for c in lines] == list(range(0xA200, 0xA20B)), "the line menu's items"
print("palettes checked")
PYTHON
echo "palette demonstration checked"
