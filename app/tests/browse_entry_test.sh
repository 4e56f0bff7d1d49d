#!/usr/bin/env bash
# Entering values in browse mode under Wine on the display, driven with
# xdotool, waiting on the program's trace (TABULO_EVENT_LOG), on a copy of the
# sample (its Notes take texts from A to Z, "Gross" is Amount * 1.2):
#  1. the calculation field shows record 1's Amount times 1.2 as Python's
#     decimal rounds it (two decimals, half up), read with tesseract;
#  2. with the caret in the Customer field and nothing typed, the field's
#     pixels change between screenshots in one narrow column only (the caret
#     blinks in the program's idle time); the mouse over the field shows the
#     I-beam, off it the arrow (the program's trace, and the cursor the X
#     server shows, read with XFixes);
#  3. 6000 typed into Notes and Enter: the validation alert names the field
#     and the range (tesseract); Cancel keeps the value refused and the field
#     active, Enter brings the alert back and its Revert button gives up the
#     edit: the field shows the stored notes again; after quitting
#     `tqdb records` reads the notes unchanged;
#  3b. "xyz" in Order Date and in Order Time: the alerts give an example
#     date and the time now in the file's formats (tesseract, Python);
#  4. reopened, 6000 typed again and the alert's OK taken: the value is
#     stored all the same (`tqdb records`); a new Amount changes the
#     calculation at once (the sample's layout has no usage index: the
#     window is repainted whole);
#  5. the sample's description with a second Amount field, a text naming
#     <<Amount>> and the layout's usage index: a new Amount repaints exactly
#     the objects Python finds in the description showing or naming Amount
#     or computed from it (Gross, the Total summary), at their layout
#     rectangles, and not the field typed into; the second field, the text
#     and Gross show the new amount (tesseract); a second text merging
#     Amount in its own colour, its number format showing negatives in red:
#     a positive amount draws no red; a negative one reads as Python formats
#     it, its pixels red and right of the label's, which keep the text's
#     colour, the red pixels alone read as the amount (tesseract);
#  6. a file of order lines beside, shown in a portal: a Qty typed into the
#     portal's row repaints exactly the objects Python finds showing it or
#     computed from it (the related Half, this file's Line Ten over
#     Lines::Qty and Lines Total, Sum(Lines::Qty)), not the whole window
#     (repaint_oracle.py); Lines Total shows the sum over every related line
#     as Python adds them, before and after (tesseract);
#  7. with the preference for dragging text on: a word of Customer selected
#     by a double click and dragged with the mouse past the end of Notes is
#     copied there (stored at once); dragged again past the end of Customer
#     itself it moves there (dropped on itself first, nothing happens);
#     `tqdb records` reads both values as Python makes them from the sample's;
#     in find mode a word typed into Customer and dragged onto City is City's
#     criterion: the find gives as many records as Python finds by City;
#  8. in a file `tqdb build` makes, a container holding a picture (ppmtopict's,
#     stored with `tqdb setitems`) dragged with the mouse onto another
#     container: the drag offers the picture's flavours, the drop reads the
#     picture, and `tqdb items` reads it back in the second container byte
#     for byte (`cmp`) against the source item; a sound (stored with `tqdb
#     setitems`) dragged onto a fourth offers its wave data, which the drop
#     reads and stores as a sound ending in the same samples (Python); a
#     drag held near the bottom edge scrolls the window a line at a time;
#     a picture object of the layout (the same picture, kept at its size and
#     centred, with a solid fill) shows the fill's colour on every pixel of
#     its frame around the picture that Python fits there, the picture's two
#     halves inside, and no fill beyond the frame.
# usage: browse_entry_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=browse_entry_test
source "$here/browse_helpers.sh"

