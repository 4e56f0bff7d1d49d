#!/usr/bin/env bash
# The status strip, the bottom bar and the record commands of a browse
# window under Wine on the display, driven with xdotool, with the program's
# trace to wait on. Positions come from Python's reading of the geometry
# resource scaled by the line height the program measured
# (status_geometry.py); counts come from `tqdb records`:
#  1. the strip's width is 68 scaled by the line height over 13; tesseract
#     reads the record count and the book's number "1"; the layout pop-up
#     above the book opens the layouts menu with the form checked;
#  2. the book's lower page, its upper page and a click at the track's end
#     move the record (the number box read again); a click on the number
#     turns the box into an entry (white) of the current number: 2 typed and
#     Return go to record 2; Escape starts the entry again, a ninth digit
#     beeps and 12345678 goes to the last record; typed 1 is dropped by a
#     click on the upper page, which goes back one;
#  3. Omit Record (Ctrl+T) turns the strip to a found set one record short,
#     read as "Found:" with the count; Show All Records (Ctrl+J) turns it back;
#  4. zoom in from 100 gives 150, zoom out twice 75, the percentage 100 and
#     then 75 again (the percentage box read), F3 150; at 150 the form is wider than
#     the content: the horizontal scroll bar lies in the bottom bar's row right
#     of the mode pop-up (its arrow uncovered), and its right arrow moves the Customer field's left
#     border 18 pixels left (12 points at 150%); the zoom-in button held
#     down is drawn sunken (its edges' pixels), raised again with the pointer
#     moved out, and released there does not zoom;
#  5. Records > New Record makes record 26, entered at its first field, where
#     "Wrong" typed is given up by Records > Revert Record (question 3309
#     naming the record: No keeps it; with Shift no question) and then
#     typed text is committed; Delete Record (Ctrl+E) asks alert 3302:
#     Cancel keeps the record, OK deletes it; after File > Exit `tqdb
#     records` has the new record with its text and no longer the first one;
#  6. Insert > From Last Record in record 1 inserts the new record's text
#     (the record entered last), Shift+Revert gives it up, and From Last
#     Visited Record inserts it and enters the next field, so the file
#     holds it in the record that was second.
# usage: status_records_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=status_records_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"

cp "$sample" "$work/Status.TQ5" || fail "no sample database"
tqdb records "$(winpath "$work/Status.TQ5")" >"$work/before.txt"
total=$(grep -c '^record ' "$work/before.txt")
[ "$total" -ge 3 ] || fail "the sample has too few records"

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Status.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"

# 1. The strip's width and its first reading.
read -r line_height width bar_height < <(last_log_line '^status geometry ' | awk '{ print $4, $8, $10 }') || fail "no status geometry"
expected_width=$(python3 -c "import sys; l=int(sys.argv[1]); s=max(1, l/13); print(int((2*68*s+1)//2))" "$line_height")
[ "$width" = "$expected_width" ] || fail "the strip is $width wide at line height $line_height, not $expected_width"
drawn=$(last_log_line "^status drawn mode 0 record 1 of $total total $total subset 0 ") || fail "the strip did not show record 1 of $total"
read -r wx wy client_height < <(awk '{ print $(NF-4), $(NF-3), $NF }' <<<"$drawn")
read -r ctop cleft _ < <(last_log_line '^browse drawn record 1 ' | awk '{ print $(NF-3), $(NF-4) }')
[ "$cleft" -eq $((wx + width + 1)) ] || fail "the content starts at $cleft, not right of the strip at $((wx + width + 1))"
wait_read counters Records "$total" Unsorted || fail "the strip does not read the record count $total"
wait_read R13 1 || fail "the book's number does not read 1"
# The layout pop-up above the book opens the layouts menu, the form checked.
click_rect R0
last_log_line '^browse layout menu [0-9]+ items current 1$' >/dev/null || fail "the layout pop-up did not open the layouts menu"
xdotool key --clearmodifiers Escape
last_log_line '^browse layout menu closed$' >/dev/null || fail "Escape did not close the layouts menu"

# 2. The book.
click_rect R15
last_log_line "^browse record 2 of $total " >/dev/null || fail "the lower page did not go to record 2"
wait_read R13 2 || fail "the book's number does not read 2"
read -r top left bottom right <<<"$(geometry R17)"
click $((wx + (left + right) / 2)) $((wy + bottom - 1))
last_log_line "^browse record $total of $total " >/dev/null || fail "the track's end did not go to the last record"
wait_read R13 "$total" || fail "the book's number does not read $total"
click_rect R14
last_log_line "^browse record $((total - 1)) of $total " >/dev/null || fail "the upper page did not go back one record"

