#!/usr/bin/env bash
# The import options dialog of File > Import Records, driven with xdotool: a
# file tqdb built with a City field that looks its value up through a
# relationship of the file with itself (Ref to Code) takes a comma-separated
# file Python writes, twice. Both times the mapping dialog's OK is followed
# by the options dialog (a mapped field has entry options); the first time
# it is confirmed as it opens (entry options not applied), the second time
# with "Perform auto-enter options" checked. `tqdb records` then shows the
# lookup's value only in the records of the second pass, and the setting
# stored under [2][14], read by Python, keeps option bit 1. `tqdb check`
# finds the file sound.
# usage: import_options_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=import_options_test
source "$here/../../tests/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }

cat >"$work/places.txt" <<'FIXTURE'
field Name text
field Code text
field Ref text
field City text
record Home|A||Paris
relate Self Ref - Code
lookup City Self City
layout Places
part body 100
field Name 10 100 26 300
FIXTURE
tq build "$(winpath "$work/Places.TQ5")" "$(winpath "$work/places.txt")" >/dev/null || fail "tqdb build failed"
python3 - "$work/people.csv" <<'PY'
import csv, sys
with open(sys.argv[1], "w", newline="", encoding="cp1252") as out:
    csv.writer(out).writerows([["Dee", "", "A"], ["Eve", "", "B"]])
PY

log="$work/import.log"
env TABULO_EVENT_LOG="$(winpath "$log")" "$wine_run" "$program" "$(winpath "$work/Places.TQ5")" &
pid=$!
wait_line "$log" '^open Places\.TQ5 ' || fail "Places.TQ5 did not open"
frame=$(program_window frame) || fail "no frame"

# One import: the file chosen, the mapping confirmed, then the options
# dialog given the keys $1 before its OK; the pass's trace line is $2.
import_once() {
  local keys=$1 pass=$2
  keys_to "$frame" alt+f i
  local dialog mapping options
  dialog=$(wait_window '^Import Records from$' "$pid") || fail "File > Import Records shows no open dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$work/people.csv")"
  xdotool key Return
  mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "no mapping dialog (pass $pass)"
  keys_to "$mapping" Return
  options=$(wait_window '^Import Options$' "$pid") || fail "no options dialog after the mapping (pass $pass)"
  [ -z "$keys" ] || keys_to "$options" $keys
  keys_to "$options" Return
  wait_line "$log" "^import records .*" || fail "the import did not run (pass $pass)"
  for _ in $(seq 150); do
    [ "$(tr -d '\r' <"$log" | grep -c '^import records 2 added 2 ')" -ge "$pass" ] && return 0
    sleep 0.2
  done
  fail "pass $pass did not add 2 records: $(grep '^import' "$log")"
}
import_once "" 1
tr -d '\r' <"$log" | grep -q '^import-options shown 0$' || fail "the options dialog did not open on the stored options"
tr -d '\r' <"$log" | grep -q '^import-options chose 0$' || fail "the options as they opened were not taken"
import_once "alt+p" 2
tr -d '\r' <"$log" | grep -q '^import-options chose 2$' || fail "the checked box did not choose option bit 1"
quit_program

tq records "$(winpath "$work/Places.TQ5")" >"$work/records.txt" || fail "tqdb records failed: $(cat "$work/records.txt")"
tq keys "$(winpath "$work/Places.TQ5")" >"$work/keys.txt" || fail "tqdb keys failed: $(cat "$work/keys.txt")"
tq check "$(winpath "$work/Places.TQ5")" | grep -q sound || fail "the file is not sound"
python3 - "$work/people.csv" "$work/records.txt" "$work/keys.txt" <<'PY' || fail "the records or the setting differ"
import csv, re, struct, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="cp1252")))
records, current = [], None
for line in open(sys.argv[2]):
    line = line.rstrip("\n")
    if re.match(r"record \d+ id \w+$", line):
        current = {}
        records.append(current)
    elif line.startswith("  ") and " = " in line:
        name, value = line[2:].split(" = ", 1)
        current[name] = value
home, first, second = records[0], records[1:3], records[3:5]
cities = {"A": home["City"]}  # what the relationship finds for each Ref
for records_of_pass, applied in ((first, False), (second, True)):
    assert len(records_of_pass) == len(rows), records
    for record, (name, code, ref) in zip(records_of_pass, rows):
        assert record.get("Name") == name and record.get("Ref") == ref, record
        expected = cities.get(ref, "") if applied else ""
        assert record.get("City", "") == expected, (record, applied)
setting = next(bytes.fromhex(line.split(" = ")[1].strip()) for line in open(sys.argv[3])
               if line.startswith("[2][14] = "))
length, action = struct.unpack_from("BB", setting)
assert (length, action, setting[2:6], setting[6]) == (7, 0, b"COMS", 2), setting
print("lookups applied in the second pass only; setting", setting.hex())
PY
echo "$test_name: passed"
