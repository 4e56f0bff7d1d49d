#!/usr/bin/env bash
# File > Define > Fields under Wine on the display, driven with xdotool and
# waiting on the program's trace (TABULO_EVENT_LOG). In a copy of the
# sample, Shift+Ctrl+D opens the Define Fields dialog: a text field "Name",
# a number "Qty" and a date "When" are created by their keys, "When" is
# renamed "Due" and duplicated, and the dialog closes. `tqdb fields`
# and `tqdb get` then read each new field's stored 12-byte definition with
# Python's struct, and `tqdb layouts` shows the four new fields appended to
# the window's layout, each below the body's earlier objects and with a
# label of its name ending 11 points left of it. With a summary of Qty added by tqdb, the reopened dialog
# refuses to delete Qty (alert 3050, the field stays), and the view drop
# list's "field name" is stored as view-by 1, ascending. A third run makes
# a serial number on Qty, a date range with a message on Due and its value
# list made through the validation page's pop-up (the auto-enter page's
# stamps and the strict types greyed where the field's type refuses them,
# as the pop-ups report their items; Due's stamps dropped on the screen draw
# exactly the kinds a date refuses in the prefix's grey text colour, read
# from the pixels, and a click on a greyed kind leaves the kind chosen
# before, as the stored stamp shows), a calculation
# with an error on its third line, an unstored calculation, a summary, a
# global container turned to text and a lookup with a default text through
# the options editors, read back with tqdb and struct (the formula's code
# against `tqdb calc` of its text). Before it, a lookup cancelled on a field
# without one leaves the file as it was. At the third run's end City is
# deleted and Customer renamed Client: `tqdb layouts` shows City's field
# objects and the texts "City" gone from both layouts, the texts "Customer"
# reading "Client", every other object as it was. A fourth run renames Tags
# "Tags and labels", wider than its label's box: `tqdb layouts` shows the
# label reading the new name in a box of the same top, left and bottom
# grown wider (the trace counts it widened), and the whole name is on the
# screen (tesseract), which a box kept as it was would clip after "Tags".
# usage: define_fields_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=define_fields_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
open_dialog() {
  for _ in $(seq 5); do
    keys_to "$frame" ctrl+shift+d
    dialog=$(wait_window '^Define Fields for' "$pid") && return 0
  done
  fail "Shift+Ctrl+D did not open the Define Fields dialog"
}
# Keys to the dialog one by one (a modifier typed at full speed can be lost
# on the way through Wine).
window_keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers --delay 150 "$@"
}
window_type() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool type --delay 60 "$2"
}
dialog_keys() { window_keys "$dialog" "$@"; }
dialog_type() { window_type "$dialog" "$1"; }
# A tab of the options sheet clicked (the sheet takes keys once clicked):
# Auto Enter at 42, Validation at 104 from the sheet's left edge. The page
# is one not shown at the moment.
sheet_tab() {
  local shown
  shown=$(tr -d '\r' <"$log" | grep -c "^$2 shown ")
  xdotool mousemove --window "$sheet" "$1" 37 click 1
  wait_count "^$2 shown " $((shown + 1)) || fail "the $2 page did not show"
}
# Waits for the editor's alert of the code and answers it with Return.
answer_alert() {
  wait_line "$log" "^field editor alert $1\$" || fail "alert $1 was not raised"
  local alert
  alert=$(program_window alert) || fail "the alert $1 did not show"
  keys_to "$alert" Return
}
# Waits for the n-th line of the trace matching the pattern.
wait_count() {
  local pattern=$1 count=$2
  for _ in $(seq 150); do
    [ "$(tr -d '\r' <"$log" | grep -c -- "$pattern")" -ge "$count" ] && return 0
    sleep 0.2
  done
  return 1
}
# Waits until the dialog's current row is row $1.
current_is() {
  for _ in $(seq 150); do
    tr -d '\r' <"$log" | grep '^define fields current ' | tail -1 | grep -q "^define fields current $1 " && return 0
    sleep 0.2
  done
  return 1
}
# Makes the named field the current row, walking down the list from its top.
select_row() {
  local name=$1 row=0
  dialog_keys alt+v Tab Home
  current_is 0 || fail "Home did not make the first row current"
  until tr -d '\r' <"$log" | grep '^define fields current ' | tail -1 | grep -qx "define fields current $row $name"; do
    row=$((row + 1))
    [ "$row" -le 100 ] || fail "the list has no row $name"
    dialog_keys Down
    current_is "$row" || fail "Down did not make row $row current"
  done
}
# Options on the current row: the sheet of the named field. The first sheet
# of a run opens on its first page, clicked to take keys.
open_sheet() {
  dialog_keys alt+o
  sheet=$(wait_window "^Options for Field \"$1\"" "$pid") || fail "Options did not open the sheet of $1"
}
first_sheet() {
  open_sheet "$1"
  wait_count '^auto-enter shown ' 1 || fail "the sheet of $1 did not open on the auto-enter page"
  xdotool mousemove --window "$sheet" 42 37 click 1
}
# The stamps' pop-up of the field $1 of type $2, as its sheet's auto-enter
# page ($3rd of the run) shows it: greyed the kinds the type does not
# allow (1 and 3 for a time, 2 and 4 for a date, 5 and 6 for either).
stamps_refused() {
  python3 -c '
import sys
off = {"time": {1, 3, 5, 6}, "date": {2, 4, 5, 6}}.get(sys.argv[1], set())
print(" ".join(str(k) + ("-" if k in off else "") for k in range(1, 7)))' "$1"
}
stamps_shown() {
  local want
  want=$(stamps_refused "$2")
  wait_count '^auto-enter shown ' "$3" || fail "the sheet of $1 did not show its auto-enter page"
  tr -d '\r' <"$log" | grep '^auto-enter shown ' | sed -n "$3p" | grep -q " stamps $want\$" ||
    fail "the stamps of $1 show [$(tr -d '\r' <"$log" | grep '^auto-enter shown ' | sed -n "$3p")], not [$want]"
}
create() {
  local name=$1 radio_key=$2 n
  n=$(($(tr -d '\r' <"$log" | grep -c '^define fields created ') + 1))
  dialog_keys alt+m
  dialog_type "$name"
  dialog_keys "$radio_key" alt+c
  wait_count "^define fields created $name rows" 1 || fail "$name was not created"
}

