#!/usr/bin/env bash
# The Export Records step's file chosen in the script editor, on a copy of
# the sample:
#  - the script "Exporting" is created and Export Records added; its file
#    option opens the export's save dialog ("Export Records to"), which
#    lists the eleven export types; the comma-separated type is chosen in
#    its type box and out.csv typed in; the step takes the file;
#  - OK stores the step: `tqdb scripts` reads code 36, the file flag 0x08
#    and the type "COMS" kept in its option block (bytes 6 to 9), and a
#    file reference at byte 22;
#  - performed from the Scripts menu, the step shows no save dialog: the
#    order dialog comes up, Move All and Export write out.csv, which
#    Python's csv reader reads as the sample's records (name, city and
#    amount of each, in order).
# usage: export_step_file_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 generator=$6
test_name=export_step_file_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
source "$here/script_editor_helpers.sh"

build_test_file Exporting
out=$work/out.csv

start "$work/Exporting.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
new_script Exporting

add_step "Export Records"
wait_count '^script editor moved rows 1' 1 "Export Records was not added"
tick
dialog=$(wait_window '^Export Records to$' "$pid") || fail "the file option opened no export save dialog"
wait_line "$log" '^export-dialog types 11 entry ' || fail "the save dialog does not list the export types"
# The type box: the second entry, comma-separated text.
keys_to "$dialog" alt+t Home Down
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key --clearmodifiers alt+n
xdotool type --delay 20 "$(winpath "$out")"
xdotool key Return
wait_line "$log" '^script editor chose file of step 36 .*out\.csv$' || fail "the step did not take out.csv"
store_script 1

perform_from_menu Exporting
order=$(wait_window '^Specify Field Order for Export$' "$pid") || fail "the step showed no order dialog"
keys_to "$order" alt+l
keys_to "$order" alt+a
wait_line "$log" '^export-order rows .' || fail "Move All moved nothing"
keys_to "$order" Return
wait_line "$log" '^export COMS rows ' || fail "the step did not export comma-separated text: $(trace_lines '^export')"
wait_line "$log" '^script state running 0 paused 0' || fail "Exporting did not end"
[ "$(count '^export-dialog')" = 1 ] || fail "the step showed the save dialog again"
[ "$(count '^script step .* result [^0]')" = 0 ] || fail "the step failed: $(trace_lines '^script step ')"
exit_program

stored_step_records >"$work/steps.txt"
python3 - "$work/steps.txt" <<'PY' || fail "the stored step is not the one composed: $(cat "$work/steps.txt")"
import sys
steps = open(sys.argv[1]).read().split()
assert len(steps) == 1, steps
# The record after its length byte: code, four flag bytes, the option
# block (its length, then the type), the file reference from byte 22.
record = bytes.fromhex(steps[0])
assert record[0] == 36, record.hex()
assert int.from_bytes(record[1:5], "big") & 0x08, record[1:5].hex()
assert record[5] == 4 and record[6:10] == b"COMS", record[5:10]
assert record[21] > 0, record.hex()
PY
[ -f "$out" ] || fail "the step wrote no out.csv"
python3 - "$description" "$out" <<'PY' || fail "out.csv does not hold the sample's records: $(head -3 "$out")"
import csv, io, sys
records = [line[len("record "):].rstrip("\n").split("|") for line in open(sys.argv[1]) if line.startswith("record ")]
rows = list(csv.reader(io.StringIO(open(sys.argv[2], "rb").read().decode("cp1252"), newline="")))
assert len(rows) == len(records), (len(rows), len(records))
for row, record in zip(rows, records):
    assert row[0] == record[0] and row[1] == record[1], (row, record)
    assert float(row[2]) == float(record[2]), (row[2], record[2])
print("out.csv holds the %d records of the sample" % len(rows))
PY
