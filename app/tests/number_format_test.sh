#!/usr/bin/env bash
# Format > Number Format in layout mode, under Wine on the display, driven
# with xdotool and waiting on the program's trace (TABULO_EVENT_LOG), on a
# copy of the sample: the Amount field clicked, the dialog's title names it
# (string list 1021), the dialog shows the field's format (fixed two
# decimals, thousands separator); In colour and Blank when zero checked, OK
# applies code 27 alone to the one field (its Text Format button's dialog,
# cancelled, samples the number as the dialog formats it); Format > Time Format on Order
# Time and OK unchanged applies code 29 alone. After View > Browse and File
# > Exit, the style records read by `tqdb layouts --styles` hold Amount's
# number format (offset 18) as Python's struct packs it from those choices
# and Order Time's time format (offset 104) as the dialog showed it.
# Format > Date Format on Order Date: Down picks the next standard form,
# whose sample is the date as Python's datetime writes it; OK applies code
# 28 alone, and the stored date format (offset 54) is as struct packs it.
# Format > Field Format on Tags (3 repetitions) names its count in the
# title, and 1 repetition typed greys the orientation. Format > Graphic
# Format on Photo: its sample's pictures where the fitting rule, written
# out in Python, puts them. Format > Text Format greys Paragraph on Amount;
# on City Bold and 14 points are applied (code 25 with Undo), Undo
# brings back 12 points plain (the dialog shows it; its size pop-up's Other
# asks the font size dialog, whose 13 becomes the custom item), a second Undo redoes,
# and the stored style holds 14 points bold as struct unpacks it; its
# Paragraph button leads on to the paragraph dialog, whose 1.5 lines apply
# code 24 and leave City's flags left aligned with a paragraph of its own,
# and on to the tab stops dialog (code 22); Format > Line Spacing > Other...
# shows the 1.5 lines kept, one line after Undo (the three dialogs' run is
# one step), and a second Undo redoes. A half-inch left indent typed into
# the paragraph dialog moves City's value in browse mode 36 pixels right of
# where the first screenshot showed it.
# usage: number_format_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=number_format_test
source "$here/browse_helpers.sh"
source "$here/tab_stops_helpers.sh"

# Waits until the window titled $1 has the keyboard focus.
focused() {
  local window
  for try in $(seq 300); do
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ] && return 0
    # Wine hands an unmanaged window the X focus as it activates it; on a
    # loaded machine that can be lost, so after three seconds the dialog the
    # program shows is given the focus it asked for.
    if [ $((try % 30)) = 0 ]; then
      window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
      [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
    fi
    sleep 0.1
  done
  return 1
}

# Clicks the field $1 at $2 $3 in the layout, waits for it alone to be
# selected with the bounds $4, and opens the Format menu.
format_menu_on() {
  click $((lx + $2)) $((ly + $3))
  wait_line "^layout click selected 1 bounds $4 " >/dev/null || fail "the click did not select $1"
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+o || fail "the Format menu did not open for $1"
}

file=$work/Numbers.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
# The first dark column of City's value (the field at 86 120 106 300),
# inside its edges, from the field's left edge; empty when none.
city_ink_left() {
  local content_left content_top
  import -window root "$work/city.png"
  read -r content_left content_top < <(last_log_line '^browse drawn record ' | awk '{ print $(NF-4), $(NF-3) }')
  convert "$work/city.png" -crop "176x18+$((content_left + 122))+$((content_top + 87))" +repage -colorspace Gray \
    -threshold 50% txt:- | awk -F'[,:]' '/black|#000000/ { print $1 + 2 }' | sort -n | head -1
}
city_before=$(city_ink_left)
[ -n "$city_before" ] || fail "City's value was not found in browse mode"
drawn_before=$(grep -c '^browse drawn record ' "$log")
enter_layout_mode

# Amount lies at 112 120 132 220 on the sample's first layout.
format_menu_on "Amount" 170 122 "112 120 132 220"
xdotool key n
wait_line '^format-dialog caption \[\|Field \|\|Amount\]$' >/dev/null ||
  fail "the caption does not name Amount: $(wait_line '^format-dialog caption ')"
wait_line '^number-format-dialog open radio 103 ' >/dev/null ||
  fail "the dialog did not show Amount's decimal format: $(wait_line '^number-format-dialog open')"
