#!/usr/bin/env bash
# Format > Line Spacing > Other... on a browse window's active field, under
# Wine on the display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG). The Customer field of a copy of the sample is entered
# and the paragraph dialog run on it four times:
#  1. a left indent of 0.5 inch: the text's ink moves right by 36 pixels;
#  2. a first line hanging 1 inch left of that indent: alert 3602, read with
#     tesseract, and the dialog stays open; Escape changes nothing;
#  3. right alignment with a right indent of 0.25 inch, and the line spacing's
#     unit changed to points (its 1 line shown as 16 points);
#  4. the right indent cleared with Apply: the ink moves right by 18 pixels at
#     once, and Escape takes the change back;
#  5. View > Show Lines: the text ruler's markers drawn where the
#     paragraph puts them, the left indent dragged a quarter inch further,
#     two stops added by clicks in the tab band and one dragged off, a
#     double click on the indent marker opening the paragraph dialog;
#  6. Format > Text Format... on the whole text: Bold and 14 points drawn in
#     the dialog's sample (tesseract) and, on OK, the text wider; Italic
#     cancelled changes nothing; Italic left through the Paragraph button
#     stays though the paragraph dialog that follows is cancelled.
# Each time the Format menu opens, the menu bar's dump (TABULO_MENU_DUMP)
# shows the radio marks of the alignment, line spacing and size items of the
# format read from the field's text.
# Committed with Enter, the record's display draws the text by the stored
# paragraph, and the paragraph style and style runs stored with the value
# are read by Python from `tqdb getfile` with struct: indents, spacing,
# unit, alignment; one run in bold italic 14 points.
# usage: paragraph_dialog_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=paragraph_dialog_test
source "$here/browse_helpers.sh"
source "$here/paragraph_helpers.sh"

enter_customer_field Paragraph.TQ5

# 1. A left indent of half an inch: 36 pixels at 100%.
paragraph_dialog
wait_line '^paragraph-dialog open ' |
  grep -qE '^paragraph-dialog open unit 0 limit [0-9]+\.[0-9]{2} alignment 0 left 0\.00 first 0\.00 right 0\.00 line 1\.00/0$' ||
  fail "the dialog did not show the field's default paragraph: $(wait_line '^paragraph-dialog open ')"
type_into alt+f 0.5
xdotool key --clearmodifiers Return
wait_count '^paragraph-dialog ok ' 1 || fail "OK did not close the dialog"
wait_count '^browse text command text-format done ' 1 || fail "the paragraph did not reach the field"
# Left alignment, single spacing and an indent: a custom paragraph.
[ "$(wait_line '^paragraph-dialog ok ')" = "paragraph-dialog ok flags 0x0029" ] ||
  fail "OK gave other format flags: $(wait_line '^paragraph-dialog ok ')"
wait_ink 1 $((left0 + 36)) || fail "the text did not move right by half an inch ($left0 $right0 before, $seen now)"
read -r left1 right1 <<<"$seen"

# 2. A first line hanging further left than the left indent is refused.
paragraph_dialog
[ "$marks" = "49212R 49213- 49214- 49215- 49219R 49220- 49221- 49188R" ] ||
  fail "the Format menu's marks are not those of a left, single-spaced 12 point text: $marks"
wait_line '^paragraph-dialog open ' | grep -q ' left 0.50 first 0.00 ' ||
  fail "the dialog did not show the indent given: $(wait_line '^paragraph-dialog open ')"
type_into alt+i -1
xdotool key --clearmodifiers Return
wait_line '^paragraph-dialog refused 3602$' >/dev/null || fail "the hanging first line was not refused with 3602"
screen_reads "first line cannot start left" || fail "tesseract did not read alert 3602's text: $alert"
xdotool key --clearmodifiers Return
dialog_focused Paragraph || fail "the alert did not give the focus back to the dialog, still open"
xdotool key --clearmodifiers Escape
wait_line '^paragraph-dialog cancel applied 0$' >/dev/null || fail "Escape did not cancel the dialog"
wait_ink 1 "$left1" && wait_ink 2 "$right1" || fail "the cancelled dialog moved the text ($left1 $right1 before, $seen now)"