cp "$sample" "$work/Fields.TQ5" || fail "no sample database"
file=$(winpath "$work/Fields.TQ5")
tq layouts "$file" --contents >"$work/layouts_before.txt"
before=$(tq fields "$file" | grep -c ' kind=')
[ "$before" -ge 1 ] || fail "the sample has no fields"

start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $before\$" || fail "the dialog does not list the sample's $before fields"
create Name alt+t
create Qty alt+n
create When alt+a
# The new row is current with its name selected: a new name replaces it.
dialog_keys alt+m
dialog_type Due
dialog_keys alt+s
wait_line "$log" '^define fields saved Due radio 2' || fail "When was not renamed Due"
dialog_keys alt+p
wait_line "$log" "^define fields duplicated 1 rows $((before + 4))\$" || fail "Due was not duplicated"
dialog_keys Escape
wait_line "$log" '^define fields applied 0' || fail "closing the dialog did not apply the changes"
wait_line "$log" '^define fields appended to layout [0-9]*: written' || fail "the new fields were not appended to the layout"
exit_program

tq fields "$file" >"$work/fields.txt"
tq layouts "$file" --contents >"$work/layouts_after.txt"
shown=$(tr -d '\r' <"$log" | sed -n 's/^define fields appended to layout \([0-9]*\): written/\1/p' | tail -1)
python3 - "$work/fields.txt" "$work/layouts_before.txt" "$work/layouts_after.txt" "$shown" <<'PY' ||
import re, sys
fields_listing, before_listing, after_listing, number = sys.argv[1:]
keys = {}
for line in open(fields_listing):
    m = re.match(r"(\d+) ([0-9A-Fa-f]+) (.+?) kind=", line.strip())
    if m:
        keys[m.group(3)] = m.group(2).upper()
def layout(path):
    parts, objects, inside = [], [], False
    for line in open(path):
        line = line.rstrip("\r\n")
        if line.startswith("layout "):
            inside = line.split()[1] == number
        elif inside and line.startswith("  part "):
            w = line.split()
            parts.append((int(w[1]), int(w[3]), int(w[5])))
        elif inside and line.startswith("  object "):
            w = line.split()
            objects.append({"type": int(w[3]), "bounds": [int(x) for x in w[5:9]]})
        elif inside and line.startswith("    field "):
            objects[-1]["field"] = line.split()[1].upper()
        elif inside and line.startswith("    text "):
            objects[-1]["text"] = line[len("    text "):]
    return parts, objects
parts_before, before = layout(before_listing)
parts_after, after = layout(after_listing)
body_before = next(p for p in parts_before if p[0] == 4)
lowest = max([body_before[1]] + [o["bounds"][2] for o in before if o["bounds"][0] < body_before[1] + body_before[2]])
added = after[len(before):]
body = next(p for p in parts_after if p[0] == 4)
for name in ("Name", "Qty", "Due", "Due 2"):
    field = [o for o in added if o.get("field") == keys[name]]
    label = [o for o in added if o.get("text") == name]
    if len(field) != 1 or len(label) != 1:
        sys.exit(f"{name}: {len(field)} field objects and {len(label)} labels appended: {added}")
    top, left, bottom, right = field[0]["bounds"]
    if top < lowest or bottom > body[1] + body[2]:
        sys.exit(f"{name} at {field[0]['bounds']} is not below the body's objects (bottom {lowest}) inside the body {body}")
    if label[0]["bounds"][3] != left - 11 and label[0]["bounds"][1] != 0:
        sys.exit(f"{name}'s label {label[0]['bounds']} does not end 11 points left of the field at {left}")