# 2b. The typed record number.
seen=$(count_of '^status number entry begun ')
click_rect R13
wait_more '^status number entry begun ' "$seen" || fail "a click on the number did not start its entry"
last_log_line "^status number entry begun $((total - 1))\$" >/dev/null || fail "the entry did not begin with $((total - 1))"
# The box is an entry now: white inside (the face colour around it).
read -r top left bottom right <<<"$(geometry R13)"
import -window root "$work/shot.png"
white=$(convert "$work/shot.png" -crop "$((right - left - 4))x1+$((wx + left))+$((wy + bottom - 2))" +repage txt:- |
  grep -c '#FFFFFF')
[ "$white" -ge 10 ] || fail "the number box being typed into is not white ($white pixels)"
gos=$(count_of '^status number entry go ')
xdotool type --delay 80 2
xdotool key Return
wait_more '^status number entry go ' "$gos" || fail "Return did not end the entry"
last_log_line '^status number entry go 2$' >/dev/null || fail "typing 2 did not go to record 2: $(grep 'number entry' "$log" | tail -2)"
last_log_line "^browse record 2 of $total " >/dev/null || fail "the typed 2 did not move to record 2"
wait_read R13 2 || fail "the book's number does not read 2 after typing it"
# Escape with the box idle starts the entry; a ninth digit beeps; too big a
# number is held to the last record.
seen=$(count_of '^status number entry begun ')
keys Escape
wait_more '^status number entry begun ' "$seen" && last_log_line '^status number entry begun 2$' >/dev/null ||
  fail "Escape did not start the entry with 2"
xdotool type --delay 80 123456789
wait_more '^status number entry beep$' 0 || fail "a ninth digit did not beep"
last_log_line '^status number entry text 12345678$' >/dev/null || fail "the entry does not hold the eight digits"
[ "$(count_of '^status number entry beep$')" = 1 ] || fail "more than the ninth digit beeped"
gos=$(count_of '^status number entry go ')
xdotool key Return
wait_more '^status number entry go ' "$gos" &&
  last_log_line "^status number entry go $total clamped\$" >/dev/null || fail "12345678 was not held to $total"
last_log_line "^browse record $total of $total " >/dev/null || fail "the held number did not go to the last record"
wait_read R13 "$total" || fail "the book's number does not read $total after the held number"
# A click outside the box ends the entry without going: the upper page acts.
seen=$(count_of '^status number entry begun ')
keys Escape
wait_more '^status number entry begun ' "$seen" || fail "Escape did not start the entry again"
xdotool type --delay 80 1
last_log_line '^status number entry text 1$' >/dev/null || fail "the entry did not take 1"
ended=$(count_of '^status number entry ended$')
click_rect R14
wait_more '^status number entry ended$' "$ended" || fail "a click on the upper page did not end the entry"
last_log_line "^browse record $((total - 1)) of $total " >/dev/null || fail "the upper page did not go back after ending the entry"
! grep -q '^status number entry go 1$' "$log" || fail "ending the entry by a click went to the typed number"

# 3. Omit and show all.
keys ctrl+t
last_log_line "^status drawn mode 0 record $((total - 1)) of $((total - 1)) total $total subset 1 " >/dev/null ||
  fail "Omit Record did not leave a found set of $((total - 1))"
wait_read counters Found "$((total - 1))" || fail "the strip does not read the found set of $((total - 1))"
keys ctrl+j
last_log_line "^status drawn mode 0 record [0-9]+ of $total total $total subset 0 " >/dev/null ||
  fail "Show All Records did not show all $total records"

# 4. Zoom.
zooms=$(count_of '^zoom ')
click_rect "bar R26"
wait_more '^zoom ' "$zooms" && last_log_line '^zoom ' | grep -qx 'zoom 150' || fail "zoom in from 100 did not give 150"
wait_read "bar R24" 150 || fail "the percentage does not read 150"
read -r client_width < <(last_log_line '^status drawn ' | awk '{ print $(NF-1) }')
read -r btop _ bbottom _ <<<"$(geometry bar R22)"
read -r _ mleft _ mright <<<"$(geometry bar R28)"
# It ends at the grow box, which is as wide as the bottom bar is high.
across_right=$((client_width - bar_height + 2))
# It starts right of the mode pop-up, whose arrow stays uncovered.
expected="$btop $((mright + 1)) $((bbottom)) $across_right"
last_log_line "^browse across bar at $expected\$" >/dev/null ||
  fail "the horizontal bar is not at $expected: $(grep 'across bar' "$log" | tail -1)"