dialog=$(wait_window '^Number Format: Field Amount$' "$pid") || fail "no window titled with Amount showed"
xdotool key --clearmodifiers alt+i alt+k
wait_count '^number-format-dialog box changed' 2 || fail "the boxes did not change"
# Its Text Format button: the text format dialog's sample is the number as
# the number dialog shows it now, without a Paragraph button; Escape.
read -r number < <(wait_line '^number-format-dialog sample \[' | sed 's/^number-format-dialog sample \[\(.*\)\] colour .*/\1/')
xdotool key --clearmodifiers alt+x
wait_count '^text-format-dialog paragraph button 0$' 1 || fail "the values' text format offered Paragraph"
wait_line "^text-format-dialog sample value \\[$number\\] " >/dev/null ||
  fail "the text format sample is not $number: $(wait_line '^text-format-dialog sample')"
focused 'Text Format: Field Amount' || fail "the values' text format dialog did not take the focus"
xdotool key --clearmodifiers Escape
wait_count '^text-format-dialog cancel$' 1 || fail "Escape did not cancel the values' text format"
focused 'Number Format: Field Amount' || fail "the number format dialog did not take the focus back"
xdotool key --clearmodifiers Return
read -r record < <(wait_line '^number-format-dialog ok text 0 record ' | awk '{ print $NF }') || fail "OK did not close the dialog"
wait_line '^layout apply format 27 undo 1$' >/dev/null || fail "code 27 was not applied"
wait_line '^layout format 27 objects 1$' >/dev/null || fail "code 27 did not reach the one field"
grep -q '^layout apply format 25 ' "$log" && fail "the character style was applied though the text format was not changed"

# Order Time (164 120 184 220): Format > Time Format and OK unchanged apply
# code 29 alone, and the record stays as it was shown.
format_menu_on "Order Time" 170 174 "164 120 184 220"
xdotool key t
read -r shown < <(wait_line '^time-format-dialog open parts item 1 record ' | awk '{ print $NF }') ||
  fail "the time dialog did not show Order Time's hours, minutes and seconds: $(wait_line '^time-format-dialog open')"
wait_window '^Time Format: Field Order Time$' "$pid" >/dev/null || fail "no window titled with Order Time showed"
xdotool key --clearmodifiers Return
wait_line "^time-format-dialog ok text 0 record $shown\$" >/dev/null ||
  fail "OK changed the time format: $(wait_line '^time-format-dialog ok')"
wait_line '^layout format 29 objects 1$' >/dev/null || fail "code 29 did not reach the one field"
grep -q '^layout apply format 25 ' "$log" && fail "the character style was applied with the time format"

# Order Date (138 120 158 220, standard form kind 7): Format > Date Format
# names it, shows form item 2; Down picks item 3 (kind 3), whose sample is
# the sample date as Python's datetime writes "Mar 14, 2026"; OK applies
# code 28 alone.
format_menu_on "Order Date" 170 148 "138 120 158 220"
xdotool key d
wait_line '^date-format-dialog open radio 101 form item 2 ' >/dev/null ||
  fail "the date dialog did not show Order Date's standard form: $(wait_line '^date-format-dialog open')"
focused 'Date Format: Field Order Date' || fail "no window titled with Order Date took the focus"
xdotool key --clearmodifiers Down
wait_line '^date-format-dialog popup changed$' >/dev/null || fail "Down did not change the standard form"
day=$(python3 -c 'import datetime; print(datetime.date(2026, 3, 14).strftime("%b %d, %Y"))')
wait_line "^date-format-dialog sample \\[$day\\]\$" >/dev/null ||
  fail "the sample is not $day: $(grep '^date-format-dialog sample' "$log" | tail -1)"
xdotool key --clearmodifiers Return
read -r dated < <(wait_line '^date-format-dialog ok text 0 record ' | awk '{ print $NF }') || fail "OK did not close the date dialog"
wait_line '^layout format 28 objects 1$' >/dev/null || fail "code 28 did not reach the one field"
grep -q '^layout apply format 25 ' "$log" && fail "the character style was applied with the date format"

# Tags (86 412 146 466, 3 repetitions): Format > Field Format shows its
# count in the title and the edit; 1 typed greys the orientation; Escape.
format_menu_on "Tags" 432 100 "86 412 146 466"
xdotool key i
wait_line '^field-format-dialog open radio 100 kind 1 highest 3 lowest 3 repetitions 3$' >/dev/null ||
  fail "the field format dialog did not show Tags' repetitions: $(wait_line '^field-format-dialog open')"
