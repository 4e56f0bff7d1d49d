#!/usr/bin/env bash
# Import in Scripts > Define Scripts: on a copy of the sample, a second
# built file holding "Ring" (a Beep) and "Greet" (performs Ring) is typed
# into the open dialog, both rows chosen in the chooser and OK pressed.
# The final message says every reference was translated, the list gains the
# two rows, the source's window opened for the import is closed and the
# source's scripts are left as they were (the file sound; its ordinary open
# stamps the file as any open does). `tqdb scripts` must then
# list "Ring imported" and "Greet imported" in the target, Greet's Perform
# Script step naming Ring's new id.
# usage: import_scripts_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=import_scripts_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

printf 'field Name text\nrecord a\nscript Ring\nstep 93 0\nscript Greet\nstep 1 0x10 script=Ring\n' >"$work/source.txt"
(cd "$work" && "$wine_run" "$tqdb" build Target.TQ5 "$(winpath "$description")" >"$work/build.txt" 2>&1 &&
  "$wine_run" "$tqdb" build Source.TQ5 "$(winpath "$work/source.txt")" >>"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the files: $(tail -3 "$work/build.txt")"
before=$(tq scripts "$(winpath "$work/Source.TQ5")")
[ -n "$before" ] || fail "tqdb does not list the source's scripts"

start "$work/Target.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
frame_menu alt+s --clearmodifiers d
wait_line "$log" '^scripts dialog open rows 0' || fail "Define Scripts did not open on the file's scripts"
titled_keys '^Define Scripts for' alt+i
choose_file "$work/Source.TQ5"
wait_line "$log" '^import scripts chooser rows 2$' || fail "the chooser did not list the source's two scripts"
# Home chooses the first row, Shift+End every row down to the last. Both
# keys choose the same rows however often they arrive, so they are sent
# again while the source's window, opened minimised, still moves the
# activation about.
chose_both() {
  for _ in $(seq 20); do
    tr -d '\r' <"$log" | grep -q '^import scripts chooser chosen 2$' && return 0
    sleep 0.2
  done
  return 1
}
for _ in 1 2 3 4 5; do
  titled_keys '^Import Scripts' Home shift+End
  chose_both && break
done
chose_both || fail "the keys did not choose both scripts"
xdotool key --clearmodifiers Return
wait_line "$log" '^scripts import done resolved$' || fail "no final message of an import with every reference translated"
alert=$(program_window alert) || fail "no final message"
keys_to "$alert" Return
wait_gone "$alert" || fail "the final message stayed open"
wait_line "$log" '^scripts dialog imported rows 2$' || fail "the list did not gain the two imported rows"
wait_line "$log" '^step Source.TQ5 free-window$' || fail "the source's window opened for the import was not closed"
titled_keys '^Define Scripts for' Escape
wait_line "$log" '^scripts dialog closed rows 2' || fail "Done did not close the dialog with the two scripts"
exit_program

[ "$(tq scripts "$(winpath "$work/Source.TQ5")")" = "$before" ] || fail "the import changed the source's scripts"
tq check "$(winpath "$work/Source.TQ5")" >/dev/null || fail "the source file is not sound after the import"
tq scripts "$(winpath "$work/Target.TQ5")" >"$work/scripts.txt"
python3 - "$work/scripts.txt" <<'PY' || fail "the imported scripts are not the source's: $(cat "$work/scripts.txt")"
import re, sys
found, current = {}, None
for line in open(sys.argv[1]).read().splitlines():
    head = re.match(r"script \d+ (.*) id ([0-9A-F]+)", line)
    if head:
        current = head.group(1)
        found[current] = (bytes.fromhex(head.group(2)), [])
    elif re.match(r"\s+\d+ [0-9A-F]+", line):
        found[current][1].append(bytes.fromhex(line.split()[1]))
assert sorted(found) == ["Greet imported", "Ring imported"], sorted(found)
ring_id, ring = found["Ring imported"]
greet = found["Greet imported"][1]
assert [step[0] for step in ring] == [93], ring
assert [step[0] for step in greet] == [1], greet
# Perform Script's option block (its length, then the key) names Ring's new id.
assert greet[0][5:6 + greet[0][5]] == ring_id, (greet[0].hex(), ring_id.hex())
PY
echo "import_scripts_test: passed" >&2
