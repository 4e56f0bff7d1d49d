#!/usr/bin/env bash
# The Help menu under Wine on the display, driven with xdotool and read from
# the program's trace (TABULO_EVENT_LOG):
#  - Help > Help Topics and Help > Contents (one program run each) start
#    Wine's help program on "QVPro50.hlp" beside the program (the path computed here from the
#    program's own folder); the help file is not delivered, so the help
#    program says it cannot find that file (read by tesseract) and is
#    answered No;
#  - File > Exit closes the help program with the main frame: the trace
#    says so and no help program of this Wine prefix is left running;
#  - a third run: the mouse wheel over the record (a notch towards the
#    user shows the next record, two away go two records back, read from
#    the record the trace says is drawn); the context menus: the menu key
#    with no field active opens the record menu beside the window's origin,
#    a right click on the record outside any field opens it beside the
#    point, and in preview a right click on the page opens the preview's
#    menu (each menu's items as tracked against the menu resource's texts,
#    and read by tesseract on the display where the trace says it opened);
#    New Record chosen from the record menu adds a record, and with a
#    field being edited the menu key opens the field's menu; context help
#    (Shift+F1): Escape
#    ends the mode with no help; a click on the bottom bar's zoom
#    percentage asks for the topic of browse mode's zoom (context 0xAA02,
#    the window answering the hit test with that part) and does not zoom;
#    then (the mode started from Help > Context Help, as the help program
#    keeps Shift+F1 from the frame once it has spoken) the Help menu opened
#    with Alt+H shows its first item's prompt on the status bar (read back
#    from the bar) and, closed with Escape, clears the bar and leaves the
#    mode on; a click on the record asks for the help's contents (the window's base alone);
#    Help > About chosen in the mode asks for About's topic (0x1E140) and
#    does not open the about box.
# usage: help_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
test_name=help_test
source "$here/program_test_helpers.sh"
log=$work/events.txt
tqdb_exe=""
source "$here/status_test_helpers.sh"
prefix=$WINEPREFIX

# The help programs this test's Wine prefix runs.
help_programs() {
  for p in $(pgrep -f 'winhlp32\.exe'); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "$p"
  done
}
# The help program's window holds the keyboard after its message: a click
# on the frame's caption gives it back to the frame.
frame_active() {
  xdotool mousemove --window "$frame" 300 8 click 1
}
cleanup_more() { for p in $(help_programs); do kill "$p" 2>/dev/null; done; }

cp "$sample" "$work/Help.TQ5" || fail "no sample database"
expected="$(winpath "$(cd "$(dirname "$program")" && pwd)")\\QVPro50.hlp"

# One run of the program for each item, with its menu letter and the help
# program's command number (HELP_FINDER 11, HELP_CONTENTS 3): once the help
# program has spoken, it keeps the display's keyboard from the frame.
for item in "h 11 Help Topics" "n 3 Contents"; do
  read -r letter command name <<<"$item"
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(winpath "$work/Help.TQ5")" &
  pid=$!
  frame=$(program_window frame) || fail "no frame appeared"
  last_log_line '^open Help\.TQ5 ' >/dev/null || fail "the document did not open"
  frame_menu alt+h "$letter"
  line=$(last_log_line '^help [0-9]') || fail "$name did not ask for help"
  [ "$(tr -d '\r' <<<"$line")" = "help $command $expected" ] ||
    fail "$name asked for \"$line\", not help $command on $expected"
  error=$(wait_window '^ERROR$' "$pid") || fail "$name: the help program said nothing"
  # The message is read once the help program has painted it.
  said=""
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    import -window "$error" "$work/error.png" || fail "no screenshot"
    convert "$work/error.png" -resize 200% "$work/error2.png"
    said=$(tesseract "$work/error2.png" - 2>/dev/null | tr '\n' ' ')
    grep -qi 'cannot find' <<<"$said" && break
    sleep 0.3
  done
  grep -qi 'cannot find' <<<"$said" ||
    fail "$name: the help program's message does not say it cannot find the file: [$said]"
  [ -n "$(help_programs)" ] || fail "$name: no help program runs"
  keys_to "$error" n
  wait_gone "$error" || fail "$name: the help program's message stayed"

  frame_active
  frame_menu alt+f x
  wait_exit "$pid" || fail "the program did not end after $name"
  pid=""
  grep -q '^help quit' "$log" || fail "the main frame did not close the help program"
  for _ in $(seq 100); do [ -z "$(help_programs)" ] && break; sleep 0.2; done
  [ -z "$(help_programs)" ] || fail "the help program still runs after the program ended"