print(f"appended to layout {number}: {len(added)} objects, the fields from {lowest} down")
PY
  fail "the appended fields are not on the layout as Define Fields made them"
tq check "$file" >/dev/null || fail "the file is not sound after the fields were appended"
# Each new field's definition record, read with struct: storage kind 1,
# its data type, access 1, one repetition.
python3 - "$work/fields.txt" "$wine_run" "$tqdb" "$file" <<'PY' || fail "the stored definitions are not the ones created"
import re, struct, subprocess, sys
listing, wine_run, tqdb, path = sys.argv[1:]
fields = {}
for line in open(listing):
    m = re.match(r"(\d+) ([0-9A-Fa-f]+) (.+?) kind=(\d+) type=(\d+)", line)
    if m:
        fields[m.group(3)] = (m.group(2), int(m.group(4)), int(m.group(5)))
want = {"Name": 1, "Qty": 2, "Due": 3, "Due 2": 3}
for name, data_type in want.items():
    if name not in fields:
        sys.exit(f"{name} is not listed: {sorted(fields)}")
    key = bytes.fromhex(fields[name][0])
    segment = key[2:2 + key[1]].hex().upper()
    out = subprocess.run([wine_run, tqdb, "get", path, f"03/05/{segment}/02"], capture_output=True, text=True).stdout.strip()
    record = bytes.fromhex(out)
    if len(record) != 12:
        sys.exit(f"{name}: the definition is {len(record)} bytes: {out!r}")
    kind, dtype, index, language, codeset, access, options, validation, repetitions = struct.unpack(">6B3H", record)
    if (kind, dtype, access, repetitions) != (1, data_type, 1, 1) or fields[name][1:] != (1, data_type):
        sys.exit(f"{name}: kind {kind} type {dtype} access {access} repetitions {repetitions}")
if "When" in fields:
    sys.exit("the old name When is still listed")
PY

# Qty summarised: the reopened dialog refuses to delete it.
tq addsummary "$file" "Sum" 1 Qty >/dev/null || fail "tqdb could not add the summary of Qty"
start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $((before + 5))\$" || fail "the reopened dialog does not list every field"
# City's sheet confirmed as it stands: the records every confirmed sheet
# writes (an empty range, the next serial value) are there from now on.
select_row City
first_sheet City
window_keys "$sheet" Return
wait_line "$log" '^define fields options stored City' || fail "the sheet of City was not confirmed"
# The list from the view drop list, then Qty's row (creation order).
dialog_keys alt+v Tab Home
for _ in $(seq $((before + 1))); do dialog_keys Down; done
dialog_keys alt+d
wait_line "$log" '^define fields alert 3050' || fail "deleting Qty did not raise alert 3050"
alert=$(program_window alert) || fail "the alert 3050 did not show"
keys_to "$alert" Return
wait_line "$log" '^define fields delete refused 3050' || fail "Qty was deleted although Sum uses it"

# The list viewed by field name from the view drop list.
dialog_keys alt+v Down
wait_line "$log" '^define fields view 1' || fail "the view drop list did not sort the list by name"
dialog_keys Escape
wait_line "$log" '^define fields applied 0' || fail "the second run was not applied"
exit_program

tq fields "$file" | grep -q ' Qty kind=1 type=2' || fail "Qty is gone"
view=$(tq get "$file" 03/06)
[ "${view^^}" = 0101 ] || fail "the stored view bytes are '$view', not by name ascending"
# A lookup cancelled on a field without one, on the file related to itself
# by Customer: the box stays unchecked, and with City's sheet confirmed again
# and the dialog closed nothing of it reaches the file.
tq relate "$file" Self Customer - Customer >/dev/null || fail "tqdb could not relate the file to itself"
# Every stored key and value, but the document information record, whose
# counts of uses every session updates when it closes.
tq walk "$file" | grep -v '^02/FC ' >"$work/cancel-before.walk"
tq fields "$file" >"$work/cancel-before.txt"
start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $((before + 5))\$" || fail "the dialog for the cancelled lookup does not list every field"
select_row City
first_sheet City
window_keys "$sheet" alt+u
lookup=$(wait_window '^Lookup for Field' "$pid") || fail "the looked-up value did not open the lookup options"
window_keys "$lookup" alt+r Down alt+c a
window_keys "$lookup" Escape
wait_line "$log" '^lookup cancelled' || fail "Escape did not cancel the lookup options"
wait_line "$log" '^auto-enter looked-up value off' || fail "the cancelled lookup left its box checked"
window_keys "$sheet" Return
wait_line "$log" '^define fields options stored City' || fail "the sheet of City was not confirmed"
dialog_keys Escape
wait_line "$log" '^define fields applied 0' || fail "the dialog of the cancelled lookup was not applied"
exit_program
tq fields "$file" >"$work/cancel-after.txt"
diff "$work/cancel-before.txt" "$work/cancel-after.txt" >&2 || fail "the cancelled lookup changed the stored fields"
tq walk "$file" | grep -v '^02/FC ' >"$work/cancel-after.walk"
diff "$work/cancel-before.walk" "$work/cancel-after.walk" >&2 || fail "the cancelled lookup changed the file"

