#!/usr/bin/env bash
# Layout objects copied from one file and pasted into another, from the
# program's menus under Wine on the display (xdotool, waits on the trace):
#  - two files `tqdb build` makes: Source (Name, City, Amount) with a form
#    holding a City field, an Amount field and a merge text "<<City>>";
#    Target (Zip, Name, Notes, City: City of another key, no Amount);
#  - Source in layout mode: Insert > Picture of a GIF ImageMagick makes,
#    Edit > Select All, Edit > Copy; the "FTR5" flavour the clipboard then
#    holds (read by a small Windows helper) equals Python's packing of the
#    four objects from `tqdb layouts --styles` and `tqdb walk` (the styles,
#    the field names, the text with its merge field by name, the picture's
#    catalog entry and its GIF's bytes);
#  - File > Open of Target, layout mode, a click on an empty place and Edit >
#    Paste: four objects centred on the click as Python works out, the
#    picture stored anew in Target;
#  - flavours damaged by Python (an item's length past the end of "FTR5", a
#    record of "QVP5" cut short, a field name's length past the flavour)
#    put on the clipboard by the helper paste nothing: alert 2 each time;
#  - a text `xclip -i` offers pastes as a new text object of its length;
#    Edit > Paste Special offers it as text with and without styles (and
#    offers the layout objects alone for the last damaged flavours): the
#    second form chosen pastes it again;
#  - the pasted City field selected, Format > Other Colour opens the
#    system's colour dialog; a colour typed into its Red, Green and Blue
#    fields and OK give it that text colour (code 21);
#  - View > Browse, File > Exit; then Python over `tqdb fields`, `tqdb
#    layouts` and `tqdb walk`: Target's layout holds its own field, the City
#    field with Target's City key, the Amount field with no field, the merge
#    text stored with Target's City value key, the picture whose stored
#    items are byte for byte Source's (and the GIF), the pasted text, and
#    nothing from the damaged pastes; every object's key is its own; the
#    City field's stored style holds the typed colour (struct).
# usage: layout_paste_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <clipboard_flavours.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 flavours_exe=$5
test_name=layout_paste_test
source "$here/browse_helpers.sh"
cleanup_more() {
  forget_program_settings
  [ -n "${clip_pid:-}" ] && kill "$clip_pid" 2>/dev/null
}
flavours() { wine_tool "$flavours_exe" "$@"; }

source_file=$work/Source.TQ5 target_file=$work/Target.TQ5
cat >"$work/source.txt" <<'FIXTURE'
field Name text
field City text
field Amount number
record Ann|London|12
record Bob|Paris|30
layout Form
part body 320
field City 20 20 36 160
field Amount 50 20 66 160
text 80 20 96 160 | <<City>>
FIXTURE
cat >"$work/target.txt" <<'FIXTURE'
field Zip text
field Name text
field Notes text
field City text
record 0150|Cy|none|Oslo
layout Form
part body 320
field Name 20 20 36 160
FIXTURE
tqdb build "$(winpath "$source_file")" "$(winpath "$work/source.txt")" >/dev/null || fail "tqdb did not build Source"
tqdb build "$(winpath "$target_file")" "$(winpath "$work/target.txt")" >/dev/null || fail "tqdb did not build Target"
tqdb fields "$(winpath "$source_file")" >"$work/source-fields.txt" || fail "tqdb lists no fields of Source"
tqdb fields "$(winpath "$target_file")" >"$work/target-fields.txt" || fail "tqdb lists no fields of Target"
convert -size 40x20 xc:'#3366CC' -fill '#E0C020' -draw 'rectangle 5,5 20,14' "$work/small.gif" || fail "ImageMagick made no picture"

start_program "$(winpath "$source_file")"
content_at 1 >/dev/null || fail "Source was not drawn"
enter_layout_mode
# Insert > Picture after a click on an empty place at (300, 150) points.
click $((lx + 300)) $((ly + 150))
wait_line '^layout marquee selected 0 ' >/dev/null || fail "the click on an empty place was not taken"
frame_menu alt+i p
choose_picture_file "$work/small.gif" || fail "Insert > Picture shows no Insert Picture dialog"
wait_line '^layout insert picture [0-9]+ embedded bounds 140 280 160 320 uses 1$' >/dev/null ||
  fail "the picture is not centred on the click: $(grep '^layout insert picture' "$log" | tail -1)"
