#!/usr/bin/env bash
# New objects of layout mode drawn at once, and the Layouts menu's view
# options, from the program under Wine on the display, driven with xdotool
# and waiting on the program's trace (TABULO_EVENT_LOG), on a copy of the
# sample:
#  - Arrange > Tools > Text and a click on an empty place: "Harbour" typed
#    there is read by tesseract off the screen while layout mode is still
#    on (the text is drawn, not only its caret);
#  - the field tool dragged out of the status strip onto an empty place,
#    City chosen: the new field's frame and its four selection handles show
#    at once (dark pixels along each side and at each corner, read off a
#    screenshot at the bounds the trace gives);
#  - Arrange > Tools > Button dragged over an empty place, a step chosen in
#    its dialog and "Go" typed as its label: its body's frame and handles
#    show at once in the same way;
#  - each view option of the Layouts menu toggled twice (Buttons, Field
#    Frames, Text Boundaries, Sample Data, Page Margins, and Sliding
#    Objects and Non-printing Objects once City slides left and up and does
#    not print, from Format > Object Format): its menu item's
#    check mark follows the flag (the menu dump), the layout's screenshot
#    differs after the first toggle, where the option draws (the button's
#    grey frame two pixels outside it, the field frames inside the fields'
#    bounds, the typed text's boundary, the fields' values for their names,
#    the page moved by its margins, City's slide marks and grey frame within
#    two pixels of it), and is the same as before after the
#    second; with Sample Data the first record's customer (the sample's
#    description) is read in Customer's place;
#  - the rulers' units menu (a right click on the top ruler): Centimetres,
#    Points and Inches each draw the rulers at Python's spacing, and the
#    number at the third unit tick reads 2, 200 and 2 (tesseract);
#  - Ruler Lines with the graphic rulers shown: toggled twice as above, its
#    lines stand at the rulers' unit ticks (the trace of both), and what
#    they change on the screen lies on those lines alone, dotted (changes a
#    multiple of 8 pixels apart down each line; Python over the screenshots);
#  - after View > Browse and File > Exit, `tqdb layouts` holds the text,
#    the field and the button's group at the bounds the pixels were read
#    at, so that they were drawn where they are stored.
# usage: layout_new_objects_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <status_resources.rc> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 geometry_rc=$6 description=$7
test_name=layout_new_objects_test
source "$here/browse_helpers.sh"

file=$work/NewObjects.TQ5
cp "$sample" "$file" || fail "no sample database"
dump_menus
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
read -r wx wy < <(wait_line '^status drawn mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }') ||
  fail "the strip was not drawn in layout mode"
read -r scale < <(wait_line '^status palettes tool 1 sticky 1 scale ' | awk '{ print $NF }') ||
  fail "the strip shows no palettes with the pointer chosen"

# Waits (about 20 seconds) until the outline of bounds $1 shows; $2 names it.
wait_outline() {
  local deadline=$((SECONDS + 20)) why
  while :; do
    import -window root "$work/outline.png"
    why=$(python3 "$here/check_object_outline.py" "$work/outline.png" "$lx" "$ly" $1 2>&1) && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$2 at $1 is not shown: $why"
    sleep 0.2
  done
}

# The text tool: "Harbour" typed at a click on an empty place.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t t
wait_line '^layout tool 2$' >/dev/null || fail "Arrange > Tools > Text did not choose the text tool"
click $((lx + 260)) $((ly + 165))
read -r text tt tl tb tr < <(wait_line '^layout text [0-9]+ new bounds ' | awk '{ print $3, $(NF-3), $(NF-2), $(NF-1), $NF }') ||
  fail "the text tool's click made no text"
xdotool type --delay 60 Harbour
wait_line "^layout text $text typed \\[Harbour\\]$" >/dev/null || fail "the keys did not reach the text"
read_text() {
  local deadline=$((SECONDS + 20))
  while :; do
    import -window root "$work/typed.png"
    read_region "$work/typed.png" "160 40 $((lx + tl - 10)) $((ly + tt - 10))" | grep -q Harbour && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.3
  done
}
read_text || fail "tesseract does not read the typed text in layout mode: [$(cat "$work/region.txt" 2>/dev/null)]"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $text ended " >/dev/null || fail "Enter did not end the text"
read -r tt tl tb tr < <(wait_line '^layout text selected 1 bounds ' | awk '{ print $(NF-6), $(NF-5), $(NF-4), $(NF-3) }') ||
  fail "the ended text is not selected"