# The options editors through their keys: the number Qty numbered from 100
# by 5; the date Due with a range and a message, shown again when its sheet
# is reopened; a calculation "Total" typed with an error on its third line
# (after the alert the typing replaces exactly the faulty name) and then
# made unstored; a summary of Qty; a global container turned to text
# (3204 asked); a number "Price" looking up Amount through Self, next lower
# value, with a default text; City deleted and Customer renamed Client;
# then a row dragged, which stores the rows as the file's own order.
tq layouts "$file" --contents >"$work/layouts3_before.txt"
start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $((before + 5))\$" || fail "the third run does not list every field"
select_row Qty
first_sheet Qty
window_keys "$sheet" alt+s
window_type "$sheet" 100
window_keys "$sheet" alt+i
window_type "$sheet" 5
window_keys "$sheet" Return
wait_line "$log" '^define fields options stored Qty' || fail "the serial number of Qty was not stored"
# Reopened on the page shown last, the sheet shows the stored serial number.
open_sheet Qty
wait_line "$log" '^auto-enter shown next 100 by 5 serial' || fail "the reopened sheet lost the serial number"
stamps_shown Qty number 2
window_keys "$sheet" Escape
wait_count '^field options sheet cancelled' 1 || fail "the reopened sheet of Qty did not close"

select_row Due
open_sheet Due
stamps_shown Due date 3
# The stamps' pop-up on the screen: checking the creation box focuses it,
# Down passes over the greyed second kind to the third, and the dropped list
# draws exactly the kinds a date refuses in the system's grey text colour
# (GrayText of the prefix's "Control Panel\Colors"). A click on the greyed
# fourth kind leaves the third chosen, as Due's stored stamp shows below.
window_keys "$sheet" alt+e Down
xdotool mousemove 0 0
shown_windows() { xdotool search --onlyvisible --class . 2>/dev/null | sort; }
closed=$(shown_windows)
window_keys "$sheet" F4
for _ in $(seq 50); do
  stamp_list=$(comm -13 <(echo "$closed") <(shown_windows) | head -1)
  [ -n "$stamp_list" ] && break
  sleep 0.2
done
[ -n "$stamp_list" ] || fail "F4 did not drop the stamps' pop-up"
read -r list_x list_y list_w list_h < <(xdotool getwindowgeometry --shell "$stamp_list" |
  awk -F= '/^[XY]=|^WIDTH=|^HEIGHT=/ { printf "%s ", $2 } END { print "" }')
grey=$(reg query 'HKCU\Control Panel\Colors' /v GrayText | awk '/GrayText/ { print $3, $4, $5 }')
[ -n "$grey" ] || fail "the prefix has no grey text colour"
# Read once the list has drawn its rows.
for _ in $(seq 25); do
  import -window root "$work/stamps.png" || fail "no screenshot of the stamps' pop-up"
  rows=$(convert "$work/stamps.png" -crop "${list_w}x${list_h}+${list_x}+${list_y}" +repage ppm:- |
    python3 "$here/check_greyed_rows.py" 6 "$grey" 2>&1) && break
  sleep 0.2
done || true
[ "$(wc -l <<<"$rows")" = 2 ] || fail "the stamps' pop-up was not read: $rows"
greyed=$(sed -n 1p <<<"$rows")
read -r _ _ _ fourth _ <<<"$(sed -n 2p <<<"$rows")"
refused=$(stamps_refused date | tr ' ' '\n' | sed -n 's/-$//p' | xargs)
[ "$greyed" = "$refused" ] || fail "the stamps' pop-up greys [$greyed] in $grey, not the kinds a date refuses [$refused]"
xdotool mousemove $((list_x + list_w / 3)) $((list_y + fourth)) click 1
sheet_tab 104 validation
# Its strict types' pop-up greys the number and the time a date cannot be.
wait_line "$log" '^validation shown .* types 1- 2 3-$' ||
  fail "the strict types of Due show [$(grep '^validation shown ' "$log" | tail -1)], not 1- 2 3-"