frame_menu alt+e a
wait_line '^layout select all 4' >/dev/null || fail "Edit > Select All did not select the four objects: $(grep '^layout select all' "$log" | tail -1)"
frame_menu alt+e c
wait_line '^layout copy done records 4 extras [0-9]+$' >/dev/null || fail "Edit > Copy copied not four objects: $(grep '^layout copy' "$log" | tail -1)"
flavours get Mac-QVP5 "$(winpath "$work/records.bin")" >/dev/null || fail "the clipboard holds no records"
flavours get Mac-FTR5 "$(winpath "$work/extras.bin")" >/dev/null || fail "the clipboard holds no extras"

# Source closed (its layout written with the picture), Target opened in
# the same program: its trace starts afresh, so that its places are read
# from its own window.
keys_to "$frame" ctrl+w
wait_line '^closed 1' >/dev/null || fail "Source did not close"
cp "$log" "$work/source-events.txt"
: >"$log"
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$target_file")"
xdotool key Return
wait_line '^open Target\.TQ5 ' >/dev/null || fail "Target did not open"
content_at 1 >/dev/null || fail "Target was not drawn"
frame=$(frame_window)
enter_layout_mode
click $((lx + 250)) $((ly + 200))
wait_count '^layout marquee selected 0 ' 1 || fail "the click on Target's empty place was not taken"
frame_menu alt+e p
wait_line '^layout paste 4 by ' >/dev/null || fail "Edit > Paste pasted not four objects: $(grep -E '^layout (paste|alert)' "$log" | tail -2)"
wait_line '^layout paste picture items 1 key length [1-5]$' >/dev/null || fail "the pasted picture was not stored in Target"
# The copy's bounds (20 20 160 320) centred on v 200, h 250.
pasted=$(python3 -c '
t, l, b, r = 20, 20, 160, 320
top, left = 200 - (b - t) // 2, 250 - (r - l) // 2
print(top, left, top + b - t, left + r - l)')
wait_line "^layout paste selected 4 bounds $pasted " >/dev/null ||
  fail "the pasted objects are not at $pasted: $(grep '^layout paste selected' "$log" | tail -1)"
read -r dh dv < <(wait_line '^layout paste 4 by ' | awk '{ print $5, $6 }')

# Damaged flavours, each put beside the other sound one: nothing pasted, alert 2.
python3 - "$work/records.bin" "$work/extras.bin" "$work" <<'EOF' || fail "Python could not damage the flavours"
import struct, sys
records, extras, out = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
def prefixed(data):
    return struct.pack("<I", len(data)) + data
rec, ext = records[4:4 + struct.unpack_from("<I", records)[0]], extras[4:4 + struct.unpack_from("<I", extras)[0]]
assert len(rec) == 4 * 50, len(rec)
# After the 8-byte header the first record's (the City field's) items:
# its 166-byte style, then its name.
assert struct.unpack_from("<I", ext, 8)[0] == 166, ext[8:12].hex()
name_at = 8 + 4 + 166
cases = {
    "length": (rec, ext[:8] + struct.pack("<I", len(ext)) + ext[12:]),
    "record": (rec[:-1], ext),
    "name": (rec, ext[:name_at] + struct.pack("<I", 0x7FFF0000) + ext[name_at + 4:]),
}
for name, (r, e) in cases.items():
    open(f"{out}/{name}-records.bin", "wb").write(prefixed(r))
    open(f"{out}/{name}-extras.bin", "wb").write(prefixed(e))
EOF
# Edit > Paste Special in layout mode, its dialog's form $1 (the first 0)
# chosen once the trace shows the forms offered, $2.
paste_special() {
  local dialog offers
  offers=$(grep -c "^layout paste-special offers $2\$" "$log")
  frame_menu alt+e l
  dialog=$(wait_window '^Paste Special$' "$pid") || fail "Edit > Paste Special opened no dialog"
  wait_count "^layout paste-special offers $2\$" $((offers + 1)) ||
    fail "Paste Special did not offer $2: $(grep '^layout paste-special offers' "$log" | tail -1)"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  for _ in $(seq "$1"); do xdotool key --clearmodifiers Down; done
  xdotool key --clearmodifiers Return
}
# The last through Paste Special, which offers the layout's objects alone.
alerts=0
for damage in length record name; do
  flavours put "Mac-QVP5=$(winpath "$work/$damage-records.bin")" "Mac-FTR5=$(winpath "$work/$damage-extras.bin")" >/dev/null ||
    fail "the helper did not put the flavours damaged by $damage"
  if [ "$damage" = name ]; then
    paste_special 0 '\[QVP5\]'
    wait_line '^layout paste-special chose QVP5$' >/dev/null || fail "Paste Special did not take the layout objects"
  else
    frame_menu alt+e p
  fi
  alerts=$((alerts + 1))
  wait_count '^layout paste damaged records ' "$alerts" || fail "the flavours damaged by $damage were not refused: $(grep '^layout paste' "$log" | tail -1)"
  alert=$(program_window alert) || fail "no alert for the flavours damaged by $damage"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "the alert for the flavours damaged by $damage stayed"
done
[ "$(grep -c '^layout paste [0-9]* by ' "$log")" = 1 ] || fail "a damaged flavour pasted objects: $(grep '^layout paste' "$log")"

# Another program's text.
click $((lx + 250)) $((ly + 300))
wait_count '^layout marquee selected 0 ' 2 || fail "the click below the pasted objects was not taken"
put_clipboard "Oslo 0150" || fail "xclip put no text on the clipboard"
frame_menu alt+e p
read -r text_bounds < <(wait_line '^layout paste text [0-9]* length 9 bounds ' | awk '{ print $8, $9, $10, $11 }') ||
  fail "the clipboard's text was not pasted as a text object: $(grep '^layout paste' "$log" | tail -1)"
# Paste Special offers the text in both its forms; the second (without
# styles) chosen after a click further right pastes a second text object.
click $((lx + 450)) $((ly + 300))
wait_count '^layout marquee selected 0 ' 3 || fail "the click right of the pasted text was not taken"
paste_special 1 '\[TEXT\] \[WTXT\]'
wait_line '^layout paste-special chose WTXT$' >/dev/null || fail "Paste Special did not take the text without styles"
wait_count '^layout paste text [0-9]* length 9 bounds ' 2 || fail "Paste Special pasted no text object: $(grep '^layout paste' "$log" | tail -1)"
read -r special_bounds < <(wait_line '^layout paste text [0-9]* length 9 bounds ' | awk '{ print $8, $9, $10, $11 }')

# The pasted City field (first of the pasted objects) selected; Format >
# Other Colour: the system's colour dialog, red 40, green 160, blue 200.
read -r ct cl cb cr < <(python3 -c 'import sys; dh, dv = map(int, sys.argv[1:]); print(20 + dv, 20 + dh, 36 + dv, 160 + dh)' "$dh" "$dv")
click $((lx + (cl + cr) / 2)) $((ly + (ct + cb) / 2))
wait_line "^layout click selected 1 bounds $ct $cl $cb $cr " >/dev/null || fail "the click did not select the pasted City field"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+o || fail "the Format menu did not open"
# Font, Size, Style, Align Text, Line Spacing, Text Colour, Repeat Text
# Colour, then Other Colour.
xdotool key Down Down Down Down Down Down Down Return
dialog=$(wait_window '^Color$' "$pid") || fail "Format > Other Colour opened no colour dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers alt+r ctrl+a
xdotool type --delay 30 40
xdotool key --clearmodifiers alt+g ctrl+a
xdotool type --delay 30 160
# Blue's field follows Green's.
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 30 200
xdotool key --clearmodifiers Tab Return
wait_line '^text other colour ok C8A028$' >/dev/null || fail "the colour dialog did not give red 40, green 160, blue 200: $(grep '^text other colour' "$log" | tail -1)"
wait_line '^layout format 21 objects 1$' >/dev/null || fail "the colour did not reach the City field: $(grep -E '^layout (text menu|format) ' "$log" | tail -2)"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit Target's layout"
quit_program
kill "$clip_pid" 2>/dev/null
clip_pid=""

for name in source target; do
  file=$work/${name^}.TQ5
  tqdb layouts "$(winpath "$file")" --contents >"$work/$name-contents.txt" || fail "tqdb lists no layouts of $name"
  tqdb layouts "$(winpath "$file")" --styles >"$work/$name-styles.txt" || fail "tqdb lists no styles of $name"
  tqdb walk "$(winpath "$file")" | tr -d '\r' >"$work/$name-walk.txt" || fail "tqdb cannot walk $name"
done
python3 "$here/layout_paste_check.py" "$work" "$pasted" "$text_bounds" "$special_bounds" || fail "the pasted objects are not stored as expected"
echo "$test_name: passed"
