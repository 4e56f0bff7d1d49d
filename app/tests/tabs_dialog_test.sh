#!/usr/bin/env bash
# The tab stops dialog, reached through the paragraph dialog's Tabs button
# on a browse window's active field, under Wine on the display, driven with
# xdotool and waiting on the program's trace (TABULO_EVENT_LOG). The
# Customer field of a copy of the sample gets its own text followed by a tab
# and "X" (put on the clipboard with xclip and pasted), then:
#  1. stops at 3.5 (right, "." fill), 3 and 2.5 inches are added; the list's
#     rows stay in position order; Clear on the first of the three selects
#     the last of the two left; New at a position taken gives alert 3603,
#     read with tesseract; Apply moves the "X" right while the dialog is
#     open and Escape moves it back;
#  2. the dialog opens again with no stops; 2.5 (left) and 3.5 (right)
#     inches with OK put the "X" 36 pixels left of where the 3-inch stop had
#     it.
# Committed with Enter, the record's display draws the X at the same stop,
# 180 pixels right of where the text starts; then
#  3. a line wider than the Notes field, pasted and committed, is drawn
#     wrapped between words on two lines that tesseract reads back.
# The stops stored with the value are read by Python from `tqdb getfile`
# with struct: count, kinds, positions and characters.
# usage: tabs_dialog_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=tabs_dialog_test
source "$here/browse_helpers.sh"
source "$here/paragraph_helpers.sh"
source "$here/tab_stops_helpers.sh"
clip_pid=""
cleanup_more() {
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
  forget_program_settings
}

enter_customer_field Tabs.TQ5

# The customer's text, a tab and X replace the field's text.
text="$customer"$'\t'X
put_clipboard "$text" || fail "xclip does not hold the text to paste"
xdotool key --clearmodifiers ctrl+a
wait_line '^browse edit select-all done' >/dev/null || fail "Select All was not done in Customer"
xdotool key --clearmodifiers ctrl+v
grep -qF "browse edit paste done text [$text]" <(wait_line '^browse edit paste ') ||
  fail "the text with its tab was not pasted: $(wait_line '^browse edit paste ')"
# The X stands at a default stop right of the customer's text.
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
  read -r _ right_default <<<"$(ink_columns)"
  [ -n "${right_default:-}" ] && [ "$right_default" -gt $((right0 + 4)) ] && break
  sleep 0.1
done
[ -n "${right_default:-}" ] && [ "$right_default" -gt $((right0 + 4)) ] ||
  fail "no X shows after the pasted tab ($right0 before, ${right_default:-none} now)"

# The paragraph dialog's Tabs button leads on to the tab stops dialog.
tabs_runs=0
tabs_dialog() {
  paragraph_dialog
  xdotool key --clearmodifiers alt+t
  tabs_runs=$((tabs_runs + 1))
  wait_count '^tabs-dialog open ' "$tabs_runs" || fail "Tabs did not open the tab stops dialog"
  dialog=$(wait_window '^Tab Stops$' "$pid") || fail "no Tab Stops window showed"
  xdotool windowmove --sync "$dialog" 520 300 2>/dev/null
}

# 1. Three stops, the first cleared, a taken position refused, Apply.
tabs_dialog
[ "$(wait_line '^paragraph-dialog tabs ')" = "paragraph-dialog tabs flags 0x0009" ] ||
  fail "Tabs did not keep the paragraph shown: $(wait_line '^paragraph-dialog tabs ')"
[ "$(wait_line '^tabs-dialog open ')" = "tabs-dialog open first -1 rows" ] ||
  fail "the dialog did not open empty: $(wait_line '^tabs-dialog open ')"