file=$work/Entry.TQ5
cp "$sample" "$file" || fail "no sample database"
# Layout boxes (top left bottom right, pixels at 100%) of the sample's form.
customer_box="60 120 80 400" notes_box="190 120 230 400" gross_box="112 296 132 400"
# Field $2 of record $1 as `tqdb records` gives it.
value_of() {
  tqdb records "$(winpath "$file")" | awk -v r="$1" -v f="  $2 = " '/^record / { n = $2 } n == r && index($0, f) == 1 { print substr($0, length(f) + 1) }'
}
# An amount times $2 as the layout shows it: two decimals, half up, thousands separated.
shown_amount() {
  python3 - "$1" "$2" <<'PY'
import sys
from decimal import Decimal, ROUND_HALF_UP
value = Decimal(sys.argv[1]) * Decimal(sys.argv[2])
print(f"{value.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP):,.2f}")
PY
}
# Reads a box until it shows $2 (the window may not have drawn it yet).
box_shows() {
  for _ in $(seq 20); do
    import -window root "$work/shot.png"
    read_box "$work/shot.png" "$1" | grep -qF -- "$2" && return 0
  done
  return 1
}
# The alert of the program: a window named as the program that is not its frame.
alert_window() {
  for _ in $(seq 100); do
    local id
    for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$' 2>/dev/null); do
      [ "$id" != "$frame" ] && { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# Clicks at $1 $2 of the content (past the end of the field's text, where
# the caret goes), waits for the $3rd entry, types $4 over the value and presses Enter.
type_over() {
  click $((x + $1)) $((y + $2))
  wait_count '^browse field [0-9]+ repetition 1 entered' "$3" || fail "the field at $1 $2 was not entered"
  local empties
  empties=$(grep -c '^browse text key 0x8 length 0 ' "$log")
  for _ in $(seq 20); do xdotool key --clearmodifiers BackSpace; done
  wait_count '^browse text key 0x8 length 0 ' $((empties + 1)) || fail "the backspaces did not empty the field"
  xdotool type --delay 50 -- "$4"  # a value may begin with "-"
  xdotool key --clearmodifiers KP_Enter
}
# The pixels of layout box "top left bottom right" of the last screenshot in
# the owed text's colour (1F3F7F) and in red, by hue (edges blend into the
# white), and the rightmost x of the first and the leftmost x of the red:
# "label red label-right red-left".
text_colours() {
  local top left bottom right
  read -r top left bottom right <<<"$1"
  convert "$work/shot.png" -crop "$((right - left))x$((bottom - top))+$((x + left))+$((y + top))" +repage \
    -depth 8 txt:- | python3 -c '
import re, sys
label = red = 0
label_right, red_left = -1, 10 ** 6
for line in sys.stdin:
    found = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if not found:
        continue
    h, _, r, g, b = map(int, found.groups())
    if r >= 160 and g <= 90 and b <= 90:
        red += 1
        red_left = min(red_left, h)
    elif b - r >= 50 and b <= 180 and r <= 100:
        label += 1
        label_right = max(label_right, h)
print(label, red, label_right, red_left)'
}
# Tesseract's reading of the red pixels alone of layout box $1 in the last
# screenshot: red-ish turned black, everything else white.
red_only() {
  local top left bottom right
  read -r top left bottom right <<<"$1"
  convert "$work/shot.png" -crop "$((right - left))x$((bottom - top))+$((x + left))+$((y + top))" +repage \
    -fx 'r >= 0.63 && g <= 0.35 && b <= 0.35 ? 0 : 1' "$work/red.png"
  read_region "$work/red.png" "$((right - left)) $((bottom - top)) 0 0"
}
stored=$(value_of 1 Amount) notes=$(value_of 1 Notes)
[ -n "$stored" ] && [ -n "$notes" ] || fail "tqdb gives record 1 no Amount or Notes"

# 1. The calculation.
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
expected=$(shown_amount "$stored" 1.2)
box_shows "$gross_box" "$expected" || fail "the gross amount does not read $expected: $(cat "$work/field.txt")"

# 2. The caret blinks: screenshots of the field differ, and only in a column
#    at most three pixels wide.
click $((x + 300)) $((y + 70))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
read -r top left bottom right <<<"$customer_box"
crop() { import -window root "$work/shot.png" && convert "$work/shot.png" -crop "$((right - left))x$((bottom - top))+$((x + left))+$((y + top))" +repage "$1"; }
crop "$work/first.png"
blinked=""
for _ in $(seq 40); do
  crop "$work/next.png"
  changed=$(compare -metric AE "$work/first.png" "$work/next.png" null: 2>&1 | cut -d' ' -f1)
  if [ "${changed:-0}" != 0 ]; then
    # The bounding box of the pixels that differ.
    blinked=$(convert "$work/first.png" "$work/next.png" -compose difference -composite -colorspace Gray \
      -threshold 0 -trim -format '%w %h' info:)
    break
  fi
done
[ -n "$blinked" ] || fail "the field did not change while the caret should blink"
read -r changed_w changed_h <<<"$blinked"
[ "$changed_w" -le 3 ] && [ "$changed_h" -ge 8 ] ||
  fail "the field changed in a ${changed_w}x${changed_h} area, not in a caret's column"
# The mouse over the field being edited shows the I-beam, off it the arrow.
# The mouse goes off the field first: a move after the click may already
# have shown the I-beam, and only a change of cursor is traced.
xdotool mousemove --sync $((x + 350)) $((y + 160))
for _ in $(seq 100); do
  [ "$(grep '^cursor ' "$log" | tail -1 | tr -d '\r')" != "cursor Entry.TQ5 1" ] && break
  sleep 0.1
done
cursors=$(grep -c '^cursor ' "$log")
xdotool mousemove --sync $((x + 350)) $((y + 72))
wait_count '^cursor ' $((cursors + 1)) || fail "the cursor did not change over the field being edited"
wait_x_cursor xterm || fail "the mouse over the field being edited does not show the I-beam"
xdotool mousemove --sync $((x + 350)) $((y + 160))
wait_count '^cursor ' $((cursors + 2)) || fail "the cursor did not change off the field"
wait_x_cursor left_ptr || fail "the mouse off the field does not show the arrow"
[ "$(grep '^cursor ' "$log" | tail -2 | tr '\n' ';')" = "cursor Entry.TQ5 1;cursor Entry.TQ5 0;" ] ||
  fail "the cursors over and off the field: $(grep '^cursor ' "$log" | tail -2 | tr '\n' ';')"
xdotool key --clearmodifiers Escape

# 3. A value outside the range: Cancel keeps it refused, Revert gives it up.
type_over 390 200 2 6000
alert=$(alert_window) || fail "no validation alert for 6000"
import -window "$alert" "$work/alert.png"
convert "$work/alert.png" -colorspace Gray -resize 300% "$work/alert-big.png"
tesseract "$work/alert-big.png" "$work/alert" >/dev/null 2>&1
grep -q Notes "$work/alert.txt" && grep -q "A and Z" "$work/alert.txt" ||
  fail "the alert does not name the field and its range: $(cat "$work/alert.txt")"
keys_to "$alert" Escape
wait_line '^browse validation 503 answer 503$' >/dev/null || fail "Cancel was not taken"
wait_line '^browse field refused 503$' >/dev/null || fail "Cancel did not keep the value refused"
wait_gone "$alert" || fail "the alert stayed"
xdotool key --clearmodifiers KP_Enter
alert=$(alert_window) || fail "Enter did not bring the alert back"
# Revert lies at 176..226 of the alert's 240 dialog units, 6 to 20 above its bottom.
eval "$(xdotool getwindowgeometry --shell "$alert")"
click $((X + WIDTH * 201 / 240)) $((Y + HEIGHT - 22))
wait_line '^browse validation 503 answer 1$' >/dev/null || fail "the alert's Revert was not taken"
box_shows "$notes_box" "$notes" || fail "the field does not show '$notes' again: $(cat "$work/field.txt")"

# 3b. Text that is no date, and no time: the alerts give an example in the
#     file's formats (month/day/year as `tqdb records` writes dates, the
#     24-hour clock as it writes times): the date the resource library keeps
#     as clock seconds since 1904, and the time now, between the moments
#     before typing and after the alert showed.
clock=$(grep -A2 '^1502 STR_' "$here/../../platform/resources/alert_resources.rc" | sed -n 's/^ *"\([0-9]*\)\\0"$/\1/p')
[ -n "$clock" ] || fail "no example date in the resources"
example_date=$(python3 -c "import datetime, sys; d = datetime.datetime(1904, 1, 1) + datetime.timedelta(seconds=int(sys.argv[1])); print(f'{d.month}/{d.day}/{d.year}')" "$clock")
entries=$(grep -cE '^browse field [0-9]+ repetition 1 entered' "$log")
type_over 214 148 $((entries + 1)) xyz
alert=$(alert_window) || fail "no validation alert for a date of xyz"
read_alert() {  # window [scale]
  import -window "$1" "$work/alert.png"
  convert "$work/alert.png" -colorspace Gray -resize "${2:-300}%" "$work/alert-big.png"
  tesseract "$work/alert-big.png" "$work/alert" >/dev/null 2>&1
}
read_alert "$alert"
grep -q "Order Date" "$work/alert.txt" && grep -qF "such as $example_date" "$work/alert.txt" ||
  fail "the date alert does not give $example_date as its example: $(cat "$work/alert.txt")"
eval "$(xdotool getwindowgeometry --shell "$alert")"
click $((X + WIDTH * 201 / 240)) $((Y + HEIGHT - 22))
wait_line '^browse validation 500 answer 1$' >/dev/null || fail "the date alert's Revert was not taken"
wait_gone "$alert" || fail "the date alert stayed"
entries=$(grep -cE '^browse field [0-9]+ repetition 1 entered' "$log")
before=$(date +%s)
type_over 214 174 $((entries + 1)) xyz
alert=$(alert_window) || fail "no validation alert for a time of xyz"
after=$(date +%s)
time_example_is_now() {
  python3 - "$before" "$after" "$(cat "$work/alert.txt")" <<'PY'
import datetime, re, sys
before, after, text = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
found = re.search(r"such as (\d{1,2}):(\d{2}):(\d{2})\s*([AP]M)?", text)
if "Order Time" not in text or not found:
    sys.exit(f"no field name or example time in {text!r}")
hour, minute, second = (int(n) for n in found.groups()[:3])
# A twelve-hour clock names the half of the day after the time.
if found.group(4) == "PM" and hour < 12:
    hour += 12
elif found.group(4) == "AM" and hour == 12:
    hour = 0
shown = (hour, minute, second)
moments = {datetime.datetime.fromtimestamp(t).timetuple()[3:6] for t in range(before, after + 1)}
if shown not in moments:
    sys.exit(f"example {shown} is not a time between {before} and {after}")
PY
}
# tesseract can take an 8 of the alert's small digits for a 3: the alert is
# read at three scales, and one reading must give a time of the moment.
shown_now=""
for scale in 300 200 400; do
  read_alert "$alert" "$scale"
  time_example_is_now && { shown_now=1; break; }
done
[ -n "$shown_now" ] || fail "the time alert does not give the time now as its example"
eval "$(xdotool getwindowgeometry --shell "$alert")"
click $((X + WIDTH * 201 / 240)) $((Y + HEIGHT - 22))
wait_line '^browse validation 501 answer 1$' >/dev/null || fail "the time alert's Revert was not taken"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
[ "$(value_of 1 Notes)" = "$notes" ] || fail "the refused notes were stored: $(value_of 1 Notes)"

# 4. OK takes the value all the same.
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn again"
type_over 390 200 1 6000
alert=$(alert_window) || fail "no validation alert for 6000"
keys_to "$alert" Return
wait_line '^browse validation 503 answer 0$' >/dev/null || fail "the alert's OK was not taken"
wait_line '^browse field committed' >/dev/null || fail "the value taken all the same was not committed"
type_over 214 122 2 2000
wait_count '^browse field committed' 2 || fail "the new amount was not committed"
box_shows "$gross_box" "$(shown_amount 2000 1.2)" || fail "the gross amount does not follow: $(cat "$work/field.txt")"
grep -q '^browse marks whole window$' "$log" || fail "a layout without usage index was not repainted whole"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
[ "$(value_of 1 Notes)" = 6000 ] || fail "the notes taken all the same were not stored: $(value_of 1 Notes)"
[ "$(value_of 1 Amount)" = 2000 ] || fail "the new amount was not stored: $(value_of 1 Amount)"

# 5. Redraw marks through the layout's usage index.
marked=$work/Marked.TQ5
awk '/^layout Order list/ && !done {
       print "field Amount 214 16 232 110 border tlbr number 000A 2"
       print "text 14 310 34 450 | Sum <<Amount>>"
       print "text 302 16 318 300 colour 1F3F7F number 000A 2 negative FF0000 | Owed <<Amount>>"
       print "usageindex"
       done = 1
     } { print }' "$description" >"$work/marked.txt"
"$wine_run" "$tqdb_exe" build "$(winpath "$marked")" "$(winpath "$work/marked.txt")" >/dev/null 2>&1 ||
  fail "the file with a usage index was not built"
tqdb layouts "$(winpath "$marked")" | grep -q '^  usageindex$' || fail "tqdb lists no usage index"
start_program "$(winpath "$marked")"
read -r x y w h < <(content_at 1) || fail "the file with a usage index was not drawn"
type_over 214 122 1 2000
wait_line '^browse marks [0-9]+ objects$' >/dev/null || fail "the new amount marked nothing: $(grep '^browse mark' "$log")"
grep '^browse marked object ' "$log" | awk '{ print $4, $6, $7, $8, $9 }' >"$work/marks.txt"
python3 "$here/repaint_oracle.py" "$work/marked.txt" 122 170 "$work/marks.txt" 4 ||
  fail "the repainted objects are not the ones showing Amount or computed from it"
grep -q '^browse field left rect ' "$log" || fail "the field left was not repainted"
grep -q '^browse marks whole window$' "$log" && fail "a layout with a usage index was repainted whole"
box_shows "214 16 232 110" "2,000.00" || fail "the second Amount field does not follow: $(cat "$work/field.txt")"
box_shows "14 310 34 450" "Sum 2000" || fail "the text naming Amount does not follow: $(cat "$work/field.txt")"
box_shows "$gross_box" "$(shown_amount 2000 1.2)" || fail "the gross amount does not follow: $(cat "$work/field.txt")"
owed_box="302 16 318 300"
box_shows "$owed_box" "Owed $(shown_amount 2000 1)" || fail "the text in the amount's format does not read 2,000.00: $(cat "$work/field.txt")"
read -r label red label_right red_left < <(text_colours "$owed_box") || fail "the owed text's pixels were not read"
[ "$label" -gt 20 ] && [ "$red" = 0 ] || fail "a positive amount is not drawn in the text's colour alone: $label label, $red red pixels"
type_over 214 122 2 -75.5
wait_count '^browse field committed' 2 || fail "the negative amount was not committed"
owed=$(shown_amount -75.5 1)
box_shows "$owed_box" "Owed $owed" || fail "the text does not read Owed $owed: $(cat "$work/field.txt")"
read -r label red label_right red_left < <(text_colours "$owed_box") || fail "the owed text's pixels were not read"
[ "$label" -gt 20 ] && [ "$red" -gt 20 ] && [ "$label_right" -lt "$red_left" ] ||
  fail "the negative amount is not red right of the label in the text's colour: $label label pixels up to x $label_right, $red red from x $red_left"
red_text=$(red_only "$owed_box" | tr -d ' \n')
[ "$red_text" = "$owed" ] || fail "the red pixels read [$red_text], not the amount $owed"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

# 6. A value typed into a portal row: order lines in a file beside, related
#    by the customer, their Qty shown in a portal of one row and outside it,
#    the lines' Half (Qty / 2) in the portal, and this file's Line Ten
#    computed from Lines::Qty. A new Qty in the portal's row repaints exactly
#    the objects Python finds in the descriptions showing Lines::Qty or
#    computed from it (an object in the portal repaints the portal), not the
#    window whole; Line Ten and the Qty outside the portal show the new value,
#    Lines Total the sum of all the customer's lines.
cat >"$work/lines.txt" <<'EOF'
field Order text
field Qty number
calc Half number = Qty / 2
record Ada Lovelace|3
record Ada Lovelace|4
record Grace Hopper|5
record Ada Lovelace|12
EOF
# The Qty of every line of the sample's first customer (Ada Lovelace) added
# up, with the first line's Qty replaced by $1 when one is given.
lines_total() {
  python3 - "$work/lines.txt" "$@" <<'PY'
import sys
rows = [line[7:].rstrip('\n').split('|') for line in open(sys.argv[1]) if line.startswith('record ')]
qty = [int(q) for order, q in rows if order == 'Ada Lovelace']
if len(sys.argv) > 2:
    qty[0] = int(sys.argv[2])
print(sum(qty))
PY
}
"$wine_run" "$tqdb_exe" build "$(winpath "$work/Lines.TQ5")" "$(winpath "$work/lines.txt")" >/dev/null 2>&1 ||
  fail "the file of order lines was not built"
# The portal's place: after the objects of the sample's first layout.
portal=$(awk '/^layout /{ n++ } n == 1 && /^(text|field|rect|roundrect|oval|rising|falling|portal) /{ c++ } END { print c }' \
  "$description")
awk -v portal="$portal" '/^layout / && !related {
       print "relate Lines Customer Lines.TQ5 Order"
       print "calc Line Ten number = Lines::Qty * 10"
       print "calc Lines Total number = Sum(Lines::Qty)"
       related = 1
     }
     /^layout Order list/ && !done {
       print "portal 300 16 320 200 rows 1 relation Lines"
       print "field Qty 301 18 319 100 portal " portal " relation Lines border b"
       print "field Half 301 110 319 190 portal " portal " relation Lines"
       print "field Line Ten 300 220 320 320 border tlbr"
       print "field Qty 300 330 320 450 relation Lines border tlbr"
       print "field Lines Total 14 310 34 450 border tlbr"
       print "usageindex"
       done = 1
     } { print }' "$description" >"$work/related.txt"
