#!/usr/bin/env bash
# The Import Records script step in the program under Wine, driven with
# xdotool: a file tqdb built (Name, City, Amount and one record) holds two
# scripts whose one step imports a tab-separated file Python writes beside
# it (four columns: city, a column left out, name, amount), each step naming
# that file and type and keeping the import order City, -, Name, Amount
# with its script. "Import" runs without dialogs (Ctrl+1): no open dialog
# and no mapping dialog shows, and the records are added at once. "Ask"
# keeps its dialogs (Ctrl+2): the open dialog is skipped for the stored
# file and the mapping dialog opens with the kept order set (its rows in
# the trace, City before Name before Amount on the screen read by
# tesseract); its OK adds the records again. `tqdb records` then holds the
# file's record followed twice by Python's reading of the tab file through
# that order, and `tqdb check` finds the file sound.
# usage: import_step_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=import_step_test
source "$here/../../tests/program_test_helpers.sh"
source "$here/../../tests/traced_program_helpers.sh"

python3 - "$work/people.tab" <<'PY'
import sys
rows = [["Lyon", "left out 1", "Ann", "12"], ["Oslo", "left out 2", "Bob", "7.5"],
        ["Quito", "left out 3", "Cy", "-3"]]
with open(sys.argv[1], "w", newline="", encoding="ascii") as out:
    for row in rows:
        out.write("\t".join(row) + "\r\n")
PY
cat >"$work/places.txt" <<'FIXTURE'
field Name text
field City text
field Amount number
record Home|Paris|1
layout Places
part body 100
field Name 10 100 26 300
field City 10 130 26 300
field Amount 10 160 26 300
script Import
step 35 0x68 file=people.tab block=0454414253 imports=City,-,Name,Amount
script Ask
step 35 0x48 file=people.tab block=0454414253 imports=City,-,Name,Amount
FIXTURE
(cd "$work" && tq build Places.TQ5 "$(winpath "$work/places.txt")" >"$work/build.txt") ||
  fail "tqdb build failed: $(cat "$work/build.txt")"

start "$work/Places.TQ5"
wait_line "$log" '^open Places\.TQ5 ' || fail "Places.TQ5 did not open"

# Performs the script of the key $1 and waits for its end.
perform() {
  local ended
  ended=$(trace_count '^script state running 0 paused 0')
  keys_to "$frame" "$1"
  wait_lines "$log" '^script state running 0 paused 0' $((ended + 1)) || fail "the script of $1 did not end"
}

# Without dialogs: the stored file, the kept order, no window on the way.
perform ctrl+1
trace_has '^script import ran error 0' || fail "the step without dialogs did not import"
[ "$(trace_count '^import records 3 added 3 ')" -eq 1 ] || fail "the step did not add the file's three records"
[ "$(trace_count '^import-dialog entry')" -eq 0 ] || fail "the step with its file showed the open dialog"
[ "$(trace_count '^import-mapping opened')" -eq 0 ] || fail "the step without dialogs showed the mapping dialog"

# With dialogs: the mapping dialog opens on the kept order.
keys_to "$frame" ctrl+2
wait_line "$log" '^script performed from the menu "Ask"' || fail "Ctrl+2 did not perform Ask"
mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "the step with dialogs showed no mapping dialog"
[ "$(trace_count '^import-dialog entry')" -eq 0 ] || fail "the step with its file showed the open dialog"
# The target fields' list (the window's upper right part) read by tesseract
# into $work/mapping.txt, tried while it is drawn.
read_target_fields() {
  local base=$work/mapping width height
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if import -window "$mapping" "$base.png"; then
      width=$(identify -format %w "$base.png") height=$(identify -format %h "$base.png")
      convert "$base.png" -crop "$((width / 2))x$((height * 45 / 100))+$((width / 2))+0" +repage \
        -colorspace Gray -resize 300% "$base-list.png" &&
        tesseract "$base-list.png" "$base" --psm 6 >/dev/null 2>&1 && grep -q Amount "$base.txt" && return 0
    fi
    sleep 0.5
  done
  return 1
}
read_target_fields || fail "tesseract does not read the mapping dialog's rows: $(cat "$work/mapping.txt")"
python3 - "$work/mapping.txt" <<'PY' || fail "the mapping dialog does not show the kept order: $(cat "$work/mapping.txt")"
import sys
text = open(sys.argv[1]).read()
at = {name: text.find(name) for name in ("City", "Name", "Amount")}
assert all(place >= 0 for place in at.values()), at
assert at["City"] < at["Name"] < at["Amount"], at
PY
keys_to "$mapping" Return
wait_lines "$log" '^script import ran error 0' 2 || fail "the step with dialogs did not import"
trace_has '^import-mapping ok action 0 rows City:1,-,Name:1,Amount:1$' ||
  fail "the mapping dialog did not open on the kept order: $(grep '^import-mapping' "$log")"
quit_program

tq records "$(winpath "$work/Places.TQ5")" >"$work/records.txt" || fail "tqdb records failed: $(cat "$work/records.txt")"
tq check "$(winpath "$work/Places.TQ5")" | grep -q sound || fail "the file is not sound"
python3 - "$work/people.tab" "$work/records.txt" "$here" <<'PY' || fail "the records differ from the file"
import sys
sys.path.insert(0, sys.argv[3])
from tqdb_records import read_records
rows = [line.split("\t") for line in open(sys.argv[1], newline="").read().split("\r\n") if line]
want = [{"Name": "Home", "City": "Paris", "Amount": 1.0}]
for _ in range(2):
    want += [{"Name": name, "City": city, "Amount": float(amount)} for city, _, name, amount in rows]
got = [{"Name": r.get("Name", ""), "City": r.get("City", ""), "Amount": float(r.get("Amount", "nan"))}
       for r in read_records(sys.argv[2])]
assert got == want, (got, want)
print("records as the kept order reads the file:", len(got))
PY
echo "$test_name: passed"
