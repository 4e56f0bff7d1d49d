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
# band of stale pixels under it. Layouts > Graphic Rulers shows the rulers
# (the unit ticks at the pixels and lengths of the ruler table worked out
# by check_layout_rulers.py, numbers read by tesseract, in inches at zooms
# 100, 200 and 50, then, the corner box turning the unit, in centimetres
# and in points at 50, 100 and 200); back at 100 on the first layout a click on Customer marks its
# extent on both rulers (light grey inverted over the band, compared with
# the rulers once the mouse has left them), and a drag held past the
# window's right edge scrolls the layout and lands Customer by whole grid
# steps where the scrolled layout has the mouse; the scroll bars follow
# that origin, their arrow and track scroll a line and a page, and Customer
# pressed where the layout then shows it moves by the grid; three presses on
# the corner box turn the unit back to where it was; Layout Options keeps
# a spacing of 0 as 1 point, 1 cm as 28 and, set to inches, 0.5 as 36 points. After File > Exit `tqdb layouts`
# lists Customer where the drag left it, the four layouts in that order, the new layout and its copy with
# a header of 19, a body of 234 and a footer of 18 points each, and the
# stored window record (Python's struct) holds the spacing 36, the units
# and the rulers' flag.
# Before that, on Orders, Layouts > Set Tab Order opens with every field
# numbered in layout order (Python, from the fields `tqdb layouts` lists);
# City typed 1 swaps with Customer, 0 and one above the total beep, Order
# Date cleared is left out; OK asks 3650 once, "no" leaves it out, and the
# order `tqdb layouts` then holds is the traced one (words and index);
# in browse Tab walks it from its first entry (the trace's entered
# fields); a second order of two fields clicked in create mode (the second
# clicked again gives its number back first) leaves an index of two.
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
tqdb layouts "$(winpath "$file")" --contents >"$work/before.txt" || fail "tqdb lists no layouts"
tqdb fields "$(winpath "$file")" >"$work/fields.txt" || fail "tqdb lists no fields"
taborder() { python3 "$here/check_tab_order.py" "$@"; }
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
# In layout mode the strip's book is over the layouts: the first of two.
wait_line '^status drawn mode 2 record 1 of 2 ' >/dev/null ||
  fail "layout mode's book is not on layout 1 of 2: $(grep '^status drawn mode 2 ' "$log" | tail -1)"

# A Layouts menu command by its keys.
layouts_command() { frame_menu alt+l "$@"; }