"$wine_run" "$tqdb_exe" build "$(winpath "$work/Related.TQ5")" "$(winpath "$work/related.txt")" >/dev/null 2>&1 ||
  fail "the file with a portal was not built"
start_program "$(winpath "$work/Related.TQ5")"
read -r x y w h < <(content_at 1) || fail "the file with a portal was not drawn"
box_shows "300 220 320 320" 30 || fail "Line Ten does not show the first line's 3 times 10: $(cat "$work/field.txt")"
box_shows "14 310 34 450" "$(lines_total)" ||
  fail "Lines Total does not show the sum of the customer's lines, $(lines_total): $(cat "$work/field.txt")"
type_over 50 310 1 4250
wait_line '^browse marks [0-9]+ objects$' >/dev/null || fail "the new Qty marked nothing: $(grep '^browse mark' "$log")"
grep '^browse marked object ' "$log" | awk '{ print $4, $6, $7, $8, $9 }' >"$work/marks.txt"
python3 "$here/repaint_oracle.py" "$work/related.txt" 310 50 "$work/marks.txt" 2 "$work/lines.txt" ||
  fail "the repainted objects are not the ones showing Lines::Qty or computed from it"
grep -q '^browse marks whole window$' "$log" && fail "a value typed into a portal row repainted the window whole"
box_shows "300 220 320 320" 42500 || fail "Line Ten does not follow the new Qty: $(cat "$work/field.txt")"
box_shows "300 330 320 450" 4250 || fail "the Qty outside the portal does not follow: $(cat "$work/field.txt")"
box_shows "14 310 34 450" "$(lines_total 4250)" ||
  fail "Lines Total does not follow the new Qty, $(lines_total 4250): $(cat "$work/field.txt")"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
