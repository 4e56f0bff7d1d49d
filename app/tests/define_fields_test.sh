#!/usr/bin/env bash
# File > Define > Fields under Wine on the display, driven with xdotool and
# waiting on the program's trace (TABULO_EVENT_LOG). In a copy of the
# sample, Shift+Ctrl+D opens the Define Fields dialog: a text field "Name",
# a number "Qty" and a date "Due" are created by their keys, "Due" is
# renamed "Due Date" and duplicated, and the dialog closes. `tqdb fields`
# and `tqdb get` then read each new field's stored 12-byte definition with
# Python's struct. With a summary of Qty added by tqdb, the reopened dialog
# refuses to delete Qty (alert 3050, the field stays), and the view drop
# list's "field name" is stored as view-by 1, ascending.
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
dialog_keys() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool key --clearmodifiers --delay 150 "$@"
}
dialog_type() {
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool type --delay 60 "$1"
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
create() {
  local name=$1 radio_key=$2 n
  n=$(($(tr -d '\r' <"$log" | grep -c '^define fields created ') + 1))
  dialog_keys alt+m
  dialog_type "$name"
  dialog_keys "$radio_key" alt+c
  wait_count "^define fields created $name rows" 1 || fail "$name was not created"
}

reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
cp "$sample" "$work/Fields.TQ5" || fail "no sample database"
file=$(winpath "$work/Fields.TQ5")
before=$(tq fields "$file" | grep -c ' kind=')
[ "$before" -ge 1 ] || fail "the sample has no fields"

start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $before\$" || fail "the dialog does not list the sample's $before fields"
create Name alt+t
create Qty alt+n
create Due alt+a
# The new row is current with its name selected: a new name replaces it.
dialog_keys alt+m
dialog_type "Due Date"
dialog_keys alt+s
wait_line "$log" '^define fields saved Due Date radio 2' || fail "Due was not renamed"
dialog_keys alt+p
wait_line "$log" "^define fields duplicated 1 rows $((before + 4))\$" || fail "Due Date was not duplicated"
dialog_keys Escape
wait_line "$log" '^define fields applied 0' || fail "closing the dialog did not apply the changes"
exit_program

tq fields "$file" >"$work/fields.txt"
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
want = {"Name": 1, "Qty": 2, "Due Date": 3, "Due Date 2": 3}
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
if "Due" in fields:
    sys.exit("the old name Due is still listed")
PY

# Qty summarised: the reopened dialog refuses to delete it.
tq addsummary "$file" "Sum" 1 Qty >/dev/null || fail "tqdb could not add the summary of Qty"
start "$work/Fields.TQ5"
open_dialog
wait_line "$log" "^define fields opened rows $((before + 5))\$" || fail "the reopened dialog does not list every field"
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
echo "define_fields_test: passed" >&2
