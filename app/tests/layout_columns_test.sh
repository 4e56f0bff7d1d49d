#!/usr/bin/env bash
# The repeated columns and the edges of a multi-column layout in layout
# mode, under Wine on the display, driven with xdotool and waiting on the
# program's trace (TABULO_EVENT_LOG), on a file `tqdb build` writes with a
# layout printing in 2 columns 200 points wide within fixed margins that
# leave it 440 points of printable width:
#  - View > Layout shades the second column of the body's band in light
#    grey and draws the first column's edge as a dashed dark-grey line, at
#    the places Python works out from the columns and parts `tqdb layouts`
#    lists (check_column_bands.py), and nothing outside the band;
#  - the printable width shows as a line two rows black, two white, with a
#    second one beside it a row higher, at the width Python works out from
#    the printer's page (its trace) and the layout's margins, down to the
#    layout's bottom, whose line is dark grey (check_layout_edges.py); at
#    zoom 50 (View > Zoom Out twice) the line is single and scaled;
#  - dragging the column edge 40 pixels right (40 points at zoom 100), the
#    column edge's cursor shown while it is held (XFixes), draws
#    the columns 240 points wide, the second one cut at the printable
#    width (the trace and the screenshot), Ctrl+Z draws them 200 wide again
#    and a second Ctrl+Z 240 again;
#  - View > Browse commits: after File > Exit `tqdb layouts` lists the
#    columns 200 + 40 = 240 points wide;
#  - opened again, the edge dragged 60 points left and taken back by Ctrl+Z
#    leaves the stored width at 240 after the commit;
#  - a layout whose columns fill down first repeats the band from its
#    leading to its trailing grand summary, the body between them, where
#    Python works it out from the parts `tqdb layouts` lists, and with
#    Layouts > Page Margins moves with the layout's corner.
# usage: layout_columns_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=layout_columns_test
source "$here/browse_helpers.sh"

file=$work/Columns.TQ5
width=200 margins="36 36 36 136" bottom=180
printf '%s\n' "field Name text" "record Alpha" "layout Columns columns 2 $width margins $margins" "part header 40" \
  "text 8 20 28 180 size 12 | Columns" "part body 100" "field Name 50 20 70 120 size 12" "part footer 40" \
  >"$work/columns.txt"
tqdb build "$(winpath "$file")" "$(winpath "$work/columns.txt")" >/dev/null || fail "tqdb build refused the layout"
# The stored columns of the first layout: "COUNT POINTS".
stored_width() {
  tqdb layouts "$(winpath "$file")" >"$work/listing.txt" || fail "tqdb lists no layouts"
  awk '/^layout 2 /{exit} $1 == "columns" { print $2, $4 }' "$work/listing.txt"
}
[ "$(stored_width)" = "2 $width" ] || fail "the built layout's columns: $(stored_width)"

# Waits for the columns drawn $1 points wide, then checks the screenshot
# against the listing with the width made $1.
expect_columns() {
  wait_line "^column band .* points $1 count 2 " >/dev/null || fail "no columns drawn $1 points wide"
  sed "s/^  columns 2 width .*/  columns 2 width $1/" "$work/listing.txt" >"$work/expected.txt"
  for _ in $(seq 25); do
    import -window root "$work/shot.png"
    python3 "$here/check_column_bands.py" "$work/shot.png" "$work/expected.txt" "$lx" "$ly" "$printable" \
      >"$work/bands.txt" &&
      return 0
    sleep 0.2
  done
  fail "the columns $1 points wide: $(cat "$work/bands.txt")"
}
# The first column's edge, $1 points from the layout's left, dragged $2 pixels across.
drag_edge() {
  local drags
  drags=$(grep -c '^column edge dragged ' "$log")
  mouse_drag $((lx + $1)) $((ly + 90)) $((lx + $1 + $2)) $((ly + 90))
  wait_count '^column edge dragged ' $((drags + 1)) || fail "the edge drag from $1 by $2 was not taken"
}
undo() {
  local undos
  undos=$(grep -c '^part undo ' "$log")
  xdotool key --clearmodifiers ctrl+z
  wait_count '^part undo ' $((undos + 1)) || fail "Ctrl+Z did not undo the column edge"
}

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn"
enter_layout_mode
read -r ox cw < <(wait_line '^page-background mode 2 ' |
  awk '{ for (i = 1; i <= NF; i++) { if ($i == "at") x = $(i+1); if ($i == "size") w = $(i+1) } print x, w }')