wait_window '^Field Format: Field Tags \(3 repetitions\)$' "$pid" >/dev/null || fail "no window titled with Tags' count"
wait_line '^field-format-dialog enabled repetitions 1 orientation 1 ' >/dev/null || fail "the orientation was not enabled"
xdotool key --clearmodifiers ctrl+a 1
wait_line '^field-format-dialog enabled repetitions 1 orientation 0 ' >/dev/null ||
  fail "one repetition did not grey the orientation: $(wait_line '^field-format-dialog enabled')"
xdotool key --clearmodifiers Escape
wait_line '^field-format-dialog result 2$' >/dev/null || fail "Escape did not cancel the field format dialog"

# Photo (150 412 200 452, reduced with proportions): Format > Graphic
# Format; Down in the fitting pop-up makes it Enlarge (0x0006), and the
# sample's two pictures lie where the
# fitting rule, written out in Python, puts them for the new word.
format_menu_on "Photo" 432 175 "150 412 200 452"
xdotool key g
wait_line '^graphic-format-dialog open word ' >/dev/null || fail "the graphic format dialog did not open"
focused 'Graphic Format: Field Photo' || fail "no window titled with Photo took the focus"
xdotool key --clearmodifiers alt+f Down
read -r word < <(wait_line '^graphic-format-dialog word ' | awk '{ print $NF }') || fail "Down did not change the fitting"
wait_line "^graphic-format-dialog sample 1 at " >/dev/null || fail "the sample was not drawn"
for _ in $(seq 50); do
  grep -A2 "^graphic-format-dialog sample word $word " "$log" | grep -q '^graphic-format-dialog sample 1 at ' && break
  sleep 0.1
done
grep -A2 "^graphic-format-dialog sample word $word " "$log" | tail -3 >"$work/sample.txt"
python3 - "$work/sample.txt" <<'PY' || fail "the sample's pictures are not where the fitting rule puts them"
import sys
lines = open(sys.argv[1]).read().split("\n")
head = lines[0].split()
word = int(head[3], 16)
client = [int(v) for v in head[5:9]]
sizes = [int(v) for v in head[10:14]]
got = [[int(v) for v in l.split()[4:8]] for l in lines[1:3]]


def fit(source_w, source_h, frame):
    # The fitting rule: crop, or scale down, up, with or without proportions; then align.
    top, left, bottom, right = frame
    fw, fh = right - left, bottom - top
    larger = source_w > fw or source_h > fh
    r = [top, left, bottom, right]
    if (larger and not word & 1) or (not larger and not word & 2):
        r = [top, left, top + source_h, left + source_w]
    elif not word & 4:
        return r
    elif source_w and source_h and fw and fh:
        rw, rh = source_w / fw, source_h / fh
        if rw > rh:
            r[2] = top + int(source_h / rw + 0.5)
        else:
            r[3] = left + int(source_w / rh + 0.5)
    w, h = r[3] - r[1], r[2] - r[0]
    dh = 0 if word & 8 else (right - r[3] if word & 0x20 else int(fw / 2) - int(w / 2))
    dv = 0 if word & 0x10 else (bottom - r[2] if word & 0x80 else int(fh / 2) - int(h / 2))
    return [r[0] + dv, r[1] + dh, r[2] + dv, r[3] + dh]


middle = client[1] + (client[3] - client[1]) // 2
halves = [[client[0] + 2, client[1] + 2, client[2] - 2, middle - 2], [client[0] + 2, middle + 2, client[2] - 2, client[3] - 2]]
want = [fit(sizes[0], sizes[1], halves[0]), fit(sizes[2], sizes[3], halves[1])]
if word != 0x0006:
    sys.exit(f"Down gave the word {word:#x}, not Enlarge with proportions (0x0006)")
if got != want:
    sys.exit(f"placed {got}, the rule puts them at {want}")
PY
xdotool key --clearmodifiers Escape
wait_line '^graphic-format-dialog result 2$' >/dev/null || fail "Escape did not cancel the graphic format dialog"

# Format > Text Format on Amount (a number): the Paragraph button is grey.
format_menu_on "Amount" 170 122 "112 120 132 220"
xdotool key x
wait_count '^text-format-dialog paragraph button 0$' 2 ||
  fail "Paragraph was not greyed for a number field: $(wait_line '^text-format-dialog paragraph button')"
