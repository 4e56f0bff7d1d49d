#!/usr/bin/env bash
# The Insert menu on a browse window's active field, under Wine on the
# display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG): the Customer field of a copy of the sample is entered,
# its text selected, and Insert > Current Date puts today's date in its place;
# Format > Size > Other... asks the font size dialog; committed with Enter,
# `tqdb records` reads the date back as Python writes
# today in the file's own format (month/day/year, no leading zeros, the year
# in full).
# usage: insert_commands_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=insert_commands_test
source "$here/browse_helpers.sh"
# Opens a menu by its key (sent to the window with the keyboard focus).
open_menu() { open_popup "$1"; }
today() { python3 -c 'import datetime; d = datetime.date.today(); print(f"{d.month}/{d.day}/{d.year}")'; }

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp "$sample" "$work/Insert.TQ5" || fail "no sample database"
before=$(today)
"$wine_run" "$program" "$(winpath "$work/Insert.TQ5")" &
pid=$!
read -r x y _ _ < <(wait_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "the sample was not drawn"
# The Customer field lies at 60 120 80 400 in layout points (pixels at 100%).
xdotool mousemove --sync $((x + 200)) $((y + 70)) click 1
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
xdotool key --clearmodifiers ctrl+a
wait_line '^browse edit select-all done' >/dev/null || fail "Select All was not done in the field"
# The menu's key goes to the window with the field, which keeps it active.
open_menu alt+i || fail "the Insert menu did not open"
xdotool key d
line=$(wait_line '^browse text command insert-date ') || fail "Insert > Current Date did not reach the field"
after=$(today)
case "$line" in
  *" done text [$before]" | *" done text [$after]") ;;
  *) fail "the field does not hold today's date ($before): $line" ;;
esac
# Format > Size > Other... asks the font size dialog (its field all selected)
# for the size it applies to the field's text.
open_menu alt+o || fail "the Format menu did not open"
open_menu s || fail "the Size submenu did not open"
xdotool key o
dialog=""
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name '^Font Size$' 2>/dev/null | head -1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "the font size dialog did not open"
xdotool type --delay 50 "14"
xdotool key --clearmodifiers Return
wait_line '^browse text command other-size done ' >/dev/null || fail "Format > Size > Other... did not reach the field"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the inserted date"
open_menu alt+f || fail "the File menu did not open"
xdotool key x
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { pid=""; break; }
  sleep 0.2
done
[ -z "$pid" ] || fail "File > Exit did not end the program"
stored=$(tqdb records "$(winpath "$work/Insert.TQ5")" | grep -A3 '^record 1 ' | grep '^  Customer = ')
[ "$stored" = "  Customer = $before" ] || [ "$stored" = "  Customer = $after" ] ||
  fail "the stored Customer is not today's date $after: $stored"
echo "insert_commands_test: passed"