first=$(tqdb records "$(winpath "$work/Lines.TQ5")" | awk '/^record / { n = $2 } n == 1 && /^  Qty = / { print $3 }')
[ "$first" = 4250 ] || fail "the first order line's Qty was not stored: $first"
# 7. Drag and drop of field text. The mouse is pressed, moved in steps and
#    released, so that the drag loop sees it travel.
# The drag's start is the trace's line $5 (a field's text unless given).
drag_to() {
  local from_x=$1 from_y=$2 to_x=$3 to_y=$4 started=${5:-'^drag .* field [0-9]+ text '} ends
  ends=$(grep -c '^drag .* ended ' "$log")
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
  done
  wait_count "$started" $((ends + 1)) || { xdotool mouseup 1; fail "no drag started"; }
  xdotool mousemove --sync $((to_x + 1)) "$to_y" mousemove --sync "$to_x" "$to_y"
  xdotool mouseup 1
  wait_count '^drag .* ended ' $((ends + 1)) || fail "the drag did not end"
}
dragged=$work/Dragged.TQ5
cp "$sample" "$dragged" || fail "no sample database"
customer=$(tqdb records "$(winpath "$dragged")" | awk '/^record / { n = $2 } n == 1 && index($0, "  Customer = ") == 1 { print substr($0, 14) }')
reg add "$root\\Preferences" /v "Drag Text" /d 1 /f >/dev/null
start_program "$(winpath "$dragged")"
read -r x y w h < <(content_at 1) || fail "the file to drag in was not drawn"
grep -q '^drag and drop ready ' "$log" || fail "the drag manager is not ready: $(grep '^drag and drop' "$log")"
# The first word: a double click on it (the second press of the drag lies
# apart from it, so that it is no third click).
xdotool mousemove --sync $((x + 124)) $((y + 70)) click --repeat 2 --delay 100 1
wait_line '^browse click selection 0 3$' >/dev/null || fail "the double click did not select the first word"
# Dropped on the selection itself: nothing happens.
drag_to $((x + 132)) $((y + 70)) $((x + 138)) $((y + 70))
wait_line '^drop Dragged\.TQ5 refused$' >/dev/null || fail "the drop on the dragged selection itself was taken"
drag_to $((x + 138)) $((y + 70)) $((x + 390)) $((y + 200))
wait_line '^browse drop stored field [0-9]+ repetition 1 code 0 ' >/dev/null || fail "the drop on Notes was not stored"
drag_to $((x + 138)) $((y + 70)) $((x + 390)) $((y + 70))
wait_line '^browse drop into field [0-9]+ code 0 ' >/dev/null || fail "the drop within Customer was not taken"
[ "$(grep -c '^drag .* ended 0 dropped 1 ' "$log")" = 2 ] || fail "the drag manager did not report both drops"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "the moved word was not committed"
# In find mode a word typed into Customer's request, selected and dragged
# onto City becomes City's criterion; Customer emptied, the find gives the
# records whose City has a word beginning so, as Python counts them.
entered=$(grep -cE '^browse field [0-9]+ repetition 1 entered' "$log")
keys_to "$frame" ctrl+f
wait_count '^browse field [0-9]+ repetition 1 entered' $((entered + 1)) || fail "find mode entered no field"
xdotool type --delay 50 Boston
wait_line '^browse text key 0x6[eE] length 6 ' >/dev/null || fail "Boston was not typed into the request"
xdotool mousemove --sync $((x + 124)) $((y + 70)) click --repeat 2 --delay 100 1
wait_line '^browse click selection 0 6$' >/dev/null || fail "the double click did not select the typed word"
drag_to $((x + 132)) $((y + 70)) $((x + 250)) $((y + 96))
wait_line '^browse drop stored field [0-9]+ repetition 1 code 0 text \[Boston\]$' >/dev/null ||
  fail "the drop on City's criterion was not stored: $(grep '^browse drop' "$log" | tail -1)"
