#!/usr/bin/env bash
# Opening a file finishes a field definition change a run left unfinished:
# tqdb records the change of the sample's Amount from a number field to a
# text field and stops before its record pass (the journal stays in the file,
# read raw with tqdb keys); the program opens the file on the display, its
# document window appears and File > Exit ends it; the journal is gone, the
# file is sound, Amount is a text field and its values are the ones the
# sample's description lists (read with Python).
# usage: open_finishes_change_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=open_finishes_change_test
source "$here/program_test_helpers.sh"
cleanup_more() { forget_program_settings; }
tq() { "$wine_run" "$tqdb" "$@" 2>/dev/null | tr -d '\r'; }

file="$work/Orders.TQ5"
cp "$sample" "$file" || fail "no sample database"
tq retype "$(winpath "$file")" Amount 1 --journal-only | grep -q "^Amount will be of type 1$" || fail "retype --journal-only"
tq keys "$(winpath "$file")" | grep -q '^\[253\]/' || fail "no journal was left in the file"

"$wine_run" "$program" "$(winpath "$file")" &
pid=$!
id=$(wait_window '^Tabulo Pro - Orders\.TQ5$' "$pid") || fail "no window showing Orders.TQ5 appeared"
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
open_popup alt+f || fail "the File menu did not open"
xdotool key x
wait_exit "$pid" || fail "the program did not end"
[ "$code" = 0 ] || fail "the program ended with $code"
pid=""

tq keys "$(winpath "$file")" | grep -q '^\[253\]' && fail "the journal is still in the file"
tq check "$(winpath "$file")" >/dev/null || fail "the file is not sound"
tq fields "$(winpath "$file")" | grep -q " Amount kind=1 type=1 " || fail "Amount is not a text field"
expected=$(python3 -c "
import sys
fields, amounts = [], []
for line in open(sys.argv[1]):
    line = line.rstrip('\n')
    if line.startswith('field '):
        fields.append(line.split()[1])
    elif line.startswith('record '):
        value = line[7:].split('|')[fields.index('Amount')]
        if value:
            amounts.append('  Amount = ' + value)
print('\n'.join(amounts))" "$description")
got=$(tq records "$(winpath "$file")" | grep "^  Amount = ")
[ "$got" = "$expected" ] || fail "the values of Amount differ: $got"
echo "open_finishes_change_test: passed"
