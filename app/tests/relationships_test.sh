#!/usr/bin/env bash
# File > Define > Relationships under Wine on the display, driven with
# xdotool: in a copy of the sample, a relationship to a second file is made
# in the open dialog and the Edit Relationship dialog (match fields chosen
# by their keys, related records deleted along and sorted descending by a
# field of the second file in the Sort Records dialog), duplicated, the copy
# deleted after its confirmation (which asks to delete the selected
# relationships), a new one to the same file cancelled, and
# one of the file to itself made and renamed; opened again, the first is
# edited and cancelled in the window of the file already open. After File > Exit, `tqdb
# relationships` reads what was stored and Python checks each relationship's
# record and sort order byte by byte against the fields' keys of `tqdb
# fields`, the ordered id list and the view record, and that the second
# file's stored reference has as many uses as relationships name it. Last,
# a relationship whose lookup would loop through a new match field is
# refused with notice 3156, and nothing of it is stored.
# usage: relationships_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=relationships_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
# Keys to the dialog titled like the pattern, raised and activated by a
# click on its caption first (without a window manager a dialog given back
# by another can end up below the frame, and the frame keeps the keys).
define=$'^Define Relationships for'
# File > Define > Relationships from the frame's menu.
define_relationships() {
  frame_menu alt+f --delay 200 d r
  wait_window "$define" "$pid" >/dev/null
}
edit='^Edit Relationship$'

cp "$sample" "$work/Rel.TQ5" || fail "no sample database"
printf 'field Customer text\nfield Item text\nfield Qty number\nrecord Ada Lovelace|Pen|2\nrecord Ada Lovelace|Ink|1\n' \
  >"$work/lines.txt"
tq build "$(winpath "$work/Lines.TQ5")" "$(winpath "$work/lines.txt")" >/dev/null || fail "the second file was not built"
start "$work/Rel.TQ5"
# The document drawn in its window: the frame's menus act on it.
wait_line "$log" '^browse drawn record 1 ' || fail "Rel.TQ5 was not drawn"
define_relationships || fail "File > Define > Relationships did not open the dialog"

# 1. New, to Lines.TQ5: Customer = ::Customer, related records deleted
# along and sorted by Item, descending (Home chooses a list's first field;
# in the Sort Records dialog Up keys reach the top of the fields, Down the
# second one).
dialog_keys "$define" alt+n
choose_file "$work/Lines.TQ5"
wait_line "$log" '^referenced-file-opened Lines.TQ5' || fail "the related file was not opened"
dialog_keys "$edit" Tab Tab Home Tab Home alt+d alt+s
close_dialog '^Specify Sort Order$' alt+f Up Up Up Up Down alt+d alt+m Return
close_dialog "$edit" Return
# 2. Duplicated; 3. the copy (now the current row) deleted after the confirmation.
dialog_keys "$define" alt+u
dialog_keys "$define" alt+d
alert=$(program_window alert) || fail "Delete asked nothing"
wait_line "$log" '^alert-text 6004 Delete the selected relationships?$' ||
  fail "the delete confirmation does not ask to delete the selected relationships"
