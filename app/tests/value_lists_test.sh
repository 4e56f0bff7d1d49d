#!/usr/bin/env bash
# File > Define > Value Lists under Wine on the display, driven with
# xdotool: in a copy of the sample, two custom lists are created with values
# typed one a line, the first is renamed, the second row is dragged with the
# mouse to the top, a list is duplicated and the copy deleted after its
# confirmation, whose text the program's trace shows asking to delete the
# selected value lists. A third list uses the value list of a second file,
# chosen in the open dialog and the list's drop list; opened again, its file
# choice is cancelled. Specify Fields makes a list of City's values with
# Customer beside, ordered by Customer; one of the second file's Item; one
# of related values through a relationship of the file to itself; a
# container is refused with 3211 (Cancel keeps the dialog open); a file
# chosen in a reopened Specify Fields and cancelled. After File > Exit,
# `tqdb valuelists` reads what was stored and Python checks both items of
# each list byte by byte (the definition's 40 bytes against the field keys
# of `tqdb fields` and the relationship's key, the values with carriage
# returns; the other file's list key and stored reference), the stored
# order, the view record, and that the second file's reference has two
# uses, the definitions naming it. Then the second file is moved away:
# started again, Define Value Lists shows no alert (the file is tried once,
# quietly, for the lists' texts), Inks' file choice asks for it (the alert
# naming it, the open dialog titled with its name), and once it is located
# the stored reference names its new folder with its two uses.
# usage: value_lists_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=value_lists_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
# Keys to the dialog titled like the pattern, one by one. The dialog is
# raised and activated by a click on its caption first: without a window
# manager, the frame's X window can end up above a dialog that another
# dialog owned by it, or an alert, has just given back.
type_text() { xdotool type --delay 60 "$1"; }
# The list of the Define Value Lists dialog given the focus by a click into
# its empty lower part (the list spans 15% to 84% of the dialog's height),
# then its first row chosen with Home.
first_row() {
  local dialog
  dialog=$(wait_window "$define_lists" "$pid") || fail "the Define Value Lists dialog is gone"
  xdotool windowraise "$dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH / 4)) $((Y + HEIGHT * 3 / 4)) click 1
  sleep 0.3
  xdotool key Home
  sleep 0.3
}
define_lists=$'^Define Value Lists for'
edit='^Edit Value List$'
other='^Value List from Another File$'

cp "$sample" "$work/Lists.TQ5" || fail "no sample database"
# The second file, with a custom value list "Values" of two items.
printf 'field Item text\nrecord Pen\nrecord Ink\n' >"$work/lines.txt"
tq build "$(winpath "$work/Lines.TQ5")" "$(winpath "$work/lines.txt")" >/dev/null || fail "the second file was not built"
tq sort "$(winpath "$work/Lines.TQ5")" Item:list=Ink,Pen >/dev/null || fail "the second file's value list was not stored"
tq relate "$(winpath "$work/Lists.TQ5")" "Same City" City - City >/dev/null || fail "tqdb could not relate the file to itself"
"$wine_run" "$program" "$(winpath "$work/Lists.TQ5")" &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared"
# The document drawn in its window: the frame's menus act on it.
wait_line "$log" '^browse drawn record 1 ' || fail "Lists.TQ5 was not drawn"
frame_menu alt+f --delay 200 d v
wait_window "$define_lists" "$pid" >/dev/null || fail "File > Define > Value Lists did not open the dialog"

