#!/usr/bin/env bash
# Records > Replace, Omit Multiple, the strip's typed record number and a value
# typed for a pop-up menu's "other" item under Wine on the display, driven
# with xdotool and waiting on the program's trace (TABULO_EVENT_LOG), over a
# seeded file of twelve records (Invoice with the auto-enter serial option,
# Code, Amount, Group, Note, Status, Priority) that `tqdb build` stores with a
# self-relationship on Group, its Note shown on the layout through it:
# - a click on the strip's record number starts its entry; 40 typed
#   goes to 12 (the record the trace and the strip show);
# - from record 4, Omit Multiple refuses 10 with alert 405 naming the 9
#   left, shows 9 and omits them: the found set is records 1 to 3;
# - Return in the replace dialog hits Cancel and changes nothing;
# - serial numbers from INV-0098 with the entry options updated and A9B
#   with increment 2 are written over the found set;
# - Amount gets a calculated result typed into Specify Calculation;
# - serial numbers from R-1 into the related Note change the related
#   records of each found record (omitted ones among them);
# - the Status pop-up menu's "other" item takes "On hold", then with Shift
#   "Waiting" as a second line; Priority's last radio button, "other",
#   reached by keys, takes "Urgent".
# After File > Exit, `tqdb records` must hold exactly what Python computes
# from the seeded values (records outside the found set and its relations
# untouched), and `tqdb fields` the field's next serial value INV-0101.
# usage: replace_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=replace_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"

python3 - "$work/replace.txt" <<'PY'
import random, sys
rng = random.Random(49)
with open(sys.argv[1], "w") as f:
    f.write("field Invoice text\nfield Code text\nfield Amount number\nfield Group text\nfield Note text\n"
            "field Status text\nfield Priority text\n")
    for n in range(1, 13):
        f.write(f"record old-{n}|c{n}|{rng.randint(1, 500)}|G{n % 4}|note-{n}||\n")
    f.write("relate Same Group - Group\n")
    f.write("layout Replace\npart body 210\n")
    for n, name in enumerate(["Invoice", "Code", "Amount"]):
        f.write(f"field {name} {10 + 30 * n} 100 {26 + 30 * n} 300\n")
    f.write("field Note 100 100 116 300 relation Same\n")
    f.write("field Status 130 100 146 300 display 2 values Status=Open,Closed other\n")
    f.write("field Priority 150 100 200 300 display 4 values Priority=Low,High other\n")