# The field tool dragged onto an empty place: City, with its label.
read -r dx dy < <(strip_centre 19)
mouse_drag "$dx" "$dy" $((lx + 300)) $((ly + 290))
dialog=$(wait_window "Specify Field" "$pid") || fail "no field choice dialog"
keys_to "$dialog" Down Return
wait_line '^layout field dialog chose City label 1$' >/dev/null || fail "City was not chosen: $(grep '^layout field dialog' "$log" | tail -1)"
read -r field ft fl fb fr < <(wait_line '^layout new object [0-9]* type 0 ' | awk '{ print $4, $(NF-3), $(NF-2), $(NF-1), $NF }') ||
  fail "no field object was made"
wait_outline "$ft $fl $fb $fr" "the placed field"

# The button tool: a button dragged out, a step chosen, its label typed.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t b
wait_line '^layout tool 7$' >/dev/null || fail "Arrange > Tools > Button did not choose the button tool"
mouse_drag $((lx + 410)) $((ly + 206)) $((lx + 470)) $((ly + 230))
wait_line '^layout new object [0-9]* type 12 ' >/dev/null || fail "the button tool made no object"
dialog=$(wait_window '^Specify Button$' "$pid") || fail "no button dialog"
keys_to "$dialog" alt+s Down Down
wait_line '^button dialog chose row 3 ' >/dev/null || fail "no step was chosen: $(grep '^button dialog' "$log" | tail -1)"
xdotool key --clearmodifiers --delay 150 alt+o Return
read -r start < <(wait_line '^layout button defined start ' | awk '{ print $5 }') || fail "the button was not stored"
read -r bt bl bb br < <(wait_line '^layout button selected 3 bounds ' | awk '{ print $(NF-6), $(NF-5), $(NF-4), $(NF-3) }') ||
  fail "the button is not selected whole"
wait_line "^layout button label $((start + 1)) typed in place$" >/dev/null || fail "the new button's label was not taken up"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool type --delay 120 Go
wait_line "^layout text $((start + 1)) typed \\[Go\\]$" >/dev/null || fail "the label was not typed"
keys_to "$frame" KP_Enter
wait_line "^layout text $((start + 1)) ended " >/dev/null || fail "Enter did not end the label"
wait_outline "$bt $bl $bb $br" "the new button"