# The tab order. A click on a field of layout 1 by its top-left point.
# Two clicks on one field land apart, never as a double click.
click_field() { click $((lx + $2 + ${3:-60})) $((ly + $1 + 8)); }
# A button of the tab order dialog by its control number.
click_button() { click $(wait_line '^taborder dialog ' | tr ' ' '\n' | grep "^$1:" | cut -d: -f2 | tr ',' ' '); }
layouts_command t
opened=$(wait_line '^taborder open ') || fail "Set Tab Order did not open"
read -r -a order < <(taborder open "$work/before.txt" "$work/fields.txt" 1 "$opened") || fail "not numbered in layout order: $opened"
total=${#order[@]}
click_field 86 120
wait_line '^taborder current 5:1$' >/dev/null || fail "a click on City did not make it current"
xdotool key --clearmodifiers 1 Return
swapped=$(wait_line '^taborder swapped ') || fail "City typed 1 swapped nothing"
taborder numbers "$swapped" 5:1=1 3:1=2 || fail "City and Customer did not swap: $swapped"
xdotool key --clearmodifiers 0 Return
wait_line '^taborder beep typed 0$' >/dev/null || fail "0 did not beep"
xdotool key --clearmodifiers $(echo $((total + 1)) | sed 's/./& /g') Return
wait_line "^taborder beep typed $((total + 1))\$" >/dev/null || fail "$((total + 1)) did not beep"
click_field 138 120
wait_line '^taborder current 9:1$' >/dev/null || fail "a click on Order Date did not make it current"
xdotool key --clearmodifiers BackSpace
click_field 164 120
left=$(wait_line '^taborder typed .* 9:1=0( |$)') || fail "Order Date cleared was not left out"
click_button 1
wait_line '^taborder asks about 1 without a number$' >/dev/null || fail "OK did not ask about Order Date"
wait_line '^alert-text 2584 Some fields have no number in the tab order' >/dev/null || fail "OK did not show alert 3650"
alert=$(program_window alert) || fail "no alert 3650"
keys_to "$alert" Escape
stored=$(wait_line '^taborder stored 1 ') || fail "the order was not stored"
[ "$(grep -c '^taborder asks ' "$log")" = 1 ] || fail "OK asked more than once"
# Python's order: layout order with Customer and City swapped, Order Date out.
expected=$(python3 -c 'import sys; o = sys.argv[1:]; i, j = o.index("3:1"), o.index("5:1"); o[i], o[j] = o[j], o[i]; o.remove("9:1"); print(" ".join(o))' "${order[@]}")
[ "$stored" = "taborder stored 1 $expected" ] || fail "stored $stored, not $expected"
# In browse, Tab goes from the stored order's first entry to its next ones.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
read -r -a index < <(echo "$stored" | cut -d' ' -f4-)
entered=$(grep -cE '^browse field [0-9]+ repetition [0-9]+ entered' "$log")
for n in 1 2 3; do
  xdotool key --clearmodifiers Tab
  wait_count '^browse tab on .* in the stored order$' "$n" || fail "Tab $n did not walk the stored order"
  wait_count '^browse field [0-9]+ repetition [0-9]+ entered' $((entered + n)) || fail "Tab $n entered no field"
  got=$(grep -E '^browse field [0-9]+ repetition [0-9]+ entered' "$log" | tail -1 | awk '{ print $3 ":" $5 }')
  [ "$got" = "${index[$((n - 1))]}" ] || fail "Tab $n entered $got, not ${index[$((n - 1))]} (${index[*]})"
done
enter_layout_mode
# A second, shorter order made in create mode: City, then Amount, which
# clicked again gives its number back and clicked once more takes it.
layouts_command t
wait_count '^taborder open ' 2 || fail "Set Tab Order did not open again"
taborder numbers "$(wait_line '^taborder open ')" 5:1=1 3:1=2 9:1=0 || fail "the stored order did not open as stored"
click_button 5
wait_line '^taborder create numbered 0 ' >/dev/null || fail "create mode did not take every number away"
click_field 86 120
wait_count '^taborder clicked ' 1 || fail "City clicked in create mode was not numbered"
click_field 112 120
wait_count '^taborder clicked ' 2 || fail "Amount clicked in create mode was not numbered"
click_field 112 120 80
wait_line '^taborder taken back .* 7:1=-1( |$)' >/dev/null || fail "Amount clicked again did not give its number back"
click_field 112 120
wait_count '^taborder clicked ' 3 || fail "the clicks in create mode numbered nothing"
click_button 1
wait_count '^taborder asks about ' 2 || fail "OK did not ask about the fields not clicked"
alert=$(program_window alert) || fail "no second alert 3650"
keys_to "$alert" Escape
wait_line '^taborder stored 1 5:1 7:1$' >/dev/null || fail "the second order: $(grep '^taborder stored' "$log" | tail -1)"
short=$(wait_line '^taborder stored 1 5:1 7:1$')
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

# Layouts > Graphic Rulers shows the rulers; three presses on their corner
# box turn the unit through the other two and back.
layouts_command g
wait_line '^rulers unit ' >/dev/null || fail "Graphic Rulers drew no rulers"
read -r first_unit corner_x corner_y < <(wait_line '^rulers unit ' | awk '{ print $3, $11, $12 }')
# Presses 8 pixels apart, each after the last one's turn, make no double click.
for press in 1 2 3; do
  click $((corner_x + 4 + 8 * (press % 2))) $((corner_y + 8))
  wait_count '^ruler unit ' "$press" || fail "press $press on the corner did not turn the unit"
done
units=$(grep '^ruler unit ' "$log" | awk '{ print $3 }' | paste -sd' ')
expected_units=$(python3 -c "u = $first_unit; print(' '.join(str((u + k) % 3) for k in (1, 2, 3)))")
[ "$units" = "$expected_units" ] || fail "the corner turned the unit from $first_unit through $units, not $expected_units"
# Layout Options keeps a grid spacing of 0 as 1 point and one of 1 cm as
# 28 points (the value is the dialog's first focus, the spacing's unit the
# next control).
layouts_command o
options=$(wait_window '^Layout Options$' "$pid") || fail "Layout Options did not open"
wait_count '^layout-options open ' 1 || fail "Layout Options showed no settings"
keys_to "$options" ctrl+a 0 Return
wait_line '^layout-options ok unit [0-9] spacing 1 in [0-9]$' >/dev/null ||
  fail "a spacing of 0 was not kept as 1 point: $(grep '^layout-options ok' "$log" | tail -1)"
layouts_command o
options=$(wait_window '^Layout Options$' "$pid") || fail "Layout Options did not open again"
wait_count '^layout-options open ' 2 || fail "Layout Options showed no settings the second time"
read -r spacing_item < <(wait_line '^layout-options open ' | awk '{ print $8 }')
keys_to "$options" Tab
while [ "$spacing_item" != 1 ]; do
  if [ "$spacing_item" -lt 1 ]; then keys_to "$options" Down; spacing_item=$((spacing_item + 1))
  else keys_to "$options" Up; spacing_item=$((spacing_item - 1)); fi
  wait_line "^layout-options spacing unit $spacing_item\$" >/dev/null || fail "the spacing's unit did not become $spacing_item"
done
keys_to "$options" shift+Tab ctrl+a 1 Return
wait_line '^layout-options ok unit [0-9] spacing 28 in 1$' >/dev/null ||
  fail "a spacing of 1 cm was not kept as 28 points: $(grep '^layout-options ok' "$log" | tail -1)"
# Layout Options: the rulers in inches and a grid of 0.5 in (the spacing's
# unit chosen first, then the value typed over the converted one).
layouts_command o
options=$(wait_window '^Layout Options$' "$pid") || fail "Layout Options did not open"
wait_count '^layout-options open ' 3 || fail "Layout Options showed no settings"
# Up on a pop-up chooses the unit above, one key at a time as each is seen.
read -r ruler_item spacing_item < <(wait_line '^layout-options open ' | awk '{ print $4, $8 }')
keys_to "$options" shift+Tab
for item in $(seq $((ruler_item - 1)) -1 0); do
  keys_to "$options" Up
  wait_line "^layout-options ruler unit $item\$" >/dev/null || fail "the ruler unit did not become $item"
done
keys_to "$options" Tab Tab
for item in $(seq $((spacing_item - 1)) -1 0); do
  keys_to "$options" Up
  wait_line "^layout-options spacing unit $item\$" >/dev/null || fail "the spacing's unit did not become $item"
done
keys_to "$options" shift+Tab ctrl+a 0 period 5 Return
wait_line '^layout-options ok unit 0 spacing 36 in 0$' >/dev/null ||
  fail "Layout Options kept $(grep '^layout-options ok' "$log" | tail -1), not inches and 36 points"
# The rulers in inches at zoom 100: the ticks and numbers where the table
# puts them from the layout's left edge.
wait_line '^rulers unit 0 zoom 100 ' >/dev/null || fail "the rulers were not drawn in inches"
import -window root "$work/rulers.png" || fail "no screenshot"
python3 "$here/check_layout_rulers.py" "$work/rulers.png" "$(wait_line '^rulers unit 0 zoom 100 ')" \
  "$(wait_line '^page-background mode 2 ')" "$work" || fail "the top ruler is not as its table has it"
# Again at zoom 200 (View > Zoom In, the unit 144 pixels) and at 50 (Zoom
# Out, 72 pixels standing for 2 inches), a step at a time until the rulers
# are drawn at that zoom.
# The rulers drawn last (in unit $2 at zoom $1) against the table.
check_rulers_shown() {
  wait_line "^page-background mode 2 .* zoom $1\$" >/dev/null || fail "no page background at zoom $1"
  import -window root "$work/rulers-$2-$1.png" || fail "no screenshot"
  python3 "$here/check_layout_rulers.py" "$work/rulers-$2-$1.png" "$(wait_line "^rulers unit $2 zoom $1 ")" \
    "$(wait_line "^page-background mode 2 .* zoom $1\$")" "$work" ||
    fail "the top ruler in unit $2 at zoom $1 is not as its table has it"
}
# Zoom steps (the View menu's key $2) until the rulers in unit $3 (inches
# unless given) are drawn at zoom $1, then checked.
check_zoomed_rulers() {
  local drawn zoom=0 steps=0 unit=${3:-0}
  while [ "$zoom" != "$1" ]; do
    steps=$((steps + 1))
    [ "$steps" -le 6 ] || fail "six zoom steps did not reach $1"
    drawn=$(grep -c "^rulers unit $unit " "$log")
    frame_menu alt+v "$2"
    wait_count "^rulers unit $unit " $((drawn + 1)) || fail "the rulers were not drawn again after a zoom step"
    zoom=$(wait_line "^rulers unit $unit " | awk '{ print $5 }')
  done
  check_rulers_shown "$1" "$unit"
}
# A press on the corner box turns the rulers to unit $1, drawn at zoom $2.
turn_unit_at() {
  local turns drawn
  turns=$(grep -c '^ruler unit ' "$log") drawn=$(grep -c "^rulers unit $1 zoom $2 " "$log")
  click $((corner_x + 4)) $((corner_y + 8))
  wait_count '^ruler unit ' $((turns + 1)) || fail "the corner did not turn the unit to $1"
  wait_count "^rulers unit $1 zoom $2 " $((drawn + 1)) || fail "the rulers were not drawn in unit $1 at zoom $2"
  check_rulers_shown "$2" "$1"
}
check_zoomed_rulers 200 z
check_zoomed_rulers 50 o
# Centimetres at 50, 100 and 200, then points at 200, 100 and 50, the
# corner turning the unit; inches again at 50.
turn_unit_at 1 50
check_zoomed_rulers 100 z 1
check_zoomed_rulers 200 z 1
turn_unit_at 2 200
check_zoomed_rulers 100 o 2
check_zoomed_rulers 50 o 2
turn_unit_at 0 50
# Back at zoom 100 on the first layout (Ctrl+Up twice), with the rulers in
# inches and a grid of 36 points: a click on Customer marks its extent on
# both rulers (the trace's places are the field's sides; on the screen the
# band colour inverted with light grey, c0c0c0, covers the mark and stops
# at its ends); then a drag of Customer held past the window's right edge
# scrolls the layout (the trace's steps) and the field lands where the
# mouse left it in the scrolled layout, by whole grid steps (Python from
# the press, the release and the last scroll origin); `tqdb layouts` after
# exit has it there.
check_zoomed_rulers 100 z
for layout in 2 1; do
  xdotool windowfocus --sync "$frame" 2>/dev/null
  xdotool key --clearmodifiers ctrl+Up
  wait_line "^status book layout $layout shown\$" >/dev/null || fail "Ctrl+Up did not go to layout $layout"
done
wait_line '^page-background mode 2 .* zoom 100$' >/dev/null || fail "layout 1 was not drawn at zoom 100"
read -r top left ox oy < <(wait_line '^page-background mode 2 ' |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "printable") print $(i+1), $(i+2); else if ($i == "at") print $(i+1), $(i+2) }' |
  paste -sd' ') || fail "no place for layout 1"
