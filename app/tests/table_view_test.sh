#!/usr/bin/env bash
# View > Table in the program's browse window under Wine on the display,
# driven with xdotool, waiting on the program's trace (TABULO_EVENT_LOG):
# the sample's first layout shows as a table; its variant, as `tqdb layouts`
# reads it back from the file after the program ended, has columns 120
# points wide for text, 75 for numbers and dates, 50 for the repeating
# Tags; at zoom 100 each column's pixel edges in the trace are its points,
# and the screenshot holds the grid's grey (808080) vertical line at each
# column's right edge in the first row and a header cell's face above it.
# The first column's menu opens the width dialog, which shows its width in
# inches as Python computes it; 2 typed and OK make the column 144 points
# wide, in the trace's edges (the others moved along) and in the file.
# usage: table_view_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=table_view_test
source "$here/browse_helpers.sh"

file=$work/Table.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open"
xdotool key e
edges=$(wait_line '^browse table columns ') || fail "View as Table showed no columns"
read -r x y w h < <(wait_line '^browse drawn record 1 view table ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "View as Table did not draw the table"
shot=$work/shot.png
# The window reaches the screen at its next repaint: the first header
# cell's face at the content's top shows it.
for _ in $(seq 20); do
  import -window root "$shot" || fail "no screenshot"
  [ "$(colour_at "$shot" $((x + 3)) $((y + 5)))" = C0C0C0 ] && break
  sleep 0.2
done
# The first column's menu (a right click on its header cell) opens the
# width dialog through its width item; 2 inches typed and OK resize it.
before=$(visible_windows | sort)
xdotool mousemove --sync $((x + 10)) $((y + 5)) click 3
wait_line '^browse table column menu ' >/dev/null || fail "a right click on the header opened no column menu"
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$before") <(visible_windows | sort))" ] && break
  sleep 0.1
done
xdotool key w
shown=$(wait_line '^column width shows ') || fail "the column menu's width item opened no dialog"
wait_window '^Column Width$' "$pid" >/dev/null || fail "no Column Width window"
xdotool type 2
xdotool key Return
wait_line '^browse table column -1 width ' >/dev/null || fail "OK in the width dialog resized nothing"
resized=$(wait_line '^browse table columns ')
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

tqdb layouts "$(winpath "$file")" >"$work/layouts.txt"
python3 - "$work/layouts.txt" "$edges" "$w" "$shown" "$resized" >"$work/points.txt" <<'PY' || fail "the variant is not as made"
import sys
lines = open(sys.argv[1]).read().splitlines()
first = lines[:next(i for i, l in enumerate(lines) if l.startswith("layout 2 "))]
# The variant's lines follow "  table counter ...".
first = first[next(i for i, l in enumerate(first) if l.startswith("  table counter ")):]
columns = [l.split() for l in first if l.strip().startswith("column ")]
body = next(l.split() for l in first if l.strip().startswith("part 4 "))
edges = lambda line: [tuple(map(int, e.split("-"))) for e in line.split()[3:]]
traced, resized = edges(sys.argv[2]), edges(sys.argv[5])
made = [right - left for left, right in traced]
# As made: Customer, City text; Amount, Order Date, Order Time; Notes text; Tags 3 repetitions.
if made[:7] != [120, 120, 75, 75, 75, 120, 50]:
    sys.exit(f"widths as made {made}")
# The dialog showed the first column's width in inches, three decimals.
if sys.argv[4] != f"column width shows [{made[0] / 72:.3f}] inches count 1":
    sys.exit(f"the dialog showed: {sys.argv[4]}")
# 2 inches: 144 points, the columns after it moved by the difference.
moved = 144 - made[0]
want = [(traced[0][0], traced[0][0] + 144)] + [(l + moved, r + moved) for l, r in traced[1:]]
if resized != want:
    sys.exit(f"resized edges {resized}, wanted {want}")
points = [(int(c[5]), int(c[7])) for c in columns]
if points != resized:
    sys.exit(f"stored {points}, traced after the resize {resized}")
# The records start below the header row (the body part's top); each
# column whose right edge the content showed before the resize, with its
# right edge.
for left, right in traced:
    if right < int(sys.argv[3]):
        print(int(body[3]), left, right)
PY
[ -s "$work/points.txt" ] || fail "no column shows in the ${w}-pixel content"
while read -r top left right; do
  [ "$(colour_at "$shot" $((x + right - 1)) $((y + top + 4)))" = 808080 ] ||
    fail "no grid line at the right edge $right of the column at $left (got $(colour_at "$shot" $((x + right - 1)) $((y + top + 4))))"
  # The cell's face, beside its title (left of the centred text).
  face=$(colour_at "$shot" $((x + left + 3)) $((y + top - 2)))
  [ "$face" = C0C0C0 ] || fail "no header cell above the column at $left (got $face)"
done <"$work/points.txt"
echo "$test_name: passed"
