#!/usr/bin/env bash
# Drives the native dialog driver with xdotool on the shared display and
# checks what it recorded against the expected sequence: a focus change out
# of the edit item reports it; Return reports the default button, not the
# focused one; a click opens the inner dialog, whose Escape and close box
# report item 1 (no button there carries the cancel title); afterwards the
# outer dialog has its focus and parameter texts back; Escape and the close
# box report the cancel item found by its title; a check box toggles; the
# main window is disabled while dialogs are up. Then screenshots of the
# progress dialog: the bar of bounds 0 to 100,000 at 60,000 is filled to 60%,
# and the hatch of the bar with equal bounds moves one pixel per repaint.
# The close box is worked through the system menu's close key (Alt+F4): the
# test display draws no captions to click.
# usage: native_dialogs_test.sh <wine-run> <driver.exe> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wait_for() {  # pattern file: waits until a line matches, fails after 30 s
  for _ in $(seq 1 600); do
    tr -d '\r' <"$2" 2>/dev/null | grep -q "$1" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the driver never wrote \"$1\"" >&2
  cat "$2" "$work/stderr.txt" >&2 || true
  return 1
}
count_of() { tr -d '\r' <"$out" | grep -c "$1" || true; }
wait_for_count() {  # pattern count: waits until the pattern has matched count lines
  for _ in $(seq 1 600); do
    [ "$(count_of "$1")" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the driver wrote \"$1\" fewer than $2 times" >&2
  cat "$out" >&2
  return 1
}
centre_of() {  # name: the centre of a rectangle the driver wrote
  tr -d '\r' <"$out" | awk -v n="$1" '$1 == n {print int(($2 + $4) / 2), int(($3 + $5) / 2); exit}'
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 driver=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$driver" --own-desktop "Z:${work//\//\\}\\stop" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'xdotool mouseup 1 || true; touch "$work/stop"; wait "$pid" || true' EXIT
  wait_for '^ready outer' "$out"
  read -r text_x text_y < <(centre_of outer-text)
  read -r inner_x inner_y < <(centre_of inner-button)
  read -r keep_x keep_y < <(centre_of keep-box)
  # Press on Inner and release outside it: the focus moves there, nothing is clicked.
  xdotool mousemove "$inner_x" "$inner_y" mousedown 1
  wait_for_count '^hit outer 11' 1
  xdotool mousemove "$text_x" "$text_y" mouseup 1
  xdotool key Return
  wait_for_count '^hit outer 1$' 1
  for close_with in Escape alt+F4; do
    xdotool mousemove "$inner_x" "$inner_y" click 1
    wait_for_count '^ready inner' "$([ "$close_with" = Escape ] && echo 1 || echo 2)"
    read -r x y < <(centre_of inner-text)
    xdotool mousemove "$x" "$y" key "$close_with"
    wait_for_count '^depth 1' "$([ "$close_with" = Escape ] && echo 1 || echo 2)"
  done
  xdotool mousemove "$text_x" "$text_y" key Escape
  wait_for_count '^hit outer 2' 1
  xdotool key alt+F4
  wait_for_count '^hit outer 2' 2
  xdotool mousemove "$keep_x" "$keep_y" click 1
  wait_for '^check' "$out"
  xdotool mousemove "$text_x" "$text_y" key Return
  wait_for '^ready progress' "$out"
  import -window root "$work/progress-1.png"
  read -r x y < <(centre_of repaint-button)
  xdotool mousemove "$x" "$y" key Return
  wait_for '^painted 2' "$out"
  import -window root "$work/progress-2.png"
  wait_for '^ready list' "$out"
  wait_for '^list .* selection -1' "$out"
  import -window root "$work/list-1.png"
  # Type-ahead: "ca" within the double-click time, then after a pause "d".
  read -r x y < <(centre_of list-row-7)
  xdotool mousemove "$x" "$((y + 20))" type ca
  wait_for '^list .* selection 2$' "$out"
  sleep 0.7  # longer than the double-click time: the next key starts a new search
  xdotool key d
  wait_for '^list .* selection 3$' "$out"
  # Paint check states over rows 0 to 2 from the check column.
  row_x() { tr -d '\r' <"$out" | awk -v n="list-row-$1" '$1 == n {print $2; exit}'; }
  row_y() { tr -d '\r' <"$out" | awk -v n="list-row-$1" '$1 == n {print int(($3 + $5) / 2); exit}'; }
  left=$(row_x 0)
  xdotool mousemove "$((left + 6))" "$(row_y 0)" mousedown 1
  # The driver reports only after the release: the tracking runs inside its poll.
  for row in 1 2; do xdotool mousemove "$((left + 6))" "$(row_y $row)"; done
  xdotool mouseup 1
  wait_for '^list .* checks 11110000' "$out"
  # Drag row 0's handle down past the separator towards the locked row 5 and beyond.
  xdotool mousemove "$((left + 18))" "$(row_y 0)" mousedown 1
  for row in 1 2 3 4 5 6 7; do xdotool mousemove "$((left + 18))" "$(row_y $row)"; done
  xdotool mouseup 1
  wait_for '^list Cherry,Cabbage,Date,-,Apple' "$out"
  touch "$work/stop"
  wait_for '^done' "$out"
  exit 0
fi

wine_run=$1 driver=$2 work=$3/native-dialogs
rm -rf "$work"
mkdir -p "$work"
"$here/../../../../tools/with-display" "$0" --on-display "$wine_run" "$driver" "$work"
tr -d '\r' <"$work/record.txt" >"$work/record-unix.txt"

expected="main-enabled 1
null-modal 1
null-poll 0
opened 1
cancel-item 2
main-enabled 0
empty 17229
title Outer Orders.TQ5
keep-text Keep Orders.TQ5
hit outer 11
hit outer 1
hit outer 3
outer-enabled 0
depth 2
hit inner 1
inner-closed 1
focus 3
text0 Orders.TQ5
outer-enabled 1
depth 1
hit outer 3
outer-enabled 0
depth 2
hit inner 1
inner-closed 1
focus 3
text0 Orders.TQ5
outer-enabled 1
depth 1
hit outer 2
hit outer 2
hit outer 5
check 1
hit outer 1
main-enabled 1
depth 0
position 15000
range 0 25000
hit progress 1
done"
actual=$(grep -vE '^(ready|waiting|painted|bar|hatch|outer-text|inner-button|keep-box|inner-text|repaint-button|outer-close|inner-close|list|list-row-[0-9]|visible-rows|graytext|shadow)( |$)' \
         "$work/record-unix.txt")
if [ "$actual" != "$expected" ]; then
  echo "recorded sequence differs from the expected one:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi

python3 - "$work" <<'PYTHON'
import subprocess, sys
work = sys.argv[1]
record = open(f"{work}/record-unix.txt").read().split("\n")
boxes = {w[0]: tuple(int(v) for v in w[1:5]) for w in (l.split() for l in record) if w[:1] in (["bar"], ["hatch"])}

def pixels(png, box):
    left, top, right, bottom = box
    text = subprocess.run(["convert", png, "-crop", f"{right-left}x{bottom-top}+{left}+{top}", "+repage",
                           "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    grid = {}
    for row in text.splitlines()[1:]:
        where, _, rest = row.partition(":")
        x, y = (int(v) for v in where.split(","))
        grid[(x, y)] = rest.split("#")[1][:6]
    return grid

# The bar: along its middle row, the filled run (the colour of the left end)
# covers 60% of the inside (60,000 of 0 to 100,000).
left, top, right, bottom = boxes["bar"]
bar = pixels(f"{work}/progress-1.png", boxes["bar"])
middle = (bottom - top) // 2
row = [bar[(x, middle)] for x in range(right - left)]
inside = row[2:-2]  # the control's own border
filled = 0
while filled < len(inside) and inside[filled] == inside[0]:
    filled += 1
share = filled / len(inside)
assert abs(share - 0.6) < 0.03, f"the bar is filled to {share:.3f}, not 0.6: {row}"
assert len(set(inside[filled + 2:])) == 1 and inside[-1] != inside[0], "the rest of the bar is not empty"

# The hatch: two colours; after the repaint every pixel is its left neighbour's before.
first = pixels(f"{work}/progress-1.png", boxes["hatch"])
second = pixels(f"{work}/progress-2.png", boxes["hatch"])
assert len(set(first.values())) == 2, f"no hatch: {set(first.values())}"
assert first != second, "the hatch did not move"
moved = [(x, y) for (x, y) in second if x > 0 and second[(x, y)] != first[(x - 1, y)]]
assert not moved, f"{len(moved)} pixels did not move one to the right"
print("progress bar and hatch as expected")

# The list's states, in this order (intermediate ones may come between).
expected = [
    "list Apple,Cherry,Cabbage,Date,-,Dill,Egg,Fig checks 00010000 selection -1",
    "list Apple,Cherry,Cabbage,Date,-,Dill,Egg,Fig checks 00010000 selection 2",  # "ca": Cabbage, not Cherry
    "list Apple,Cherry,Cabbage,Date,-,Dill,Egg,Fig checks 00010000 selection 3",  # "d" alone: Date
    "list Apple,Cherry,Cabbage,Date,-,Dill,Egg,Fig checks 11110000 selection 0",  # one state painted over 3 rows
    "list Cherry,Cabbage,Date,-,Apple,Dill,Egg,Fig checks 11101000 selection 4",  # stopped before locked Dill
]
states = [l for l in record if l.startswith("list ")]
at = 0
for line in states:
    if at < len(expected) and line == expected[at]:
        at += 1
assert at == len(expected), f"list states {states} lack {expected[at]}"
assert states[-1] == expected[-1], f"the list ended as {states[-1]}"

rows = {int(w[0].split("-")[2]): tuple(int(v) for v in w[1:5])
        for w in (l.split() for l in record) if w[:1] and w[0].startswith("list-row-")}
gray = "%02X%02X%02X" % tuple(int(v) for v in next(l.split()[1:4] for l in record if l.startswith("graytext ")))
shot = f"{work}/list-1.png"
def row_pixels(row, x0, x1):
    left, top, right, bottom = rows[row]
    return pixels(shot, (left + x0, top, left + x1, bottom))
def dark(colour):
    return sum(int(colour[i:i + 2], 16) for i in (0, 2, 4)) < 200

# Separator row 4: a black line across the content at one height.
sep = row_pixels(4, 30, 150)
lines = [y for y in range(rows[4][3] - rows[4][1]) if all(dark(sep[(x, y)]) for x in range(120))]
assert lines, "no separator line in row 4"
# The dimmed row 6 draws its text in the grey-text colour; row 7 in black.
egg, fig = row_pixels(6, 28, 80), row_pixels(7, 28, 80)
assert gray in egg.values() and not any(dark(c) for c in egg.values()), "row 6 is not dimmed"
assert any(dark(c) for c in fig.values()), "row 7 has no text"
# Check boxes: the inside of row 3's box is marked, row 0's is empty.
def box_marks(row):
    box = row_pixels(row, 4, 11)
    middle = (rows[row][3] - rows[row][1]) // 2
    return sum(dark(box[(x, y)]) for x in range(7) for y in range(middle - 3, middle + 3))
assert box_marks(3) > 3 and box_marks(0) == 0, f"check marks {box_marks(3)} {box_marks(0)}"
# Handles: three black lines in every row's handle column but the locked row's, drawn grey.
for row in range(8):
    handle = row_pixels(row, 16, 24)
    blacks = sum(dark(c) for c in handle.values())
    if row == 5:
        assert blacks == 0 and gray in handle.values(), "the locked row's handle is not dimmed"
    else:
        assert blacks >= 20, f"row {row} shows no handle"
print("list drawn and driven as expected")
PYTHON
