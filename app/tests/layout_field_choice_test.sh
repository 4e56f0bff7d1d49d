#!/usr/bin/env bash
# An existing field object's field changed, and the double clicks of layout
# mode, from the program under Wine on the display, driven with xdotool and
# waiting on the program's trace (TABULO_EVENT_LOG), on a copy of the
# sample:
#  - with nothing selected Format > Choose Field is greyed (the menu dump);
#    City's field object clicked, it is enabled; it opens the field choice
#    ("Specify Field", found by xdotool) on City; Customer chosen without a
#    label: the object shows Customer;
#  - a double click on Amount opens the field choice too (cancelled, Amount
#    stays); an Alt-double-click on it opens its number format dialog
#    ("Number Format: Field Amount"); a double click on a label text takes
#    it up for typing; a picture put in by Insert > Picture
#    (an ImageMagick GIF) opens the graphic format dialog on a double click;
#  - a Ctrl-click on the sample's rounded rectangle makes its pen and fill
#    (without its fill effect) the file's default formats (`tqdb defaults`,
#    the stored record's bytes read by Python);
#  - View > Browse shows record 1's customer (the sample's description) in
#    City's place, read by tesseract; after File > Exit `tqdb layouts`
#    holds Customer's field key (020101) on the object at City's bounds
#    and Amount's (020103) still on Amount's, with no label made.
# usage: layout_field_choice_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=layout_field_choice_test
source "$here/browse_helpers.sh"

file=$work/FieldChoice.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb layouts "$(winpath "$file")" --contents >"$work/before.txt" || fail "tqdb lists no layouts"
dump_menus
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

# Format > Choose Field: greyed with nothing selected, enabled for City.
xdotool windowfocus --sync "$frame" 2>/dev/null
state=$(menu_item alt+o 51220) || fail "the Format menu was not dumped"
[ "${state:0:1}" = G ] || fail "Choose Field is enabled with nothing selected: $state"
click $((lx + 200)) $((ly + 96))
wait_line '^layout click selected 1 bounds 86 120 106 300 ' >/dev/null || fail "the click did not select City"
xdotool windowfocus --sync "$frame" 2>/dev/null
state=$(menu_item alt+o 51220) || fail "the Format menu was not dumped"
[ "${state:0:1}" = E ] || fail "Choose Field is not enabled for City: $state"
frame_menu alt+o h
wait_line '^layout field choice object ' >/dev/null || fail "Format > Choose Field did not reach the field choice"
dialog=$(wait_window '^Specify Field$' "$pid") || fail "no field choice dialog"
# The list starts on City; Up is Customer; the label box is turned off.
keys_to "$dialog" Up alt+l
sleep 0.3
keys_to "$dialog" Return
wait_line '^layout field dialog chose Customer label 0$' >/dev/null ||
  fail "Customer was not chosen without a label: $(grep '^layout field dialog' "$log" | tail -1)"
wait_line '^layout field set [0-9]+ result 0 label -1$' >/dev/null ||
  fail "City's object was not given Customer: $(grep '^layout field set' "$log" | tail -1)"

# A double click (with Alt when $1 is "alt") at layout point ($2, $3) on
# an object of type $4 opens the window titled $5 ($6 names it), closed by
# Escape.
double_click_opens() {
  local keys="" dialog
  [ "$1" = alt ] && keys=alt
  [ -n "$keys" ] && xdotool keydown "$keys"
  xdotool mousemove --sync $((lx + $2)) $((ly + $3)) click --repeat 2 --delay 80 1
  [ -n "$keys" ] && xdotool keyup "$keys"
  wait_line "^layout double click [0-9]+ type $4${keys:+ alt}\$" >/dev/null || fail "the double click on $6 was not taken"
  dialog=$(wait_window "$5" "$pid") || fail "a double click on $6 opened no window titled $5"
  keys_to "$dialog" Escape
  wait_gone "$dialog" || fail "the window $5 did not close"
}
# Amount: the field choice, cancelled; with Alt its number format.
double_click_opens plain 170 122 0 '^Specify Field$' Amount
wait_line '^layout field dialog cancelled ' >/dev/null || fail "the field choice was not cancelled"
double_click_opens alt 170 122 0 '^Number Format: Field Amount$' Amount
# A double click on the label text at 142 16 158 110: taken up for typing.
xdotool mousemove --sync $((lx + 40)) $((ly + 150)) click --repeat 2 --delay 80 1
wait_line '^layout double click [0-9]+ type 1$' >/dev/null || fail "the double click on the text was not taken"
wait_line '^layout text [0-9]+ taken up$' >/dev/null || fail "the double-clicked text was not taken up"
keys_to "$frame" KP_Enter
wait_line '^layout text [0-9]+ ended ' >/dev/null || fail "Enter did not end the text"
# A picture: Insert > Picture after a click on an empty place, then a double click on it.
convert -size 40x20 xc:'#3366CC' "$work/small.gif" || fail "ImageMagick made no picture"
click $((lx + 480)) $((ly + 250))
frame_menu alt+i p
choose_picture_file "$work/small.gif" || fail "Insert > Picture shows no Insert Picture dialog"
wait_line '^layout insert picture [0-9]+ embedded bounds 240 460 260 500 ' >/dev/null ||
  fail "the picture was not placed at the click: $(grep '^layout insert picture' "$log" | tail -1)"