wait_window '^Text Format: Field Amount$' "$pid" >/dev/null || fail "no text format window titled with Amount showed"
xdotool key --clearmodifiers Escape
wait_count '^layout text format cancel$' 1 || fail "Escape did not cancel the text format dialog"

# City (86 120 106 300, a text field, 12 points plain): Format > Text
# Format with its Paragraph button, Bold and the next size (14), OK applies
# code 25 with Undo to the one field; Undo brings back 12 points plain, as
# the dialog opened again shows; a second Undo redoes.
text_format_on_city() {
  format_menu_on "City" 200 96 "86 120 106 300"
  xdotool key x
  wait_count '^text-format-dialog paragraph button 1$' "$1" || fail "Paragraph was not offered for a text field"
  focused 'Text Format: Field City' || fail "no text format window titled with City took the focus"
}
text_format_on_city 1
wait_line '^text-format-dialog open ' | grep -qE ' size 12 item 5 style 0x0000 ' ||
  fail "the dialog did not show City's 12 points plain: $(wait_line '^text-format-dialog open ')"
xdotool key --clearmodifiers alt+b alt+s Down
wait_line '^text-format-dialog sample size 14 style 0x0100 ' >/dev/null || fail "Bold and 14 points did not reach the sample"
xdotool key --clearmodifiers Return
wait_line '^layout apply format 25 undo 1$' >/dev/null || fail "code 25 was not applied with Undo"
wait_line '^layout format 25 objects 1$' >/dev/null || fail "code 25 did not reach the one field"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo styles 1$' 1 || fail "Undo did not put City's style back"
text_format_on_city 2
wait_count '^text-format-dialog open ' 3
wait_line '^text-format-dialog open ' | grep -qE ' size 12 item 5 style 0x0000 ' ||
  fail "after Undo the dialog did not show 12 points plain: $(wait_line '^text-format-dialog open ')"
# Another size: the font size dialog takes 13, the pop-up shows it as the
# custom item 14 and the sample is drawn in it; Escape keeps the field's 12.
# Seven steps down from 12 points pass 72 and the separator to Other.
xdotool key --clearmodifiers alt+s Down Down Down Down Down Down Down
focused 'Font Size' || fail "the size pop-up's Other did not open the font size dialog"
xdotool key --clearmodifiers ctrl+a 1 3 Return
wait_line '^text-format-dialog other size item 14 \[13[^0-9]' >/dev/null ||
  fail "13 points did not become the custom item: $(wait_line '^text-format-dialog other size')"
wait_line '^text-format-dialog sample size 13 style 0x0000 ' >/dev/null || fail "the sample was not drawn in 13 points"
focused 'Text Format: Field City' || fail "the text format dialog did not take the focus back"
xdotool key --clearmodifiers Escape
wait_count '^layout text format cancel$' 2 || fail "Escape did not cancel the second text format dialog"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo styles 1$' 2 || fail "the second Undo did not redo City's style"

# Text Format on City once more, its Paragraph button: the character style
# is applied again with Undo, and the paragraph dialog opens over City's
# paragraph (left, single, no indents, no Apply button: nothing is edited
# in place); 1.5 lines typed into the line spacing, its Tabs button applies
# code 24 to the one field without an Undo step of its own and opens the
# tab stops dialog: stops at 3, 2 and 1 inches, the first cleared selects
# the last of the two left, a taken position is refused with 3603, and OK
# applies code 22.
text_format_on_city 3
xdotool key --clearmodifiers alt+a
wait_line '^layout text format paragraph$' >/dev/null || fail "the Paragraph button did not end the text format dialog"
wait_line '^paragraph-dialog open ' |
  grep -qE '^paragraph-dialog open unit 0 limit 32767\.00 alignment 0 left 0\.00 first 0\.00 right 0\.00 line 1\.00/0$' ||
  fail "the paragraph dialog did not show City's paragraph: $(wait_line '^paragraph-dialog open ')"
xdotool type --delay 50 1.5
xdotool key --clearmodifiers alt+f Home shift+End
xdotool type --delay 50 0.5
xdotool key --clearmodifiers alt+t
wait_line '^layout paragraph tabs flags 0x0021$' >/dev/null ||
  fail "1.5 lines did not give the left, custom flags 0x0021: $(wait_line '^layout paragraph ')"