window_keys "$sheet" alt+r
window_type "$sheet" 2/3/2026
window_keys "$sheet" Tab
window_type "$sheet" 11/12/2026
window_keys "$sheet" alt+m
window_type "$sheet" "Due within 2026"
# Member of a value list: the box focuses the pop-up, whose last item, the
# define command, runs Define Value Lists; the list made there and current
# when it closes becomes the choice.
window_keys "$sheet" alt+l
wait_line "$log" '^validation value list - of [0-9]* items member$' || fail "the member box was not checked"
window_keys "$sheet" End
lists=$(wait_window '^Define Value Lists for' "$pid") || fail "the pop-up's define command did not open Define Value Lists"
window_keys "$lists" alt+n
edit=$(wait_window '^Edit Value List$' "$pid") || fail "New did not open Edit Value List"
window_keys "$edit" ctrl+a
window_type "$edit" Sizes
window_keys "$edit" alt+c Tab
window_type "$edit" Small
window_keys "$edit" Return
window_type "$edit" Large
window_keys "$edit" Tab Return
wait_gone "$edit" || fail "OK did not close Edit Value List"
window_keys "$lists" Escape
wait_gone "$lists" || fail "Done did not close Define Value Lists"
wait_line "$log" '^validation value list Sizes of [0-9]* items member$' ||
  fail "the pop-up does not show the new list Sizes: $(tr -d '\r' <"$log" | grep '^validation value list' | tail -1)"
window_keys "$sheet" Return
wait_line "$log" '^define fields options stored Due' || fail "the range of Due was not stored"
open_sheet Due
wait_line "$log" '^validation shown range 2/3/2026\.\.11/12/2026 message Due within 2026' || fail "the reopened sheet of Due lost the range"
window_keys "$sheet" Escape
wait_count '^field options sheet cancelled' 2 || fail "the reopened sheet of Due did not close"

# Total: the third line names no field.
dialog_keys alt+m
dialog_type Total
dialog_keys alt+l alt+c
calc=$(wait_window '^Specify Calculation' "$pid") || fail "Create did not open Specify Calculation"
wait_line "$log" '^specify calculation opened mode 0' || fail "Specify Calculation did not open for a field"
window_type "$calc" "Qty * 2"
window_keys "$calc" Return
window_type "$calc" "+ 1"
window_keys "$calc" Return
window_type "$calc" "+ Nothing"
window_keys "$calc" alt+r Return
wait_line "$log" '^specify calculation error ' || fail "the faulty formula was accepted"
answer_alert "$(last_log_line '^specify calculation error ' | sed 's/^specify calculation error \([0-9-]*\) .*/\1/')"
window_type "$calc" Qty
window_keys "$calc" alt+r Return
wait_line "$log" '^define fields created Total rows' || fail "Total was not created"
# Made unstored through the storage options.
dialog_keys alt+o
calc=$(wait_window '^Specify Calculation' "$pid") || fail "Options did not open Specify Calculation for Total"
window_keys "$calc" alt+s
storage=$(wait_window '^Storage Options for "Total"' "$pid") || fail "the storage options did not open"
window_keys "$storage" alt+d Return
wait_line "$log" '^calculation storage kind 4' || fail "the storage options did not make Total unstored"
window_keys "$calc" alt+r Return
wait_line "$log" '^define fields options stored Total' || fail "the unstored Total was not stored"

# A summary of Qty: the first field starting with Q.
dialog_keys alt+m
dialog_type "Sum of Qty"
dialog_keys alt+y alt+c
summary=$(wait_window '^Options for Summary Field' "$pid") || fail "Create did not open the summary options"
window_keys "$summary" alt+t alt+u q Return
wait_line "$log" '^define fields created Sum of Qty rows' || fail "the summary of Qty was not created"

# A global container, then turned to text.
dialog_keys alt+m
dialog_type Picture
dialog_keys alt+g alt+c
global=$(wait_window '^Options for Global Field' "$pid") || fail "Create did not open the global options"
window_keys "$global" alt+d End Return
wait_line "$log" '^define fields created Picture rows' || fail "the global Picture was not created"
dialog_keys alt+o
global=$(wait_window '^Options for Global Field' "$pid") || fail "Options did not open the global options"
window_keys "$global" alt+d Home Return
answer_alert 3204
wait_line "$log" '^define fields options stored Picture' || fail "Picture was not turned to text"

