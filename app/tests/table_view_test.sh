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
# Over the first column's right edge the resize cursor shows. Then City's
# header cell is dragged to the right half of the fourth column, the move
# cursor taken once it goes across: while the button is held the screenshot shows the drop mark, 3
# inverted pixels around that column's right edge where the drop rule puts
# it (and the trace's mark x), and the dragged cell's inverted outline
# under the pointer; released, the columns' widths in the trace and in the
# file are the resized ones with City moved after the fourth. A second
# drag holds the first column's cell past the content's right end: the
# window scrolls across 30 pixels a step (the last one less) until the
# table's right end, widened by the resize, meets the content's, the mark
# then at the last column's right edge as it shows; released, the first
# column is stored last. A third drag held past the content's left end
# scrolls back to the start by the same steps, the mark before the first
# column; released, the dragged column is stored first. Then, on a file of its own with a value list, the
# column menu's value-list item sorts the records in the list's order, as
# `tqdb lists` reads them back.
# usage: table_view_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=table_view_test
source "$here/browse_helpers.sh"

# View > Table in the frame of the file named $1: the traced column edges
# in edges, the content's place and size in x y w h.
view_as_table() {
  content_at 1 >/dev/null || fail "$1 was not drawn"
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+v || fail "the View menu did not open on $1"
  xdotool key e
  edges=$(wait_line '^browse table columns ') || fail "View as Table showed no columns of $1"
  read -r x y w h < <(wait_line '^browse drawn record 1 view table ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
    fail "View as Table did not draw $1"
}

file=$work/Table.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
view_as_table "the sample"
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
resized=$(wait_line '^browse table columns [0-9]')
# The drag: City pressed at its centre, the pointer taken to 3/4 of the
# fourth column: the columns drop after it, the mark at its right edge;
# the outline is City's cell moved across with the pointer.
read -r press target mark outline < <(python3 -c '
import sys
e = [tuple(map(int, p.split("-"))) for p in sys.argv[1].split()[3:]]
press = (e[1][0] + e[1][1]) // 2
target = e[3][0] + 3 * (e[3][1] - e[3][0]) // 4
print(press, target, e[3][1], e[1][0] + target - press)' "$resized") || fail "no edges after the resize"
[ "$mark" -lt $((w - 2)) ] || fail "the fourth column's right edge $mark is not in the ${w}-pixel content"
plain=$work/plain.png
for _ in $(seq 20); do
  import -window root "$plain" || fail "no screenshot"
  # The resized first column, still selected (dark), reaches x 140 once redrawn.
  [ "$(colour_at "$plain" $((x + 140)) $((y + 5)))" != C0C0C0 ] && break
  sleep 0.2
done
# Over the first column's right edge the resize cursor shows.
edge=$(python3 -c 'import sys; print(sys.argv[1].split()[3].split("-")[1])' "$resized")
xdotool mousemove --sync $((x + edge - 2)) $((y + 8))
wait_line '^cursor .* 13$' >/dev/null || fail "no resize cursor over the first column's edge at $edge"
marks=$(grep -c '^browse table drop mark ' "$log")
xdotool mousemove --sync $((x + press)) $((y + 8)) mousedown 1
xdotool mousemove --sync $((x + press + 20)) $((y + 8))
wait_line '^browse table cursor 14$' >/dev/null || fail "the drag did not take the move cursor"
xdotool mousemove --sync $((x + target)) $((y + 8))
wait_count '^browse table drop mark at '"$mark"' ' 1 || fail "no drop mark at $mark (trace: $(grep '^browse table drop mark ' "$log" | tail -1))"
inverse() { printf '%06X' $((0xFFFFFF ^ 0x$1)); }
# The pixel at $1 $2 in the drag's screenshot is the inverse of the plain one.
inverted_at() { [ "$(colour_at "$dragged" $((x + $1)) $((y + $2)))" = "$(inverse "$(colour_at "$plain" $((x + $1)) $((y + $2)))")" ]; }
dragged=$work/dragged.png
seen=
for _ in $(seq 20); do
  import -window root "$dragged" || fail "no screenshot"
  inverted_at "$mark" $((h / 2)) && { seen=1; break; }
  sleep 0.2
done
[ -n "$seen" ] || fail "no drop mark on the screen at $mark"
for dx in -1 0 1; do
  for dy in 5 $((h / 2)) $((h - 3)); do
    inverted_at $((mark + dx)) $dy || fail "the drop mark misses $((mark + dx)) $dy"
  done
done
for dx in -2 2; do
  [ "$(colour_at "$dragged" $((x + mark + dx)) $((y + h / 2)))" = "$(colour_at "$plain" $((x + mark + dx)) $((y + h / 2)))" ] ||
    fail "the drop mark is wider than 3 pixels at $((mark + dx))"
done
inverted_at "$outline" 8 || fail "no outline of the dragged cell at $outline"
columns=$(grep -c '^browse table columns [0-9]' "$log")
xdotool mouseup 1
wait_line '^browse table columns moved to ' >/dev/null || fail "the drag moved no column"
wait_count '^browse table columns [0-9]' $((columns + 1)) || fail "no columns traced after the move"
moved=$(wait_line '^browse table columns [0-9]')
# The end of a drag that scrolled: the steps traced since $scrolls in
# steps, the scroll reached in scrolled; released, the columns as traced
# after the $1 move in dropped.
release_scrolled_drag() {
  steps=$(grep '^browse table drag scrolled ' "$log" | tail -n +$((scrolls + 1)) | awk '{ print $6 }' | tr '\n' ' ')
  scrolled=$(grep '^browse table drag scrolled ' "$log" | tail -1 | awk '{ print $NF }')
  local columns
  columns=$(grep -c '^browse table columns [0-9]' "$log")
  xdotool mouseup 1
  wait_count '^browse table columns [0-9]' $((columns + 1)) || fail "no columns traced after the $1 move"
  dropped=$(wait_line '^browse table columns [0-9]')
}
# A second drag takes the first column's cell 10 pixels past the content's
# right end: the window scrolls across by 30 (10 past and 20 points) a
# step until the table's end shows, the mark then at the last column's
# right edge as it shows; released there, the first column goes last.
total=${moved##*-}
scrolls=$(grep -c '^browse table drag scrolled ' "$log")
xdotool mousemove --sync $((x + 20)) $((y + 8)) mousedown 1
xdotool mousemove --sync $((x + 40)) $((y + 8))
xdotool mousemove --sync $((x + w + 10)) $((y + 8))
# The scroll ends with the table's right end at the content's: the mark
# for the pointer past the last column then at x w.
wait_count '^browse table drop mark at '"$w"' ' 1 ||
  fail "the drag past the right end did not scroll to the table's end (last: $(grep '^browse table drag scrolled ' "$log" | tail -1))"
at=$w
release_scrolled_drag second
now=$scrolled last=$dropped
python3 - "$steps" "$now" "$at" "$total" || fail "the scroll steps $steps to $now, the mark at $at" <<'PY'
import sys
steps, now, at, total = [int(s) for s in sys.argv[1].split()], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
# Each step 30 but the last, which stops at the end; they add up to the scroll.
ok = steps and all(s == 30 for s in steps[:-1]) and 0 < steps[-1] <= 30 and sum(steps) == now
# Past the last cell the mark is at its right edge, scrolled.
sys.exit(0 if ok and at == total - now else 1)
PY
# A third drag takes the first column showing whole after the first one
# (not the table's first) 10 pixels past the content's left end: the
# window scrolls back by 30 a step (the last one less) to its start, the
# mark then before the first column at x 0; released there, that column
# goes first.
read -r press pressed < <(python3 -c '
import sys
e = [tuple(map(int, p.split("-"))) for p in sys.argv[1].split()[3:]]
now = int(sys.argv[2])
k = next(k for k, (l, r) in enumerate(e) if k > 0 and l - now >= 0 and r - l > 30)
print(e[k][0] - now + 15, k)' "$last" "$now") || fail "no column shows whole at the left"
scrolls=$(grep -c '^browse table drag scrolled ' "$log")
marks=$(grep -c '^browse table drop mark at 0 ' "$log")
xdotool mousemove --sync $((x + press)) $((y + 8)) mousedown 1
xdotool mousemove --sync $((x + press + 20)) $((y + 8))
xdotool mousemove --sync $((x - 10)) $((y + 8))
wait_count '^browse table drop mark at 0 ' $((marks + 1)) ||
  fail "the drag past the left end did not scroll back to the start (last: $(grep '^browse table drag scrolled ' "$log" | tail -1))"
release_scrolled_drag third
back=$scrolled third=$dropped
python3 - "$steps" "$now" "$back" || fail "the steps back $steps from $now end at $back" <<'PY'
import sys
steps, now, back = [int(s) for s in sys.argv[1].split()], int(sys.argv[2]), int(sys.argv[3])
# Each step -30 but the last, which stops at the start; they take the scroll back to 0.
sys.exit(0 if steps and all(s == -30 for s in steps[:-1]) and -30 <= steps[-1] < 0 and sum(steps) == -now and back == 0 else 1)
PY
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

tqdb layouts "$(winpath "$file")" >"$work/layouts.txt"
python3 - "$work/layouts.txt" "$edges" "$w" "$shown" "$resized" "$moved" "$last" "$pressed" "$third" >"$work/points.txt" <<'PY' || fail "the variant is not as made"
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
# The widths side by side from the first column's left.
def laid_out(widths):
    out, left = [], resized[0][0]
    for width in widths:
        out.append((left, left + width))
        left += width
    return out
# City (the second column) dropped after the fourth, in the trace.
widths = [r - l for l, r in resized]
widths.insert(3, widths.pop(1))
if edges(sys.argv[6]) != laid_out(widths):
    sys.exit(f"edges after the move {edges(sys.argv[6])}, wanted {laid_out(widths)}")
# Then the first column dropped past the last, in the trace and the file.
widths.append(widths.pop(0))
want = laid_out(widths)
if edges(sys.argv[7]) != want:
    sys.exit(f"edges after the second move {edges(sys.argv[7])}, wanted {want}")
# Then the column pressed third dropped before the first.
widths.insert(0, widths.pop(int(sys.argv[8])))
want = laid_out(widths)
if edges(sys.argv[9]) != want:
    sys.exit(f"edges after the third move {edges(sys.argv[9])}, wanted {want}")
points = [(int(c[5]), int(c[7])) for c in columns]
if points != want:
    sys.exit(f"stored {points}, wanted after the moves {want}")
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

# Sorting by a value list from the column menu, on a file `tqdb build` makes
# with the value list Cities on its City field: the menu's value-list
# sub-menu lists it and sorts the records by it; after Ctrl+Q the sorted
# list `tqdb lists` reads is Python's order of the records by the list's
# items (equal cities in the order the records were made).
listed=$work/Listed.TQ5
cat >"$work/listed.txt" <<'FIXTURE'
field Name text
field City text
record ada|Lima
record bob|Paris
record cy|Oslo
record dee|Paris
record eve|Lima
layout People
part body 40
field Name 10 10 26 150
field City 10 160 26 300 values Cities=Paris,Oslo,Lima
FIXTURE
tqdb build "$(winpath "$listed")" "$(winpath "$work/listed.txt")" >/dev/null || fail "tqdb did not build the file with a value list"
start_program "$(winpath "$listed")"
view_as_table "the file with a value list"
city=$(python3 -c 'import sys; l, r = map(int, sys.argv[1].split()[4].split("-")); print((l + r) // 2)' "$edges")
before=$(visible_windows | sort)
xdotool mousemove --sync $((x + city)) $((y + 5)) click 3
wait_line '^browse table column menu value lists 1$' >/dev/null || fail "the column menu did not list the value list"
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$before") <(visible_windows | sort))" ] && break
  sleep 0.1
done
xdotool key v Return
wait_line '^browse table sort by value list ' >/dev/null || fail "the value-list item sorted nothing"
wait_line '^browse table sorted 0$' >/dev/null || fail "the sort by the value list failed: $(grep '^browse table sorted' "$log" | tail -1)"
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program on the file with a value list"
tqdb records "$(winpath "$listed")" >"$work/listed-records.txt" || fail "tqdb read no records"
tqdb lists "$(winpath "$listed")" >"$work/listed-lists.txt" || fail "tqdb read no lists"
python3 - "$work/listed-records.txt" "$work/listed-lists.txt" <<'PY' || fail "the records are not sorted by the value list"
import sys
ids, cities = [], {}
for line in open(sys.argv[1]):
    words = line.split()
    if words[:1] == ["record"]:
        ids.append(words[3])
    elif words[:2] == ["City", "="]:
        cities[ids[-1]] = " ".join(words[2:])
items = ["Paris", "Oslo", "Lima"]
want = sorted(ids, key=lambda i: (items.index(cities[i]), ids.index(i)))
lines = [l.strip() for l in open(sys.argv[2])]
at = next(n for n, l in enumerate(lines) if l.startswith("sorted "))
got = lines[at + 1:]
if got != want:
    sys.exit(f"sorted {got}, by the list {want}")
PY
echo "$test_name: passed"