# The view options, each toggled twice from the Layouts menu by its key.
# The layout's part of the screen: from 20 pixels above and left of the
# layout's corner, 560 wide and 360 high.
area="560x360+$((lx - 20))+$((ly - 20))"
shot_area() { import -window root -crop "$area" +repage "$1"; }
# The bounding box "width height left top" (in the area) of the pixels of
# $2 that differ from $1; "none" when none does.
diff_box() {
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ "${count%% *}" = 0 ] && { echo none; return; }
  convert "$1" "$2" -compose difference -composite -colorspace Gray -threshold 0 -trim \
    -format '%w %h %X %Y' info: | tr -d '+'
}
# Waits for the layout to be drawn with the window's flags after a toggle
# (the count of drawings before it in $1).
wait_drawn() { wait_count '^layout drawn flags ' $(($1 + 1)) || fail "the layout was not drawn again after $2"; }
# Command $1's check mark in the Layouts menu now ("C" or "-").
check_of() {
  xdotool windowfocus --sync "$frame" 2>/dev/null
  menu_item alt+l "$1" | awk '{ print $2 }'
}
# Toggles option $2 (Layouts menu key $1, command $3) twice; the first
# difference's box must lie within "left top right bottom" ($4, layout
# points, grown by 4 pixels), or with $5 "covers" hold that rectangle.
toggle_twice() {
  local key=$1 name=$2 command=$3 within=$4 how=${5:-within} drawn box mark0 mark1
  mark0=$(check_of "$command")
  [ -n "$mark0" ] || fail "the Layouts menu has no item $command ($name)"
  drawn=$(grep -c '^layout drawn flags ' "$log")
  shot_area "$work/$name-0.png"
  frame_menu alt+l "$key"
  wait_drawn "$drawn" "$name"
  # No event tells when the traced drawing has reached the X screen.
  sleep 0.5
  shot_area "$work/$name-1.png"
  mark1=$(check_of "$command")
  [ "$mark0" != "$mark1" ] || fail "$name's check mark stayed $mark0"
  box=$(diff_box "$work/$name-0.png" "$work/$name-1.png")
  [ "$box" != none ] || fail "$name changed nothing on the screen"
  if [ -n "$within" ]; then
    python3 - "$box" "$within" "$how" <<'EOF' || fail "$name changed the screen at $box (area pixels), not $how $within"
import sys
w, h, x, y = map(int, sys.argv[1].split())
left, top, right, bottom = map(int, sys.argv[2].split())
# The area starts 20 pixels before the layout's corner.
x, y = x - 20, y - 20
if sys.argv[3] == "covers":
    assert x <= left and y <= top and x + w >= right and y + h >= bottom
else:
    assert x >= left - 4 and y >= top - 4 and x + w <= right + 4 and y + h <= bottom + 4
EOF
  fi
  drawn=$(grep -c '^layout drawn flags ' "$log")
  frame_menu alt+l "$key"
  wait_drawn "$drawn" "$name again"
  # No event tells when the traced drawing has reached the X screen.
  sleep 0.5
  shot_area "$work/$name-2.png"
  [ "$(check_of "$command")" = "$mark0" ] || fail "$name's check mark did not come back"
  box=$(diff_box "$work/$name-0.png" "$work/$name-2.png")
  [ "$box" = none ] || fail "$name toggled twice does not give the first picture back: $box differs"
}
# The button's grey frame: two pixels outside it.
toggle_twice b buttons 51192 "$((bl - 4)) $((bt - 4)) $((br + 4)) $((bb + 4))"
# Every field's frame lies inside the fields' bounds; the layout's fields lie within the body.
toggle_twice f field-frames 51193 ""
# The texts without a pen (the typed one too) show their boundaries.
toggle_twice e text-boundaries 51201 "$tl $tt $tr $tb" covers
# Sample data: the first record's values in place of the fields' names.
drawn=$(grep -c '^layout drawn flags ' "$log")
frame_menu alt+l m
wait_drawn "$drawn" "Sample Data"
customer=$(awk '/^record / { sub(/^record /, ""); split($0, f, "|"); print f[1]; exit }' "$description")
[ -n "$customer" ] || fail "the sample's description names no first customer"
deadline=$((SECONDS + 20))
until import -window root "$work/sample.png" && read_region "$work/sample.png" "290 26 $((lx + 115)) $((ly + 57))" | grep -qF "$customer"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Sample Data does not show the first customer $customer: [$(cat "$work/region.txt")]"
  sleep 0.3
done
drawn=$(grep -c '^layout drawn flags ' "$log")
frame_menu alt+l m
wait_drawn "$drawn" "Sample Data again"
toggle_twice m sample-data 51198 ""
toggle_twice a page-margins 51195 ""

