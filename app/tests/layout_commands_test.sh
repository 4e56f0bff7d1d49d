#!/usr/bin/env bash
# The Layouts menu's commands on whole layouts, from the program's menus
# under Wine on the display (xdotool, waiting on the program's trace), on a
# copy of the sample (layouts Orders and Order): in layout mode Layouts >
# New Layout's assistant, finished on the blank layout's row, adds "Layout
# #3" (string list 1004's prefix and the count + 1) and shows it; Duplicate Layout twice gives "Layout #3 Copy" and
# "Layout #3 Copy2"; Delete Layout asks (alert 3414's text), and deleting
# the last layout shows the new last one; the strip's book counts the
# layouts (1 of 2 at first, 4 of 4 after the delete) and Previous Record
# (Ctrl+Up) goes to layout 3; the toolbar reloaded for the mode leaves no
# band of stale pixels under it. After File > Exit `tqdb layouts`
# lists the four layouts in that order, the new layout and its copy with
# a header of 19, a body of 234 and a footer of 18 points each.
# usage: layout_commands_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=layout_commands_test
source "$here/browse_helpers.sh"

file=$work/Layouts.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
# In layout mode the strip's book is over the layouts: the first of two.
wait_line '^status drawn mode 2 record 1 of 2 ' >/dev/null ||
  fail "layout mode's book is not on layout 1 of 2: $(grep '^status drawn mode 2 ' "$log" | tail -1)"

# A Layouts menu command by its keys.
layouts_command() { frame_menu alt+l "$@"; }
# New Layout's assistant: the blank layout's row (the last) and Finish.
layouts_command n
sheet=$(wait_window '^New Layout$' "$pid") || fail "New Layout showed no assistant"
wait_line '^assistant page first kind 1 buttons 1$' >/dev/null || fail "the assistant's first page did not open"
keys_to "$sheet" alt+t End
wait_line '^assistant page first kind 4 buttons 4$' >/dev/null || fail "the blank layout's row offers no Finish"
keys_to "$sheet" Return
wait_line '^layout new 0 now 3 of 3 Layout #3$' >/dev/null ||
  fail "New Layout did not show Layout #3: $(grep '^layout ' "$log" | tail -2)"
layouts_command d
wait_line '^layout duplicate 0 now 4 of 4 Layout #3 Copy$' >/dev/null ||
  fail "the first duplicate: $(grep '^layout ' "$log" | tail -2)"
layouts_command d
wait_line '^layout duplicate 0 now 5 of 5 Layout #3 Copy2$' >/dev/null ||
  fail "the second duplicate: $(grep '^layout ' "$log" | tail -2)"
layouts_command l
wait_line '^alert-text 2600 Delete this layout?' >/dev/null || fail "Delete Layout did not ask"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Return
wait_line '^layout delete 0 now 4 of 4 Layout #3 Copy$' >/dev/null ||
  fail "deleting the last layout did not show the new last: $(grep '^layout ' "$log" | tail -2)"
wait_line '^browse layout 4 of 4' >/dev/null || fail "the window did not go to layout 4"
wait_line '^status drawn mode 2 record 4 of 4 ' >/dev/null ||
  fail "the book does not show layout 4 of 4: $(grep '^status drawn mode 2 ' "$log" | tail -1)"
# Entering layout mode reloaded the toolbar, hiding and showing it: the
# window area just under the bar is the same background as further down,
# with no band left by the moves (the Open button's place gives the bar's
# bottom; x 900 lies right of the document window).
wait_line '^open-button ' >/dev/null || fail "the Open button's place is not in the trace"
bar_bottom=$(grep -m1 '^open-button ' "$log" | awk '{ print $5 }')
import -window root "$work/bars.png" || fail "no screenshot"
under=$(colour_at "$work/bars.png" 900 $((bar_bottom + 12)))
below=$(colour_at "$work/bars.png" 900 $((bar_bottom + 300)))
[ "$under" = "$below" ] || fail "a band under the toolbar: $under at $((bar_bottom + 12)), $below further down"
# Previous Record (Ctrl+Up) turns the book's page back: layout 3.
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+Up
wait_line '^status book layout 3 shown$' >/dev/null || fail "Ctrl+Up did not go to layout 3"
wait_line '^status drawn mode 2 record 3 of 4 ' >/dev/null ||
  fail "the book does not show layout 3 of 4: $(grep '^status drawn mode 2 ' "$log" | tail -1)"
quit_program

tqdb layouts "$(winpath "$file")" >"$work/after.txt" || fail "tqdb lists no layouts"
python3 - "$work/after.txt" <<'PY' || fail "the stored layouts: $(grep -E '^(layout|  name|  part|[0-9])' "$work/after.txt")"
import sys
names, parts, current = [], {}, None
for line in open(sys.argv[1]):
    words = line.split()
    if line.startswith("layout "):
        current = int(words[1])
    elif line.startswith("  counter "):
        names.append(line.split(" name ", 1)[1].rstrip("\n"))
    elif line.startswith("  part "):
        parts.setdefault(current, []).append((int(words[1]), int(words[5])))
assert names == ["Orders", "Order", "Layout #3", "Layout #3 Copy"], names
assert parts[3] == [(1, 19), (4, 234), (7, 18)] and parts[4] == parts[3], parts
PY
grep -q '^4 layouts$' "$work/after.txt" || fail "not four layouts"
echo "$test_name: passed"