type_into alt+o 3.5
xdotool key --clearmodifiers alt+r
type_into alt+f .
tabs_change alt+n "new selected 0 rows 3.500"
type_into alt+o 3
xdotool key --clearmodifiers alt+l
xdotool key --clearmodifiers alt+f Home shift+End BackSpace
tabs_change alt+n "new selected 0 rows 3.000 3.500"
type_into alt+o 2.5
tabs_change alt+n "new selected 0 rows 2.500 3.000 3.500"
tabs_change alt+e "clear selected 1 rows 3.000 3.500"
# The 3.5 stop is selected: New at its position is refused.
xdotool key --clearmodifiers alt+n
wait_line '^tabs-dialog refused 3603$' >/dev/null || fail "a second stop at 3.5 inches was not refused with 3603"
screen_reads "already at this position" || fail "tesseract did not read alert 3603's text: $alert"
xdotool key --clearmodifiers Return
dialog_focused "Tab Stops" || fail "the alert did not give the focus back to the dialog, still open"
# Apply: the tab goes to the 3-inch stop at once.
xdotool key --clearmodifiers alt+p
wait_line '^tabs-dialog applied rows 3.000 3.500$' >/dev/null || fail "Apply was not done with the two stops"
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
  read -r _ right_applied <<<"$(ink_columns)"
  [ -n "${right_applied:-}" ] && [ "$right_applied" -gt $((right_default + 4)) ] && break
  sleep 0.1
done
[ -n "${right_applied:-}" ] && [ "$right_applied" -gt $((right_default + 4)) ] ||
  fail "Apply did not move the X to the 3-inch stop ($right_default before, ${right_applied:-none} now)"
xdotool key --clearmodifiers Escape
wait_line '^tabs-dialog cancel applied 1$' >/dev/null || fail "Escape did not cancel the applied dialog"
wait_ink 2 "$right_default" || fail "Escape did not take back what Apply did ($right_default before, $seen now)"

# 2. Nothing was kept: the dialog opens empty again. Two stops with OK.
tabs_dialog
[ "$(wait_line '^tabs-dialog open ')" = "tabs-dialog open first -1 rows" ] ||
  fail "the cancelled stops were kept: $(wait_line '^tabs-dialog open ')"
type_into alt+o 2.5
tabs_change alt+n "new selected 0 rows 2.500"
type_into alt+o 3.5
xdotool key --clearmodifiers alt+r
type_into alt+f .
tabs_change alt+n "new selected 1 rows 2.500 3.500"
xdotool key --clearmodifiers Return
# Positions in points, kind, alignment character (the decimal separator a
# new stop starts with) and fill; a custom paragraph.
[ "$(wait_line '^tabs-dialog ok ')" = "tabs-dialog ok flags 0x0029 rows 180.00/0/46/0 252.00/1/46/46" ] ||
  fail "OK gave other stops: $(wait_line '^tabs-dialog ok ')"
# The 2.5-inch stop is half an inch (36 pixels) left of the 3-inch one.
wait_ink 2 $((right_applied - 36)) ||
  fail "the X is not 36 pixels left of where the 3-inch stop put it ($right_applied there, $seen now)"

xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the field"
# Stored, the field is drawn by the record's display with its stops: the X
# stays where the 2.5-inch stop put it while edited, its left edge 180
# pixels right of where the text starts (the first column of its ink).
wait_ink 2 $((right_applied - 36)) ||
  fail "the stored text's X is not where the 2.5-inch stop put it while edited ($((right_applied - 36)), $seen now)"
x_left=$(ink_columns_from $((left0 + 100)) | cut -d' ' -f1)
[ -n "$x_left" ] && [ $((x_left - left0 - 180)) -ge 0 ] && [ $((x_left - left0 - 180)) -le 1 ] ||
  fail "the stored X does not start 180 pixels right of the text ($left0 the text, ${x_left:-none} the X)"