# Ruler lines, with the graphic rulers shown: dotted lines at the rulers'
# unit ticks; what they change on the screen lies on those lines alone.
rulers=$(grep -c '^rulers unit ' "$log")
frame_menu alt+l g
wait_count '^rulers unit ' $((rulers + 1)) || fail "Layouts > Graphic Rulers drew no rulers"
# The rulers' units menu, a right click on the top ruler: Centimetres,
# Points, then Inches again; each draws the rulers at its spacing (Python's
# 72 pixels an inch, 72 / 2.54 a centimetre, 100 points) and the number at
# the scale's third unit tick reads 2, 200 and 2 (tesseract).
for choice in "c 1 28 2" "p 2 100 200" "i 0 72 2"; do
  set -- $choice
  menus=$(grep -c '^ruler units menu 31 at ' "$log")
  drawn=$(grep -c "^rulers unit $2 " "$log")
  read -r _ _ _ _ _ _ thickness _ _ _ rx ry _ < <(grep '^rulers unit ' "$log" | tail -1)
  xdotool mousemove --sync $((rx + 200)) $((ry + thickness / 2)) click 3
  wait_count '^ruler units menu 31 at ' $((menus + 1)) || fail "a right click on the ruler opened no units menu"
  sleep 0.3
  xdotool key "$1"
  wait_count "^rulers unit $2 " $((drawn + 1)) || fail "the units menu did not switch to unit $2"
  read -r spacing ticks < <(grep "^rulers unit $2 " "$log" | tail -1 |
    awk '{ for (i = 1; i <= NF; i++) if ($i == "spacing") s = $(i+1); else if ($i == "top") t = $(i+1) " " $(i+2) " " $(i+3); print s, t }')
  [ "$spacing" = "$3" ] || fail "unit $2 is drawn $spacing pixels a unit, not $3"
  sleep 0.3
  import -window root "$work/units-$2.png"
  # The number right of the tick, its rows above the ticks of the unit's
  # parts, as many digit cells (6 pixels) wide as it should have digits.
  x=$(echo "$ticks" | awk '{ print $3 }')
  convert "$work/units-$2.png" -crop "$((6 * ${#4} + 1))x$((thickness - 6))+$((x + 1))+$ry" +repage -colorspace Gray \
    -threshold 55% -resize 400% -bordercolor white -border 20 "$work/units-$2-number.png"
  number=$(tesseract "$work/units-$2-number.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null)
  [ "$number" = "$4" ] || fail "the ruler's third unit reads [$number] in unit $2, not $4"
done

toggle_twice u ruler-lines 51197 ""
TESTS_DIR=$here python3 - "$work/ruler-lines-0.png" "$work/ruler-lines-1.png" "$area" \
  "$(grep '^rulers unit ' "$log" | tail -1)" "$(grep '^layout ruler lines ' "$log" | tail -1)" <<'EOF' ||
import os, re, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from screen_pixels import screen
without, with_lines = screen(sys.argv[1]), screen(sys.argv[2])
width, height, left, top = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)$", sys.argv[3]).groups())
rulers, lines = sys.argv[4].split(), sys.argv[5].split()
ticks = [int(w) for w in rulers[rulers.index("top") + 1:rulers.index("side")]]
side = [int(w) for w in rulers[rulers.index("side") + 1:]]
vertical = [int(w) for w in lines[lines.index("vertical") + 1:lines.index("horizontal")]]
horizontal = [int(w) for w in lines[lines.index("horizontal") + 1:]]
assert len(vertical) >= 3 and len(horizontal) >= 2, lines
# Each line stands at one of the rulers' unit ticks.
assert all(x in ticks for x in vertical if ticks[0] <= x <= ticks[-1]), (vertical, ticks)
assert all(y in side for y in horizontal if side[0] <= y <= side[-1]), (horizontal, side)
changed = [(left + h, top + v) for v in range(height) for h in range(width) if without(h, v) != with_lines(h, v)]
off = [p for p in changed if p[0] not in vertical and p[1] not in horizontal]
assert changed and not off, ("changed off the lines", off[:10])
# Dotted: down a vertical line, what changed lies a multiple of 8 pixels apart.
for x in vertical:
    rows = sorted(v for h, v in changed if h == x and v not in horizontal)
    assert all((b - a) % 8 == 0 for a, b in zip(rows, rows[1:])), (x, rows[:20])
EOF
  fail "the ruler lines are not dotted lines at the rulers' units"
pages=$(grep -c '^page-background mode 2 ' "$log")
frame_menu alt+l g
wait_count '^page-background mode 2 ' $((pages + 1)) && layout_corner || fail "the layout's page was not drawn again"

# City made to slide left and up and not print (Format > Object Format):
# its slide marks and its grey frame two pixels outside it.
click $((lx + 200)) $((ly + 96))
wait_line '^layout click selected 1 bounds 86 120 106 300 ' >/dev/null || fail "the click did not select City"
frame_menu alt+o j
dialog=$(wait_window '^Sliding and Printing$' "$pid") || fail "no sliding and printing dialog"
keys_to "$dialog" alt+l alt+u alt+n Return
wait_line '^layout sliding ok 0x0230$' >/dev/null || fail "City was not made to slide and not print: $(grep '^layout sliding' "$log" | tail -1)"
toggle_twice c sliding-objects 51200 "120 86 300 106"
toggle_twice i non-printing 51196 "120 86 300 106"

# Stored where they were drawn.
frame_menu alt+v b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
quit_program
tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts after"
python3 - "$work/after.txt" "$tt $tl $tb $tr" "$ft $fl $fb $fr" "$bt $bl $bb $br" <<'EOF' || fail "the new objects are not stored where they were drawn"
import sys
after, text, field, button = sys.argv[1:]
objects, texts = [], {}
for line in open(after):
    if line.startswith("layout 2 "):
        break
    words = line.split()
    if line.startswith("  object "):
        objects.append(words)
    elif line.startswith("    text ") and objects:
        texts[objects[-1][1]] = line[len("    text "):].rstrip("\n")
def at(bounds, kind):
    found = [o for o in objects if o[5:9] == bounds.split() and o[3] == kind]
    assert found, ("no object of type %s at %s" % (kind, bounds), objects)
    return found[0]
assert texts.get(at(text, "1")[1]) == "Harbour", texts
at(field, "0")
at(button, "8")
EOF
exit 0
