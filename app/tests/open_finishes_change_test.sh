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
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
work=$(mktemp -d)
pid=""
root='HKCU\Software\Tabulo\Tabulo Pro\5.0'
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$wine_run" reg delete "$root" /f >/dev/null 2>&1
  WINEPREFIX=$build_dir/wineprefix wineserver -k 2>/dev/null
  WINEPREFIX=$build_dir/wineprefix wineserver -w 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "open_finishes_change_test: $*" >&2; exit 1; }
winpath() { echo "Z:${1//\//\\}"; }
tq() { "$wine_run" "$tqdb" "$@" 2>/dev/null | tr -d '\r'; }

file="$work/Orders.TQ5"
cp "$sample" "$file" || fail "no sample database"
tq retype "$(winpath "$file")" Amount 1 --journal-only | grep -q "^Amount will be of type 1$" || fail "retype --journal-only"
tq keys "$(winpath "$file")" | grep -q '^\[253\]/' || fail "no journal was left in the file"

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine_run" "$program" "$(winpath "$file")" &
pid=$!
id=""
for _ in $(seq 300); do
  id=$(xdotool search --onlyvisible --name '^Tabulo Pro - Orders\.TQ5$' 2>/dev/null | head -1)
  [ -n "$id" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.2
done
[ -n "$id" ] || fail "no window showing Orders.TQ5 appeared"
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "the program ended with $?"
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
