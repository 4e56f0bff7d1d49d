#!/usr/bin/env bash
# Save a Copy as and Recover as script steps, composed in the script
# editor and performed from the Scripts menu, on a copy of the sample:
#  - the script "Files" is created; Save a Copy as is added and its file
#    option ticked: the Save a Copy dialog ("Create a copy named:") opens
#    on the name proposed beside the document, the kind list switched to
#    the clone re-proposes "Files Clone.TQ5", which Return keeps; its
#    "perform without dialog" option is ticked too. Recover is added and its
#    file option ticked: the open dialog chooses Old.TQ5 (a second file
#    built from a description); "perform without dialog" ticked. Each
#    step's line then names its option and its file; OK stores both, and
#    `tqdb scripts` reads Save a Copy's kind (2, the clone) in its byte 7
#    and both steps' flags 0x28 (a file, without dialog);
#  - performed from the Scripts menu, the script shows no dialog and no report and
#    fails no step: `tqdb fields` of the clone equals the document's and
#    `tqdb records` lists none; the file recovered beside Old.TQ5, named
#    as Recover proposes ("Old Recovered.TQ5"), passes `tqdb check` and
#    holds the records Python reads in Old.TQ5's description;
#  - a Recover step with its file (Old.TQ5) but with dialogs, performed by
#    Ctrl+1 in a third file: no dialog asks for the damaged file (the trace
#    names the step's file), the dialog for the new name opens and Return
#    takes its proposal, made unique beside the first ("Old Recovered
#    2.TQ5"); the closing report (alert 1029) shows the numbers the trace
#    logs for the recovery, and the new file passes `tqdb check` and holds
#    Old.TQ5's records.
# usage: file_steps_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 generator=$6
test_name=file_steps_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
source "$here/script_editor_helpers.sh"