# A custom list: its name, then the values one a line; Tab reaches OK.
dialog_keys "$define_lists" alt+n
dialog=$(wait_window "$edit" "$pid") || fail "New did not open Edit Value List"
dialog_keys "$edit" ctrl+a
type_text "Sizes"
xdotool key --delay 120 alt+c Tab
type_text "Small"; xdotool key Return; type_text "Medium"; xdotool key Return; type_text "Large"
xdotool key --delay 120 Tab Return
wait_gone "$dialog" || fail "OK did not close Edit Value List"
# A second custom list.
dialog_keys "$define_lists" alt+n
dialog=$(wait_window "$edit" "$pid") || fail "New did not open Edit Value List again"
dialog_keys "$edit" ctrl+a
type_text "Colours"
xdotool key --delay 120 alt+c Tab
type_text "Red"; xdotool key Return; type_text "Blue"
xdotool key --delay 120 Tab Return
wait_gone "$dialog" || fail "OK did not close the second Edit Value List"
# Renamed: the first row, Edit, a new name.
first_row
dialog_keys "$define_lists" alt+e
dialog=$(wait_window "$edit" "$pid") || fail "Edit did not open Edit Value List"
dialog_keys "$edit" ctrl+a
type_text "Shirt Sizes"
xdotool key Return
wait_gone "$dialog" || fail "OK did not close the renamed list's Edit Value List"

# The second row dragged above the first: the first row is selected, and its
# highlight on the screen gives the rows' place and height (the list spans
# 12% to 100% of the dialog's height; a column a quarter across).
first_row
dialog=$(wait_window "$define_lists" "$pid") || fail "the dialog is gone"
drag_row_below_selected_up "$dialog" 25 12 88
# The first row (now Colours) duplicated, then the copy (the new current row) deleted.
first_row
dialog_keys "$define_lists" alt+u
dialog_keys "$define_lists" alt+d
alert=$(program_window alert) || fail "Delete asked nothing"
wait_line "$log" '^alert-text 6004 Delete the selected value lists?$' ||
  fail "the delete confirmation does not ask to delete the selected value lists"
xdotool windowraise "$alert"
keys_to "$alert" Return
wait_gone "$alert" || fail "Return did not close the delete confirmation"
# A list using the value list of the second file: the other-file choice
# opens its dialog, whose file button shows the open dialog; the file's
# lists fill the drop list, whose first entry is taken.
dialog_keys "$define_lists" alt+n
wait_window "$edit" "$pid" >/dev/null || fail "New did not open Edit Value List a third time"
dialog_keys "$edit" ctrl+a
type_text "Inks"
xdotool key --delay 120 alt+a
dialog_keys "$other" alt+f
choose_file "$work/Lines.TQ5"
wait_line "$log" '^referenced-file-opened Lines.TQ5' || fail "the second file was not opened"
close_dialog "$other" alt+v Down Return
close_dialog "$edit" Return
# Opened again, the file choice cancelled, then the list cancelled.
first_row
xdotool key End
sleep 0.3
dialog_keys "$define_lists" alt+e
wait_window "$edit" "$pid" >/dev/null || fail "Edit did not open the other file's list"
dialog_keys "$edit" alt+p
close_dialog "$other" Escape
close_dialog "$edit" Escape
# Field values: City's values with Customer shown beside, ordered by
# Customer. Choosing "values from a field" opens Specify Fields at once; its
# first list has the focus.
dialog_keys "$define_lists" alt+n
wait_window "$edit" "$pid" >/dev/null || fail "New did not open Edit Value List for field values"
dialog_keys "$edit" ctrl+a
type_text "Cities"
xdotool key --delay 120 alt+f
dialog_keys '^Specify Fields for Value List "Cities"$' Home Down alt+d Tab Home alt+e
dialog_keys '^Specify Fields for Value List "Cities"$' Return
wait_window "$edit" "$pid" >/dev/null || fail "Specify Fields did not go back to Edit Value List"
close_dialog "$edit" Return
# A container cannot be indexed: OK asks whether to go on (3211); Cancel
# keeps Specify Fields open, which is then cancelled with the list.
dialog_keys "$define_lists" alt+n
dialog_keys "$edit" ctrl+a
type_text "Pictures"
xdotool key --delay 120 alt+f
dialog_keys '^Specify Fields for Value List "Pictures"$' Home P Return
alert=$(program_window alert) || fail "a container's values were taken without asking"
wait_line "$log" '^alert-text [0-9]* The field "Photo" cannot be indexed, so its values cannot be listed\. Go on?$' ||
  fail "the refusal does not name the container that cannot be indexed"