# 3. Right alignment and a quarter-inch right indent; the line spacing in
# points shows its line as 16 points.
paragraph_dialog
xdotool key --clearmodifiers alt+r
type_into alt+g 0.25
xdotool key --clearmodifiers alt+n Tab Down
wait_line '^paragraph-dialog unit 0 is 1 value 16.00$' >/dev/null ||
  fail "the line spacing was not shown as 16 points: $(wait_line '^paragraph-dialog unit ')"
xdotool key --clearmodifiers Return
wait_count '^paragraph-dialog ok ' 2 || fail "OK did not close the dialog"
# Right alignment, other spacing, a custom paragraph.
[ "$(wait_line '^paragraph-dialog ok ')" = "paragraph-dialog ok flags 0x0024" ] ||
  fail "OK gave other format flags: $(wait_line '^paragraph-dialog ok ')"
# The caret blinks after the text's end: the text's left edge tells where
# it stands.
for _ in $(seq 50); do
  read -r left3 _ <<<"$(ink_columns)"
  [ -n "${left3:-}" ] && [ "$left3" -gt $((left1 + 36)) ] && break
  sleep 0.1
done
[ -n "${left3:-}" ] && [ "$left3" -gt $((left1 + 36)) ] ||
  fail "right alignment did not move the text right ($left1 before, ${left3:-none} now)"

# 4. Apply puts the cleared right indent on the text while the dialog is
# open; Escape takes it back.
paragraph_dialog
[ "$marks" = "49212- 49213- 49214R 49215- 49219- 49220- 49221R 49188R" ] ||
  fail "the Format menu's marks are not those of a right-aligned text in other spacing: $marks"
wait_line '^paragraph-dialog open ' | grep -q ' alignment 2 left 0.50 first 0.00 right 0.25 line 16.00/1$' ||
  fail "the dialog did not show the paragraph given: $(wait_line '^paragraph-dialog open ')"
type_into alt+g 0
xdotool key --clearmodifiers alt+p
wait_line '^paragraph-dialog applied ' >/dev/null || fail "Apply was not done"
wait_ink 1 $((left3 + 18)) || fail "Apply did not move the text right by a quarter inch ($left3 before, $seen now)"
xdotool key --clearmodifiers Escape
wait_line '^paragraph-dialog cancel applied 1$' >/dev/null || fail "Escape did not cancel the applied dialog"
wait_ink 1 "$left3" || fail "Escape did not take back what Apply did ($left3 before, $seen now)"

# 5. View > Show Lines shows the text ruler above the records while the
# field is edited: the records move down below its strip, and the markers
# stand where the paragraph puts them. The text's edge is the field's left
# edge in the layout; the left indent's half inch is 36 pixels right of it,
# the first line with it, the right indent's quarter inch 18 pixels left of
# the text's end. On the screenshot the left indent marker's tip is black on
# the white ruler there. Dragging that marker 18 pixels right moves the
# left indent to 0.75 inch (read back from the file below), and the marker
# is drawn there.
read -r x_before y_before _ _ <<<"$(content_at 1)"
open_popup alt+v || fail "the View menu did not open"
xdotool key n
wait_line '^browse text ruler shown$' >/dev/null || fail "View > Show Lines did not show the text ruler"
for _ in $(seq 50); do
  read -r x y _ _ <<<"$(content_at 1)"
  [ "$y" -gt "$y_before" ] && break
  sleep 0.1
done
[ "$y" -gt "$y_before" ] && [ "$x" -eq "$x_before" ] ||
  fail "the records did not move down below the ruler ($x_before $y_before before, $x $y now)"
# "text-ruler markers at X Y band top bottom left right first F left L right R tabs N"
ruler_markers() {
  wait_line '^text-ruler markers ' | awk '{ print $4, $5, $7, $8, $9, $10, $12, $14, $16 }'
}
read -r cx cy btop bbottom bleft bright first left right <<<"$(ruler_markers)" ||
  fail "the text ruler drew no markers for the edited field"
[ $((cy + bbottom)) -le "$y" ] || fail "the ruler's band reaches into the records ($((cy + bbottom)) below $y)"
edge=$((cx + bleft - x - field_left))
[ "$edge" -ge 0 ] && [ "$edge" -le 4 ] || fail "the ruler's zero is not at the field's left edge ($edge pixels off)"
[ $((left - bleft)) -eq 36 ] && [ "$first" -eq "$left" ] && [ $((bright - 1 - right)) -eq 18 ] ||
  fail "the markers are not where the paragraph puts them: $(wait_line '^text-ruler markers ')"