cat >"$work/Old.txt" <<'TXT'
field Name text
field Weight number
record Anvil|70
record Bell|12.5
record Crate|3
layout Old
part body 40
field Name 10 10 30 200 border tlbr
TXT
cat >"$work/Asker.txt" <<'TXT'
field Name text
record One
script Ask
step 38 0x8 file=Old.TQ5
layout Asker
part body 40
field Name 10 10 30 200 border tlbr
TXT
cp "$description" "$work/Files.txt"
for name in Files Old Asker; do
  (cd "$work" && "$wine_run" "$tqdb" build $name.TQ5 "$(winpath "$work/$name.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $name.TQ5: $(tail -3 "$work/build.txt")"
done
tq_file=$(winpath "$work/Files.TQ5")

start "$work/Files.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
new_script Files

add_step "Save a Copy as"
wait_count '^script editor moved rows 1' 1 "Save a Copy as was not added"
tick
dialog=$(wait_window '^Create a copy named:$' "$pid") || fail "the file option opened no Save a Copy dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key --clearmodifiers alt+k End
sleep 0.5
xdotool key Return
wait_line "$log" '^copy step file chosen .*\\Files Clone\.TQ5 kind 2$' ||
  fail "the dialog did not give the clone: $(count '^copy step file')"
wait_line "$log" '^script editor chose file of step 37 .*Files Clone\.TQ5 kind 2$' || fail "the step did not take the file"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
# Its "perform without dialog", the box after the file option, which kept the focus.
xdotool key --clearmodifiers Tab space
wait_count '^script editor row 0 reads Save a Copy as \[Perform without dialog, .Files Clone\.TQ5.\]$' 1 \
  "the step's line does not read its option and file: $(trace_lines 'editor row 0 reads')"

add_step "Recover"
wait_count '^script editor moved rows 2' 1 "Recover was not added"

tick
choose_file "$work/Old.TQ5"
wait_line "$log" '^script editor chose file of step 38 .*Old\.TQ5$' || fail "Recover did not take Old.TQ5"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers Tab space
wait_count '^script editor row 1 reads Recover \[Perform without dialog, .Old\.TQ5.\]$' 1 \
  "Recover's line does not read its option and file: $(trace_lines 'editor row 1 reads')"
store_script 2

perform_from_menu Files
wait_line "$log" '^script state running 0 paused 0' || fail "Files did not end"
[ "$(count '^script step .* result [^0]')" = 0 ] || fail "a step failed: $(trace_lines '^script step ')"
[ "$(count '^alert')" = 0 ] || fail "the steps showed an alert: $(trace_lines '^alert')"
wait_line "$log" '^recover-report ' || fail "Recover did not recover Old.TQ5"
exit_program

tq scripts "$tq_file" | tr -d '\r' >"$work/scripts.txt"
python3 - "$work/scripts.txt" <<'PY' || fail "the stored steps are not the ones composed: $(cat "$work/scripts.txt")"
import re, sys
lines = open(sys.argv[1]).read().splitlines()
steps = [line.split() for line in lines if re.match(r"\s+\d+ [0-9a-fA-F]+", line)]
assert len(steps) == 2, steps
records = [bytes.fromhex(step[1]) for step in steps]
# Each record after its length byte: code, four flag bytes, the option
# block (whose byte 1 is the step's byte 7), the reference at 22.
assert [r[0] for r in records] == [37, 38], records
assert [int.from_bytes(r[1:5], "big") for r in records] == [0x28, 0x28], [r[1:5].hex() for r in records]
assert records[0][6] == 2, records[0].hex()
PY
[ -f "$work/Files Clone.TQ5" ] || fail "no clone was saved"
tq fields "$(winpath "$work/Files Clone.TQ5")" >"$work/clone-fields.txt" && tq fields "$tq_file" >"$work/fields.txt" ||
  fail "tqdb fields did not read the files"
diff "$work/fields.txt" "$work/clone-fields.txt" >/dev/null || fail "the clone's fields differ: $(diff "$work/fields.txt" "$work/clone-fields.txt")"
clone_records=$(tq records "$(winpath "$work/Files Clone.TQ5")")
[ "$clone_records" = "0 records" ] || fail "the clone holds records: $clone_records"
# The file $1 beside Old.TQ5 was recovered from it: sound, with its records.
recovered_from_old() {
  local recovered=$work/$1
  [ -f "$recovered" ] || fail "no $1 beside Old.TQ5: $(ls "$work")"
  tq check "$(winpath "$recovered")" | grep -q '^sound' || fail "$1 does not pass tqdb check"
  tq records "$(winpath "$recovered")" >"$work/recovered.txt"
  python3 - "$work/Old.txt" "$work/recovered.txt" "$here" <<'PY' || fail "the records of $1 are not Old.TQ5's: $(cat "$work/recovered.txt")"
import sys
sys.path.insert(0, sys.argv[3])
from tqdb_records import records
want = [line[7:].split("|") for line in open(sys.argv[1]).read().splitlines() if line.startswith("record ")]
got = [[row.get("Name"), row.get("Weight")] for row in records(sys.argv[2])]
assert [[name, float(weight)] for name, weight in want] == [[name, float(weight)] for name, weight in got], got
PY
}
recovered_from_old "Old Recovered.TQ5"

# The step with its file and with dialogs.
start "$work/Asker.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "Asker.TQ5 did not open"
keys_to "$frame" ctrl+1
wait_line "$log" '^script performed from the menu "Ask"' || fail "Ctrl+1 did not perform Ask"
dialog=$(wait_window '^Name the recovered file:$' "$pid") || fail "the step did not ask for the new name"
[ "$(count '^step-file damaged .*\\Old\.TQ5$')" = 1 ] || fail "the step's file was not the damaged file: $(trace_lines '^step-file')"
keys_to "$dialog" Return
wait_line "$log" '^alert-text 1029 ' || fail "the step with dialogs showed no report"
alert=$(program_window alert) || fail "the report is not on the screen"
read -r _ blocks entries values fields <<<"$(trace_lines '^recover-report ' | tr '|' '\n' | tail -1)"
[ "$(trace_lines '^alert-text 1029 ')" = "alert-text 1029 Recovery is done: $blocks blocks in the new file, $entries record entries deleted, $values field values deleted, $fields fields repaired.|" ] ||
  fail "the report does not show the recovery's numbers: $(trace_lines '^alert-text 1029 ') $(trace_lines '^recover-report ')"
keys_to "$alert" Return
wait_line "$log" '^script state running 0 paused 0' || fail "Ask did not end"
[ "$(count '^script step .* result [^0]')" = 0 ] || fail "the step failed: $(trace_lines '^script step ')"
[ "$(count '^alert-text ')" = 1 ] || fail "the step showed other alerts: $(trace_lines '^alert-text ')"
exit_program
recovered_from_old "Old Recovered 2.TQ5"