double_click_opens plain 480 250 2 '^Graphic Format' "the picture"

# A Ctrl-click on the rounded rectangle at 240 16 300 136 (pen 2 2 2F6F2F,
# fill 2 1 CCEECC): its pen and fill become the defaults, the effect left out.
xdotool keydown ctrl mousemove --sync $((lx + 76)) $((ly + 270)) click 1 keyup ctrl
wait_line '^layout formats of [0-9]+ taken up saved 1 ' >/dev/null ||
  fail "the Ctrl-click took no formats up: $(grep '^layout formats of' "$log" | tail -1)"

# Browse: the first customer in City's place.
frame_menu alt+v b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
wait_count '^browse drawn record 1 ' 2 || fail "browse mode did not draw record 1 again"
value=$(awk '/^record / { sub(/^record /, ""); split($0, f, "|"); print f[1]; exit }' "$description")
read -r x y _ _ < <(content_at 1)
read_ok=""
for _ in 1 2 3 4 5; do
  import -window root "$work/browse.png"
  read_box "$work/browse.png" "86 120 106 300" >/dev/null && grep -qF "$value" "$work/field.txt" && { read_ok=1; break; }
  sleep 0.5
done
[ -n "$read_ok" ] || fail "'$value' is not read in City's place in browse mode: $(cat "$work/field.txt" 2>/dev/null)"
quit_program

tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts after"
tqdb defaults "$(winpath "$file")" >"$work/defaults.txt" || fail "tqdb shows no defaults"
python3 - "$work/before.txt" "$work/after.txt" "$work/defaults.txt" <<'EOF' || fail "the stored fields or defaults differ"
import sys
def first_layout(path):
    lines = []
    for line in open(path):
        if line.startswith("layout 2 "):
            break
        lines.append(line.rstrip("\n"))
    return lines
def field_at(lines, bounds):
    for i, line in enumerate(lines):
        if line.startswith("  object ") and line.split()[5:9] == bounds.split():
            return next(l.split()[1] for l in lines[i + 1:] if l.startswith("    field "))
    sys.exit("no object at " + bounds)
before, after = first_layout(sys.argv[1]), first_layout(sys.argv[2])
assert field_at(before, "86 120 106 300") == "020102", "City's object did not show City before"
assert field_at(after, "86 120 106 300") == "020101", ("City's object does not show Customer", field_at(after, "86 120 106 300"))
assert field_at(after, "112 120 132 220") == field_at(before, "112 120 132 220") == "020103", "Amount changed"
texts = lambda lines: sorted(l for l in lines if l.startswith("    text "))
# The rounded rectangle's pen and fill, as the sample stores them, are the defaults now, without its effect.
shape = next(after[i + 1] for i, l in enumerate(after)
             if l.startswith("  object ") and l.split()[5:9] == "240 16 300 136".split())
assert shape.split()[:8] == ["pen", "2", "2", "2F6F2F", "fill", "2", "1", "CCEECC"], shape
record = bytes.fromhex(next(l.split()[1] for l in open(sys.argv[3]) if l.startswith("bytes ")))
assert record[412:417] == bytes([2, 2, 0x2F, 0x6F, 0x2F]), ("default pen", record[412:418].hex())
assert record[418:423] == bytes([2, 0, 0xCC, 0xEE, 0xCC]), ("default fill", record[418:424].hex())
# No label was made: the texts are the sample's (the picture is no text).
assert texts(after) == texts(before), (texts(before), texts(after))
EOF
echo "$test_name: passed"