keys_to "$alert" Escape
wait_window '^Specify Fields for Value List "Pictures"$' "$pid" >/dev/null || fail "Cancel in the alert closed Specify Fields"
dialog_keys '^Specify Fields for Value List "Pictures"$' Escape
close_dialog "$edit" Escape
# The values of another file's field: its file chosen in the open dialog.
dialog_keys "$define_lists" alt+n
dialog_keys "$edit" ctrl+a
type_text "Pens"
xdotool key --delay 120 alt+f
dialog_keys '^Specify Fields for Value List "Pens"$' alt+s
choose_file "$work/Lines.TQ5"
dialog_keys '^Specify Fields for Value List "Pens"$' Tab Home
dialog_keys '^Specify Fields for Value List "Pens"$' Return
close_dialog "$edit" Return
# Related values through the file's relationship to itself.
dialog_keys "$define_lists" alt+n
dialog_keys "$edit" ctrl+a
type_text "Neighbours"
xdotool key --delay 120 alt+f
dialog_keys '^Specify Fields for Value List "Neighbours"$' alt+r Tab Down Tab Home
dialog_keys '^Specify Fields for Value List "Neighbours"$' Return
close_dialog "$edit" Return
# Cities opened again, Specify Fields opened, the second file chosen (one
# use more of its reference) and cancelled: the use is given back.
first_row
xdotool key End Up Up
sleep 0.3
dialog_keys "$define_lists" alt+e
dialog_keys "$edit" alt+s
dialog_keys '^Specify Fields for Value List "Cities"$' alt+s
choose_file "$work/Lines.TQ5"
dialog_keys '^Specify Fields for Value List "Cities"$' Escape
close_dialog "$edit" Escape
dialog=$(wait_window "$define_lists" "$pid") || fail "the Define Value Lists dialog is gone"
dialog_keys "$define_lists" Escape
wait_gone "$dialog" || fail "Done did not close the dialog"
# In the second file's window, its list "Values" made to use Inks, which
# uses "Values": the choice comes back to the list being edited and is
# refused with an alert (OK stays off); the file choice and the list are
# cancelled.
: >"$log"
keys_to "$frame" ctrl+F6
wait_line "$log" '^activate Lines.TQ5 1' || fail "the second file's window did not come to the front"
frame_menu alt+f --delay 200 d v
wait_window $'^Define Value Lists for "Lines' "$pid" >/dev/null || fail "no Define Value Lists dialog in the second file"
dialog_keys $'^Define Value Lists for "Lines' Home alt+e
dialog_keys "$edit" alt+a
dialog_keys "$other" alt+f
choose_file "$work/Lists.TQ5"
dialog_keys "$other" alt+v Down Down Down
loop=$(program_window alert) || fail "a choice coming back to the list being edited was not refused"
wait_line "$log" '^alert-text [0-9]* The value list chosen leads back to the value list being edited\.$' ||
  fail "the refusal does not say that the choice leads back to the list edited"
keys_to "$loop" Return
wait_gone "$loop" || fail "Return did not close the refusal"
close_dialog "$other" Escape
close_dialog "$edit" Escape
dialog=$(wait_window $'^Define Value Lists for "Lines' "$pid") || fail "the second file's dialog is gone"
dialog_keys $'^Define Value Lists for "Lines' Escape
wait_gone "$dialog" || fail "Done did not close the second file's dialog"
frame_menu alt+f x
wait_exit "$pid" || fail "File > Exit did not end the program"

tq valuelists "$(winpath "$work/Lists.TQ5")" >"$work/lists.txt"
tq valuelists "$(winpath "$work/Lines.TQ5")" >"$work/lines-lists.txt"
tq relationships "$(winpath "$work/Lists.TQ5")" >"$work/references.txt"
tq relationships "$(winpath "$work/Lines.TQ5")" >"$work/lines-references.txt"
tq fields "$(winpath "$work/Lists.TQ5")" >"$work/fields.txt"
tq fields "$(winpath "$work/Lines.TQ5")" >"$work/lines-fields.txt"
PYTHONPATH="$here" python3 - "$work/lists.txt" "$work/lines-lists.txt" "$work/references.txt" "$work/lines-references.txt" \
  "$work/fields.txt" "$work/lines-fields.txt" <<'PY' ||