tip=$((cy + bbottom - 10))
marker_colours() {  # the rows of the marker's box at screen column $1, for a failure's message
  for row in 0 1 2 3 4 5 6 7; do
    echo "$(for col in -4 -3 -2 -1 0 1 2 3 4; do colour_at "$work/screen.png" $(($1 + col)) $((tip + row)); done | paste -sd,)"
  done | paste -sd' '
}
# The scale's ticks stand on eighths of an inch and reach the tip's row,
# so the marker's base 6 rows lower, black 4 pixels each side, is read too.
marker_drawn() {  # the indent marker's black tip at screen column $1, white beside it
  import -window root "$work/screen.png" 2>/dev/null || return 1
  [ "$(colour_at "$work/screen.png" "$1" "$tip")" = 000000 ] &&
    [ "$(colour_at "$work/screen.png" $(($1 - 3)) "$tip")" = FFFFFF ] &&
    [ "$(colour_at "$work/screen.png" $(($1 - 4)) $((tip + 6)))" = 000000 ] &&
    [ "$(colour_at "$work/screen.png" $(($1 + 4)) $((tip + 6)))" = 000000 ]
}
marker_drawn $((cx + left)) || fail "no left indent marker shows at $((cx + left)) $tip: $(marker_colours $((cx + left)))"
mouse_drag $((cx + left)) $((tip + 4)) $((cx + left + 18)) $((tip + 4))
wait_line '^text-ruler applied mode 0x0050 done$' >/dev/null || fail "the drag did not change the left indent"
for _ in $(seq 50); do
  read -r cx cy btop bbottom bleft bright first moved right <<<"$(ruler_markers)"
  [ "$moved" -eq $((left + 18)) ] && break
  sleep 0.1
done
[ "$moved" -eq $((left + 18)) ] && [ "$first" -eq "$moved" ] ||
  fail "the ruler did not follow the dragged indent: $(wait_line '^text-ruler markers ')"
for _ in $(seq 30); do marker_drawn $((cx + moved)) && break; sleep 0.1; done
marker_drawn $((cx + moved)) || fail "the dragged marker is not drawn at $((cx + moved)) $tip: $(marker_colours $((cx + moved)))"
# Clicks in the tab band at 1 and 2 inches from the text's edge add left
# stops there (their marker's line drawn black on the white ruler); the
# second dragged below the ruler goes. The one left is read back below.
# The row read lies below the scale's inch ticks (they end 11 pixels into
# the band) and above the marker's foot.
stop_drawn() {  # a stop's line at screen column $1, white beside it
  import -window root "$work/screen.png" 2>/dev/null || return 1
  [ "$(colour_at "$work/screen.png" "$1" $((cy + btop + 12)))" = 000000 ] &&
    [ "$(colour_at "$work/screen.png" $(($1 - 2)) $((cy + btop + 12)))" = FFFFFF ]
}
band_v=$((cy + btop + 5))
for inches in 1 2; do
  click $((cx + bleft + 72 * inches)) "$band_v"
  wait_count '^text-ruler applied mode 0x8080 done$' "$inches" || fail "a click in the tab band did not add a stop"
done
for _ in $(seq 30); do stop_drawn $((cx + bleft + 72)) && stop_drawn $((cx + bleft + 144)) && break; sleep 0.1; done
stop_drawn $((cx + bleft + 72)) && stop_drawn $((cx + bleft + 144)) || fail "the stops' markers are not drawn"
wait_line '^text-ruler markers ' | grep -q ' tabs 2$' || fail "the ruler does not show two stops: $(wait_line '^text-ruler markers ')"
# Pressed on its marker, below the band's top where new stops are clicked.
mouse_drag $((cx + bleft + 144)) $((cy + btop + 8)) $((cx + bleft + 144)) $((y + 30))
wait_line '^text-ruler tab 1 removed$' >/dev/null || fail "the stop dragged below the ruler was not removed"
wait_count '^text-ruler applied mode 0x8080 done$' 3 || fail "the removed stop was not taken off the text"
for _ in $(seq 30); do ! stop_drawn $((cx + bleft + 144)) && break; sleep 0.1; done
! stop_drawn $((cx + bleft + 144)) && stop_drawn $((cx + bleft + 72)) || fail "the removed stop's marker still shows"
# A double click on the marker opens the paragraph dialog over the indent
# the drag left; Escape changes nothing.
xdotool mousemove --sync $((cx + moved)) $((tip + 4)) click --repeat 2 --delay 80 1
paragraph_runs=$((paragraph_runs + 1))
wait_count '^paragraph-dialog open ' "$paragraph_runs" || fail "a double click on the marker did not open the paragraph dialog"
wait_line '^paragraph-dialog open ' | grep -q ' left 0.75 first 0.00 right 0.25 ' ||
  fail "the dialog did not show the dragged indent: $(wait_line '^paragraph-dialog open ')"