wait_line '^layout format 24 objects 1$' >/dev/null || fail "code 24 did not reach the one field"
[ "$(wait_line '^tabs-dialog open ')" = "tabs-dialog open first -1 rows" ] ||
  fail "the tab stops dialog did not open on City's empty list: $(wait_line '^tabs-dialog open ')"
focused 'Tab Stops' || fail "the tab stops dialog did not take the focus"
for inches in 3 2 1; do
  xdotool key --clearmodifiers alt+o Home shift+End
  xdotool type --delay 50 -- "$inches"
  case $inches in
    3) tabs_change alt+n "new selected 0 rows 3.000" ;;
    2) tabs_change alt+n "new selected 0 rows 2.000 3.000" ;;
    1) tabs_change alt+n "new selected 0 rows 1.000 2.000 3.000" ;;
  esac
done
tabs_change alt+e "clear selected 1 rows 2.000 3.000"
xdotool key --clearmodifiers alt+o Home shift+End
xdotool type --delay 50 2
xdotool key --clearmodifiers alt+n
wait_line '^tabs-dialog refused 3603$' >/dev/null || fail "a second stop at 2 inches was not refused with 3603"
xdotool key --clearmodifiers Return
focused 'Tab Stops' || fail "the alert did not give the focus back to the tab stops dialog"
# OK keeps the two stops (the refused position adds nothing), left ones
# at 144 and 216 points, the alignment character the decimal point (46).
xdotool key --clearmodifiers Return
[ "$(wait_line '^tabs-dialog ok ')" = "tabs-dialog ok flags 0x0021 rows 144.00/0/46/0 216.00/0/46/0" ] ||
  fail "OK did not keep the two stops: $(wait_line '^tabs-dialog ok ')"
wait_line '^layout tab stops ok flags 0x0021$' >/dev/null || fail "the tab stops dialog's OK was not taken"
wait_line '^layout format 22 objects 1$' >/dev/null || fail "code 22 did not reach the one field"
# Format > Line Spacing > Other... on City, still selected: the paragraph
# dialog shows the 1.5 lines City now keeps; Escape applies nothing.
line_spacing_other() {
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+o || fail "the Format menu did not open for City"
  open_popup p || fail "the Line Spacing submenu did not open"
  xdotool key o
  wait_count '^paragraph-dialog open ' "$1" || fail "Line Spacing > Other... did not open the paragraph dialog"
  focused 'Paragraph' || fail "the paragraph dialog did not take the focus"
}
line_spacing_other 2
wait_line '^paragraph-dialog open ' | grep -qE ' alignment 0 left 0\.50 first 0\.00 right 0\.00 line 1\.50/0$' ||
  fail "the paragraph dialog did not show City's stored indent and 1.5 lines: $(wait_line '^paragraph-dialog open ')"
xdotool key --clearmodifiers Escape
wait_line '^layout paragraph cancel ' >/dev/null || fail "Escape did not cancel the paragraph dialog"
[ "$(grep -c '^layout format 24 ' "$log")" = 1 ] || fail "a cancelled paragraph dialog applied code 24"
# Undo takes back the text format, paragraph and tab stops run as one
# step: the dialog opened again shows City's single line; the next Undo
# redoes it.
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo styles 1$' 3 || fail "Undo did not put City's style and paragraph back"
line_spacing_other 3
wait_line '^paragraph-dialog open ' | grep -qE ' alignment 0 left 0\.00 first 0\.00 right 0\.00 line 1\.00/0$' ||
  fail "after Undo the paragraph dialog did not show one line: $(wait_line '^paragraph-dialog open ')"
xdotool key --clearmodifiers Escape
wait_count '^layout paragraph cancel ' 2 || fail "Escape did not cancel the paragraph dialog"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo styles 1$' 4 || fail "the next Undo did not redo City's paragraph"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed ' >/dev/null || fail "View > Browse did not commit the layout"
# City's value, which keeps no paragraph of its own, is drawn by the
# field's: its text starts half an inch (36 pixels at 100 %) further right,
# give or take the bearing of its now bold 14-point first letter.
wait_count '^browse drawn record ' $((drawn_before + 1)) || fail "browse mode did not draw the record again"
for _ in $(seq 20); do
  city_after=$(city_ink_left)
  [ -n "$city_after" ] && [ $((city_after - city_before - 36)) -ge -2 ] && [ $((city_after - city_before - 36)) -le 2 ] &&
    break