empties=$(grep -c '^browse text key 0x8 length 0 ' "$log")
xdotool key --clearmodifiers BackSpace
wait_count '^browse text key 0x8 length 0 ' $((empties + 1)) || fail "the typed word was not deleted from Customer"
finds=$(grep -cE '^find code ' "$log")
xdotool key --clearmodifiers Return
wait_count '^find code ' $((finds + 1)) || fail "the find did not run"
found=$(grep -E '^find code ' "$log" | tail -1 | awk '{ print $NF }')
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
reg delete "$root\\Preferences" /v "Drag Text" /f >/dev/null
records=$(tqdb records "$(winpath "$dragged")")
python3 - "$customer" "$notes" "$records" "$found" <<'PY' || fail "the dragged word was not copied and moved"
import re, sys
customer, notes, records, found = sys.argv[1:5]
cities = [line[len("  City = "):] for line in records.splitlines() if line.startswith("  City = ")]
boston = sum(1 for city in cities if any(w.lower().startswith("boston") for w in re.split(r"[^\w]+", city)))
if not boston or int(found) != boston:
    sys.exit(f"the find by the dropped criterion found {found} records, Python {boston}")
word, rest = customer[:3], customer[3:]
want = {"Customer": rest + word, "Notes": notes + word}
got, record = {}, None
for line in records.splitlines():
    if line.startswith("record "):
        record = line.split()[1]
    elif record == "1":
        for name in want:
            if line.startswith(f"  {name} = "):
                got[name] = line[len(f"  {name} = "):]