# Price looks up Amount through Self: first with a default text when no
# record matches, then reopened for the next lower value (the default text
# is kept).
create Price alt+n
open_sheet Price
sheet_tab 42 auto-enter
window_keys "$sheet" alt+u
lookup=$(wait_window '^Lookup for Field' "$pid") || fail "the looked-up value did not open the lookup options"
window_keys "$lookup" alt+r Down alt+s
window_type "$lookup" "No price"
window_keys "$lookup" alt+c a Return
wait_line "$log" '^lookup stored options 4 from Amount' || fail "the lookup with a default text was not stored"
wait_line "$log" '^auto-enter looked-up value on' || fail "the stored lookup left its box unchecked"
window_keys "$sheet" alt+f
lookup=$(wait_window '^Lookup for Field' "$pid") || fail "Specify did not reopen the lookup options"
window_keys "$lookup" alt+l Return
wait_line "$log" '^lookup stored options 1 from Amount' || fail "the next lower value was not chosen"
window_keys "$sheet" Return
wait_line "$log" '^define fields options stored Price' || fail "the options of Price were not stored"

# City deleted (the confirmation answered OK) and Customer renamed.
select_row City
dialog_keys alt+d
wait_line "$log" '^define fields alert 3200' || fail "deleting City asked for no confirmation"
alert=$(program_window alert) || fail "the confirmation 3200 did not show"
keys_to "$alert" Return
wait_line "$log" '^define fields deleted 1 rows' || fail "City was not deleted"
select_row Customer
dialog_keys alt+m
dialog_type Client
dialog_keys alt+s
wait_line "$log" '^define fields saved Client radio' || fail "Customer was not renamed Client"

# The list viewed by name: the first row clicked and Home pressed (the list
# back at its top), then the second row dragged above it. The rows become
# the file's own order (view-by 3), stored key by key.
read -r rowx rowy rowh < <(last_log_line '^define fields rows at ' | tr -d '\r' |
  sed 's/^define fields rows at \([0-9-]*\) \([0-9-]*\) height \([0-9]*\).*/\1 \2 \3/')
