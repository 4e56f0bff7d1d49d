#!/usr/bin/env bash
# The menu bars' enabling in the running program for documents in other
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
#    layouts, definitions, new or deleted records, scripts, exports), in
#    browse and in find mode;
#  - designer: the same file's password "designer", which adds editing
#    layouts, in layout mode;
#  - empty: a file with fields and a layout but no records (no find mode,
#    no record commands that need a record);
#  - portal-deletes, portal-makes: a selected row of a portal that lets its
#    related records be deleted, and of one whose relationship makes them
#    (Duplicate Record then makes a related record, tqdb related).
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
{ printf 'password Admin\npassword clerk 0005\npassword designer 000d\n'; cat "$description"; } >"$work/Locked.txt"
tq build "$(winpath "$work/Locked.TQ5")" "$(winpath "$work/Locked.txt")" >/dev/null || fail "tqdb build refused the passwords"
# Starts the program on Locked.TQ5 with password $1, which must be granted
# privileges $2, and waits for the first record.
open_locked() {
  opened=0
  : >"$dump"
  : >"$log"
  "$wine_run" "$program" "$(winpath "$work/Locked.TQ5")" &
  pid=$!
  pids+=("$pid")
  id=$(wait_window '^Password$' "$pid") || fail "no password dialog for $1"
  keys_to "$id" $(echo "$1" | sed 's/./& /g') Return
  wait_line "$log" "^privileges Locked\.TQ5 $2\$" || fail "$1 is not granted $2"
  frame=$(program_window frame) || fail "no frame"
  wait_line "$log" '^browse drawn record 1 ' || fail "the locked file's record was not drawn for $1"
}
open_locked clerk 0005
open_menu f
check_fixture clerk
# The find bar for the same password.
keys_to "$frame" ctrl+f
wait_line "$log" '^status drawn mode 1 ' || fail "Ctrl+F did not show find mode for clerk"
wait_line "$dump" '^bar 1002 ' || fail "Ctrl+F did not install the find bar for clerk"
wait_line "$log" '^browse field .* entered' || fail "find mode entered no field of the request"
open_menu f
check_fixture clerk-find 1002
exit_program
echo "clerk: the browse and find bars follow privileges 0005"

# 3. designer: open, print and layouts (000d), in layout mode.
open_locked designer 000d
keys_to "$frame" ctrl+l
wait_line "$dump" '^bar 1001 ' || fail "Ctrl+L did not install the layout bar for designer"
open_menu f
check_fixture designer 1001
exit_program
echo "designer: the layout bar follows privileges 000d"

# 4. empty: no records.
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
# 5. portal rows: the choice fields test's file, whose record Ada has two
# related records shown in a portal that lets them be deleted (object 8)
# and in one whose relationship makes records (object 10).
python3 "$here/choice_fields_test.py" describe "$work/choices.txt"
tq build "$(winpath "$work/Choices.TQ5")" "$(winpath "$work/choices.txt")" >/dev/null || fail "tqdb refused the portal file"
tq put "$(winpath "$work/Choices.TQ5")" 02/0D "$(python3 "$here/choice_fields_test.py" formats)" >/dev/null
kids() { tq related "$(winpath "$work/Choices.TQ5")" 1 Kids Name | grep -c '|'; }
[ "$(kids)" = 2 ] || fail "Ada does not have two related records"
opened=0
: >"$dump"
start "$work/Choices.TQ5"
wait_line "$log" '^browse drawn record 1 ' || fail "the portal file's record was not drawn"
read -r x y < <(last_log_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3) }')
# Selects row $2 of portal $1 by a click beside its field.
select_row() {
  local h v
  read -r h v <<<"$(python3 "$here/choice_fields_test.py" beside-row "$1" "$2")"
  : >"$log"
  xdotool mousemove --sync $((x + h)) $((y + v)) click 1
  wait_line "$log" "^browse portal $1 row $2 selected" || fail "row $2 of portal $1 was not selected"
}
select_row 8 1
open_menu r
check_fixture portal-deletes
select_row 10 1
open_menu r
check_fixture portal-makes
# Delete Record is off for the making portal's row: Ctrl+E asks nothing and
# deletes nothing. Duplicate Record makes a third related record.
keys_to "$frame" ctrl+e
keys_to "$frame" ctrl+d
wait_line "$log" '^portal 10 row 1 duplicated code 0' || fail "Duplicate Record did not duplicate the row's record"
! grep -q '^alert' "$log" || fail "Delete Record asked about the making portal's row: $(grep '^alert' "$log")"
# A field being edited in a row of the deleting portal makes its row the
# active one too: Delete Record asks about the related record and deletes
# it, not Ada.
read -r h v <<<"$(python3 "$here/choice_fields_test.py" portal-row 9 1)"
xdotool mousemove --sync $((x + h)) $((y + v)) click 1
wait_line "$log" '^browse field 9 repetition 1 entered in row 1$' || fail "the deleting portal's first row was not entered"
keys_to "$frame" ctrl+e
wait_line "$log" '^alert-text 2600 Delete this related record' || fail "Delete Record did not ask about the row's related record"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Return
wait_line "$log" '^portal 8 row 1 deleted code 0' || fail "OK did not delete the row's related record"
exit_program
[ "$(kids)" = 2 ] || fail "Ada has $(kids) related records after a duplicate and a delete, not 2"
records=$(tq records "$(winpath "$work/Choices.TQ5")" | grep -c '^  Name = ')
[ "$records" = 3 ] || fail "the file holds $records records, not 3"
echo "portal rows: the record commands follow the portal; a related record duplicated and one deleted from a row's field"
echo "menu_fixtures_test: all checks passed"
