#!/usr/bin/env bash
# Browse mode under Wine on the display, driven with xdotool, with the
# program's trace (TABULO_EVENT_LOG) to wait on:
#  1. the sample opens in form view on record 1: tesseract reads, in a
#     screenshot enlarged four times, the values `tqdb records` gives for
#     record 1 as the layout formats them (Python's decimal and datetime,
#     browse_expected.py); the header's fill and the amount's fill are the
#     layout's colours; a click in the Customer field enters it, its focus
#     frame appears, "Ångström 42" typed and committed with the keypad's Enter
#     is read back by `tqdb records` after File > Exit, and shown on reopening;
#     the footer's Total reads the sum of every record's Amount, and after
#     record 1's amount is typed over and committed, the new sum;
#  2. "3/4/99" typed into the date field, its "99" selected with Shift+Left
#     and typed over with "98" by the field's text engine, is stored in the
#     file's date format (month/day/year, the year written in full, a
#     two-digit year one of the 1900s); with the field set to keep dates as
#     typed, "3/4/99" is stored as typed, shown by the layout's format and
#     held as typed when the field is entered again;
#  3. a copy whose last layout is the list opens in list view: a click on
#     row 3 moves the current record and the marker band to that row; a
#     selection dragged from its Customer to below the list scrolls the
#     rows a row a step until record 3's row is the first (the trace's
#     steps, the marker band), and Copy copies the customer it selected;
#     Page Down scrolls by as many whole rows as fit, and View as Form then
#     shows record 3 (its fields read by tesseract as `tqdb records` gives them);
#  4. the View menu, used by its keys, offers List (the window turns to list
#     view) and then Form; in the Customer field Select All and Copy put its
#     value on the clipboard, which xclip reads; Tab goes on to City,
#     Shift+Tab back to Customer and Tab to City again; there, all selected,
#     Paste replaces City's text with the customer, Undo brings
#     City's own text back and a second Undo redoes the paste, which Enter
#     commits and `tqdb records` reads back.
# usage: browse_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=browse_test
source "$here/browse_helpers.sh"
# xdotool gives a letter the keyboard lacks a spare key only while it types it,
# and a program busy at that moment reads the key after the map is gone (the
# letter is lost): the letters typed here get keys of their own for the run.
xmodmap -e "keycode 248 = aring Aring" -e "keycode 230 = odiaeresis Odiaeresis" ||
  fail "xmodmap could not give the typed letters their keys"