if got != want:
    sys.exit(f"record 1 holds {got}, not {want}")
PY
# 8. A container's picture dragged onto another container.
cat >"$work/containers.txt" <<'EOF'
field Name text
field Photo container
field Copy container
field Voice container
field Heard container
record First||||
layout Pictures
part body 900
field Name 4 20 22 200
field Photo 30 20 150 200
field Copy 30 220 150 400
field Voice 160 20 190 200
field Heard 160 220 190 400
EOF
boxes=$work/Boxes.TQ5
convert -size 24x16 xc:'#C82828' -size 24x16 xc:'#2848C8' +append "ppm:$work/halves.ppm" || fail "no PPM made"
# The picture after the file's 512-byte header.
ppmtopict "$work/halves.ppm" 2>/dev/null | tail -c +513 >"$work/halves.pict"
[ -s "$work/halves.pict" ] || fail "ppmtopict made no picture"
# The picture object: format 0 (kept at its size, centred), filled solid.
picture_box="200 20 260 200" picture_fill=3070C0
echo "picture $picture_box picture 0 fill $picture_fill | PICT=$(winpath "$work/halves.pict")" >>"$work/containers.txt"
tqdb build "$(winpath "$boxes")" "$(winpath "$work/containers.txt")" >/dev/null || fail "tqdb build failed"
# Listed with its value's key, its format and its fill (colours as BBGGRR).
tqdb layouts "$(winpath "$boxes")" | grep -q "^  object 5 type 2 bounds $picture_box picture 0[1-5][0-9A-F]* format 0000 fill 2 C07030$" ||
  fail "the picture object is not listed as built: $(tqdb layouts "$(winpath "$boxes")" | grep ' type 2 ')"