last_log_line '^browse across range [1-9][0-9]* ' >/dev/null || fail "the form at 150% gives the bar no range"
# The first dark pixel of the row through the Customer field (60 120 80 400 in points) right of its label.
customer_border() {
  import -window root "$work/shot.png"
  local content_left content_top
  read -r content_left content_top < <(last_log_line '^browse drawn record ' | awk '{ print $(NF-4), $(NF-3) }')
  convert "$work/shot.png" -crop "400x1+$((content_left + 150))+$((content_top + 105))" +repage -colorspace Gray \
    -threshold 50% txt:- | awk -F'[,:]' '/black|#000000/ { print $1 + 150; exit }'
}
before=$(customer_border)
[ -n "$before" ] || fail "no border of the Customer field found at 150%"
click $((wx + across_right - bar_height / 2)) $((wy + (btop + bbottom) / 2))
last_log_line '^browse scrolled across 18$' >/dev/null || fail "the bar's right arrow did not scroll 12 points at 150%"
for _ in $(seq 20); do
  after=$(customer_border)
  [ "$after" = $((before - 18)) ] && break
done
[ "$after" = $((before - 18)) ] || fail "the Customer field's border moved from $before to $after, not 18 pixels left"
click_rect "bar R25"
wait_more '^zoom ' $((zooms + 1)) || fail "zoom out did nothing"
click_rect "bar R25"
wait_more '^zoom ' $((zooms + 2)) && last_log_line '^zoom ' | grep -qx 'zoom 75' || fail "zoom out twice from 150 did not give 75"
click_rect "bar R24"
wait_more '^zoom ' $((zooms + 3)) && last_log_line '^zoom ' | grep -qx 'zoom 100' || fail "the percentage did not go to 100"
click_rect "bar R24"
wait_more '^zoom ' $((zooms + 4)) && last_log_line '^zoom ' | grep -qx 'zoom 75' || fail "the percentage did not return to 75"
wait_read "bar R24" 75 || fail "the percentage does not read 75"
click_rect "bar R24"
wait_more '^zoom ' $((zooms + 5)) || fail "the percentage did not go back to 100"
# F3 is the zoom-in button's key.
keys F3
wait_more '^zoom ' $((zooms + 6)) && last_log_line '^zoom ' | grep -qx 'zoom 150' || fail "F3 did not zoom in from 100 to 150"
click_rect "bar R25"
wait_more '^zoom ' $((zooms + 7)) && last_log_line '^zoom ' | grep -qx 'zoom 100' || fail "zoom out from 150 did not give 100"
# A button held down is drawn sunken while the pointer is inside it (its
# top edge dark, its bottom edge light, where raised they are the other way
# round); moved out it is raised again and released there does nothing;
# released inside it zooms in.
read -r ztop zleft zbottom zright <<<"$(geometry bar R26)"
zoom_edges() {
  import -window root "$work/edges.png" || return 1
  local row
  for row in "$ztop" $((zbottom - 1)); do
    convert "$work/edges.png" -crop "$((zright - zleft - 4))x1+$((wx + zleft + 2))+$((wy + row))" +repage \
      -colorspace Gray -format '%[fx:int(255*mean)] ' info:
  done
}
# Waits until the button looks $1 (sunken or raised).
wait_edges() {
  local top bottom
  for _ in $(seq 25); do
    read -r top bottom < <(zoom_edges)
    if [ "$1" = sunken ]; then [ "$top" -lt "$bottom" ] && return 0; else [ "$top" -gt "$bottom" ] && return 0; fi
    sleep 0.2
  done
  echo "top edge $top, bottom edge $bottom" >&2
  return 1
}
wait_edges raised || fail "the zoom-in button is not drawn raised"
xdotool mousemove --sync $((wx + (zleft + zright) / 2)) $((wy + (ztop + zbottom) / 2)) mousedown 1
wait_edges sunken || fail "the zoom-in button held down is not drawn sunken"
xdotool mousemove --sync $((wx + zright + 40)) $((wy + ztop - 40))
wait_edges raised || fail "the zoom-in button is not raised again with the pointer outside"
xdotool mouseup 1
last_log_line '^status button [0-9]+ released outside$' >/dev/null || fail "the release outside was not taken"
[ "$(count_of '^zoom ')" = $((zooms + 8)) ] || fail "the zoom-in button released outside zoomed"
click_rect "bar R26"
wait_more '^zoom ' $((zooms + 8)) && last_log_line '^zoom ' | grep -qx 'zoom 150' || fail "the zoom-in button released inside did not zoom in"
click_rect "bar R25"
wait_more '^zoom ' $((zooms + 9)) && last_log_line '^zoom ' | grep -qx 'zoom 100' || fail "zoom out from 150 did not give 100 again"

