#!/usr/bin/env bash
# Layout mode from the program's menus, under Wine on the display, driven
# with xdotool and waiting on the program's trace (TABULO_EVENT_LOG), on a
# copy of the sample:
#  - View > Layout; a click on the Customer field selects it and draws its
#    four handles (black pixels just outside its corners, read off a
#    screenshot);
#  - a drag by (+30, +14) points moves it by whole grid steps (the grid
#    step the trace names when the window aligns to the grid); Undo puts
#    it back where it was and a second Undo moves it again; Shift-click
#    adds City; two arrow keys nudge both by a point each way; Undo takes
#    both nudges back as one step and a second Undo puts them back;
#  - a click beside every object (a marquee without a drag) ends the
#    selection; a drag of Customer's bottom-right handle alone resizes it
#    from its top-left corner by whole grid steps;
#  - Shift-click City, Arrange > Bring to Front and Group: the group's
#    bounds unite both; Backspace clears the group and Undo brings it back
#    selected;
#  - View > Browse ends the editing phase (the layout is committed once)
#    and shows record 1's customer in Customer's new place (tesseract);
#    after File > Exit `tqdb layouts` lists Customer's and City's bounds as
#    Python computes them from the sample's bounds, the grid and the
#    gestures, the other objects where and in the order they were, the two
#    fields last inside a group start and end of span 4 with their united
#    bounds, and the layout's change counter raised from 3FFF to 4000.
# usage: layout_mode_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=layout_mode_test
source "$here/browse_helpers.sh"

file=$work/Layout.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb layouts "$(winpath "$file")" >"$work/before.txt" || fail "tqdb lists no layouts"
# Customer and City on the first layout, as the sample's description places them.
customer=$(awk '/^layout 2 /{exit} $1 == "object" && $6 " " $7 " " $8 " " $9 == "60 120 80 400" { print $2; exit }' "$work/before.txt")
city=$(awk '/^layout 2 /{exit} $1 == "object" && $6 " " $7 " " $8 " " $9 == "86 120 106 300" { print $2; exit }' "$work/before.txt")
[ -n "$customer" ] && [ -n "$city" ] || fail "no Customer and City fields on the first layout"
grep -m1 '^  counter ' "$work/before.txt" | grep -q '^  counter 3FFF ' || fail "the sample's layout counter is not 3FFF"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