xdotool windowraise "$alert"
keys_to "$alert" Return
wait_gone "$alert" || fail "Return did not close the delete confirmation"
# 4. A new one to the same file, cancelled.
dialog_keys "$define" alt+n
choose_file "$work/Lines.TQ5"
close_dialog "$edit" Escape
# 5. The file to itself: Customer = ::City, creation allowed; then renamed.
dialog_keys "$define" alt+n
choose_file "$work/Rel.TQ5"
close_dialog "$edit" Tab Tab Home Tab Home Down alt+c Return
dialog_keys "$define" alt+e
dialog=$(wait_window "$edit" "$pid") || fail "Edit did not open the Edit Relationship dialog"
dialog_keys "$edit" ctrl+a
xdotool type --delay 60 "Same Town"
xdotool key Return
wait_gone "$dialog" || fail "OK did not close the renamed relationship's dialog"
dialog=$(wait_window "$define" "$pid") || fail "the Define Relationships dialog is gone"
dialog_keys "$define" Escape
wait_gone "$dialog" || fail "Done did not close the dialog"
# 6. Opened again, the relationship to Lines.TQ5 edited and cancelled: its
# stored file name is found beside the file, in the window already open.
define_relationships || fail "File > Define > Relationships did not open the dialog again"
dialog_keys "$define" Home alt+e
wait_window "$edit" "$pid" >/dev/null || fail "Edit did not open the relationship to the second file"
close_dialog "$edit" Escape
dialog=$(wait_window "$define" "$pid") || fail "the Define Relationships dialog is gone"
# 7. New, and the open dialog cancelled: the dialog comes back above the
# frame it disables and takes the keys again, with no click to raise it.
dialog_keys "$define" alt+n
chooser=$(wait_window '^(Open|Choose the file)' "$pid") || fail "no open dialog for the related file"
xdotool windowfocus --sync "$chooser" 2>/dev/null || xdotool windowfocus "$chooser"
xdotool key Escape
wait_gone "$chooser" || fail "Escape did not cancel the open dialog"
# Which of the two lies higher, waited for while Wine restacks the windows
# the open dialog gave back (a few seconds at most).
above=""
for _ in $(seq 25); do
  above=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | while read -r id; do
    case $((id)) in "$dialog") echo dialog; break ;; "$frame") echo frame; break ;; esac
  done)
  [ "$above" = dialog ] && break
  sleep 0.2
done
[ "$above" = dialog ] || fail "after the open dialog was cancelled the frame lies above the Define Relationships dialog"
xdotool key Escape
wait_gone "$dialog" || fail "Done did not close the dialog the second time"
[ "$(tr -d '\r' <"$log" | grep -c '^referenced-file-opened Lines.TQ5')" = 1 ] || fail "the second file was opened again"
exit_program

tq relationships "$(winpath "$work/Rel.TQ5")" >"$work/relationships.txt"
tq fields "$(winpath "$work/Rel.TQ5")" >"$work/fields.txt"
tq fields "$(winpath "$work/Lines.TQ5")" >"$work/lines-fields.txt"
PYTHONPATH="$here" python3 - "$work/relationships.txt" "$work/fields.txt" "$work/lines-fields.txt" <<'PY' ||
import struct, sys
lines = [line.split("\t") for line in open(sys.argv[1]).read().splitlines()]
from tqdb_field_keys import field_keys as keys
own, other = keys(sys.argv[2]), keys(sys.argv[3])
def slot(key):  # a key in its 6-byte field
    return key + bytes(6 - len(key))
relationships = [line for line in lines if line[0] == "relationship"]
references = [line for line in lines if line[0] == "reference"]
order = [line for line in lines if line[0] == "order"]
views = [line for line in lines if line[0] == "view"]
assert [r[2] for r in relationships] == ["Lines", "Same Town"], relationships
# The second file's reference: one, named by one relationship.
assert len(references) == 1 and references[0][3] == "Lines.TQ5", references
reference = bytes.fromhex(references[0][1])
naming = sum(1 for r in relationships if bytes.fromhex(r[3])[14:20] == slot(bytes([len(reference)]) + reference))
assert int(references[0][2]) == naming == 1, (references, naming)
expected = struct.pack(">H", 0x0005) + slot(own["Customer"]) + slot(other["Customer"]) + \
    slot(bytes([len(reference)]) + reference) + bytes(8)
assert bytes.fromhex(relationships[0][3]) == expected, (relationships[0][3], expected.hex())
# The sort order: one 20-byte entry, descending by Item of the second file.
sort = bytes.fromhex(relationships[0][4])
assert len(sort) == 20 and sort[1] & 0x02 and sort[2:8] == slot(other["Item"]) and sort[8:] == bytes(12), sort.hex()
expected = struct.pack(">H", 0x0002) + slot(own["Customer"]) + slot(own["City"]) + bytes(6) + bytes(8)
assert bytes.fromhex(relationships[1][3]) == expected, (relationships[1][3], expected.hex())
assert relationships[1][4] == "-", relationships[1]
# Closed in creation order: the ordered id list follows the ids, the view record says so.
assert [(o[1], o[2]) for o in order] == [(str(n), r[1]) for n, r in enumerate(relationships)], order
assert views == [["view", "0", "1"]], views
PY
  { cat "$work/relationships.txt" >&2; fail "the stored relationships are wrong"; }