tqdb setitems "$(winpath "$boxes")" 1 Photo "PICT=$(winpath "$work/halves.pict")" >/dev/null ||
  fail "tqdb did not store the picture"
# A tenth of a second of 8-bit samples at 22,050 a second behind a volume command.
python3 - "$work/voice.snd" "$work/voice.samples" <<'PY'
import struct, sys
samples = bytes(128 + (i * 7) % 80 for i in range(2205))
head = struct.pack(">IIIIIBB", 0, len(samples), 22050 << 16, 0, 0, 0, 60)
commands = [(0x2B, 0), (0x8051, 12 + 16)]
data = struct.pack(">HHHIH", 1, 1, 5, 0x80, len(commands))
data += b"".join(struct.pack(">HHI", c, 0, p) for c, p in commands)
open(sys.argv[1], "wb").write(data + head + samples)
open(sys.argv[2], "wb").write(samples)
PY
tqdb setitems "$(winpath "$boxes")" 1 Voice "snd_=$(winpath "$work/voice.snd")" >/dev/null || fail "tqdb did not store the sound"
start_program "$(winpath "$boxes")"
read -r x y w h < <(content_at 1) || fail "the file of containers was not drawn"
# The picture object's frame, a margin of 4 pixels beyond it, from the screen.
import -window root "$work/shot.png"
read -r top left bottom right <<<"$picture_box"
convert "$work/shot.png" -crop "$((right - left + 8))x$((bottom - top + 8))+$((x + left - 4))+$((y + top - 4))" +repage \
  -depth 8 txt:- >"$work/picture.txt"
python3 - "$work/picture.txt" "$work/halves.pict" "$picture_box" "$picture_fill" <<'PY' ||
import re, struct, sys
pixels = {}
for line in open(sys.argv[1]):
    found = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
    if found:
        h, v, r, g, b = map(int, found.groups())
        pixels[h - 4, v - 4] = (r, g, b)
top, left, bottom, right = map(int, sys.argv[3].split())
fill = tuple(bytes.fromhex(sys.argv[4]))
# The picture's frame (bytes 2-9, big-endian), fitted by format 0: kept at
# its size, centred (halves truncated toward zero).
ptop, pleft, pbottom, pright = struct.unpack(">4h", open(sys.argv[2], "rb").read()[2:10])
sw, sh, fw, fh = pright - pleft, pbottom - ptop, right - left, bottom - top
h0, v0 = int(fw / 2) - int(sw / 2), int(fh / 2) - int(sh / 2)
inside = lambda h, v: h0 <= h < h0 + sw and v0 <= v < v0 + sh
ring = [(h, v) for h in range(fw) for v in range(fh) if not inside(h, v)]
unfilled = [p for p in ring if pixels.get(p) != fill]
if unfilled:
    sys.exit(f"{len(unfilled)} of {len(ring)} pixels around the picture are not the fill {fill}: {unfilled[:3]} {[pixels.get(p) for p in unfilled[:3]]}")