# A click on Customer selects it alone; its four handles show.
click $((lx + 200)) $((ly + 70))
wait_line '^layout click selected 1 bounds 60 120 80 400 ' >/dev/null || fail "the click did not select Customer"
shot=$work/handles.png
deadline=$((SECONDS + 20))
corners="$((lx + 118)) $((ly + 58)) $((lx + 401)) $((ly + 58)) $((lx + 118)) $((ly + 81)) $((lx + 401)) $((ly + 81))"
while :; do
  import -window root "$shot"
  black=0
  set -- $corners
  while [ $# -ge 2 ]; do
    [ "$(colour_at "$shot" "$1" "$2")" = 000000 ] && black=$((black + 1))
    shift 2
  done
  [ "$black" = 4 ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "$black of Customer's four handles drawn"
  sleep 0.2
done

# The drag by (+30, +14) points from inside Customer.
mouse_drag $((lx + 200)) $((ly + 70)) $((lx + 230)) $((ly + 84))
read -r grid < <(wait_line '^layout drag grid ' | awk '{ print $4 }') || fail "the drag was not tracked"
wait_line '^layout drag selected 1 ' >/dev/null || fail "the drag ended without a selection"
read -r mt ml mb mr < <(TESTS_DIR=$here python3 - "$grid" <<'EOF'
import os, sys
grid = int(sys.argv[1])
sys.path.insert(0, os.environ["TESTS_DIR"])
from grid_snap import snap as snap_to
def snap(offset):
    return snap_to(offset, grid)
dh, dv = snap(30), snap(14)
print(60 + dv, 120 + dh, 80 + dv, 400 + dh)
EOF
)
wait_line "^layout drag selected 1 bounds $mt $ml $mb $mr " >/dev/null ||
  fail "Customer was not moved to $mt $ml $mb $mr (grid $grid): $(grep '^layout ' "$log" | tail -3)"
# Undo puts Customer back where the sample has it; a second Undo moves it again.
xdotool key --clearmodifiers ctrl+z
wait_line '^layout undo selected 1 bounds 60 120 80 400 ' >/dev/null || fail "Undo did not take the drag back"
xdotool key --clearmodifiers ctrl+z
wait_line "^layout undo selected 1 bounds $mt $ml $mb $mr " >/dev/null || fail "a second Undo did not redo the drag"

# Shift-click City, two nudges, Undo and redo.
xdotool keydown shift
click $((lx + 200)) $((ly + 96))
xdotool keyup shift
wait_line '^layout click selected 2 ' >/dev/null || fail "Shift-click did not add City"
xdotool key --clearmodifiers Right
wait_count '^layout nudge ' 1 || fail "the first arrow did not nudge"
xdotool key --clearmodifiers Down
wait_count '^layout nudge ' 2 || fail "the second arrow did not nudge"
nudged=$(grep '^layout nudge ' "$log" | tail -1 | awk '{ print $6, $7, $8, $9 }')
[ "$nudged" = "$((mt < 86 ? mt + 1 : 87)) 121 $((mb > 106 ? mb + 1 : 107)) $((mr + 1))" ] ||
  fail "two nudges gave bounds $nudged"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 3 || fail "Undo did nothing"
undone=$(grep '^layout undo ' "$log" | tail -1 | awk '{ print $6, $7, $8, $9 }')
[ "$undone" = "$((mt < 86 ? mt : 86)) 120 $((mb > 106 ? mb : 106)) $mr" ] || fail "Undo left the bounds $undone"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 4 || fail "a second Undo of the nudges did nothing"
redone=$(grep '^layout undo ' "$log" | tail -1 | awk '{ print $6, $7, $8, $9 }')
[ "$redone" = "$nudged" ] || fail "the second Undo did not redo the nudges: $redone"

# A click beside every object ends the selection; Customer alone, its
# bottom-right handle dragged by (+20, +10) points.
ct=$((mt + 1)) cl=$((ml + 1)) cb=$((mb + 1)) cr=$((mr + 1))
click $((lx + 500)) $((ly + 150))
wait_line '^layout marquee selected 0 ' >/dev/null || fail "a click beside the objects did not end the selection"
click $((lx + cl + 20)) $((ly + ct + 5))
wait_line "^layout click selected 1 bounds $ct $cl $cb $cr " >/dev/null || fail "Customer alone was not selected again"
mouse_drag $((lx + cr)) $((ly + cb)) $((lx + cr + 20)) $((ly + cb + 10))
read -r rb rr < <(TESTS_DIR=$here python3 - "$grid" "$cb" "$cr" <<'EOF'
import os, sys
grid, bottom, right = map(int, sys.argv[1:])
sys.path.insert(0, os.environ["TESTS_DIR"])
from grid_snap import snap as snap_to
def snap(offset):
    return snap_to(offset, grid)
print(bottom + snap(10), right + snap(20))
EOF
)
wait_line "^layout resize selected 1 bounds $ct $cl $rb $rr " >/dev/null ||
  fail "the handle drag did not resize Customer to $ct $cl $rb $rr: $(grep '^layout ' "$log" | tail -2)"

# Shift-click City (left of Customer's new place) beside it; Arrange > Bring
# to Front and Group; Backspace clears the group and Undo brings it back
# selected (the two fields and the group's start and end).
xdotool keydown shift
click $((lx + 126)) $((ly + 100))
xdotool keyup shift
wait_count '^layout click selected 2 ' 2 || fail "Shift-click did not add City to Customer"
united="$ct 121 $((rb > ct + 106 - mt ? rb : ct + 106 - mt)) $rr"
frame_menu alt+a f
wait_line '^layout arrange 36 ' >/dev/null || fail "Arrange > Bring to Front did nothing"
wait_line "^layout arrange selected 2 bounds $united " >/dev/null || fail "Arrange > Bring to Front did not keep Customer and City selected"
frame_menu alt+a g
wait_line "^layout arrange selected 4 bounds $united " >/dev/null ||
  fail "Arrange > Group did not group Customer and City at $united: $(grep '^layout arrange' "$log" | tail -1)"
xdotool key --clearmodifiers BackSpace
wait_line '^layout clear selected 0 ' >/dev/null || fail "Backspace did not clear the group"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 5 || fail "Undo of the clear did nothing"
wait_line "^layout undo selected 4 bounds $united " >/dev/null || fail "Undo did not bring the group back selected"

# View > Browse commits the layout once; the file keeps it after the program ends.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 counter 4000$' >/dev/null || fail "View > Browse did not commit the layout"
wait_count '^browse drawn record 1 ' 2 || fail "browse mode did not draw record 1 again"
# Record 1's customer (the first value of the description's first record)
# reads in Customer's new place.
value=$(awk -F'|' '$0 ~ /^record / { sub(/^record /, "", $1); print $1; exit }' "$description")
read -r x y _ _ < <(content_at 1)
shot=$work/browse.png
read_ok=""
for _ in 1 2 3; do
  import -window root "$shot"
  read_box "$shot" "$ct $cl $rb $rr" >/dev/null && grep -qF "$value" "$work/field.txt" && { read_ok=1; break; }
  sleep 0.5
done
[ -n "$read_ok" ] || fail "'$value' not read at $ct $cl $rb $rr in browse mode: $(cat "$work/field.txt" 2>/dev/null)"
quit_program
[ "$(grep -c '^layout committed' "$log")" = 1 ] || fail "the layout was committed more than once"

tqdb layouts "$(winpath "$file")" >"$work/after.txt" || fail "tqdb lists no layouts after"
grep -m1 '^  counter ' "$work/after.txt" | grep -q '^  counter 4000 ' || fail "the counter did not become 4000"
TESTS_DIR=$here python3 - "$work/before.txt" "$work/after.txt" "$customer" "$city" "$ct $cl $rb $rr" \
  "$((ct + 86 - mt)) 121 $((ct + 106 - mt)) 301" "$united" <<'EOF' || fail "the stored layout differs from the expected"
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from layout_listing import without_hints
before, after, customer, city, moved_customer, moved_city, united = sys.argv[1:]
def objects(path):
    found = []
    for line in open(path):
        if line.startswith("layout 2 "):
            break
        words = line.split()
        if words[:1] == ["object"]:
            words = without_hints(words)
            found.append(words[1:])
    return found
old = objects(before)
moved = {customer: moved_customer.split(), city: moved_city.split()}
# The other objects keep their order and bounds; Bring to Front put the two
# fields last in their own order and Group enclosed them in a start and an
# end spanning four records with their united bounds.
want = [" ".join(o[1:]) for o in old if o[0] not in moved]
members = [" ".join(o[1:4] + moved[o[0]] + o[8:]) for o in old if o[0] in moved]
want += [f"type 9 bounds {united} span 4"] + members + [f"type 8 bounds {united} span 4"]
got = [" ".join(o[1:]) for o in objects(after)]
if got != want:
    sys.exit("stored:\n  " + "\n  ".join(got) + "\nexpected:\n  " + "\n  ".join(want))
EOF
echo "$test_name: passed"