# A match field the relationship's own lookup would loop through: in a file
# whose field Copy looks up Code through ByCode (Code = ::Code, the file to
# itself), ByCode edited to match on Copy (this file's second field) gives
# notice 3156 and is not stored: the relationship still matches on Code.
printf 'field Code text\nfield Copy text\nrelate ByCode Code - Code\nlookup Copy ByCode Code\nrecord A|\n' \
  >"$work/loop.txt"
tq build "$(winpath "$work/Loop.TQ5")" "$(winpath "$work/loop.txt")" >/dev/null || fail "the looking-up file was not built"
tq relationships "$(winpath "$work/Loop.TQ5")" >"$work/loop-before.txt"
start "$work/Loop.TQ5"
wait_line "$log" '^name-records Loop.TQ5' || fail "Loop.TQ5 did not open"
define_relationships || fail "File > Define > Relationships did not open the dialog in Loop.TQ5"
dialog_keys "$define" Home alt+e
wait_window "$edit" "$pid" >/dev/null || fail "Edit did not open ByCode"
dialog_keys "$edit" Tab Tab Home Down Return
wait_line "$log" '^alert-text 2512 The match field of this relationship cannot change: ' ||
  fail "matching ByCode on the field looked up through it gave no notice 3156"
alert=$(program_window alert) || fail "no notice on the screen"
xdotool windowraise "$alert"
keys_to "$alert" Return
wait_gone "$alert" || fail "the notice did not close"
edit_window=$(wait_window "$edit" "$pid") || fail "the Edit Relationship dialog did not stay after the notice"
dialog_keys "$edit" Escape
wait_gone "$edit_window" || fail "Cancel did not close the Edit Relationship dialog"
dialog=$(wait_window "$define" "$pid") || fail "the Define Relationships dialog is gone"
dialog_keys "$define" Escape
wait_gone "$dialog" || fail "Done did not close the dialog in Loop.TQ5"
exit_program
tq relationships "$(winpath "$work/Loop.TQ5")" >"$work/loop-after.txt"
# Done stores the list's order and view; the relationship's record is the one built.
grep '^relationship' "$work/loop-before.txt" >"$work/loop-built.txt"
[ -s "$work/loop-built.txt" ] && grep '^relationship' "$work/loop-after.txt" | cmp -s "$work/loop-built.txt" - ||
  fail "the refused match field was stored: $(cat "$work/loop-after.txt")"
# Related files and value-list files opened on demand: Orders.TQ5 shows Item
# of its first record related through Stock (Customer = Stock.TQ5's
# Customer; both files define Customer then Item, so Item has the same key
# in each), and radio buttons of its value list Paints, which uses the list
# Shades of Paints.TQ5, and of Lost, which uses a list of Gone.TQ5, a file
# removed after Orders was built. Only Orders is opened; drawing its record
# opens Stock.TQ5 and Paints.TQ5 in the background: minimised, never
# activated, Orders staying the active window; tesseract reads the related
# Item and Paints' values on the screen. Gone.TQ5 is tried once, quietly:
# no alert is shown while the window is drawn, and Lost's field says the
# list's file is unknown (string list 1004's text). File > Exit closes all three.
printf 'field Customer text\nfield Item text\nrecord Grace Hopper|Periscope\nrecord Alan Turing|Teapot\n' \
  >"$work/stock.txt"
shades=(Ochre Umber Sienna)
printf '%s\n' 'field Shade text' 'record Umber' 'layout Paints' 'part body 100' \
  "field Shade 10 10 30 200 values Shades=$(IFS=,; echo "${shades[*]}")" >"$work/paints.txt"