lx=$((ox + left)) ly=$((oy + top))
click $((lx + 200)) $((ly + 70))
wait_line '^layout click selected 1 bounds 60 120 80 400 ' >/dev/null || fail "the click did not select Customer on layout 1"
marks=$(wait_line "^ruler marks top $((lx + 120)) [0-9]+ to $((lx + 400)) side [0-9]+ $((ly + 60)) to $((ly + 80))\$") ||
  fail "the rulers do not mark Customer's extent: $(grep '^ruler marks ' "$log" | tail -1)"
echo "Customer marked on the rulers: $marks"
import -window root "$work/marks.png" || fail "no screenshot"
# The mouse on the corner box, outside the rulers' area, takes the marks away.
xdotool mousemove --sync $((corner_x + 4)) $((corner_y + 4))
wait_line '^ruler marks top -1 -1 to -1 side -1 -1 to -1$' >/dev/null || fail "the marks stayed with the mouse off the layout"
import -window root "$work/unmarked.png" || fail "no screenshot"
python3 - "$work/marks.png" "$work/unmarked.png" "$marks" $((lx + 200)) $((ly + 70)) <<'PY' || fail "the rulers' marks on the screen: $marks"
import subprocess, sys
words = sys.argv[3].split()
left, top, right = int(words[3]), int(words[4]), int(words[6])
sx, stop, sbottom = int(words[8]), int(words[9]), int(words[11])
mouse_x, mouse_y = int(sys.argv[4]), int(sys.argv[5])
def pixels(shot, x, y, w, h):
    out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines()[1:]:
        place, rest = line.split(":", 1)
        px, py = map(int, place.split(","))
        rows[(x + px, y + py)] = int(rest.split()[1][1:7], 16)
    return rows
