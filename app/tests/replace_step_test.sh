#!/usr/bin/env bash
# The Replace script step with its stored options, under Wine on the
# display: a file tqdb built (Name, Code, four records) holds two scripts
# whose one Replace step enters Code and keeps replace options of its own
# (serial numbers, written in their stored byte order by Python): "Number"
# from 7 by 3 and without dialog (Ctrl+1) replaces at once, no dialog
# showing; "Ask" from 100 by 5 with its dialog (Ctrl+2) opens the replace
# dialog on those options, and its Replace button (Alt+P) takes them as
# they are. The script editor's Specify on Number's step opens the replace
# dialog on its options, and the initial value typed there (50) is what the
# step keeps, with the increment it opened on. `tqdb records` after each
# run holds Code as Python numbers the found set from the step's start by
# its increment. A third script, "Calc", imported by tqdb importscripts
# from a second file whose Replace step replaces by a calculation without
# dialog (Ctrl+3), replaces Code with Python's Name & "!" at once.
# usage: replace_step_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=replace_step_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# Serial-number replace options in the step's stored order: choice 1, the
# increment and the calculation's length big-endian, the start value.
options() {
  python3 -c '
import struct, sys
start = sys.argv[1].encode()
print((bytes([0, 1, 0, 0]) + struct.pack(">ii", int(sys.argv[2]), 0) +
       (bytes([len(start)]) + start).ljust(256, b"\0")).hex())' "$1" "$2"
}
cat >"$work/codes.txt" <<FIXTURE
field Name text
field Code text
record Ann|a
record Bob|b
record Cy|c
record Dee|d
layout Codes
part body 100
field Name 10 100 26 300
field Code 10 130 26 300
script Number
step 91 0x4021 field=Code item=$(options 7 3)
script Ask
step 91 0x4001 field=Code item=$(options 100 5)
FIXTURE
(cd "$work" && tq build Codes.TQ5 "$(winpath "$work/codes.txt")" >"$work/build.txt") ||
  fail "tqdb build failed: $(cat "$work/build.txt")"
# Code of every record, numbered from $1 by $2, against `tqdb records`.
codes_are() {
  tq records "$(winpath "$work/Codes.TQ5")" >"$work/records.txt" || fail "tqdb records failed"
  python3 - "$work/records.txt" "$1" "$2" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from tqdb_records import records
rows = records(sys.argv[1])
start, step = int(sys.argv[2]), int(sys.argv[3])
assert [row["Name"] for row in rows] == ["Ann", "Bob", "Cy", "Dee"], rows
assert [row.get("Code") for row in rows] == [str(start + n * step) for n in range(len(rows))], rows
PY
}
# Performs the script of the key $1 and waits for its replace to end.
perform() {
  local ended
  ended=$(trace_count '^replace code ')
  keys_to "$frame" "$1"
  [ -z "${2:-}" ] || { dialog=$(wait_window '^Replace' "$pid") && keys_to "$dialog" "$2"; } ||
    fail "the step with its dialog showed none"
  wait_lines "$log" '^replace code ' $((ended + 1)) || fail "the replace of $1 did not end"
}

start "$work/Codes.TQ5"
wait_line "$log" '^open Codes\.TQ5 ' || fail "Codes.TQ5 did not open"
perform ctrl+1
[ "$(trace_count '^replace dialog ')" -eq 0 ] || fail "the step without dialog showed the replace dialog"
trace_has '^replace code 0 unchanged 0$' || fail "the replace failed: $(grep '^replace' "$log")"
quit_program
codes_are 7 3 || fail "Number did not number Code from 7 by 3: $(cat "$work/records.txt")"

start "$work/Codes.TQ5"
wait_line "$log" '^open Codes\.TQ5 ' || fail "Codes.TQ5 did not open again"
perform ctrl+2 alt+p
trace_has '^replace dialog ok$' || fail "the dialog was not confirmed: $(grep '^replace' "$log")"
quit_program
codes_are 100 5 || fail "Ask's dialog did not open on its options: $(cat "$work/records.txt")"

