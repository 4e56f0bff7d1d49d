#!/usr/bin/env bash
# Every step the step list offers, in one script run from the Scripts menu:
# `tqdb build` makes a copy of the sample with the relationship "Same
# City", a portal layout and the script "Every" (every_step_script.py
# lists its steps), which the program performs. No step may give error 4
# (no handler) in the trace, and every offered code must have run. The
# test answers the dialogs the steps show: Import's first dialog
# cancelled, Replace's cancelled, the message box ended by Return, and two
# untimed pauses continued by Enter, while which the clipboard (xclip)
# must hold record 8 copied as one line (its customer and city first), then
# every record as a line each, customers in Python's order of the records
# as the script has changed them so far. The trace must show the views
# View As chose (list, form, list, form), zoom 200, 150 and 100 %, layout 2
# and record 5 reached by the numbers a field held, the Cambridge records
# as the found set of Go to Related Record, and Go to Layout from preview
# mode done (result 0). Exit Application ends the program; then `tqdb
# records` must hold Python's records: record 1's Notes "Inserted text",
# Customer "Result " and twice its Amount, today's date and a time within
# a quarter of an hour of now; record 2's City pasted into its Notes,
# record 6's Notes cut and pasted into record 5's, record 4's cleared and
# its Customer "If taken" (its Amount is over 100), record 3's Notes "AAA"
# from the loop, record 7's "Sub ran" from the performed script, the last
# Cambridge record deleted as the portal's last row, the records over 900
# but the first deleted (the first omitted from the found set), no record
# made by the script left, Currency back to EUR. The exported file must list every
# record's customer and city, the copy saved must hold the records, and
# the file recovered from the closed Other.TQ5 its one record.
# usage: every_step_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 test_printer=$6
test_name=every_step_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}