def check(x, y, w, h, inside, pointer):
    marked, plain = pixels(sys.argv[1], x, y, w, h), pixels(sys.argv[2], x, y, w, h)
    for place, colour in marked.items():
        # The band inverted with light grey; the pointer's line in grey over it.
        want = plain[place] ^ (0xC0C0C0 if inside(place) else 0) ^ (0x808080 if pointer(place) else 0)
        assert colour == want, (place, "%06x" % colour, "%06x" % plain[place], "%06x" % want)
# The top ruler over its mark's height, 10 pixels either side of it.
check(left - 10, top, right - left + 20, 17, lambda p: left <= p[0] < right, lambda p: p[0] == mouse_x)
check(sx, stop - 10, 17, sbottom - stop + 20, lambda p: stop <= p[1] < sbottom, lambda p: p[1] == mouse_y)
PY
read -r screen_width _ < <(xdotool getdisplaygeometry)
press_x=$((lx + 200)) press_y=$((ly + 70)) release_x=$((screen_width - 2))
scrolls=$(grep -c '^layout auto-scrolled ' "$log")
xdotool mousemove --sync $press_x $press_y mousedown 1
xdotool mousemove --sync $((press_x + 40)) $press_y
xdotool mousemove --sync $release_x $press_y
wait_count '^layout auto-scrolled ' $((scrolls + 3)) || fail "the drag past the right edge did not scroll the layout"
xdotool mouseup 1
moved=$(wait_line '^layout moved by ') || fail "the drag past the edge moved nothing"
grid=$(wait_line '^layout drag grid ' | awk '{ print $4 }')
scrolled=$(sed -n '/^layout drag grid /h; /^layout auto-scrolled /h; /^layout moved by /{x; p}' "$log" | tail -1)
read -r dh dv < <(python3 - "$moved" "$scrolled" "$grid" $press_x $press_y $release_x $press_y <<'PY'
import sys
moved, scrolled, grid = sys.argv[1].split(), sys.argv[2].split(), int(sys.argv[3])
press_x, press_y, release_x, release_y = map(int, sys.argv[4:8])
assert scrolled[1] == "auto-scrolled", scrolled
origin_h, origin_v = int(scrolled[6]), int(scrolled[7])
assert origin_h > 0 and origin_v == 0, scrolled
def snap(d):  # to whole grid steps, halves away from zero
    q, r = divmod(abs(d), grid)
    return (q + (2 * r >= grid)) * grid * (1 if d >= 0 else -1)
dh = snap(release_x - press_x + origin_h)
dv = snap(release_y - press_y + origin_v)
assert (int(moved[3]), int(moved[4])) == (dh, dv), (moved, dh, dv, scrolled)
print(dh, dv)
PY
) || fail "Customer did not land where the scrolled layout has the mouse: $moved after $scrolled"
echo "drag past the right edge: $(grep -c '^layout auto-scrolled ' "$log") scroll steps, last: $scrolled; $moved (grid $grid)"