# The script editor's Specify on Number's step: the replace dialog opens on
# the options the step keeps, the initial value typed anew and the
# increment left as it opened; Number then numbers Code from 50 by 3.
start "$work/Codes.TQ5"
wait_line "$log" '^open Codes\.TQ5 ' || fail "Codes.TQ5 did not open a third time"
keys_to "$frame" alt+s
xdotool key --clearmodifiers d
list=$(wait_window '^Define Scripts for' "$pid") || fail "no Define Scripts window"
keys_to "$list" shift+Tab Home
keys_to "$list" alt+e
editor=$(wait_window '^Script Definition for' "$pid") || fail "no script editor window for Number"
wait_line "$log" '^script editor open rows 1 codes 91$' || fail "Edit did not open Number"
# The script's steps, past the list of steps to add: its one row chosen.
keys_to "$editor" Tab Home
keys() { keys_to "$editor" "$@"; }
replace=$(key_until_window alt+s '^Replace$' "$pid") || fail "Specify showed no replace dialog"
keys_to "$replace" alt+i ctrl+a
xdotool type --delay 30 50
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor specified row step 91 stored item 268$' || fail "the dialog's OK stored no options"
keys_to "$editor" Return
wait_line "$log" '^script editor stored rows 1' || fail "the editor did not store Number"
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" Escape
wait_line "$log" '^scripts dialog closed ' || fail "Define Scripts did not close"
perform ctrl+1
quit_program
codes_are 50 3 || fail "Number did not keep the options specified: $(cat "$work/records.txt")"

# A Replace step by a calculation, imported from a second file: its formula
# (compiled again in this file by the import) replaces Code at once with
# Name & "!", which Python writes for every record.
cat >"$work/formula.txt" <<'FIXTURE'
field Name text
field Code text
script Formula
step 76 0x4001 field=Code calc=Name & "!"
FIXTURE
(cd "$work" && tq build Formula.TQ5 "$(winpath "$work/formula.txt")" >"$work/build.txt") ||
  fail "tqdb build of the formula failed: $(cat "$work/build.txt")"
tq scripts "$(winpath "$work/Formula.TQ5")" >"$work/formula_scripts.txt" || fail "tqdb scripts failed"
# The replace options by calculation: choice 2, the packed calculation's
# length big-endian at 8, the calculation behind the 268 bytes.
item=$(python3 - "$work/formula_scripts.txt" <<'PY'
import re, sys
packed = bytes.fromhex(re.search(r" item ([0-9A-F]+)", open(sys.argv[1]).read()).group(1))
options = bytearray(268)
options[1], options[8:12] = 2, len(packed).to_bytes(4, "big")
print((bytes(options) + packed).hex())
PY
) || fail "no packed calculation in $(cat "$work/formula_scripts.txt")"
cat >"$work/source.txt" <<FIXTURE
field Name text
field Code text
script Calc
step 91 0x4021 field=Code item=$item
FIXTURE
(cd "$work" && tq build Source.TQ5 "$(winpath "$work/source.txt")" >"$work/build.txt") ||
  fail "tqdb build of the source failed: $(cat "$work/build.txt")"
tq importscripts "$(winpath "$work/Codes.TQ5")" "$(winpath "$work/Source.TQ5")" Calc >"$work/imported.txt" ||
  fail "tqdb importscripts failed: $(cat "$work/imported.txt")"
grep -q '^imported Calc' "$work/imported.txt" && ! grep -q unresolved "$work/imported.txt" ||
  fail "Calc was not imported whole: $(cat "$work/imported.txt")"
start "$work/Codes.TQ5"
wait_line "$log" '^open Codes\.TQ5 ' || fail "Codes.TQ5 did not open a fourth time"
perform ctrl+3
[ "$(trace_count '^replace dialog ')" -eq 0 ] || fail "the imported step without dialog showed the replace dialog"
trace_has '^replace code 0 unchanged 0$' || fail "the imported replace failed: $(grep -a "^replace" "$log" | tr "\n" " ")"
quit_program
tq records "$(winpath "$work/Codes.TQ5")" >"$work/records.txt" || fail "tqdb records failed"
python3 - "$work/records.txt" "$here" <<'PY' || fail "Calc did not replace Code by its formula: $(cat "$work/records.txt")"
import sys
sys.path.insert(0, sys.argv[2])
from tqdb_records import records
rows = records(sys.argv[1])
assert [row["Name"] for row in rows] == ["Ann", "Bob", "Cy", "Dee"], rows
assert [row.get("Code") for row in rows] == [row["Name"] + "!" for row in rows], rows
PY
echo "$test_name: passed"