keys() {
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  xdotool key --clearmodifiers "$@"
}
exit_program() {
  frame_menu alt+f x
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; local code=$?; pid=""; return "$code"; }
    sleep 0.2
  done
  return 1
}
# Opens a menu by its key: a pop-up is one more visible window of the
# program. A key the program takes while it is still starting is asked again.
open_menu() {
  local before
  before=$(xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null | wc -l)
  for _ in $(seq 5); do
    keys "$1"
    for _ in $(seq 20); do
      [ "$(xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null | wc -l)" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  return 1
}
# The sum of every record's Amount, with $1 in place of record 1's, as the Total field shows it.
total_with_first() {
  python3 - "$1" "$work/records.txt" <<'PY'
import sys
from decimal import Decimal, ROUND_HALF_UP
first, amounts, record = Decimal(sys.argv[1]) if sys.argv[1] else None, [], None
for line in open(sys.argv[2]):
    if line.startswith("record "):
        record = int(line.split()[1])
    elif line.strip().startswith("Amount = "):
        value = Decimal(line.split(" = ", 1)[1].strip())
        amounts.append(first if record == 1 and first is not None else value)
print(f"{sum(amounts).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP):,.2f}")
PY
}

cp "$sample" "$work/Form.TQ5" || fail "no sample database"

# 1. Form view, record 1 read by OCR, entering and committing a value.
start_program "$(winpath "$work/Form.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
grep -q "^browse record 1 of 25 view form" "$log" || fail "the sample did not open in form view on record 1"
shot=$work/form.png
import -window root "$shot" || fail "no screenshot"
# Right of the header's frame (4 4 46 456): the content is narrower by the
# vertical bar once the first drawing has shown it, so the point lies well
# inside either width.
[ "$(colour_at "$shot" $((x + 470)) $((y + 25)))" = DDE8F4 ] || fail "the header is not filled with DDE8F4"
[ "$(colour_at "$shot" $((x + 200)) $((y + 128)))" = FFFFCC ] || fail "the amount field is not filled with FFFFCC"
tqdb records "$(winpath "$sample")" >"$work/records.txt"
tqdb layouts "$(winpath "$sample")" >"$work/layouts.txt"
python3 "$here/browse_expected.py" 1 "$work/layouts.txt" <"$work/records.txt" >"$work/expected.txt" ||
  fail "no expected values"
[ "$(wc -l <"$work/expected.txt")" -ge 5 ] || fail "too few expected values: $(cat "$work/expected.txt")"
# Each field's rectangle (points are pixels at 100%) inside its border, enlarged.
while IFS='|' read -r box value; do
  read_box "$shot" "$box" >/dev/null || fail "tesseract failed"
  grep -qF -- "$value" "$work/field.txt" || fail "'$value' of record 1 not read at $box: $(cat "$work/field.txt")"
done <"$work/expected.txt"
# The footer's Total (a summary field at 328 120 348 220) totals the found set.
total=$(total_with_first "") || fail "no expected total"
read_box "$shot" "328 120 348 220" | grep -qF -- "$total" || fail "the Total does not read $total: $(cat "$work/field.txt")"

# The Customer field lies at 60 120 80 400 in layout points (pixels at 100%);
# a click at its right end, past the text, puts the caret at the end.
click $((x + 390)) $((y + 70))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
import -window root "$shot"
[ "$(colour_at "$shot" $((x + 118)) $((y + 70)))" = 808080 ] || fail "no focus frame around the entered field"
# As many backspaces as the value has characters: a spare one could take the
# letter typed next, when the two cross on their way.
old=$(head -1 "$work/expected.txt" | cut -d'|' -f2)
for _ in $(seq ${#old}); do xdotool key --clearmodifiers BackSpace; done
# xdotool maps a spare key to the letter only for a moment: it is sent once
# the program has taken the backspaces and reads the keyboard again.
wait_line '^browse text key 0x8 length 0 ' >/dev/null || fail "the backspaces did not empty the field"
# Each letter is typed once the field holds the one before. A letter outside
# ASCII can go astray: the program may never see it (the spare key's map was
# gone before it read the key), or read the spare key by the map before (an
# ASCII letter arrives). A lost letter is typed again; a wrong one is taken
# back with a backspace first.
arrived() { grep -cE "^browse text key 0x[0-9A-F]+ length $1 " "$log"; }
type_customer() {
  typed=0
  for letter in Å n g s t r ö m " " 4 2; do
    wanted=$(printf '%s' "$letter" | iconv -f UTF-8 -t MACINTOSH | od -An -tu1 | tr -d ' ')
    for attempt in 1 2 3 4; do
      seen=$(arrived $((typed + 1)))
      # `type` gives the small letter for a capital outside ASCII.
      if [ "$letter" = Å ]; then xdotool key shift+aring; else xdotool type "$letter"; fi
      for _ in $(seq 25); do
        [ "$(arrived $((typed + 1)))" -gt "$seen" ] && break
        sleep 0.2
      done
      [ "$(arrived $((typed + 1)))" -gt "$seen" ] || continue
      got=$(tr -d '\r' <"$log" | grep -E "^browse text key 0x[0-9A-F]+ length $((typed + 1)) " | tail -1 | cut -d' ' -f4)
      got=$((got))
      # The field takes characters in the Macintosh character set (Å 129, ö 154);
      # any other one, ASCII or not, is a letter gone astray.
      [ "$got" -eq "$wanted" ] && break
      [ "$attempt" = 4 ] && fail "the field took character $got for '$letter'"
      back=$(grep -cE "^browse text key 0x8 length $typed " "$log")
      xdotool key --clearmodifiers BackSpace
      for _ in $(seq 25); do
        [ "$(grep -cE "^browse text key 0x8 length $typed " "$log")" -gt "$back" ] && break
        sleep 0.2
      done
    done
    typed=$((typed + 1))
  done
}
# Once typed, the field's whole text is read back (Select All traces it): a
# key that still crossed another on its way is caught here, and the text is
# typed again from an empty field.
wanted_text=$(printf '%s' "Ångström 42" | iconv -f UTF-8 -t MACINTOSH | od -An -tx1 | tr -d ' \n')
for round in 1 2 3; do
  type_customer
  alls=$(grep -c '^browse edit select-all done' "$log")
  xdotool key --clearmodifiers ctrl+a
  wait_count '^browse edit select-all done' $((alls + 1)) || fail "Select All was not done in the Customer field"
  held=$(grep -a '^browse edit select-all done' "$log" | tail -1 | tr -d '\r' |
    LC_ALL=C sed 's/^browse edit select-all done text \[\(.*\)\]$/\1/' | tr -d '\n' | od -An -tx1 | tr -d ' \n')
  [ "$held" = "$wanted_text" ] && break
  [ "$round" = 3 ] && fail "the field holds the bytes $held, not $wanted_text"
  empties=$(grep -c '^browse text key 0x8 length 0 ' "$log")
  xdotool key --clearmodifiers BackSpace
  wait_count '^browse text key 0x8 length 0 ' $((empties + 1)) || fail "a backspace did not clear the selected text"
done
# The caret goes back to the end, so the field is drawn without the selection.
xdotool key --clearmodifiers Right
wait_line '^browse text key 0x1D length 11 selection 11 11' >/dev/null || fail "Right did not end the selection"
# The field shows what is typed while it is edited (read until the redraw shows
# it; the caret after the last digit can make it read as another).
for _ in $(seq 20); do
  import -window root "$shot"
  read_box "$shot" "60 120 80 400" | grep -q "ngstr.m 4" && break
done
grep -q "ngstr.m 4" "$work/field.txt" || fail "the edited field does not show the typed text: $(cat "$work/field.txt")"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the field"
import -window root "$shot"
[ "$(colour_at "$shot" $((x + 118)) $((y + 70)))" != 808080 ] || fail "the focus frame stayed after the field was left"

# 2. A date typed short is stored in the file's date format (Order Date at 138 120 158 220).
click $((x + 214)) $((y + 148))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the date field was not entered"
old=$(sed -n 4p "$work/expected.txt" | cut -d'|' -f2)  # the date as shown: 01/15/2026 is typed over 1/15/2026
for _ in $(seq $((${#old} - 1))); do xdotool key --clearmodifiers BackSpace; done
# The field's text engine extends the selection with Shift+Left: typing replaces
# the selected "99" (a one-line editor would append and store no date).
xdotool type --delay 50 "3/4/99"
xdotool key --clearmodifiers shift+Left shift+Left
wait_line '^browse text key 0x1C length 6 selection 4 6$' >/dev/null || fail "Shift+Left did not select the year"
xdotool type --delay 50 "98"
xdotool key --clearmodifiers KP_Enter
wait_count '^browse field committed' 2 || fail "Enter did not commit the date"

# A changed amount changes the Total at once (Amount at 112 120 132 220): the
# totals kept for the window are forgotten when a value is committed.
click $((x + 214)) $((y + 122))
wait_count '^browse field [0-9]+ repetition 1 entered' 3 || fail "the Amount field was not entered"
empties=$(grep -c '^browse text key 0x8 length 0 ' "$log")
for _ in $(seq 12); do xdotool key --clearmodifiers BackSpace; done
wait_count '^browse text key 0x8 length 0 ' $((empties + 1)) || fail "the backspaces did not empty the amount"
xdotool type --delay 50 "1125.5"
xdotool key --clearmodifiers KP_Enter
wait_count '^browse field committed' 3 || fail "Enter did not commit the amount"
total=$(total_with_first 1125.5) || fail "no expected total"
# The screen is read until the window's redraw shows the new sum.
for _ in $(seq 20); do
  import -window root "$shot"
  read_box "$shot" "328 120 348 220" | grep -qF -- "$total" && break
done
grep -qF -- "$total" "$work/field.txt" ||
  fail "the Total does not read $total after the amount changed: $(cat "$work/field.txt")"
exit_program || fail "File > Exit did not end the program"
tqdb records "$(winpath "$work/Form.TQ5")" >"$work/records.txt"
grep -A3 '^record 1 ' "$work/records.txt" | grep -q 'Customer = \\x81ngstr\\x9Am 42' ||
  fail "the typed customer was not stored: $(head -4 "$work/records.txt")"
# The file's format writes month/day/year with the year in full; a year typed
# with two digits is one of the 1900s.
grep -A5 '^record 1 ' "$work/records.txt" | grep -q 'Order Date = 3/4/1998$' ||
  fail "the typed date was not stored in the file's format: $(head -6 "$work/records.txt")"
start_program "$(winpath "$work/Form.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn again"
# Read until the window's drawing shows it (the first drawing can still be
# on its way when the trace says where the content lies).
for _ in $(seq 20); do
  import -window root "$shot"
  convert "$shot" -crop "276x16+$((x + 122))+$((y + 62))" +repage -colorspace Gray -resize 400% \
    -bordercolor white -border 20 "$work/customer.png"
  tesseract "$work/customer.png" "$work/customer" --psm 6 >/dev/null 2>&1
  grep -q "ngstr.m 42" "$work/customer.txt" && break
  sleep 0.3
done
grep -q "ngstr.m 42" "$work/customer.txt" || fail "the stored customer is not shown on reopening: $(cat "$work/customer.txt")"
exit_program || fail "File > Exit did not end the program"

# 2b. With the field keeping dates as typed (option 0x40), "3/4/99" is stored
# as typed: the form shows it in the layout's four-digit form (as Python's
# datetime writes it), the field entered again holds the text typed, and
# `tqdb records` reads it back.
tqdb keepdates "$(winpath "$work/Form.TQ5")" "Order Date" || fail "the date field could not keep dates as typed"
start_program "$(winpath "$work/Form.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn a third time"
click $((x + 214)) $((y + 148))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the kept date field was not entered"
for _ in $(seq 12); do xdotool key --clearmodifiers BackSpace; done
wait_line '^browse text key 0x8 length 0 ' >/dev/null || fail "the backspaces did not empty the date"
xdotool type --delay 50 "3/4/99"
wait_line '^browse text key 0x39 length 6 ' >/dev/null || fail "the date was not typed"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the kept date"
shown=$(python3 -c 'import datetime; print(datetime.date(1999, 3, 4).strftime("%m/%d/%Y"))')
for _ in $(seq 20); do
  import -window root "$shot"
  read_box "$shot" "138 120 158 220" | grep -qF -- "$shown" && break
done
grep -qF -- "$shown" "$work/field.txt" || fail "the kept date does not show as $shown: $(cat "$work/field.txt")"
click $((x + 214)) $((y + 148))
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "the kept date field was not entered again"
# End leaves the text unselected, dark on light, for tesseract.
xdotool key --clearmodifiers End
for _ in $(seq 20); do
  import -window root "$shot"
  read_box "$shot" "138 120 158 220" | grep -qF "3/4/99" && break
done
grep -qF "3/4/99" "$work/field.txt" || fail "the entered field does not hold the date as typed: $(cat "$work/field.txt")"
exit_program || fail "File > Exit did not end the program"
tqdb records "$(winpath "$work/Form.TQ5")" >"$work/records.txt"
grep -A5 '^record 1 ' "$work/records.txt" | grep -q 'Order Date = 3/4/99$' ||
  fail "the date was not stored as typed: $(head -6 "$work/records.txt")"

# 3. List view: rows of 24 points under a 30-point header, a 24-point footer.
cp "$sample" "$work/List.TQ5"
tqdb put "$(winpath "$work/List.TQ5")" 02/01 0102 || fail "the last layout was not set"
start_program "$(winpath "$work/List.TQ5")"
read -r x y w h < <(content_at 1) || fail "the list was not drawn"
grep -q "^browse record 1 of 25 view list" "$log" || fail "the list layout did not open in list view"
click $((x + 100)) $((y + 30 + 2 * 24 + 12))
wait_line '^browse record 3 of 25 view list first 1' >/dev/null || fail "a click on row 3 did not make record 3 current"
read -r x y w h < <(content_at 3) || fail "record 3 was not drawn"
import -window root "$shot"
[ "$(colour_at "$shot" $((x + 2)) $((y + 30 + 2 * 24 + 12)))" = 000000 ] || fail "no marker band at row 3"
[ "$(colour_at "$shot" $((x + 2)) $((y + 30 + 12)))" != 000000 ] || fail "the marker band stayed at row 1"
# A selection dragged from the start of row 3's Customer to 10 pixels below
# the list: the rows scroll toward the mouse, a row a step (the 10 pixels
# and the 20-point margin are 30 pixels: one 24-pixel row), while record 3's
# row stays on screen, so the last step makes it the first row, where the
# marker band follows it. The drag selected the whole customer, which Copy copies.
customer3=$(tqdb records "$(winpath "$sample")" |
  awk '/^record 3 /{ r = 1; next } /^record /{ r = 0 } r && index($0, "  Customer = ") == 1 { sub(/^[^=]*= /, ""); print }')
[ -n "$customer3" ] || fail "record 3 has no customer"
xdotool mousemove --sync $((x + 9)) $((y + 30 + 2 * 24 + 12)) mousedown 1
xdotool mousemove --sync $((x + 100)) $((y + h + 10))
if ! wait_line '^browse auto-scrolled .* first 3$' >/dev/null; then
  xdotool mouseup 1
  fail "a selection dragged below the list did not scroll record 3 to the first row"
fi
xdotool mouseup 1
steps=$(grep '^browse auto-scrolled ' "$log" | awk '{ print $4, $5, $7, $8, $NF }' | paste -sd, -)
[ "$steps" = "0 30 0 24 2,0 30 0 24 3" ] || fail "the list scrolled by '$steps', not a row toward (0, 30) twice"
read -r x y w h < <(content_at 3) || fail "record 3 was not drawn after the drag"
for _ in $(seq 20); do
  import -window root "$shot"
  [ "$(colour_at "$shot" $((x + 2)) $((y + 30 + 12)))" = 000000 ] && break
  sleep 0.2
done
[ "$(colour_at "$shot" $((x + 2)) $((y + 30 + 12)))" = 000000 ] || fail "the marker band is not at the first row after the drag"
xdotool key --clearmodifiers ctrl+c
wait_line "^browse edit copy done text \[$customer3\]" >/dev/null || fail "the dragged selection is not record 3's customer '$customer3'"
# A page is the rows that fit whole; the last page ends with the last record.
rows=$(( (h - 30 - 24) / 24 ))
first=$((3 + rows))
[ "$first" -gt $((25 - rows + 1)) ] && first=$((25 - rows + 1))
keys Next
wait_line "^browse record 3 of 25 view list first $first\$" >/dev/null ||
  fail "Page Down did not scroll to row $first ($rows whole rows a page)"
# View as Form shows the record the click made current: its Customer, City
# and Amount (at 32 8 50 160, 32 170 50 270 and 32 280 50 360 on this layout)
# read as `tqdb records` gives record 3.
python3 "$here/browse_expected.py" 3 "$work/layouts.txt" < <(tqdb records "$(winpath "$sample")") \
  >"$work/expected3.txt" || fail "no expected values of record 3"
open_menu alt+v || fail "the View menu did not open in list view"
xdotool key f
read -r x y w h < <(wait_line '^browse drawn record 3 view form ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "View as Form did not show record 3"
import -window root "$shot"
while IFS='|' read -r box value; do
  read_box "$shot" "$box" >/dev/null || fail "tesseract failed"
  grep -qF -- "$value" "$work/field.txt" || fail "'$value' of record 3 not read at $box in form view: $(cat "$work/field.txt")"
done < <(head -3 "$work/expected3.txt" | cut -d'|' -f2 | paste -d'|' <(printf '%s\n' "32 8 50 160" "32 170 50 270" "32 280 50 360") -)
exit_program || fail "File > Exit did not end the program"

# 4. Menus by their keys, the Edit commands on a field and Tab.
cp "$sample" "$work/Edit.TQ5"
customer=$(grep '^60 120 80 400|' "$work/expected.txt" | cut -d'|' -f2)
city=$(grep '^86 120 106 300|' "$work/expected.txt" | cut -d'|' -f2)
[ -n "$customer" ] && [ -n "$city" ] && [ "$customer" != "$city" ] || fail "no distinct customer and city in record 1"
start_program "$(winpath "$work/Edit.TQ5")"
read -r x y w h < <(content_at 1) || fail "the copy was not drawn"
# The keys go to the window with the field, which has the focus (focusing
# the frame for the menus would take it there).
click $((x + 200)) $((y + 70))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
customer_index=$(wait_line '^browse field [0-9]+ repetition 1 entered' | awk '{ print $3 }')
xdotool key --clearmodifiers ctrl+a
wait_line '^browse edit select-all done' >/dev/null || fail "Select All was not done in the field"
xdotool key --clearmodifiers ctrl+c
wait_line "^browse edit copy done text \[$customer\]" >/dev/null || fail "Copy was not done in the Customer field"
copied=""
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  [ "$copied" = "$customer" ] && break
  sleep 0.2
done
[ "$copied" = "$customer" ] || fail "the clipboard holds '$copied', not the customer '$customer'"
# Tab goes to the next field in the layout's order (top to bottom, then left
# to right): City, under Customer; Shift+Tab comes back, and Tab again goes to
# City, where the paste below lands (the stored City shows it did).
entered() { grep -E '^browse field [0-9]+ repetition 1 entered' "$log" | tail -1 | awk '{ print $3 }'; }
xdotool key --clearmodifiers Tab
wait_line '^browse tab on ' >/dev/null || fail "Tab did not reach the window"
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "Tab entered no field"
city_index=$(entered)
[ "$city_index" != "$customer_index" ] || fail "Tab stayed in the Customer field"
xdotool key --clearmodifiers shift+Tab
wait_line '^browse tab back ' >/dev/null || fail "Shift+Tab did not reach the window"
wait_count '^browse field [0-9]+ repetition 1 entered' 3 || fail "Shift+Tab entered no field"
[ "$(entered)" = "$customer_index" ] || fail "Shift+Tab went to field $(entered), not back to Customer"
xdotool key --clearmodifiers Tab
wait_count '^browse field [0-9]+ repetition 1 entered' 4 || fail "a second Tab entered no field"
[ "$(entered)" = "$city_index" ] || fail "a second Tab went to field $(entered), not to City"
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 2 || fail "Select All was not done in City"
xdotool key --clearmodifiers ctrl+v
wait_line "^browse edit paste done text \[$customer\]" >/dev/null || fail "Paste did not replace City's text with the customer"
xdotool key --clearmodifiers ctrl+z
wait_line "^browse edit undo done text \[$city\]" >/dev/null || fail "Undo did not bring City's text back"
xdotool key --clearmodifiers ctrl+z
wait_count "^browse edit undo done text \\[$customer\\]" 1 || fail "a second Undo did not redo the paste"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the pasted City"
# A greyed item takes no key: the menu stays open and the view does not change.
open_menu alt+v || fail "the View menu did not open"
xdotool key t
wait_line '^browse record 1 of 25 view list' >/dev/null || fail "View > View as List did not turn the window to list view"
open_menu alt+v || fail "the View menu did not open again"
xdotool key f
wait_count '^browse record 1 of 25 view form' 2 || fail "View > View as Form did not turn the window back to form view"
exit_program || fail "File > Exit did not end the program"
tqdb records "$(winpath "$work/Edit.TQ5")" | grep -A3 '^record 1 ' | grep -qxF "  City = $customer" ||
  fail "the pasted City was not stored: $(tqdb records "$(winpath "$work/Edit.TQ5")" | head -4)"
echo "browse_test: passed"