[ "${rowh:-0}" -ge 8 ] || fail "the dialog did not tell where its rows are"
rowx=$((rowx + 60))
xdotool mousemove --window "$dialog" "$rowx" $((rowy + rowh / 2)) click 1
dialog_keys Home
wait_line "$log" '^define fields current 0 ' || fail "Home did not make the first row current"
xdotool mousemove --window "$dialog" "$rowx" $((rowy + rowh + rowh / 2)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$dialog" "$rowx" $((rowy + rowh + rowh / 2 - step * rowh / 5))
done
xdotool mouseup 1
wait_line "$log" '^define fields moved 1 to 0 view 3 ' || fail "dragging the second row above the first did not move it"
moved=$(last_log_line '^define fields moved 1 to 0 view 3 ' | tr -d '\r' | sed 's/^define fields moved 1 to 0 view 3 //')
# The field image in the name column of the rows below the selected one:
# the blue face of bitmap 1511, counted on a screenshot.
import -window "$dialog" "$work/rows.png" || fail "no screenshot of the dialog"
python3 - "$work/rows.png" $((rowx - 60)) "$rowy" "$rowh" <<'PY' || fail "the field image is not drawn in the name column"
import subprocess, sys
png, left, top, height = sys.argv[1], *map(int, sys.argv[2:])
for row in (1, 2):
    y = top + row * height
    out = subprocess.run(["convert", png, "-crop", f"28x{height}+{left}+{y}", "+repage", "txt:-"],
                         capture_output=True, text=True).stdout.splitlines()[1:]
    face = 0
    for line in out:
        hexes = line.split("#")[1][:6]
        r, g, b = (int(hexes[i:i + 2], 16) for i in (0, 2, 4))
        face += abs(r - 0x30) < 24 and abs(g - 0x60) < 24 and abs(b - 0xC0) < 24
    if face < 40:
        sys.exit(f"row {row}: {face} pixels of the field image's face")
PY
dialog_keys Escape
wait_line "$log" '^define fields applied 0' || fail "the third run was not applied"
wait_line "$log" '^define fields layouts changed ' || fail "the layouts did not follow the field changes"
exit_program
# Every layout follows: City's field objects and the texts "City" went, the
# texts "Customer" read "Client" and nothing else changed (the fields this
# run made were appended after them); the counts traced are Python's.
tq layouts "$file" --contents >"$work/layouts3_after.txt"
python3 - "$work/layouts3_before.txt" "$work/layouts3_after.txt" "$work/fields.txt" \
  "$(last_log_line '^define fields layouts changed ' | tr -d '\r')" <<'PY' || fail "the layouts did not follow City's deletion and Customer's renaming"
import re, sys
before_listing, after_listing, fields_listing, traced = sys.argv[1:]
city = next(m.group(1).upper() for m in (re.match(r"\d+ ([0-9A-Fa-f]+) City kind=", l.strip()) for l in open(fields_listing)) if m)
def layouts(path):
    found, objects = {}, None
    for line in open(path):
        line = line.rstrip("\r\n")
        if line.startswith("layout "):
            objects = found.setdefault(int(line.split()[1]), [])
        elif objects is not None and line.startswith("  object "):
            objects.append({"type": int(line.split()[3])})
        elif objects is not None and line.startswith("    field "):
            objects[-1]["field"] = line.split()[1].upper()
        elif objects is not None and line.startswith("    text "):
            objects[-1]["text"] = line[len("    text "):]
    return found
before, after = layouts(before_listing), layouts(after_listing)
removed = labels = renamed = changed = 0
for number, objects in before.items():
    expected = []
    for o in objects:
        if o.get("field") == city or o.get("text") == "City":
            removed += "field" in o
            labels += "text" in o
            continue
        if o.get("text") == "Customer":
            o = dict(o, text="Client")
            renamed += 1
        expected.append(o)
    changed += expected != objects
    got = after[number]
    if got[:len(expected)] != expected or any(o.get("field") == city or o.get("text") in ("City", "Customer") for o in got):
        sys.exit(f"layout {number}: {got}\nexpected first {expected}")
want = f"define fields layouts changed {changed} fields removed {removed} labels removed {labels} groups removed 0 texts renamed {renamed} "
if not traced.startswith(want) or removed < 2 or labels < 2 or renamed < 2:
    sys.exit(f"traced {traced!r}, expected {want!r}")
print(traced)
PY

view=$(tq get "$file" 03/06)
[ "${view^^}" = 0301 ] || fail "the stored view bytes are '$view', not the custom order"
tq fields "$file" >"$work/fields3.txt"
tq valuelists "$file" >"$work/lists3.txt"
count=$(grep -c ' kind=' "$work/fields3.txt")
: >"$work/order.txt"
for n in $(seq "$count"); do
  tq get "$file" "03/07/$(printf %04X "$n")" >>"$work/order.txt" || fail "the custom order has no entry $n"
done
python3 - "$work/fields3.txt" "$work/order.txt" "$moved" <<'PY' || fail "the stored custom order is not the dragged one"
import re, sys
listing, order, moved = open(sys.argv[1]).read(), open(sys.argv[2]).read().split(), sys.argv[3]
keys = {}
for line in listing.splitlines():
    m = re.match(r"\d+ ([0-9A-Fa-f]+) (.+?) kind=", line)
    if m:
        keys[m.group(2)] = m.group(1).upper()[2:]  # tqdb get gives the value without its length byte
stored = [entry.strip().upper() for entry in order]
if sorted(stored) != sorted(keys.values()):
    sys.exit(f"the order holds {stored}, the fields are {keys}")
if stored[0] != keys.get(moved):
    sys.exit(f"{moved} is not first: {stored[0]}")
PY

tq fields "$file" >"$work/fields3.txt"
tq formula "$file" Total >"$work/total.txt" || fail "tqdb finds no formula of Total"
tq calc "$file" 'Qty * 2 + 1 + Qty' --bytes >"$work/calc.txt" || fail "tqdb could not compile the formula"
python3 - "$work/fields3.txt" "$work/total.txt" "$work/calc.txt" "$work/lists3.txt" <<'PY' || fail "the stored options are not the ones chosen"
import re, struct, sys
listing, total, calc, lists = (open(p).read() for p in sys.argv[1:])
# The id of the value list Sizes as `tqdb valuelists` lists it.
sizes = [row.split("\t")[2] for row in lists.splitlines() if row.split("\t")[1:2] == ["Sizes"]]
if len(sizes) != 1:
    sys.exit(f"tqdb valuelists lists Sizes {len(sizes)} times: {lists!r}")
sizes = sizes[0].upper()
def entry_list(entry):  # the value list id in the entry options, hex without its length byte
    return entry[5:5 + entry[4]].hex().upper()
fields, options, current = {}, {}, None
for line in listing.splitlines():
    m = re.match(r"\d+ ([0-9A-Fa-f]+) (.+?) kind=(\d+) type=(\d+) reps=\d+ class=\d+ flags=([0-9A-F]{4})/([0-9A-F]{4})", line)
    if m:
        current = m.group(2)
        fields[current] = (bytes.fromhex(m.group(1)), int(m.group(3)), int(m.group(4)), int(m.group(5), 16), int(m.group(6), 16))
        options[current] = {}
        continue
    m = re.match(r"\s+(\d+) = ([0-9A-Fa-f]*)", line)
    if m and current:
        options[current][int(m.group(1))] = bytes.fromhex(m.group(2))
def check(what, got, want):
    if got != want:
        sys.exit(f"{what}: {got!r}, expected {want!r}")
def text(raw):  # an option text, with or without its length byte
    if raw and raw[0] == len(raw) - 1:
        raw = raw[1:]
    return raw.decode("latin-1")
def counted(raw):  # a length-prefixed text inside a record
    return raw[1:1 + raw[0]].decode("latin-1")
# Qty: a number with the serial option, prohibit off, next 100 by 5.
_, kind, dtype, flags, validation = fields["Qty"]
check("Qty kind/type", (kind, dtype), (1, 2))
check("Qty entry flags", flags & 0x0002, 0x0002)
entry = options["Qty"][7]
check("entry options length", len(entry), 22)
stamp, strict, increment = struct.unpack(">BBH", entry[:4])
check("Qty increment", increment, 5)
check("Qty next value", text(options["Qty"][12]), "100")
# Due: a date with a range (the bounds in date order) and a message.
_, kind, dtype, flags, validation = fields["Due"]
check("Due kind/type", (kind, dtype), (1, 3))
check("Due auto-enters a stamp", flags & 0x0001, 0x0001)
check("Due's stamp (the greyed one clicked left it)", options["Due"][7][0], 2)
check("Due validation flags", validation, 0x0080 | 0x0100 | 0x0002)
check("Due's value list", entry_list(options["Due"][7]), sizes)
rng = options["Due"][10]  # the 130-byte range record after its length byte
check("range record length", len(rng), 129)
check("range from", counted(rng[1:]), "2/3/2026")
check("range to", counted(rng[65:]), "11/12/2026")
check("message", text(options["Due"][24]), "Due within 2026")
# Total: an unstored number calculation; its code is tqdb's for the text.
check("Total kind/type", fields["Total"][1:3], (4, 2))
stored = dict(l.split(": ", 1) for l in total.splitlines() if ": " in l)
compiled = dict(l.split(": ", 1) for l in calc.splitlines() if ": " in l)
check("Total byte code", stored["bytes"], compiled["bytes"])
check("Total text", stored["text"], "Qty * 2\\r+ 1\\r+ Qty")
# The summary totals Qty; Picture is a global text; Price looks Amount up.
check("Sum of Qty kind", fields["Sum of Qty"][1], 3)
summary = options["Sum of Qty"][5]
qty = fields["Qty"][0]
check("summary kind", summary[0], 1)
check("summarised field", summary[2:2 + len(qty)], qty)
check("Picture kind/type", fields["Picture"][1:3], (5, 1))
check("Price lookup flag", fields["Price"][3] & 0x0400, 0x0400)
lookup = options["Price"][8]
amount = fields["Amount"][0]
check("lookup options", lookup[0], 0x01)
check("lookup source", lookup[1:1 + len(amount)], amount)
check("lookup default text", text(options["Price"][11]), "No price")
PY

# A label too narrow for its field's new name grows to fit it.
tq layouts "$file" --contents >"$work/layouts4_before.txt"
start "$work/Fields.TQ5"
open_dialog
select_row Tags
dialog_keys alt+m
dialog_type "Tags and labels"
dialog_keys alt+s
wait_line "$log" '^define fields saved Tags and labels radio' || fail "Tags was not renamed"
dialog_keys Escape
wait_line "$log" '^define fields layouts changed ' || fail "the layouts did not follow the renaming of Tags"
widened=$(last_log_line '^define fields layouts changed ' | tr -d '\r')
frame=$(program_window frame) || fail "no frame after the renaming"
window_reads "$frame" "Tags and labels" label4 || fail "the label does not read the new name: $(tr '\n' ' ' <"$work/label4.txt")"
exit_program
tq layouts "$file" --contents >"$work/layouts4_after.txt"
python3 - "$work/layouts4_before.txt" "$work/layouts4_after.txt" "$widened" <<'PY' || fail "the label of Tags did not grow to its new name"
import re, sys
def texts(path):
    found, where = [], None
    for line in open(path):
        line = line.rstrip("\r\n")
        m = re.match(r"  object (\d+) type 1 bounds (-?\d+) (-?\d+) (-?\d+) (-?\d+)", line)
        if m:
            where = tuple(map(int, m.groups()[1:]))
        elif where is not None and line.startswith("    text "):
            found.append((line[len("    text "):], where))
            where = None
        elif line.startswith("  object "):
            where = None
    return found
before, after = texts(sys.argv[1]), texts(sys.argv[2])
labels = [b for t, b in before if t == "Tags"]
renamed = [b for t, b in after if t == "Tags and labels"]
if not labels or len(renamed) != len(labels) or any(t == "Tags" for t, _ in after):
    sys.exit(f"labels before {labels}, after {renamed}")
for (top, left, bottom, right), (top2, left2, bottom2, right2) in zip(labels, renamed):
    if (top2, left2, bottom2) != (top, left, bottom) or right2 <= right:
        sys.exit(f"the box {top, left, bottom, right} became {top2, left2, bottom2, right2}")
if not sys.argv[3].endswith(f" labels widened {len(labels)}"):
    sys.exit(f"traced {sys.argv[3]!r}")
print(f"{len(labels)} label(s) of Tags widened: {labels} -> {renamed}")
PY

echo "define_fields_test: passed" >&2