printf '%s\n' 'field Shade text' 'layout Gone' 'part body 100' 'field Shade 10 10 30 200 values Lost=Nothing,Here' \
  >"$work/gone.txt"
printf '%s\n' 'field Customer text' 'field Item text' 'field Colour text' 'field Finish text' \
  'relate Stock Customer Stock.TQ5 Customer' 'otherlist Paints Paints.TQ5 Shades' 'otherlist Lost Gone.TQ5 Lost' \
  'record Grace Hopper|' 'layout Orders' 'part body 300' 'field Customer 10 10 40 300 size 18' \
  'field Item 60 10 110 400 relation Stock size 36 bold' 'field Colour 120 10 200 400 display 4 list Paints size 18' \
  'field Finish 210 10 260 400 display 4 list Lost size 18' >"$work/orders.txt"
tq build "$(winpath "$work/Stock.TQ5")" "$(winpath "$work/stock.txt")" >/dev/null || fail "Stock.TQ5 was not built"
tq build "$(winpath "$work/Paints.TQ5")" "$(winpath "$work/paints.txt")" >/dev/null || fail "Paints.TQ5 was not built"
tq build "$(winpath "$work/Gone.TQ5")" "$(winpath "$work/gone.txt")" >/dev/null || fail "Gone.TQ5 was not built"
# tqdb finds the related file beside it by name from the folder it runs in.
(cd "$work" && tq build Orders.TQ5 orders.txt) >/dev/null || fail "Orders.TQ5 was not built"
rm "$work/Gone.TQ5" || fail "Gone.TQ5 was not removed"
# What Orders' record relates to: Item of Stock's first record whose Customer is Orders' Customer.
related=$(awk -F'|' 'FNR == NR && /^record / { customer = substr($1, 8); next }
  /^record / && substr($1, 8) == customer { print $2; exit }' "$work/orders.txt" "$work/stock.txt")
[ -n "$related" ] || fail "no record of Stock relates to Orders' record"
start "$work/Orders.TQ5"
for file in Stock Paints; do
  wait_line "$log" "^opened-minimized $file.TQ5 iconic 1\$" || fail "$file.TQ5 was not opened minimised for Orders"
  grep -q "^referenced-file-opened $file.TQ5" "$log" || fail "$file.TQ5 was not opened as a file Orders needs"
done
wait_line "$log" '^referenced-file-not-opened Gone.TQ5 options 0x0F' || fail "Gone.TQ5 was not asked for quietly"
grep -q '^missing-file-not-reported .*Gone.TQ5' "$log" || fail "the missing Gone.TQ5 was not passed over in silence"
for word in "$related" "${shades[@]}" Unknown; do
  window_reads "$frame" "$word" shown || fail "tesseract does not read $word in Orders: $(tr '\n' ' ' <"$work/shown.txt")"
done
tr -d '\r' <"$log" | grep -qE '^activate (Stock|Paints).TQ5 1' && fail "a file opened for Orders took the activation"
[ "$(tr -d '\r' <"$log" | grep '^activate ' | tail -1)" = "activate Orders.TQ5 1" ] ||
  fail "Orders is not the active window: $(grep '^activate ' "$log" | tail -3 | tr '\r\n' '  ')"
grep -q '^alert-text' "$log" && fail "an alert was shown while Orders was drawn: $(grep '^alert-text' "$log" | head -1)"
exit_program
for name in Orders Stock Paints; do
  grep -q "^document-closed $name.TQ5" "$log" || fail "File > Exit did not close $name.TQ5"
done
for name in Stock Paints; do
  [ "$(grep -c "^referenced-file-opened $name.TQ5" "$log")" -eq 1 ] || fail "$name.TQ5 was opened again"
done
# The failure is remembered: repaints did not ask for Gone.TQ5 again.
[ "$(grep -c '^referenced-file-not-opened Gone.TQ5' "$log")" -eq 1 ] || fail "Gone.TQ5 was asked for again"
echo "$test_name: passed"