# The scroll bars follow the origin the drag left (across at its h, down at
# 0); the vertical bar's down arrow moves it a line down (24 pixels) and two
# clicks on the horizontal bar's track right of its thumb a page each (the
# bar's page), as Python works them out from the bars' ranges; Customer,
# pressed where that origin shows it (10 points inside its top-left corner)
# and dragged by (+100, +36), lands by whole grid steps, which `tqdb
# layouts` reads after exit.
read -r origin_h < <(echo "$scrolled" | awk '{ print $7 }')
bars=$(wait_line "^layout scroll bars across $origin_h of [0-9]+ page [0-9]+ down 0 of [0-9]+ page [0-9]+\$") ||
  fail "the bars do not follow the origin $origin_h 0: $(grep '^layout scroll bars ' "$log" | tail -1)"
read -r client_x client_y _ _ < <(grep -m1 '^open ' "$log" | awk '{ print $4, $5, $6, $7 }')
read -r _ vleft vbottom _ < <(last_log_line '^window controls vertical ' | awk '{ print $4, $5, $6, $7 }') ||
  fail "the window has no vertical bar"
read -r htop _ hbottom hright < <(last_log_line '^browse across bar at ' | awk '{ print $5, $6, $7, $8 }') ||
  fail "the window has no horizontal bar in layout mode"