done
# Context help: Shift+F1, then a click on a part of the document window.
: >"$log"
TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(winpath "$work/Help.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line '^open Help\.TQ5 ' >/dev/null || fail "the document did not open"
# The wheel over the record: a notch towards the user shows the next record,
# and a turn of two notches away goes two records back.
shown_record() { tr -d '\r' <"$log" | awk '/^browse drawn record / { n = $4 } END { print n }'; }
wait_record() {
  for _ in $(seq 100); do [ "$(shown_record)" = "$1" ] && return 0; sleep 0.2; done
  return 1
}
read -r cx cy < <(last_log_line '^browse drawn record 1 ' | tr -d '\r' | awk '{ print $10, $11 }') ||
  fail "the record was not drawn"
xdotool mousemove --sync $((cx + 150)) $((cy + 100))
xdotool click 5
wait_record 2 || fail "a wheel notch towards the user did not show record 2 (record $(shown_record))"
xdotool click 5
wait_record 3 || fail "a second notch did not show record 3 (record $(shown_record))"
xdotool click --repeat 2 4
wait_record 1 || fail "two notches away did not go back to record 1 (record $(shown_record))"
grep -q '^wheel Help\.TQ5 delta 120 ctrl 0' "$log" || fail "the wheel's turn away was not traced"
read -r line_height _ bar_height < <(last_log_line '^status geometry ' | awk '{ print $4, $8, $10 }') ||
  fail "no status geometry"
drawn=$(last_log_line '^status drawn mode 0 ') || fail "the status area was not drawn"
read -r wx wy client_height < <(awk '{ print $(NF-4), $(NF-3), $NF }' <<<"$drawn")
# Context menus, their items as tracked (the trace reads them back from the
# menu) against the menu resource's texts.
rc=$here/../../platform/resources
menu_text() { grep -m1 -E "MENUITEM \".*\", $1\$" "$rc/app_menus.rc" | sed -E 's/.*MENUITEM "([^"\\]*).*/\1/'; }
list_item() {
  awk -v list="$1" -v n="$2" '$0 ~ "^" list " STR_" { on = 1; next } on && /^BEGIN/ { next }
    on { if (i++ == n) { sub(/^ *"/, ""); sub(/\\0".*/, ""); print; exit } }' "$rc/app_resources.rc"
}
record_items=$(printf ' 0x%X[%s] - 0x%X[%s] 0x%X[%s] 0x%X[%s] - 0x%X[%s]' 57634 "$(list_item 1071 15)" \
  50157 "$(menu_text 50157)" 50161 "$(menu_text 50161)" 50158 "$(menu_text 50158)" 50196 "$(menu_text 50196)")
preview_items=$(printf ' 0x%X[%s] - 0x%X[%s] 0x%X[%s]' 57634 "$(list_item 1071 16)" 57606 "$(menu_text 57606)" \
  57607 "$(menu_text 57607)")
# The items of the last menu of kind $1 (whether an item is enabled aside).
menu_items() { last_log_line "^context menu $1 items " | tr -d '\r' | sed -E "s/^context menu $1 items//; s/\]off/]/g"; }
# The menu is on the display at the point the trace gives: tesseract reads
# its items there.
menu_reads() {
  local x y word
  read -r x y < <(last_log_line "^context menu $1 at " | tr -d '\r' | awk '{ print $5, $6 }')
  shift
  import -window root "$work/menu.png" || return 1
  convert "$work/menu.png" -crop "220x160+$x+$y" +repage -colorspace Gray -resize 300% "$work/menu-big.png"
  tesseract "$work/menu-big.png" "$work/menu" --psm 6 >/dev/null 2>&1 || return 1
  for word in "$@"; do grep -qF -- "$word" "$work/menu.txt" || return 1; done
}
# The menu key with no field active: the record menu at the window's origin.
menus=$(count_of '^context menu record chose ')
keys_to "$frame" Menu
line=$(last_log_line '^context menu record at ') || fail "the menu key opened no record menu"
[ "$(tr -d '\r' <<<"$line")" = "context menu record at $((wx + 2)) $((wy + 2))" ] ||
  fail "the menu key's record menu opened at \"$line\", not beside the window's origin $wx $wy"
[ "$(menu_items record)" = "$record_items" ] || fail "the record menu holds$(menu_items record), not$record_items"
menu_reads record "New Record" "Sort" || fail "the record menu was not read on the display: $(cat "$work/menu.txt")"
xdotool key Escape
wait_more '^context menu record chose 0x0' "$menus" || fail "Escape did not close the record menu"
# A right click on the record outside any field (below the notes, left of
# the shapes): the record menu beside the point; New Record chosen from it
# adds record 26.
opened=$(count_of '^context menu record at ')
xdotool mousemove --sync $((cx + 65)) $((cy + 232)) click 3
wait_more '^context menu record at ' "$opened" || fail "a right click on the record opened no record menu"
[ "$(last_log_line '^context menu record at ' | tr -d '\r')" = "context menu record at $((cx + 67)) $((cy + 234))" ] ||
  fail "the record menu opened at \"$(last_log_line '^context menu record at ')\", not beside the click"
menu_reads record "New Record" "Duplicate Record" || fail "the clicked record menu was not read on the display"
xdotool key n
wait_line "$log" '^context menu record chose 0xC3ED$' || fail "New Record was not chosen from the record menu"
wait_line "$log" '^status drawn mode 0 record 26 of 26 ' || fail "New Record from the record menu added no record"
# With a field being edited (Customer, clicked) the menu key opens the field's menu.
fields=$(count_of '^browse field menu chose ')
entered=$(count_of '^browse field [0-9]+ repetition [0-9]+ entered')
xdotool mousemove --sync $((cx + 200)) $((cy + 73)) click 1
wait_more '^browse field [0-9]+ repetition [0-9]+ entered' "$entered" || fail "the click did not enter the Customer field"
keys_to "$frame" Menu
last_log_line '^browse field menu [0-9]+ symbols at ' >/dev/null || fail "the menu key in a field opened no field menu"
xdotool key Escape
wait_more '^browse field menu chose 0x0' "$fields" || fail "Escape did not close the field menu"
# In preview a right click on the page opens the preview's menu.
entries=$(count_of '^preview entered$')
keys_to "$frame" ctrl+u
wait_more '^preview entered$' "$entries" || fail "Ctrl+U did not enter preview"
last_log_line '^preview drawn page ' >/dev/null || fail "preview drew no page"
menus=$(count_of '^context menu preview chose ')
xdotool mousemove --sync $((cx + 200)) $((cy + 150)) click 3
last_log_line '^context menu preview at ' >/dev/null || fail "a right click on the page opened no preview menu"
[ "$(menu_items preview)" = "$preview_items" ] || fail "the preview menu holds$(menu_items preview), not$preview_items"
menu_reads preview "Print" || fail "the preview menu was not read on the display: $(cat "$work/menu.txt")"
xdotool key Escape
wait_more '^context menu preview chose 0x0' "$menus" || fail "Escape did not close the preview menu"
drawn_records=$(count_of '^browse drawn record ')
keys_to "$frame" ctrl+b
wait_more '^browse drawn record ' "$drawn_records" || fail "Ctrl+B did not go back to browse"
help_mode() {
  local before
  before=$(count_of '^help-mode on$')
  keys_to "$frame" shift+F1
  wait_more '^help-mode on$' "$before" || fail "Shift+F1 did not start context help"
}
# Escape ends the mode with no help.
help_mode
helps=$(count_of '^help [0-9]')
offs=$(count_of '^help-mode off$')
keys_to "$frame" Escape
wait_more '^help-mode off$' "$offs" || fail "Escape did not end context help"
[ "$(count_of '^help [0-9]')" = "$helps" ] || fail "Escape in context help asked for help"
# Once the help program has spoken it keeps Shift+F1 from the frame, so the
# mode is started from Help > Context Help (the menu paced as above).
help_mode_by_menu() {
  local before
  before=$(count_of '^help-mode on$')
  frame_menu alt+h c
  wait_more '^help-mode on$' "$before" || fail "Help > Context Help did not start context help"
}
# The zoom percentage: its topic, and no zoom.
help_mode
zooms=$(count_of '^status click ')
helps=$(count_of '^help [0-9]')
offs=$(count_of '^help-mode off$')
click_rect "bar R24"
wait_more '^help [0-9]' "$helps" || fail "a click on the zoom percentage asked for no help"
line=$(tr -d '\r' <<<"$(last_log_line '^help [0-9]')")
[ "$line" = "help 1 $expected aa02" ] || fail "the zoom percentage asked for \"$line\", not help 1 $expected aa02"
read -r top left bottom right <<<"$(geometry bar R24)"
read -r h v context < <(last_log_line '^help-hit Help\.TQ5 ' | tr -d '\r' | awk '{ print $3, $4, $5 }')
[ "$context" = aa02 ] && [ "$h" -ge "$left" ] && [ "$h" -lt "$right" ] && [ "$v" -ge "$top" ] && [ "$v" -lt "$bottom" ] ||
  fail "the window did not answer the hit test inside the zoom percentage ($top $left $bottom $right): $(grep '^help-hit' "$log")"
[ "$(count_of '^help-mode off$')" -gt "$offs" ] || fail "the click did not end context help"
[ "$(count_of '^status click ')" = "$zooms" ] || fail "the click in context help reached the zoom percentage"
error=$(wait_window '^ERROR$' "$pid") || fail "context help: the help program said nothing"
keys_to "$error" n
wait_gone "$error" || fail "context help: the help program's message stayed"
frame_active
# A menu opened in context help keeps the mode: the Help menu's first item
# shows its prompt on the status bar (read back from the bar), and the menu
# closed unused leaves the mode on for the click below.
help_mode_by_menu
offs=$(count_of '^help-mode off$')
prompts=$(count_of '^status-text given bar \[Help Topics\]')
keys_to "$frame" alt+h
wait_more '^status-text given bar \[Help Topics\]' "$prompts" ||
  fail "the Help menu opened in context help did not show its first item's prompt: $(grep '^status-text' "$log" | tail -3)"
cleared=$(count_of '^status-text none bar ')
xdotool key Escape Escape
# The closed menu leaves no item's prompt on the bar.
wait_more '^status-text none bar ' "$cleared" ||
  fail "closing the Help menu left its prompt on the status bar: $(grep '^status-text' "$log" | tail -2)"
[ "$(count_of '^help-mode off$')" = "$offs" ] || fail "closing a menu opened in context help ended the mode"
# A click on the record: the window answers with its base alone, which the
# frame turns into the help's contents (HELP_CONTENTS 3).
helps=$(count_of '^help [0-9]')
xdotool mousemove --sync $((cx + 150)) $((cy + 100)) click 1
wait_more '^help [0-9]' "$helps" || fail "a click on the record in context help asked for no help"
line=$(tr -d '\r' <<<"$(last_log_line '^help [0-9]')")
[ "$line" = "help 3 $expected" ] || fail "the record asked for \"$line\", not help 3 $expected"
grep -q '^command-help aa00' "$log" || fail "the record did not answer with browse mode's base"
error=$(wait_window '^ERROR$' "$pid") || fail "the record's help: the help program said nothing"
keys_to "$error" n
wait_gone "$error" || fail "the record's help: the help program's message stayed"
frame_active
# A menu command chosen in context help: Help > About gives the command's
# help (context 0x10000 + 0xE140) and does not open the about box.
help_mode_by_menu
helps=$(count_of '^help [0-9]')
frame_menu alt+h a
wait_more '^help [0-9]' "$helps" || fail "About chosen in context help asked for no help"
line=$(tr -d '\r' <<<"$(last_log_line '^help [0-9]')")
[ "$line" = "help 1 $expected 1e140" ] || fail "About in context help asked for \"$line\", not help 1 $expected 1e140"
grep -q '^command-help 1e140' "$log" || fail "the frame was not asked for About's help"
grep -q '^about page' "$log" && fail "About ran in context help"
error=$(wait_window '^ERROR$' "$pid") || fail "About's help: the help program said nothing"
keys_to "$error" n
wait_gone "$error" || fail "About's help: the help program's message stayed"
frame_active
frame_menu alt+f x
wait_exit "$pid" || fail "the program did not end after context help"
pid=""
echo "$test_name: passed"