done
[ -n "$city_after" ] && [ $((city_after - city_before - 36)) -ge -2 ] && [ $((city_after - city_before - 36)) -le 2 ] ||
  fail "City's value starts at ${city_after:-nothing}, not 36 pixels right of ${city_before}"
quit_program

tqdb layouts "$(winpath "$file")" --styles >"$work/after.txt" || fail "tqdb lists no layouts"
measured=$(wait_line '^layout text format style size 14 ' | awk '{ print $(NF - 2), $NF }')
python3 - "$work/after.txt" "$record" "$shown" "$dated" "$measured" <<'PY' || fail "the stored number format differs from the expected"
import struct, sys
lines = open(sys.argv[1]).read().splitlines()
# The first layout's Amount: the object at 112 120 132 220 and its style line.
at = next(i for i, l in enumerate(lines) if l.strip().startswith("object ") and " type 0 bounds 112 120 132 220" in l)
style = next(l for l in lines[at + 1:at + 4] if l.strip().startswith("style ")).split()[2]
stored = bytes.fromhex(style)[18:18 + 36]
# Decimal, thousands separator 0x0002, fixed 0x0008, in colour 0x1000,
# blank when zero 0x2000; two decimals; the rest as the sample had it.
expected = struct.pack("<HBB6pHHIh8p8p", 0x0002 | 0x0008 | 0x1000 | 0x2000, 0, 0, b"", 0, 0, 0, 2, b"", b"")
if stored != expected:
    sys.exit(f"stored {stored.hex()} expected {expected.hex()}")
if bytes.fromhex(sys.argv[2]) != expected:
    sys.exit(f"the dialog wrote {sys.argv[2]}, expected {expected.hex()}")
# Order Time's time format (offset 104): as the dialog showed it, the parts
# word 0x0007 (hours, minutes, seconds) unpacked by struct.
at = next(i for i, l in enumerate(lines) if l.strip().startswith("object ") and " type 0 bounds 164 120 184 220" in l)
style = next(l for l in lines[at + 1:at + 4] if l.strip().startswith("style ")).split()[2]
time = bytes.fromhex(style)[104:104 + 34]
if time != bytes.fromhex(sys.argv[3]):
    sys.exit(f"stored time {time.hex()} differs from the one shown {sys.argv[3]}")
flags = struct.unpack_from("<H", time)[0]
if flags & 0x07 != 0x07:
    sys.exit(f"the time shows parts {flags & 7:#x}, not hours, minutes and seconds")
# Order Date's date format (offset 54): kind 3, day and month numbers with
# a leading zero (form 1), no separator, elements or texts.
at = next(i for i, l in enumerate(lines) if l.strip().startswith("object ") and " type 0 bounds 138 120 158 220" in l)
style = next(l for l in lines[at + 1:at + 4] if l.strip().startswith("style ")).split()[2]
date = bytes.fromhex(style)[54:54 + 50]
expected = struct.pack("<BBBBH4s8p8p8p8p8p", 3, 0, 1, 1, 0, bytes(4), b"", b"", b"", b"", b"")
if date != expected or bytes.fromhex(sys.argv[4]) != expected:
    sys.exit(f"stored date {date.hex()}, the dialog wrote {sys.argv[4]}, expected {expected.hex()}")
# City's character style (offset 0) after the redo: 14 points bold
# (0x0100), with the ascent and line height the program measured for it
# (the ascent above the 12-point style's 10), left aligned, and after 1.5
# lines neither single nor double spacing but a paragraph of its own (0x0020).
at = next(i for i, l in enumerate(lines) if l.strip().startswith("object ") and " type 0 bounds 86 120 106 300" in l)
style = next(l for l in lines[at + 1:at + 4] if l.strip().startswith("style ")).split()[2]
font, size, face, extra, flags, colour, ascent, line = struct.unpack("<hhH2sH4shh", bytes.fromhex(style)[:18])
if (size, face) != (14, 0x0100):
    sys.exit(f"City stored size {size} face {face:#06x}, not 14 points bold")
measured = [int(v) for v in sys.argv[5].split()]
if [ascent, line] != measured or ascent <= 10 or flags != 0x0021:
    sys.exit(f"City's measures {ascent} {line} (measured {measured}, above the 12-point ascent 10) "
             f"or flags {flags:#06x} are not a 14-point left style's with its own paragraph")
PY
echo "$test_name: passed"