PY
file=$(winpath "$work/Replace.TQ5")
tqdb build "$file" "$(winpath "$work/replace.txt")" >/dev/null || fail "tqdb build failed"
tqdb records "$file" >"$work/before.txt"
tqdb fields "$file" >"$work/fields.txt"
# The field's key as listed (its length, its one segment's length, the
# segment); the path into its area takes the segment.
key=$(awk '$3 == "Invoice" { print $2 }' "$work/fields.txt")
[ -n "$key" ] || fail "no Invoice field in: $(cat "$work/fields.txt")"
invoice=${key:4}
# Invoice gets the auto-enter serial option (definition flags 0x0002),
# increment 1 in its entry options and the next value "1".
definition=$(tqdb get "$file" "03/05/$invoice/02" | tr -d ' \n')
[ ${#definition} -eq 24 ] || fail "the definition of Invoice reads [$definition]"
serial_definition=$(python3 -c "
d = bytearray.fromhex('$definition'); d[7] |= 0x02; print(d.hex())")
tqdb put "$file" "03/05/$invoice/02" "$serial_definition" || fail "the serial option was not stored"
tqdb put "$file" "03/05/$invoice/07" "$(python3 -c "print((bytes([0, 2, 0, 1]) + bytes(18)).hex())")" ||
  fail "the entry options were not stored"
tqdb fields "$file" | grep -q "Invoice kind=1 type=1 .*flags=0002/" || fail "Invoice has no serial option: $(tqdb fields "$file")"

: >"$log"
"$wine_run" "$program" "$file" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
read_strip_geometry "0 record 1 of 12 total 12 subset 0 " || fail "the strip did not show record 1 of 12"

# A dialog of the program by its title, keys typed into it one by one.
dialog_keys() { titled_keys "^$1\$" "${@:2}"; }
dialog_type() {
  xdotool type --delay 60 "$1"
}
go_to() {
  local moves
  local begun
  moves=$(count_of '^status number entry go ')
  begun=$(count_of '^status number entry begun ')
  click_rect R13
  wait_more '^status number entry begun ' "$begun" || fail "the strip's number did not start its entry"
  dialog_type "$1"
  xdotool key Return
  wait_more '^status number entry go ' "$moves" || fail "the typed number did not end with a record"
}

# Go to: 40 typed into the strip's number in a file of 12 records goes to 12.
go_to 40
last_log_line '^status number entry go 12 clamped$' >/dev/null ||
  fail "40 did not become 12: $(grep '^status number entry go' "$log")"
last_log_line '^status drawn mode 0 record 12 of 12 ' >/dev/null || fail "the strip does not show record 12"

# Omit Multiple from record 4: 10 is refused with the 9 left, then 9 go.
go_to 4
last_log_line '^status drawn mode 0 record 4 of 12 ' >/dev/null || fail "the strip does not show record 4"
frame_menu alt+r m
dialog_keys 'Omit Multiple' ctrl+a
dialog_type 10
xdotool key Return
alert=$(program_window alert) || fail "omitting 10 of 9 did not alert"
last_log_line '^alert-text 2525 Only 9 records' >/dev/null || fail "alert 405 does not name the 9 records left"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed"
wait_window '^Omit Multiple$' "$pid" >/dev/null || fail "the omit dialog closed after the alert"
dialog_keys 'Omit Multiple' Return
last_log_line '^records omitted 9$' >/dev/null || fail "Omit Multiple did not omit the 9 left"
last_log_line '^status drawn mode 0 record [0-9]+ of 3 total 12 subset 1 ' >/dev/null ||
  fail "the found set is not the 3 records left"

# Replace on the active field: Records > Replace Contents, the dialog's keys.
replace_with() {
  local replaced
  replaced=$(count_of '^replace code ')
  frame_menu alt+r r
  dialog_keys Replace "$@"
}
replace_done() {
  wait_more '^replace code ' "$1" || fail "Replace did not end"
}
# Tab enters the next field (the first when none is active).
tab_to_field() {
  local entered
  entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
  keys Tab
  wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab entered no field"
}
tab_to_field
count=$(count_of '^replace code ')
replace_with Return
replace_done "$count"
last_log_line '^replace dialog cancel$' >/dev/null || fail "Return did not hit Cancel"
last_log_line '^replace code 1 ' >/dev/null || fail "a cancelled replace did not end with code 1"

# Serial numbers from INV-0098, the entry options updated (the field is entered again after each replace).
count=$(count_of '^replace code ')
replace_with alt+l ctrl+a
dialog_type INV-0098
xdotool key alt+p  # the update box starts checked for a field with serial entry options
replace_done "$count"
last_log_line '^replace code 0 unchanged 0$' >/dev/null || fail "the serial replace failed"
# A9B with increment 2 into Code.
tab_to_field
count=$(count_of '^replace code ')
replace_with alt+l ctrl+a
dialog_type A9B
xdotool key --delay 120 alt+n ctrl+a
dialog_type 2
xdotool key alt+p
replace_done "$count"
[ "$(count_of '^replace code 0 unchanged 0$')" -eq 2 ] || fail "the second serial replace failed"

# Amount: a calculated result given in Specify Calculation (the View pop-up
# takes the focus, and Return there hits OK).
tab_to_field
count=$(count_of '^replace code ')
replace_with alt+s
calc=$(wait_window '^Specify Calculation$' "$pid") || fail "Specify did not open Specify Calculation"
last_log_line '^specify calculation opened mode 1$' >/dev/null || fail "Specify Calculation did not open for a calculation with a result"
xdotool windowfocus --sync "$calc" 2>/dev/null || xdotool windowfocus "$calc"
dialog_type "Amount * 3 + TextLength(Code)"
xdotool key --clearmodifiers --delay 150 alt+v Return
last_log_line '^replace formula compiled \[Amount \* 3 \+ TextLength\(Code\)\]$' >/dev/null ||
  fail "the formula was not compiled: $(grep '^replace formula\|^specify calculation' "$log")"
dialog_keys Replace alt+p
replace_done "$count"
[ "$(count_of '^replace code 0 unchanged 0$')" -eq 3 ] || fail "the calculated replace failed"

# Note, shown through Same: serial numbers from R-1 into the related records.
tab_to_field
count=$(count_of '^replace code ')
replace_with alt+l ctrl+a
dialog_type R-1
xdotool key alt+p
replace_done "$count"
[ "$(count_of '^replace code 0 unchanged 0$')" -eq 4 ] || fail "the replace through the relationship failed"

# Status: the pop-up menu's third item is "other"; the value typed replaces
# the field's text, and with Shift held on OK it is added as a line.
other_value() {
  local menus values origin ox oy dialog
  menus=$(count_of '^browse popup menu field ')
  values=$(count_of '^browse other value field ')
  origin=$(last_log_line '^browse drawn record ') || fail "the record was not drawn"
  read -r ox oy <<<"$(awk '{ print $(NF-4), $(NF-3) }' <<<"$origin")"
  click $((ox + 150)) $((oy + 138))
  wait_more '^browse popup menu field [0-9]+ items 3 ' "$menus" || fail "the Status menu did not open with 3 items"
  xdotool key --delay 150 Down Down Down Return
  dialog=$(wait_window '^Edit Text$' "$pid") || fail "the other item did not open the text entry dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  # The field's text is shown in the dialog: typed over whole.
  xdotool key --clearmodifiers --delay 120 ctrl+Home shift+ctrl+End
  dialog_type "$1"
  xdotool key "$2"
  wait_more '^browse other value field ' "$values" || fail "the value typed was not stored"
}
other_value "On hold" Return
last_log_line '^browse other value field [0-9]+ repetition 1 value \[On hold\]$' >/dev/null ||
  fail "On hold was not stored: $(grep '^browse other' "$log")"
other_value Waiting shift+Return
last_log_line '^browse popup menu field [0-9]+ items 3 other checked ' >/dev/null ||
  fail "the menu did not check the other item for a value not in the list"
last_log_line '^browse other value field [0-9]+ repetition 1 added value \[On hold/Waiting\]$' >/dev/null ||
  fail "Shift did not add Waiting as a line: $(grep '^browse other' "$log")"
# Priority's radio buttons end with the "other" item: Tab reaches the
# field, a key focuses the first item, two Downs the third, space asks.
entered_pattern='^browse (choice )?field [0-9]+ repetition [0-9]+ entered'
for _ in $(seq 8); do
  [ "$(grep -E "$entered_pattern" "$log" | tail -1)" = "browse choice field 5 repetition 1 entered" ] && break
  entered=$(count_of "$entered_pattern")
  keys Tab
  wait_more "$entered_pattern" "$entered" || fail "Tab entered no field"
done
last_log_line '^browse choice field 5 repetition 1 entered' >/dev/null || fail "Tab did not reach Priority"
values=$(count_of '^browse other value field ')
xdotool key --delay 150 Down Down Down space
dialog=$(wait_window '^Edit Text$' "$pid") || fail "the other radio button did not open the text entry dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
dialog_type Urgent
xdotool key Return
wait_more '^browse other value field ' "$values" || fail "the value typed for Priority was not stored"
last_log_line '^browse other value field 5 repetition 1 value \[Urgent\]$' >/dev/null ||
  fail "Urgent was not stored: $(grep '^browse other' "$log")"
current=$(last_log_line '^status drawn mode 0 record [0-9]+ of 3 ' | awk '{ print $6 }')
quit_program
tqdb records "$file" >"$work/after.txt"
tqdb fields "$file" >"$work/fields-after.txt"
python3 - "$work/before.txt" "$work/after.txt" "$work/fields-after.txt" "$current" <<'PY' || fail "the stored records are not Python's"
import sys
def records(path):
    out, current = [], None
    for line in open(path):
        line = line.rstrip("\n")
        if line.startswith("record "):
            current = {}
            out.append(current)
        elif " = " in line and current is not None:
            name, value = line.strip().split(" = ", 1)
            current[name] = value
    return out
before, after = records(sys.argv[1]), records(sys.argv[2])
assert len(before) == len(after) == 12, (len(before), len(after))
expected = [dict(r) for r in before]
serial, code = 98, 9
found = range(3)  # the found set: records 1 to 3 in their order
for n in found:
    expected[n]["Invoice"] = f"INV-{serial + n:04d}"
    expected[n]["Code"] = f"A{code + 2 * n}B"
    expected[n]["Amount"] = str(int(before[n]["Amount"]) * 3 + len(expected[n]["Code"]))
# Through Same: each found record's related records (equal Group, in record
# order) take the next serial number.
note = 1
for n in found:
    for m, record in enumerate(before):
        if record["Group"] == before[n]["Group"]:
            expected[m]["Note"] = f"R-{note}"
            note += 1
assert note == 10, note
expected[int(sys.argv[4]) - 1]["Status"] = "On hold\\x0DWaiting"
expected[int(sys.argv[4]) - 1]["Priority"] = "Urgent"
for n, (want, got) in enumerate(zip(expected, after)):
    if want != got:
        sys.exit(f"record {n + 1}: stored {got}, Python expects {want}")
fields = open(sys.argv[3]).read()
lines = fields.splitlines()
at = next(i for i, l in enumerate(lines) if " Invoice kind=" in l)
options = {}
for l in lines[at + 1:]:
    if not l.startswith("  "):
        break
    key, value = l.strip().split(" = ")
    options[int(key)] = bytes.fromhex(value)
next_value = options.get(12, b"")
if next_value and next_value[0] == len(next_value) - 1:
    next_value = next_value[1:]
if next_value != b"INV-0101":
    sys.exit(f"the next serial value is {next_value!r}, not INV-0101")
print("12 records as Python computes them; next serial INV-0101", file=sys.stderr)
PY
echo "replace_test: passed" >&2