import struct, sys
lines = open(sys.argv[1]).read().splitlines()
lists = [line.split("\t") for line in lines if "\t" in line]
view = [line.split() for line in lines if line.startswith("view ")]
# Dragged: Colours first; the duplicate of Colours deleted again; Inks
# and the field lists after it (Pictures cancelled).
assert [entry[1] for entry in lists] == ["Colours", "Shirt Sizes", "Inks", "Cities", "Pens", "Neighbours"], lists
assert [entry[0] for entry in lists] == ["0", "1", "2", "3", "4", "5"], lists
for entry in lists[:2]:
    assert bytes.fromhex(entry[3]) == bytes(40), entry[3]  # custom values, no keys
# Inks: exactly the other-file flag, no field, the second file's list
# "Values" as the second key, the stored reference to Lines.TQ5 last.
other = [line.split("\t") for line in open(sys.argv[2]).read().splitlines() if "\t" in line]
assert [entry[1] for entry in other] == ["Values"], other
# The refused loop left the second file's list as it was, and the
# reference made for the cancelled choice went again.
assert bytes.fromhex(other[0][3]) == bytes(40) and bytes.fromhex(other[0][4]) == b"Ink\rPen", other[0]
assert not [line for line in open(sys.argv[4]).read().splitlines() if line.startswith("reference\t")], sys.argv[4]
stored = [line.split("\t") for line in open(sys.argv[3]).read().splitlines()]
references = [line for line in stored if line[0] == "reference"]
assert len(references) == 1 and references[0][3] == "Lines.TQ5", references
def padded(hexkey, size):
    key = bytes.fromhex(hexkey)
    return bytes([len(key)]) + key + bytes(size - 1 - len(key))
expected = struct.pack(">H", 0x0020) + bytes(16) + padded(other[0][2], 16) + padded(references[0][1], 6)
assert bytes.fromhex(lists[2][3]) == expected, (lists[2][3], expected.hex())
# Two uses: Inks and Pens name it, after cancelled file choices too.
assert int(references[0][2]) == 2, references
from tqdb_field_keys import field_keys as keys
own, theirs = keys(sys.argv[5]), keys(sys.argv[6])
def slot(key, size=16):
    return key + bytes(size - len(key))
# Cities: field values (0x0001) with a second field (0x0002), ordered by
# it (0x0010 clear): City first, Customer second, no file.
expected = struct.pack(">H", 0x0003) + slot(own["City"]) + slot(own["Customer"]) + bytes(6)
assert bytes.fromhex(lists[3][3]) == expected, (lists[3][3], expected.hex())
# Pens: the second file's Item, ordered by it, through the reference.
expected = struct.pack(">H", 0x0011) + slot(theirs["Item"]) + bytes(16) + padded(references[0][1], 6)
assert bytes.fromhex(lists[4][3]) == expected, (lists[4][3], expected.hex())
# Neighbours: related values (0x0008) of Customer through Same City: the
# key holds 0, the relationship's key and the field's, repetition 1.
relation = [line for line in stored if line[0] == "relationship" and line[2] == "Same City"]
assert len(relation) == 1, stored
content = b"\0" + bytes.fromhex(relation[0][1]) + own["Customer"][1:]
expected = struct.pack(">H", 0x0018) + slot(bytes([len(content) + 1, len(content)]) + content) + bytes(16) + bytes(6)
assert bytes.fromhex(lists[5][3]) == expected, (lists[5][3], expected.hex())
assert bytes.fromhex(lists[0][4]) == b"Red\rBlue", lists[0][4]
assert bytes.fromhex(lists[1][4]) == b"Small\rMedium\rLarge", lists[1][4]
# Dragging made the user's order the view.
assert view == [["view", "3", "1"]], view
PY
  { cat "$work/lists.txt" "$work/references.txt" >&2; fail "the stored value lists are wrong"; }