click $((client_x + vleft + 8)) $((client_y + vbottom - 8))
scrolled_down=$(wait_line '^layout scrolled v code 1 to ') || fail "the down arrow did not scroll the layout"
for page in 1 2; do
  # The track just left of the right arrow (as wide as the bar is high).
  click $((client_x + hright - (hbottom - htop) - 6)) $((client_y + (htop + hbottom) / 2))
  wait_count '^layout scrolled h code 3 to ' $page || fail "a click on the horizontal bar's track did not scroll a page"
done
scrolled_across=$(wait_line '^layout scrolled h code 3 to ')
customer_left=$((120 + dh))
read -r origin_v origin_h2 press2_x press2_y < <(python3 - "$bars" "$scrolled_down" "$scrolled_across" \
    "$origin_h" $lx $ly $customer_left <<'PY'
import sys
bars, down, across = (a.split() for a in sys.argv[1:4])
origin_h, lx, ly, left = map(int, sys.argv[4:8])
across_max, across_page, down_max = int(bars[6]), int(bars[8]), int(bars[12])
want_v = min(24, down_max)  # a line down from 0, not past the end
want_h = min(origin_h + 2 * across_page, across_max)  # two pages on
assert (int(down[6]), int(down[8]), int(down[9])) == (want_v, origin_h, want_v), (down, want_v)
assert (int(across[6]), int(across[8]), int(across[9])) == (want_h, want_h, want_v), (across, want_h)
assert 0 < left - want_h < across_page - 120, ("Customer out of view", left, want_h)
print(want_v, want_h, lx + left - want_h + 10, ly + 60 - want_v + 10)
PY
) || fail "the bars' scrolling is not Python's: $scrolled_down, then $scrolled_across after $bars"
wait_line "^layout scroll bars across $origin_h2 of [0-9]+ page [0-9]+ down $origin_v of " >/dev/null ||
  fail "the bars do not show the origin $origin_h2 $origin_v: $(grep '^layout scroll bars ' "$log" | tail -1)"