# 5. New record, typed into; delete record 1 with its question.
frame_menu alt+r n
last_log_line '^record new code 0' >/dev/null || fail "New Record did not make a record"
last_log_line "^browse record $((total + 1)) of $((total + 1)) " >/dev/null || fail "the new record is not record $((total + 1))"
last_log_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the new record's first field was not entered"
# Revert Record gives up what was typed: asked with 3309 naming the record
# (No keeps the text), without asking while Shift is held.
xdotool type --delay 60 "Wrong"
last_log_line '^browse drawn ' >/dev/null
frame_menu alt+r v
alert=$(program_window alert) || fail "Revert Record did not ask"
last_log_line '^alert-text 1011 Revert the record to its last saved state\?$' >/dev/null ||
  fail "the revert question does not name the record: $(grep '^alert-text' "$log" | tail -1)"
keys_to "$alert" Escape
last_log_line '^record revert declined$' >/dev/null || fail "No did not keep the typed text"
questions=$(count_of '^alert-text ')
keys alt+r
sleep 0.3
xdotool keydown shift key v keyup shift
last_log_line '^record reverted field [0-9]+ entered 1$' >/dev/null || fail "Shift+Revert Record did not revert and enter the field again"
[ "$(count_of '^alert-text ')" = "$questions" ] || fail "Revert Record with Shift asked: $(grep '^alert-text' "$log" | tail -1)"
xdotool type --delay 60 "Zeta Status"
keys KP_Enter
last_log_line '^browse field committed' >/dev/null || fail "the typed text was not committed"
read -r top left bottom right <<<"$(geometry R17)"
click $((wx + (left + right) / 2)) $((wy + top))
last_log_line "^browse record 1 of $((total + 1)) " >/dev/null || fail "the book did not go back to record 1"
keys ctrl+e
alert=$(program_window alert) || fail "Delete Record did not ask"
keys_to "$alert" Escape
last_log_line '^record delete declined' >/dev/null || fail "Cancel did not keep the record"
keys ctrl+e
alert=$(program_window alert) || fail "Delete Record did not ask again"
keys_to "$alert" Return
last_log_line '^record deleted 1 code 0' >/dev/null || fail "OK did not delete record 1"
last_log_line "^status drawn mode 0 record 1 of $total total $total " >/dev/null || fail "the strip does not show $total records"

# 6. Insert > From Last Record: the new record's field was entered last, so
# its "Zeta Status" goes into the same field of the record shown now; Shift
# + Revert gives it up; From Last Visited Record inserts it and goes on to
# the next field, which stores it.
entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
keys Tab
wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab entered no field of record 1"
frame_menu alt+i l
last_log_line '^browse insert from last record done text \[Zeta Status\]$' >/dev/null ||
  fail "From Last Record did not insert the new record's text: $(grep '^browse insert' "$log" | tail -1)"
reverts=$(count_of '^record reverted field [0-9]+ entered 1$')
keys alt+r
sleep 0.3
xdotool keydown shift key v keyup shift
wait_more '^record reverted field [0-9]+ entered 1$' "$reverts" || fail "Shift+Revert did not give the insert up"
inserts=$(count_of '^browse insert from last record done ') entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
frame_menu alt+i v
wait_more '^browse insert from last record done text \[Zeta Status\]$' "$inserts" ||
  fail "From Last Visited Record did not insert the new record's text"
wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "From Last Visited Record did not go on to the next field"

quit_program
tqdb records "$(winpath "$work/Status.TQ5")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" <<'PY' || fail "the file does not hold the new record and lack the deleted one"
import sys
def records(path):
    out, order, current = {}, [], None
    for line in open(path):
        if line.startswith("record "):
            current = line.split()[3]  # "record <position> id <id>"
            out[current] = []
            order.append(current)
        elif current is not None and " = " in line:
            out[current].append(line.strip())
    return out, order
(before, order), (after, _) = records(sys.argv[1]), records(sys.argv[2])
first = order[0]
assert first not in after, "the first record is still there"
new = [r for r in after if r not in before]
assert len(new) == 1, new
assert any(v.endswith("= Zeta Status") for v in after[new[0]]), after[new[0]]
assert not any("Wrong" in v for v in after[new[0]]), after[new[0]]
assert len(after) == len(before), (len(after), len(before))
# The record shown after the delete took the new record's first value.
second = order[1]
assert after[second][0] == before[second][0].split(" = ")[0] + " = Zeta Status", (after[second][0], before[second][0])
# The summary is the sum of the amounts left (Python's decimal), in every
# record; the other values are as they were.
from decimal import Decimal
def values(lines):
    return [l for l in lines if not l.startswith("Total Amount = ")]
total = sum(Decimal(l.split(" = ")[1]) for r in after.values() for l in r if l.startswith("Amount = "))
for r in after:
    assert f"Total Amount = {total}" in after[r], (r, total, [l for l in after[r] if l.startswith("Total")])
assert values(after[second][1:]) == values(before[second][1:]), (after[second], before[second])
for r in before:
    if r not in (first, second):
        assert values(after[r]) == values(before[r]), (r, after[r], before[r])
PY
exit 0
