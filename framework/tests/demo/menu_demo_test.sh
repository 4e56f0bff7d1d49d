#!/usr/bin/env bash
# Drives the menu demonstration with xdotool on the shared display: opens the
# owner-drawn Records menu with a click, screenshots it, hovers its second
# item and screenshots again, chooses Export Records by its mnemonic and
# sends Ctrl+D, which only the Records menu's own accelerator table knows.
# Checks from the screenshots (ImageMagick's pixels, measured in Python): the
# hovered item is filled with the system's highlight colour and the others
# are not; the accelerator texts of all items that have one start in one
# pixel column, right of every item text. Checks from the program's record:
# the commands arrive in the order the keys were pressed.
# usage: menu_demo_test.sh <wine-run> <menu-demo.exe> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wait_for() {  # pattern file: waits until a line matches, fails after 30 s
  for _ in $(seq 1 150); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "the program never wrote \"$1\"" >&2
  cat "$2" "$work/stderr.txt" >&2 || true
  return 1
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" --own-desktop --stop-file "Z:${work//\//\\}\\stop" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'touch "$work/stop"; wait "$pid" || true' EXIT
  wait_for '^ready' "$out"
  read -r _ _ left top right bottom < <(tr -d '\r' <"$out" | grep '^entry 0 ')
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
  wait_for '^popup' "$out"
  # Every item drawn once before the first picture.
  for n in 0 1 2 3 4 5; do wait_for "^drawn $n" "$out"; done
  import -window root "$work/open.png"
  read -r _ _ left top right bottom < <(tr -d '\r' <"$out" | grep '^item 1 ')
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
  wait_for '^selected 1' "$out"
  import -window root "$work/hover.png"
  xdotool key x
  wait_for '^command 0xC204' "$out"
  xdotool key ctrl+d
  wait_for '^command 0xC206' "$out"
  exit 0
fi

wine_run=$1 demo=$2 work=$3/menu-demo
rm -rf "$work"
mkdir -p "$work"
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"
tr -d '\r' <"$work/record.txt" >"$work/record-unix.txt"

# The commands in the order the keys were pressed.
commands=$(grep '^command ' "$work/record-unix.txt" | awk '{print $2}' | tr '\n' ' ')
[ "$commands" = "0xC204 0xC206 " ] || { echo "commands received: $commands" >&2; exit 1; }

python3 - "$work" <<'EOF'
import subprocess, sys
work = sys.argv[1]
lines = open(f"{work}/record-unix.txt").read().split("\n")
items = {}
highlight = None
for line in lines:
    words = line.split()
    if words[:1] == ["item"]:
        items[int(words[1])] = tuple(int(w) for w in words[2:6])
    if words[:1] == ["highlight"]:
        highlight = tuple(int(w) for w in words[1:4])

def pixels(png, box):
    left, top, right, bottom = box
    text = subprocess.run(["convert", png, "-crop", f"{right-left}x{bottom-top}+{left}+{top}", "+repage",
                           "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    grid = {}
    for row in text.splitlines()[1:]:
        where, _, rest = row.partition(":")
        x, y = (int(v) for v in where.split(","))
        r, g, b = (int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        grid[(x, y)] = (r, g, b)
    return grid, right - left, bottom - top

def share(grid, colour):
    return sum(1 for c in grid.values() if c == colour) / len(grid)

# The hovered item is filled with the highlight colour; its neighbours are not.
hovered, _, _ = pixels(f"{work}/hover.png", items[1])
other, _, _ = pixels(f"{work}/hover.png", items[0])
print(f"highlight {highlight}: hovered item {share(hovered, highlight):.2f}, item above {share(other, highlight):.2f}")
assert share(hovered, highlight) > 0.6, "the hovered item is not in the highlight colour"
assert share(other, highlight) < 0.05, "an item that is not hovered is highlighted"

# Accelerator texts: in each item's row the text is dark; the accelerator
# text starts after the widest gap between dark columns.
def dark_columns(box):
    grid, width, height = pixels(f"{work}/open.png", box)
    return [x for x in range(width) if any(sum(grid[(x, y)]) < 300 for y in range(height))]

starts, ends = {}, {}
for n in (0, 1, 2, 4, 5):
    columns = dark_columns(items[n])
    gaps = [(columns[i + 1] - columns[i], i) for i in range(len(columns) - 1)]
    widest, at = max(gaps)
    if n == 4:  # no accelerator text: one run of words
        ends[n] = columns[-1]
        continue
    starts[n] = columns[at + 1]
    ends[n] = columns[at]
print("accelerator columns:", starts, "item text ends:", ends)
assert len(set(starts.values())) == 1, "accelerator texts do not start in one column"
assert min(starts.values()) > max(ends.values()), "an accelerator text overlaps an item text"
EOF
echo "menu demonstration checked"
