#!/usr/bin/env bash
# The preferences' flush interval reaches the storage engine, under Wine on
# the display, driven with xdotool, read in the program's trace
# ("flush-interval TICKS", the engine's interval after it was handed on):
#  1. at start-up with no stored choice: 0 (idle-time writing);
#  2. File > Preferences > Application, Memory page, "Save changes to disk
#     every:" with the second interval: 54,000 ticks (15 minutes) at once;
#  3. the next start takes the stored choice: 54,000 again;
#  4. back to "during idle time": 0 at once.
# usage: flush_preferences_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
test_name=flush_preferences_test
source "$here/browse_helpers.sh"
file=$work/Flush.TQ5
cp "$sample" "$file" || fail "no sample"
forget_program_settings

start() {
  start_program "$(winpath "$file")"
  first_log_line '^status drawn mode 0 record 1 of ' >/dev/null || fail "the window was not drawn"
}
# The Memory page of File > Preferences > Application (its third tab, by a
# click below the caption: this system's sheets do not take Ctrl+Tab).
open_memory_page() {
  keys_to "$frame" alt+f
  xdotool key --clearmodifiers f a
  sheet=$(wait_window '^Preferences$' "$pid") || fail "File > Preferences > Application showed no sheet"
  xdotool windowfocus --sync "$sheet" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$sheet")"
  xdotool mousemove --sync $((X + 143)) $((Y + 37)) click 1
}
confirm_sheet() {
  xdotool key --clearmodifiers Return
  wait_gone "$sheet" || fail "the sheet stayed open after OK"
}
interval_line() { first_log_line "^flush-interval $1\$" >/dev/null || fail "no \"flush-interval $1\": $(grep flush-interval "$log")"; }

# 1. No stored choice: idle-time writing.
start
interval_line "0 at start"
echo "ok   no stored choice: the engine writes during idle time"

# 2. Every 15 minutes (the second entry of the list) takes effect at once.
open_memory_page
xdotool key --clearmodifiers alt+e Tab Down
confirm_sheet
interval_line 54000
quit_program
echo "ok   every 15 minutes: 54000 ticks at once"

# 3. The next start hands the engine the stored choice.
start
interval_line "54000 at start"
echo "ok   the next start takes 54000 ticks from the stored preferences"

# 4. Back to idle-time writing, at once.
open_memory_page
xdotool key --clearmodifiers alt+i
confirm_sheet
interval_line 0
quit_program
echo "ok   during idle time: 0 at once"