print_line=$(wait_line '^print page ') || fail "no printer page traced"
printable=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import check_layout_edges as e
print(e.printable_width(sys.argv[2], sys.argv[3]))' "$here" "$print_line" "$margins")
[ "$printable" = 440 ] || fail "the printable width worked out is $printable"
[ $((lx + printable + 10)) -lt $((ox + cw)) ] || fail "the window shows the layout from $lx to $((ox + cw)) only"
expect_columns $width
# The edges at zoom $1, checked from the right of the footer's label.
expect_edges() {
  for _ in $(seq 25); do
    import -window root "$work/shot.png"
    python3 "$here/check_layout_edges.py" "$work/shot.png" "$lx" "$ly" "$print_line" "$margins" $bottom "$1" \
      $((250 * $1 / 100)) >"$work/edges.txt" && return 0
    sleep 0.2
  done
  fail "the printable width and bottom at zoom $1: $(cat "$work/edges.txt")"
}
expect_edges 100

# The first drag held halfway: the X server shows the column edge's cursor
# (unnamed, 32 x 32, its hot spot where the art of the resource library's
# drawing has "@").
hot=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import make_list_pictures as m
print(next(f"{x} {y}" for y, row in enumerate(m.COLUMN_RESIZE_CURSOR) for x, c in enumerate(row) if c == "@"))' \
  "$here/../../platform/resources/tools") || fail "no hot spot in the column edge cursor's art"
xdotool mousemove --sync $((lx + width)) $((ly + 90)) mousedown 1
wait_line '^column edge pressed$' >/dev/null || fail "the press on the column edge was not taken"
xdotool mousemove --sync $((lx + width + 20)) $((ly + 90))
shown=""
for _ in $(seq 50); do
  shown=$(python3 "$here/x_cursor.py") && [ "$shown" = "- 32 32 $hot" ] && break
  sleep 0.1
done
[ "$shown" = "- 32 32 $hot" ] || fail "the column edge held shows the cursor [$shown], not the column edge's (hot spot $hot)"
xdotool mousemove --sync $((lx + width + 40)) $((ly + 90)) mouseup 1
wait_count '^column edge dragged ' 1 || fail "the first edge drag was not taken"
line=$(wait_line '^column edge dragged ')
[ "$line" = "column edge dragged 40 applied 40 width $((width + 40))" ] || fail "the edge drag: $line"
expect_columns $((width + 40))
undo
expect_columns $width
undo
expect_columns $((width + 40))
for zoom in 75 50; do
  drawn=$(grep -c "^part boundaries zoom $zoom " "$log")
  frame_menu alt+v o
  wait_count "^part boundaries zoom $zoom " $((drawn + 1)) || fail "View > Zoom Out did not draw the parts at $zoom %"
done
layout_corner || fail "no page drawn at zoom 50"
expect_edges 50
commit_layout_and_quit
[ "$(stored_width)" = "2 $((width + 40))" ] || fail "after the drag the file keeps columns $(stored_width)"

# A drag taken back leaves the stored width as it was.
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn again"
enter_layout_mode
expect_columns $((width + 40))
drag_edge $((width + 40)) -60
expect_columns $((width - 20))
undo
expect_columns $((width + 40))
commit_layout_and_quit
[ "$(stored_width)" = "2 $((width + 40))" ] || fail "after an undone drag the file keeps columns $(stored_width)"

# Columns filled down first repeat the summaries with the body.
file=$work/Down.TQ5
printf '%s\n' "field Name text" "record Alpha" "layout Down columns 2 $width down margins $margins" \
  "part header 40" "part leading-summary 30" "part body 100" "field Name 50 20 70 120 size 12" \
  "part trailing-summary 30" "part footer 40" >"$work/down.txt"
tqdb build "$(winpath "$file")" "$(winpath "$work/down.txt")" >/dev/null || fail "tqdb build refused the down layout"
[ "$(stored_width)" = "2 $width" ] || fail "the down layout's columns: $(stored_width)"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the down layout was not drawn"
enter_layout_mode
expect_columns $width
corner="$lx $ly"
toggle_layout_option a "Page Margins"
layout_corner || fail "no page drawn with its margins"
[ "$lx" -gt "${corner% *}" ] && [ "$ly" -gt "${corner#* }" ] ||
  fail "the page margins left the layout's corner at $lx $ly (it was at $corner)"
expect_columns $width
quit_program
echo "$test_name: passed"