halves = (pixels.get((h0 + sw // 4, v0 + sh // 2)), pixels.get((h0 + 3 * sw // 4, v0 + sh // 2)))
if halves != ((0xC8, 0x28, 0x28), (0x28, 0x48, 0xC8)):
    sys.exit(f"the picture's halves are {halves}")
beyond = [p for p in pixels if not (0 <= p[0] < fw and 0 <= p[1] < fh) and pixels[p] == fill]
if beyond:
    sys.exit(f"{len(beyond)} pixels beyond the frame are filled too: {beyond[:3]}")
PY
  fail "the picture object's fill is not drawn around its picture"
drag_to $((x + 110)) $((y + 90)) $((x + 310)) $((y + 90)) '^drag Boxes\.TQ5 container offers '
wait_line '^drag Boxes\.TQ5 container offers ODES PICT META BIT $' >/dev/null ||
  fail "the picture's drag offers other flavours: $(grep '^drag Boxes' "$log")"
wait_line '^drop Boxes\.TQ5 container [0-9]+ reads PICT$' >/dev/null ||
  fail "the drop did not read the picture: $(grep '^drop Boxes' "$log")"
wait_line '^browse drop stored container [0-9]+ repetition 1 code 0 items 1$' >/dev/null ||
  fail "the picture was not stored"
# The sound offers its wave data too, which a container takes before it.
drag_to $((x + 110)) $((y + 175)) $((x + 310)) $((y + 175)) '^drag Boxes\.TQ5 container offers '
wait_line '^drag Boxes\.TQ5 container offers ODES snd  WAVE$' >/dev/null ||
  fail "the sound's drag offers other flavours: $(grep '^drag Boxes' "$log" | tail -1)"
wait_line '^drop Boxes\.TQ5 container [0-9]+ reads WAVE$' >/dev/null ||
  fail "the drop did not read the wave data: $(grep '^drop Boxes' "$log" | tail -1)"
[ "$(grep -cE '^browse drop stored container [0-9]+ repetition 1 code 0 items 1$' "$log")" = 2 ] ||
  fail "the sound was not stored"
# Held near the bottom edge of the content, a drag scrolls the window a
# line (12 points) at a time; let go beside every field, nothing is dropped.
xdotool mousemove --sync $((x + 110)) $((y + 90)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((x + 110 + 190 * step / 8)) $((y + 90 + (h - 95) * step / 8))
done
for i in $(seq 60); do
  [ "$(grep -c '^drag scrolls Boxes\.TQ5 by 0 1 done$' "$log")" -ge 2 ] && break
  xdotool mousemove --sync $((x + 300 + i % 2)) $((y + h - 5))
  sleep 0.1
done
xdotool mousemove --sync $((x + 450)) $((y + 100)) mousemove --sync $((x + 451)) $((y + 100))
xdotool mouseup 1
wait_count '^drag Boxes\.TQ5 ended ' 3 || fail "the third drag did not end"
scrolled=$(grep -E '^browse drag-scrolled by 0 [0-9]+ now 0 [0-9]+ ' "$log" | awk '{ print $5, $8 }')
python3 - "$scrolled" <<'PY' || fail "the drag did not scroll the window down a line at a time: $scrolled"
import sys
steps = [tuple(map(int, line.split())) for line in sys.argv[1].splitlines()]
if len(steps) < 2 or any(by != 12 for by, _ in steps) or [now for _, now in steps] != [12 * (i + 1) for i in range(len(steps))]:
    sys.exit(f"steps {steps}")
PY
wait_line '^drag Boxes\.TQ5 ended 0 dropped 0 ' >/dev/null || fail "the drag let go beside the fields dropped something"
keys_to "$frame" ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
mkdir -p "$work/copied"
stored=$(tqdb items "$(winpath "$boxes")" 1 Copy "$(winpath "$work/copied")" | awk '{ print $1 }' | paste -sd' ')
[ "$stored" = PICT ] || fail "the second container holds '$stored', not the picture"
cmp -s "$work/halves.pict" "$work/copied/PICT" || fail "the dropped picture differs from the dragged one"
stored=$(tqdb items "$(winpath "$boxes")" 1 Heard "$(winpath "$work/copied")" | awk '{ print $1 }' | paste -sd' ')
[ "$stored" = snd ] || fail "the fourth container holds '$stored', not a sound"
# Stored again as a sound from the wave data: the same samples at its end.
python3 - "$work/copied/snd_" "$work/voice.samples" <<'PY' || fail "the dropped sound's samples differ from the dragged one's"
import sys
stored, samples = (open(name, "rb").read() for name in sys.argv[1:3])
if not stored.endswith(samples):
    sys.exit(f"{len(stored)} bytes stored do not end in the {len(samples)} samples")
PY
echo "$test_name: passed"