# The second file moved away: the Define Value Lists dialog describes its
# lists without a word about it (tried once, quietly, before the dialog
# shows); opening Inks' file choice asks for it through the stored
# reference (the alert naming it, then the open dialog titled with its
# name); the moved file is chosen, and the reference names its new folder
# afterwards, its uses unchanged.
mkdir "$work/Moved Here" && mv "$work/Lines.TQ5" "$work/Moved Here/" || fail "the second file was not moved"
: >"$log"
"$wine_run" "$program" "$(winpath "$work/Lists.TQ5")" &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared the second time"
wait_line "$log" '^browse drawn record 1 ' || fail "Lists.TQ5 was not drawn the second time"
frame_menu alt+f --delay 200 d v
wait_window "$define_lists" "$pid" >/dev/null || fail "File > Define > Value Lists did not open the dialog again"
# Before the dialog showed, the moved file was tried quietly for its lists'
# texts: no alert, and the failure remembered (Pens did not try it again).
wait_line "$log" '^referenced-file-not-opened Lines.TQ5 options 0x0F$' || fail "the lists' file was not tried quietly"
grep -q '^alert-text' "$log" && fail "an alert came up while the lists were described: $(grep '^alert-text' "$log")"
[ "$(grep -c '^referenced-file-not-opened Lines.TQ5' "$log")" -eq 1 ] || fail "the missing file was tried again"
first_row
xdotool key Down Down
sleep 0.3
dialog_keys "$define_lists" alt+e
wait_window "$edit" "$pid" >/dev/null || fail "Edit did not open Inks"
dialog_keys "$edit" alt+p
wait_line "$log" '^alert-text [0-9]* .*Lines.TQ5' || fail "the moved file gave no alert naming it"
alert=$(program_window alert) || fail "no alert window for the moved file"
xdotool windowraise "$alert"
keys_to "$alert" Return
choice=$(wait_window '^Where is the file "Lines.TQ5"\?' "$pid") || fail "the open dialog did not ask for Lines.TQ5"
xdotool windowraise "$choice"
xdotool windowfocus --sync "$choice" 2>/dev/null || xdotool windowfocus "$choice"
xdotool type --delay 20 "$(winpath "$work/Moved Here/Lines.TQ5")"
xdotool key Return
wait_line "$log" '^referenced-file-opened Lines.TQ5$' || fail "the located file was not opened"
wait_line "$log" '^reference-updated .*Moved Here\\Lines.TQ5$' || fail "the reference was not rewritten"
close_dialog "$other" Escape
close_dialog "$edit" Escape
dialog=$(wait_window "$define_lists" "$pid") || fail "the Define Value Lists dialog is gone"
dialog_keys "$define_lists" Escape
wait_gone "$dialog" || fail "Done did not close the dialog"
frame_menu alt+f x
wait_exit "$pid" || fail "File > Exit did not end the program the second time"
tq relationships "$(winpath "$work/Lists.TQ5")" >"$work/references-after.txt"
python3 - "$work/references.txt" "$work/references-after.txt" "$(winpath "$work")" <<'PY' ||
import sys
def references(path):
    rows = [line.split("\t") for line in open(path).read().splitlines() if line.startswith("reference\t")]
    return {row[1]: (row[2], row[3], dict(item.split("=", 1) for item in row[4:])) for row in rows}
before, after, folder = references(sys.argv[1]), references(sys.argv[2]), sys.argv[3]
assert list(before) == list(after) and len(after) == 1, (before, after)
uses, name, items = after[next(iter(after))]
assert uses == before[next(iter(before))][0] == "2", (before, after)
text = {k: bytes.fromhex(v).decode("latin-1") for k, v in items.items()}
assert text["NAME"] == "\x09Lines.TQ5", text
assert text["WSPC"] == folder + "\\Moved Here\\\0", text
PY
  { cat "$work/references-after.txt" >&2; fail "the value list's reference does not name the located file"; }
echo "value lists stored as created, renamed, dragged, duplicated and deleted"