focus_dialog Paragraph || fail "the paragraph dialog did not take the focus"
xdotool key --clearmodifiers Escape
wait_count '^paragraph-dialog cancel applied 0$' 2 || fail "Escape did not cancel the paragraph dialog"

xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the field"
# Drawn by the record's display, no longer edited, the text stands where the
# stored paragraph puts it (the display's inset may differ by a pixel).
for _ in $(seq 50); do
  read -r drawn _ <<<"$(ink_columns)"
  [ -n "${drawn:-}" ] && [ $((drawn - left3)) -ge -2 ] && [ $((drawn - left3)) -le 2 ] && break
  sleep 0.1
done
[ -n "${drawn:-}" ] && [ $((drawn - left3)) -ge -2 ] && [ $((drawn - left3)) -le 2 ] ||
  fail "the committed text is not drawn where its stored paragraph puts it ($left3 while edited, ${drawn:-none} now)"
# The field entered again for the text format dialog.
click $((x + 200)) $((y + 70))
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "the Customer field was not entered again"
# 6. Format > Text Format... on the whole text: Bold and the next size (14)
# shown in the sample, read by tesseract; OK puts them on the text, which
# grows wider. Cancel after Italic changes nothing; Italic with the
# Paragraph button keeps Italic though the paragraph dialog is cancelled.
# Waits until the sample is drawn in size $1 and style $2.
sample_drawn() {
  wait_line '^text-format-dialog sample ' >/dev/null
  for _ in $(seq 50); do
    [ "$(last_log_line '^text-format-dialog sample ')" = "text-format-dialog sample size $1 style $2 colour 0x000000" ] &&
      return 0
    sleep 0.1
  done
  return 1
}
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 1 || fail "Select All was not done in Customer"
read -r plain_left plain_right <<<"$(ink_columns)"
text_format_dialog
wait_line '^text-format-dialog open ' | grep -qE '^text-format-dialog open font -?[0-9]+ \[[^]]*\] item [0-9]+ of [1-9][0-9]* size 12 item 5 style 0x0000 colour 0x000000$' ||
  fail "the dialog did not show the text's font, 12 points and plain: $(wait_line '^text-format-dialog open ')"
xdotool key --clearmodifiers alt+b
sample_drawn 12 0x0100 || fail "Bold did not redraw the sample in bold: $(wait_line '^text-format-dialog sample ')"
xdotool key --clearmodifiers alt+s Down
sample_drawn 14 0x0100 || fail "the next size did not redraw the sample in 14 points: $(wait_line '^text-format-dialog sample ')"
screen_reads "Sample Text" || fail "tesseract did not read the sample in the dialog: $alert"
xdotool key --clearmodifiers Return
wait_line '^text-format-dialog ok ' | grep -qE ' size 14 style 0x0100 colour 0x000000 ' ||
  fail "OK gave another format: $(wait_line '^text-format-dialog ok ')"
for _ in $(seq 50); do
  read -r bold_left bold_right <<<"$(ink_columns)"
  [ -n "${bold_left:-}" ] && [ $(((bold_right - bold_left) * 10)) -gt $(((plain_right - plain_left) * 11)) ] && break
  sleep 0.1
done
[ -n "${bold_left:-}" ] && [ $(((bold_right - bold_left) * 10)) -gt $(((plain_right - plain_left) * 11)) ] ||
  fail "bold 14-point text is not wider than the 12-point text ($plain_left $plain_right before, ${bold_left:-none} ${bold_right:-} now)"
