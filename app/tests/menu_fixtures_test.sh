#!/usr/bin/env bash
# The browse bar's enabling in the running program for documents in other
# states than the sample's, under Wine on the display with xdotool. A
# pop-up of the bar opened with the keyboard makes the program dump the
# whole bar (TABULO_MENU_DUMP): each command's menu state and the state a
# test update (the one made before a command runs) gives it now.
# check_menu_dump.py compares the dump with app/tests/menu_expected.txt and
# the section of the fixture:
#  - typed: a field of the sample entered with Tab and typed into (Revert
#    Record on, the edit commands of a field with text and no selection);
#    Records > Revert Record then asks its question, Yes gives the typed
#    text up, and the file keeps the record's customer (tqdb records);
#  - requests: find mode with a second request (the delete request
#    commands need more than one);
#  - clerk: a file whose password "clerk" holds only open and print (no
#    layouts, definitions, new or deleted records, scripts, exports);
#  - empty: a file with fields and a layout but no records (no find mode,
#    no record commands that need a record).
# usage: menu_fixtures_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=menu_fixtures_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
source_dir=$(cd "$here/../.." && pwd)
dump=$work/menus.txt
export TABULO_MENU_DUMP
TABULO_MENU_DUMP=$(winpath "$dump")

reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
reg delete "$root" /f >/dev/null

# Opens a pop-up of the bar with Alt and its letter, waits for the dump it
# makes (the n-th of the run) and closes the menu.
opened=0
# The number of dumps of opened pop-ups written to their end.
opened_dumps() {
  tr -d '\r' <"$dump" 2>/dev/null | awk '/^bar .* opened$/ { on = 1 } on && /^end$/ { n++; on = 0 } END { print n + 0 }'
}
open_menu() {
  opened=$((opened + 1))
  keys_to "$frame" "alt+$1"
  for _ in $(seq 150); do
    [ "$(opened_dumps)" -ge "$opened" ] && break
    sleep 0.2
  done
  [ "$(opened_dumps)" -ge "$opened" ] || fail "no dump after alt+$1"
  xdotool key Escape Escape
}
# Compares the last opened dump with the table's fixture (for bar $2, the
# browse bar without it).
check_fixture() {
  tr -d '\r' <"$dump" | awk '/^bar .* opened$/ { n++; if (n == want) on = 1 } on { print } on && /^end$/ { exit }' \
    want="$opened" >"$work/$1.txt"
  python3 "$here/check_menu_dump.py" --fixture "$1" "$source_dir/platform/resources/app_menus.rc" \
    "$here/menu_expected.txt" "$work/$1.txt" "${2:-1}" || fail "the bar of fixture $1 differs from the table"
}

# 1. typed: the sample, Customer entered and typed into.
cp "$sample" "$work/Sample.TQ5"
: >"$dump"
start "$work/Sample.TQ5"
wait_line "$log" '^browse drawn record 1 ' || fail "the sample's record was not drawn"
keys_to "$frame" Tab
wait_line "$log" '^browse field .* entered' || fail "Tab entered no field"
xdotool type --delay 30 "Zed"
open_menu r
check_fixture typed
# Records > Revert Record, its question answered Yes (the opened menu dumps the bar too).
keys_to "$frame" alt+r v
opened=$((opened + 1))
alert=$(program_window alert) || fail "Revert Record asked nothing"
keys_to "$alert" Return
wait_line "$log" '^record reverted field [0-9]* entered 1' || fail "the record was not reverted"
open_menu r
check_fixture reverted
# requests: find mode with a second request.
keys_to "$frame" ctrl+f
wait_line "$log" '^status drawn mode 1 ' || fail "Ctrl+F did not show find mode"
keys_to "$frame" alt+q a
opened=$((opened + 1))
wait_line "$log" '^record new code 0' || fail "no second find request"
open_menu q
check_fixture requests 1002
keys_to "$frame" ctrl+b
exit_program
customer=$(tq records "$(winpath "$work/Sample.TQ5")" | awk -F' = ' '/^  Customer = / { print $2; exit }')
first=$(awk -F'|' '/^record / { sub(/^record /, ""); print $1; exit }' "$description")
[ "$customer" = "$first" ] || fail "the first record's customer is [$customer] after the revert, not [$first]"
echo "typed: Revert Record on while Zed is typed, off after Yes; the file keeps [$customer]"

# 2. clerk: open and print only.
{ printf 'password Admin\npassword clerk 0005\n'; cat "$description"; } >"$work/Locked.txt"
tq build "$(winpath "$work/Locked.TQ5")" "$(winpath "$work/Locked.txt")" >/dev/null || fail "tqdb build refused the passwords"
opened=0
: >"$dump"
: >"$log"
"$wine_run" "$program" "$(winpath "$work/Locked.TQ5")" &
pid=$!
pids+=("$pid")
id=$(wait_window '^Password$' "$pid") || fail "no password dialog"
keys_to "$id" c l e r k Return
wait_line "$log" '^privileges Locked\.TQ5 0005$' || fail "clerk is not granted 0005"
frame=$(program_window frame) || fail "no frame"
wait_line "$log" '^browse drawn record 1 ' || fail "the locked file's record was not drawn"
open_menu f
check_fixture clerk
exit_program
echo "clerk: the bar follows privileges 0005"

# 3. empty: no records.
grep -v '^record ' "$description" >"$work/Empty.txt"
tq build "$(winpath "$work/Empty.TQ5")" "$(winpath "$work/Empty.txt")" >/dev/null || fail "tqdb build refused the empty file"
opened=0
: >"$dump"
start "$work/Empty.TQ5"
wait_line "$log" '^browse record 0 of 0 ' || fail "the empty file does not show 0 of 0 records"
open_menu r
check_fixture empty
exit_program
echo "empty: the bar of a file without records"
echo "menu_fixtures_test: all checks passed"