moves=$(grep -c '^layout moved by ' "$log")
xdotool mousemove --sync $press2_x $press2_y mousedown 1
xdotool mousemove --sync $((press2_x + 20)) $((press2_y + 4))
xdotool mousemove --sync $((press2_x + 100)) $((press2_y + 36))
xdotool mouseup 1
wait_count '^layout moved by ' $((moves + 1)) && moved2=$(wait_line '^layout moved by ') ||
  fail "Customer, pressed where the scrolled layout shows it, did not move: $(grep '^layout click ' "$log" | tail -1)"
read -r dh2 dv2 < <(python3 - "$moved2" "$grid" <<'PY'
import sys
moved, grid = sys.argv[1].split(), int(sys.argv[2])
def snap(d):  # to whole grid steps, halves away from zero
    q, r = divmod(abs(d), grid)
    return (q + (2 * r >= grid)) * grid * (1 if d >= 0 else -1)
want = (snap(100), snap(36))
assert (int(moved[3]), int(moved[4])) == want, (moved, want)
print(*want)
PY
) || fail "Customer's move after the scroll is not Python's: $moved2"
echo "scroll bars: $bars; down arrow: $scrolled_down; track: $scrolled_across; then $moved2"
quit_program

# The window record stored on closing holds the rulers' settings: the grid
# spacing word 36 at byte 26, the ruler unit and the spacing's unit 0 at 24
# and 25, the graphic rulers' flag 0x10 in the flags at 20.
record=$(tqdb get "$(winpath "$file")" 02/06)
[ -n "$record" ] || fail "no window record stored"
python3 - "$record" <<'PY' || fail "the stored window record: $record"
import struct, sys
# The value follows its length byte (33).
data = bytes([33]) + bytes.fromhex(sys.argv[1].strip())
length, sort, view, *rest = struct.unpack(">BBH4h4hIBBHhhBB", data[:34])
flags, ruler_unit, grid_unit, spacing = rest[8], rest[9], rest[10], rest[11]
assert length == 33 and spacing == 36 and ruler_unit == 0 and grid_unit == 0 and flags & 0x10, (length, flags, ruler_unit, grid_unit, spacing)
PY

tqdb layouts "$(winpath "$file")" >"$work/after.txt" || fail "tqdb lists no layouts"
tqdb layouts "$(winpath "$file")" --contents >"$work/contents.txt" || fail "tqdb lists no layout contents"
taborder stored "$work/contents.txt" "$work/fields.txt" 1 "$short" >/dev/null ||
  fail "the stored tab order is not the second one: $(grep -E '^  (taborder|object [0-9]+ type 0)' "$work/contents.txt" | head -20)"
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
# Customer, moved past the window's edge and again after the scroll, where the drags left it.
awk -v want="$((60 + dv2)) $((120 + dh + dh2)) $((80 + dv2)) $((400 + dh + dh2))" '/^layout 2 /{exit} $1 == "object" && $6 " " $7 " " $8 " " $9 == want { found = 1 } END { exit !found }' \
  "$work/after.txt" || fail "Customer is not at $((60 + dv2)) $((120 + dh + dh2)) $((80 + dv2)) $((400 + dh + dh2)) on layout 1: $(grep -m8 '^ *object' "$work/after.txt")"
echo "$test_name: passed"