text_format_dialog
wait_line '^text-format-dialog open ' | grep -qE ' size 14 item 6 style 0x0100 ' ||
  fail "the dialog did not show the bold 14 points given: $(wait_line '^text-format-dialog open ')"
xdotool key --clearmodifiers alt+i
sample_drawn 14 0x0300 || fail "Italic did not redraw the sample: $(wait_line '^text-format-dialog sample ')"
xdotool key --clearmodifiers Escape
wait_count '^text-format-dialog cancel$' 1 || fail "Escape did not cancel the text format dialog"
text_format_dialog
wait_line '^text-format-dialog open ' | grep -qE ' style 0x0100 ' ||
  fail "the cancelled italic was kept: $(wait_line '^text-format-dialog open ')"
xdotool key --clearmodifiers alt+i
sample_drawn 14 0x0300 || fail "Italic did not redraw the sample: $(wait_line '^text-format-dialog sample ')"
xdotool key --clearmodifiers alt+a
wait_line '^text-format-dialog paragraph ' | grep -qE ' size 14 style 0x0300 ' ||
  fail "Paragraph did not keep the format shown: $(wait_line '^text-format-dialog paragraph ')"
paragraph_runs=$((paragraph_runs + 1))
wait_count '^paragraph-dialog open ' "$paragraph_runs" || fail "Paragraph did not lead on to the paragraph dialog"
focus_dialog Paragraph || fail "the paragraph dialog did not take the focus"
xdotool key --clearmodifiers Escape
wait_count '^paragraph-dialog cancel applied 0$' 3 || fail "Escape did not cancel the paragraph dialog"
xdotool key --clearmodifiers KP_Enter
wait_count '^browse field committed' 2 || fail "Enter did not commit the formatted field"
open_popup alt+f || fail "the File menu did not open"
xdotool key x
wait_end || fail "File > Exit did not end the program"

# The stored paragraph: Python reads the value's paragraph styles.
stored_paragraph Paragraph.TQ5 "$customer"
python3 - "$work/para.bin" "$descriptor" <<'PY' || fail "the stored paragraph is not the one given"
import struct, sys
data, descriptor = open(sys.argv[1], "rb").read(), bytes.fromhex(sys.argv[2])
count, tabs = struct.unpack_from(">hh", data, 0)
assert count >= 1 and tabs == 1, (count, tabs)
start, left, first, right, line, before, after, alignment, units, stops = struct.unpack_from(">iiiiiiihHh", data, 4)
one = 1 << 16
assert start == 0, start
# Three quarters of an inch left (half an inch from the dialog, a quarter
# more from the ruler's drag), a quarter inch right, in 16.16 points; the
# first line as it was; 16 points of line spacing in points (unit 1).
assert (left, first, right) == (54 * one, 0, 18 * one), (left / one, first / one, right / one)
assert (line, units & 0xF) == (16 * one, 1), (line / one, units)
assert (before, after, units >> 4) == (0, 0, 0), (before, after, units)
assert alignment == -1 and stops == 1, (alignment, stops)
# The ruler's stop: left (0), no fill, "." as its character, 1 inch.
stop = struct.unpack_from(">hhhhi", data, 38)
assert stop == (0, 0, ord("."), 0, 72 * one), stop
# The descriptor marks paragraph styles that differ from the field's.
assert descriptor[1] == 0xFF, descriptor.hex()
PY
# The stored style runs: one run, bold and italic in 14 points.
tqdb getfile "$(winpath "$work/Paragraph.TQ5")" "$value_key/FF00" "$(winpath "$work/runs.bin")" ||
  fail "tqdb did not give the style runs"
python3 - "$work/runs.bin" "$descriptor" <<'PY' || fail "the stored style runs are not the text format given"
import struct, sys
data, descriptor = open(sys.argv[1], "rb").read(), bytes.fromhex(sys.argv[2])
count, = struct.unpack_from(">h", data, 0)
assert count == 1 and len(data) == 2 + 20 * count, (len(data), count)
start, _, _, _, style, size, red, green, blue = struct.unpack_from(">ihhhHhHHH", data, 2)
assert (start, style, size) == (0, 0x0300, 14), (start, hex(style), size)
assert (red, green, blue) == (0, 0, 0), (red, green, blue)
assert descriptor[0] & 0x80, descriptor.hex()
PY
echo "paragraph_dialog_test: passed"
