#!/usr/bin/env bash
# The record keys under Wine on the display, driven with xdotool and waiting
# on the program's trace (TABULO_EVENT_LOG), on a copy of the sample: Ctrl+Down
# goes to the next record and Ctrl+Up back to the previous one; Ctrl+N makes
# a new record (the Records menu's New Record, not File > New Database): the
# window counts one record more and, after File > Exit, `tqdb records` reads
# one record more than the sample holds, and no New Database dialog showed.
# usage: record_keys_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=record_keys_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
. "$here/status_test_helpers.sh"

cp "$sample" "$work/Keys.TQ5" || fail "no sample database"
file=$(winpath "$work/Keys.TQ5")
records=$(tq records "$file" | grep -c '^record ')
[ "$records" -gt 2 ] || fail "the sample holds $records records"

start "$work/Keys.TQ5"
wait_line "$log" "^browse record 1 of $records " || fail "the copy did not open on record 1"
keys_to "$frame" ctrl+Down
wait_line "$log" "^browse record 2 of $records " || fail "Ctrl+Down did not go to record 2"
firsts=$(count_of "^browse record 1 of $records ")
keys_to "$frame" ctrl+Up
wait_more "^browse record 1 of $records " "$firsts" || fail "Ctrl+Up did not go back to record 1"
keys_to "$frame" ctrl+n
wait_line "$log" '^record new code 0' || fail "Ctrl+N made no new record: $(grep -E '^(record|browse record)' "$log" | tail -3)"
wait_line "$log" "^browse record $((records + 1)) of $((records + 1)) " || fail "the window does not count the new record"
xdotool search --onlyvisible --name '^New Database$' >/dev/null 2>&1 && fail "Ctrl+N showed the New Database dialog"
exit_program
after=$(tq records "$file" | grep -c '^record ')
[ "$after" -eq $((records + 1)) ] || fail "tqdb reads $after records, not $((records + 1))"
echo "record_keys_test: passed" >&2
