#!/usr/bin/env bash
# A change committed in one window is drawn in the windows that show it,
# under Wine on the display, read with tesseract. Orders.TQ5 relates to
# Towns.TQ5 by City and shows Seen = "A sees " & Town::Note; both files are
# opened and Orders' window is dragged out from under Towns'. The Note of
# Towns' record, entered with a click in Towns' window, is typed over and
# committed with Enter: the Orders window, not touched since, then reads
# the new note in Seen. `tqdb records` holds it.
# usage: other_windows_redrawn_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=other_windows_redrawn_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

printf '%s\n' 'field City text' 'field Note text' 'record London|old' 'layout Towns' 'part body 80' \
  'field Note 20 20 40 300' >"$work/Towns.txt"
printf '%s\n' 'field Customer text' 'field City text' 'relate Town City Towns.TQ5 City' \
  'calc Seen text = "A sees " & Town::Note' 'record Ada|London' 'layout Orders' 'part body 80' \
  'field Seen 20 20 40 300' >"$work/Orders.txt"
for file in Towns Orders; do
  (cd "$work" && "$wine_run" "$tqdb" build "$file.TQ5" "$(winpath "$work/$file.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $file: $(tail -3 "$work/build.txt")"
done

start "$work/Orders.TQ5"
window_reads "$frame" "sees old" before || fail "Orders does not show the related note: $(cat "$work/before.txt")"
# The left and top of a window's status strip and of its records, as traced.
place_of() { tr -d '\r' <"$log" | grep "$1" | tail -1 | sed 's/.* at \([0-9]*\) \([0-9]*\) size .*/\1 \2/'; }
read -r orders_left orders_top <<<"$(place_of '^status drawn .* at ')"
[ -n "$orders_top" ] || fail "Orders' window was not drawn"
keys() { keys_to "$frame" "$@"; }
dialog=$(key_until_window ctrl+o '^Open$' "$pid") || fail "File > Open shows no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/Towns.TQ5")"
xdotool key Return
wait_line "$log" '^open Towns\.TQ5 ' || fail "Towns.TQ5 did not open"
wait_lines "$log" '^browse drawn record 1 ' 2 || fail "Towns' window was not drawn"
read -r towns_x towns_y <<<"$(place_of '^browse drawn record 1 ')"

# Orders' window, behind Towns', is dragged by its title bar down and to
# the right, out from under it.
grabx=$((orders_left + 150)) graby=$((orders_top - 12))
xdotool mousemove "$grabx" "$graby" mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove $((grabx + step * 50)) $((graby + step * 40))
  sleep 0.05
done
xdotool mouseup 1
window_reads "$frame" "sees old" moved || fail "Orders' window is not uncovered: $(cat "$work/moved.txt")"

# The note typed over in Towns' window and committed.
# A click may only bring Towns' window to the front; the next, put where
# the trace says the last one landed in the records (want: 60 30), enters
# the field.
entered="" clickx=$((towns_x + 60)) clicky=$((towns_y + 30))
for _ in 1 2 3 4; do
  xdotool mousemove "$clickx" "$clicky" click 1
  for _ in $(seq 15); do
    grep -q '^browse field [0-9][0-9]* repetition 1 entered' <(tr -d '\r' <"$log") && { entered=1; break 2; }
    sleep 0.2
  done
  landed=$(tr -d '\r' <"$log" | grep '^click Towns\.TQ5 what 1 where ' | tail -1 | awk '{ print $6, $7 }')
  if [ -n "$landed" ]; then
    read -r wherex wherey <<<"$landed"
    clickx=$((clickx + 60 - wherex)) clicky=$((clicky + 30 - wherey))
  fi
done
[ -n "$entered" ] || fail "the clicks entered no field of Towns"
for _ in 1 2 3 4 5; do xdotool key --clearmodifiers BackSpace; done
wait_line "$log" '^browse text key 0x8 length 0 ' || fail "the backspaces did not empty the note"
xdotool type --delay 50 fresh
xdotool key --clearmodifiers KP_Enter
wait_line "$log" '^browse field committed' || fail "the new note was not committed"
window_reads "$frame" "sees fresh" after || fail "the Orders window does not show the new note: $(cat "$work/after.txt")"
exit_program
tq records "$(winpath "$work/Towns.TQ5")" | grep -q '^ *Note = fresh$' || fail "Towns does not hold the new note"
echo "other_windows_redrawn_test: all passed"