python3 "$here/every_step_script.py" "$description" "$work/Every.txt" || fail "the description was not written"
printf 'field Name text\nrecord One\n' >"$work/Other.txt"
for name in Other Every; do
  (cd "$work" && "$wine_run" "$tqdb" build $name.TQ5 "$(winpath "$work/$name.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $name.TQ5: $(tail -3 "$work/build.txt")"
done
tq records "$(winpath "$work/Every.TQ5")" >"$work/before.txt"
# Print without its dialog prints on the default printer: a test printer
# whose jobs go to a file.
printer_up TestPS "$work/job.ps" || fail "the test printer could not be set up"

trace() { tr -d '\r' <"$log"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null | tr '\r' '\n'; }
# Waits for the n-th pause of the script.
wait_pause() { wait_lines "$log" '^script state running 0 paused 1' "$1" || fail "pause $1 did not come"; }
# The customers of the records as the script has changed them when it
# copies them (record 1's and 4's Customer).
customers() {
  python3 - "$work/before.txt" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from tqdb_records import records
rows = records(sys.argv[1])
rows[0]["Customer"] = "Result %g" % (float(rows[0]["Amount"]) * 2)
rows[3]["Customer"] = "If taken"
for row in rows:
    print(row["Customer"])
PY
}

start "$work/Every.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 3$' || fail "the Scripts menu does not list Sub, Every and Ask"
xdotool key --clearmodifiers --delay 150 Down Down Return
wait_line "$log" '^script performed from the menu "Every"' || fail "the Scripts menu did not perform Every"

dialog=$(wait_window '^(Open|Import)' "$pid") || fail "Import Records showed no dialog"
keys_to "$dialog" Escape
wait_gone "$dialog" || fail "Escape did not end Import's dialog"

# Pause 1 is the timed one; 2 follows Copy Record on record 8.
wait_pause 2
python3 - "$(clipboard)" "$work/before.txt" "$here" <<'PY' || fail "the clipboard does not hold record 8: $(clipboard)"
import sys
sys.path.insert(0, sys.argv[3])
from tqdb_records import records
lines = [line for line in sys.argv[1].split("\n") if line]
record = records(sys.argv[2])[7]
assert len(lines) == 1, lines
assert lines[0].split("\t")[:2] == [record["Customer"], record["City"]], lines
PY
keys_to "$frame" KP_Enter
wait_pause 3
python3 - "$(clipboard)" "$(customers)" <<'PY' || fail "the clipboard does not hold every record: $(clipboard)"
import sys
lines = [line for line in sys.argv[1].split("\n") if line]
want = sys.argv[2].split("\n")
assert [line.split("\t")[0] for line in lines] == want, (lines, want)
PY
keys_to "$frame" KP_Enter

box=$(wait_window '^Replace$' "$pid") || fail "Replace showed no dialog"
keys_to "$box" Escape
wait_gone "$box" || fail "Escape did not end Replace's dialog"
box=$(wait_window '^Message$' "$pid") || fail "Show Message showed no box"
keys_to "$box" Return
wait_gone "$box" || fail "Return did not end the message box"
wait_exit "$pid" || fail "Exit Application did not end the program"

trace | grep '^script step ' >"$work/steps.txt"
grep -q ' result 4$' "$work/steps.txt" && fail "steps without a handler: $(grep ' result 4$' "$work/steps.txt")"
python3 - "$work/steps.txt" "$here/../../platform/resources/tools/make_script_step_resources.py" <<'PY' ||
import importlib.util, sys
spec = importlib.util.spec_from_file_location("steps", sys.argv[2])
steps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(steps)
offered = {entry[0] for entry in steps.ORDER if isinstance(entry, tuple)}
ran = {int(line.split()[4]) for line in open(sys.argv[1])}
assert offered <= ran, sorted(offered - ran)
PY
  fail "not every offered step ran"
trace_has '^script alert' && fail "an alert was asked under error capture: $(trace | grep '^script alert')"
[ "$(trace | grep '^script view as ' | awk '{ print $4 }' | tr '\n' ' ')" = "2 1 2 1 " ] ||
  fail "View As chose $(trace | grep '^script view as ')"
[ "$(trace | grep '^zoom ' | tr '\n' ' ')" = "zoom 200 zoom 150 zoom 100 " ] || fail "Set Zoom gave $(trace | grep '^zoom ')"
trace_has '^script layout number 2 of 3 from a field$' || fail "Go to Layout did not take layout 2 from Currency"
trace_has '^script number choice 5 at [0-9]* of 25: 5 error 0$' ||
  fail "Go to Record did not take record 5 from Currency: $(trace | grep '^script number choice 5 ')"
cambridge=$(grep -c '^record [^|]*|Cambridge|' "$description")
trace_has "^script related record 1 of $cambridge$" ||
  fail "Go to Related Record did not show the $cambridge Cambridge records: $(trace | grep '^script related')"
# The Go to Layout after Enter Preview Mode (code 41) ran from preview.
python3 - "$work/steps.txt" <<'PY' || fail "Go to Layout from preview did not run: $(grep -A1 ' code 41 ' "$work/steps.txt")"
import sys
lines = [line.split() for line in open(sys.argv[1])]
at = next(n for n, words in enumerate(lines) if words[4] == "41")
assert lines[at + 1][4] == "6" and lines[at + 1][6] == "0", lines[at + 1]
PY

for _ in $(seq 50); do grep -q '%%EOF' "$work/job.ps" 2>/dev/null && break; sleep 0.2; done
ps2pdf "$work/job.ps" "$work/job.pdf" && pdftotext "$work/job.pdf" "$work/job.txt" ||
  fail "Print printed no job that reads"
grep -qF "$(sed -n 's/^  Customer = //p' "$work/before.txt" | sed -n 2p)" "$work/job.txt" ||
  fail "the printed job does not show record 2's customer: $(head -c 300 "$work/job.txt")"
tq records "$(winpath "$work/Every.TQ5")" >"$work/after.txt"

# Ask, performed by its key while the window is in preview.
start "$work/Every.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open again"
keys_to "$frame" ctrl+u
wait_line "$log" '^preview drawn page 1 of ' || fail "Ctrl+U did not show the preview"
keys_to "$frame" ctrl+3
wait_line "$log" '^script performed from the menu "Ask"\|^script step 0 code 86 ' || fail "Ctrl+3 did not perform Ask"
# A dialog's keys: its number replaced by $2 (when given), then $3.
answer() {
  local box
  box=$(wait_window "$1" "$pid") || fail "no dialog $1"
  [ -z "$2" ] || keys_to "$box" End BackSpace BackSpace BackSpace "$2"
  keys_to "$box" "$3"
  wait_gone "$box" || fail "the dialog $1 stayed"
}
answer '^Go to$' 2 Return
answer '^Go to$' 4 Return
answer '^Go to$' "" Escape
answer '^Dial Phone Options$' "" Escape
answer '^Open URL Options$' "" Escape
wait_line "$log" '^script state running 0 paused 0' || fail "Ask did not end"
trace | sed -n '/^preview drawn page 1 of /,$p' | grep '^script step ' | awk '{ print $5 ":" $7 }' >"$work/ask.txt"
[ "$(tr '\n' ' ' <"$work/ask.txt")" = "86:0 6:0 16:0 55:0 16:0 16:1 65:1 111:1 " ] ||
  fail "Ask's steps gave $(tr '\n' ' ' <"$work/ask.txt")"
trace_has '^script record number dialog ok 2$' && trace_has '^script record number dialog ok 4$' ||
  fail "the number dialogs did not give 2 and 4: $(trace | grep '^script record number dialog')"
trace_has '^browse record 4 of ' || fail "Go to Record did not reach record 4"
trace | sed -n '/^preview drawn page 1 of /,/^script step 1 /p' | grep '^browse layout 2 of 3' >/dev/null ||
  fail "Go to Layout did not show layout 2 in preview"
trace_has '^script options dialog of step 65 cancelled$' && trace_has '^script options dialog of step 111 cancelled$' ||
  fail "the option dialogs were not cancelled: $(trace | grep '^script options dialog')"
exit_program
tq records "$(winpath "$work/Copy.TQ5")" >"$work/copy.txt" || fail "the copy saved does not read"
[ "$(tq records "$(winpath "$work/Other Recovered.TQ5")" | grep -cx '  Name = One')" = 1 ] ||
  fail "Recover did not rebuild Other.TQ5 with its record: $(ls "$work")"
python3 - "$work/before.txt" "$work/after.txt" "$work/copy.txt" "$work/Export.tab" "$here" <<'PY' || fail "the records are not the steps' effects"
import datetime, re, sys
sys.path.insert(0, sys.argv[5])
from tqdb_records import records
before, after, copy = (records(path) for path in sys.argv[1:4])
want = [dict(row) for row in before]
now = datetime.datetime.now()
want[0].update({"Notes": "Inserted text", "Customer": "Result %g" % (float(want[0]["Amount"]) * 2),
                "Order Date": f"{now.month}/{now.day}/{now.year}"})
want[1]["Notes"] = want[1]["City"]
want[4]["Notes"] = want[5].pop("Notes")
want[3].pop("Notes", None)
want[3]["Customer"] = "If taken"
want[2]["Notes"] = "AAA"
want[6]["Notes"] = "Sub ran"
exported = [line.split("\t") for line in open(sys.argv[4], encoding="latin-1").read().replace("\r", "\n").split("\n") if line]
assert exported == [[row["Customer"], row["City"]] for row in before], exported
cambridge = [n for n, row in enumerate(want) if row["City"] == "Cambridge"]
del want[cambridge[-1]]
over = [row for row in want if float(row["Amount"]) > 900]
want = [row for row in want if row not in over[1:]]
# The summary of every record's Amount, over the records left.
total = "%.2f" % sum(float(row["Amount"]) for row in want)
for row in want:
    row["Total Amount"] = total
time = after[0].pop("Order Time")
want[0].pop("Order Time")
match = re.match(r"(\d+):(\d+)(?::(\d+))?\s*([AP]M)?", time)
assert match, time
hour = int(match[1]) % 12 + (12 if match[4] == "PM" else 0) if match[4] else int(match[1])
minutes = hour * 60 + int(match[2])
assert abs(minutes - (now.hour * 60 + now.minute)) <= 15, (time, now)
assert after == want, [(n + 1, a, w) for n, (a, w) in enumerate(zip(after, want)) if a != w] or (len(after), len(want))
assert len(copy) == len(want), len(copy)
PY
echo "every_step_test: passed" >&2