# 3. A line wider than Notes wraps at a blank, as the field editor wraps
# it, also once stored: tesseract reads the words on two lines, the first
# ending where the second takes up, none lost; the first line's ink stays
# inside the field and the second line's shows below it.
notes="Deliver the second parcel to the north gate before noon today"
put_clipboard "$notes" || fail "xclip does not hold the notes to paste"
click $((x + 200)) $((y + 210))
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "the Notes field was not entered"
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 2 || fail "Select All was not done in Notes"
xdotool key --clearmodifiers ctrl+v
# The second paste's line: the customer's paste above already wrote one.
wait_count '^browse edit paste done' 2 || fail "the notes were not pasted: no second paste in the trace"
grep -qF "browse edit paste done text [$notes]" <(wait_line '^browse edit paste ') ||
  fail "the notes were not pasted: $(wait_line '^browse edit paste ')"
xdotool key --clearmodifiers KP_Enter
wait_count '^browse field committed' 2 >/dev/null || fail "Enter did not commit Notes"
notes_top=190 notes_left=120 notes_bottom=230 notes_right=400
notes_lines="" wrapped=0
for _ in $(seq 20); do
  import -window root "$work/screen.png" 2>/dev/null
  # Each line's ink box ("left top right bottom" in the field), then the lines read.
  boxes=""
  for band in "2 16" "18 20"; do
    read -r from height <<<"$band"
    boxes+=$(convert "$work/screen.png" \
      -crop "$((notes_right - notes_left - 4))x${height}+$((x + notes_left + 2))+$((y + notes_top + from))" \
      +repage -colorspace Gray -threshold 50% -negate -format '%@' info:- 2>/dev/null |
      awk -F'[x+]' -v f="$from" '$1 > 0 { printf "%d %d %d %d;", $3 + 2, $4 + f, $3 + 2 + $1 - 1, $4 + f + $2 - 1 }')
  done
  for scale in 300 400; do
    convert "$work/screen.png" -crop "$((notes_right - notes_left))x$((notes_bottom - notes_top))+$((x + notes_left))+$((y + notes_top))" \
      +repage -colorspace Gray -resize "$scale%" "$work/notes.png"
    notes_lines=$(tesseract "$work/notes.png" - --psm 6 2>/dev/null | sed '/^ *$/d' | tr '\n' '|')
    python3 - "$notes" "$notes_lines" "$boxes" "$((notes_right - notes_left))" <<'PY' 2>/dev/null
import sys
text, read, boxes, width = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
lines = [l.split() for l in read.split("|") if l.strip()]
boxes = [list(map(int, b.split())) for b in boxes.split(";") if b.strip()]
# Two lines that together are the text, broken between words.
assert len(lines) == 2 and 0 < len(lines[0]) < len(text.split()), lines
assert lines[0] + lines[1] == text.split(), lines
# Both lines have ink: the first inside the field's width, the second a
# whole line's height below it.
assert len(boxes) == 2, boxes
assert boxes[0][2] < width - 2 and boxes[1][3] - boxes[1][1] >= 6, boxes
PY
    [ $? -eq 0 ] && { wrapped=1; break 2; }
  done
  sleep 0.2
done
[ "$wrapped" = 1 ] || fail "the stored Notes are not shown wrapped on two lines: [$notes_lines] ink $boxes"
open_popup alt+f || fail "the File menu did not open"
xdotool key x
wait_end || fail "File > Exit did not end the program"

# The stored stops: Python reads the value's paragraph styles.
stored_paragraph Tabs.TQ5 "$text"
python3 - "$work/para.bin" <<'PY' || fail "the stored tab stops are not the ones given"
import struct, sys
data = open(sys.argv[1], "rb").read()
count, tabs = struct.unpack_from(">hh", data, 0)
assert count >= 1 and tabs == 2, (count, tabs)
stops = struct.unpack_from(">h", data, 4 + 4 + 28)[0]
assert stops == 2, stops
one = 1 << 16
found = [struct.unpack_from(">hhhhi", data, 4 + 4 + 28 + 2 + 12 * n) for n in range(stops)]
# kind, fill, alignment character, reserved, position in 16.16 points
assert found == [(0, 0, ord("."), 0, 180 * one), (1, ord("."), ord("."), 0, 252 * one)], found
PY
echo "tabs_dialog_test: passed"
