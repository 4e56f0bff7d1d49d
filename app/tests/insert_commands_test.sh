#!/usr/bin/env bash
# The Insert menu on a browse window's active field, under Wine on the
# display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG): the Customer field of a copy of the sample is entered,
# its text selected, and Insert > Current Date puts today's date in its place;
# Format > Size > Other... asks the font size dialog for 14 points, typed
# text takes them, and a letter gets 18 from the Size menu's standard sizes;
# Tab stores the field, and the record's display draws the letter taller
# than the date's 12-point digits (ImageMagick's ink boxes); committed,
# `tqdb records` reads the date back as Python writes today in the file's own format (month/day/year, no leading zeros, the year
# in full), and Python reads the style runs stored with the text. Tab then
# enters City, where Edit > Paste Special pastes the text xclip put on the
# clipboard in its plain form (Escape first pastes nothing). The Edit menu's
# Paste item, read from the program's dump of the bar, is "Paste Text" with
# xclip's text and with City's text copied. A second start inserts an OLE
# object into Photo through the stand-in OLE library (see its section below).
# usage: insert_commands_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <test-printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 test_printer=$6
test_name=insert_commands_test
# The status strip's helpers first: the browse helpers' own clicks win.
source "$here/status_test_helpers.sh"
source "$here/browse_helpers.sh"
source "$here/printer_helpers.sh"
clip_pid=""
cleanup_more() {
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
  printer_down >/dev/null 2>&1
  forget_program_settings
}
# The window of a dialog titled $1, once it shows.
dialog_named() {
  local window
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}
# Opens a menu by its key (sent to the window with the keyboard focus).
open_menu() { open_popup "$1"; }
today() { python3 -c 'import datetime; d = datetime.date.today(); print(f"{d.month}/{d.day}/{d.year}")'; }

cp "$sample" "$work/Insert.TQ5" || fail "no sample database"
before=$(today)
dump_menus
"$wine_run" "$program" "$(winpath "$work/Insert.TQ5")" &
pid=$!
read -r x y _ _ < <(wait_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "the sample was not drawn"
# The Customer field lies at 60 120 80 400 in layout points (pixels at 100%).
xdotool mousemove --sync $((x + 200)) $((y + 70)) click 1
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
xdotool key --clearmodifiers ctrl+a
wait_line '^browse edit select-all done' >/dev/null || fail "Select All was not done in the field"
# The menu's key goes to the window with the field, which keeps it active.
open_menu alt+i || fail "the Insert menu did not open"
xdotool key d
line=$(wait_line '^browse text command insert-date ') || fail "Insert > Current Date did not reach the field"
after=$(today)
case "$line" in
  *" done text [$before]" | *" done text [$after]") ;;
  *) fail "the field does not hold today's date ($before): $line" ;;
esac
# Format > Size > Other... asks the font size dialog (its field all selected)
# for the size it applies to the field's text.
open_menu alt+o || fail "the Format menu did not open"
open_menu s || fail "the Size submenu did not open"
xdotool key o
dialog=$(dialog_named 'Font Size') || fail "the font size dialog did not open"
xdotool type --delay 50 "14"
xdotool key --clearmodifiers Return
wait_line '^browse text command other-size done ' >/dev/null || fail "Format > Size > Other... did not reach the field"
# Text typed now takes 14 points; its last letter then gets 18, a standard
# size of the Size menu chosen by its keys (6, 8, 9, 10, 12, 14, 18).
date_length=${#before}
xdotool type --delay 80 " ab"
wait_count "^browse text key 0x62 length $((date_length + 3)) " 1 || fail "the letters typed after the size did not arrive"
xdotool key --clearmodifiers shift+Left
wait_count "^browse text key 0x1C length $((date_length + 3)) selection $((date_length + 2)) $((date_length + 3))" 1 ||
  fail "Shift+Left did not select the last letter"
open_menu alt+o || fail "the Format menu did not open"
open_menu s || fail "the Size submenu did not open"
xdotool key --clearmodifiers Down Down Down Down Down Down Return
wait_line '^browse text command text-format done ' >/dev/null || fail "Format > Size > 18 did not reach the field"
# Tab stores Customer and enters City, all its text selected. Edit > Paste
# Special offers the two forms of the text xclip holds (as it is and plain);
# Escape pastes nothing, the second form (Down, Return) pastes the text.
xdotool key --clearmodifiers Tab
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "Tab did not enter City"
# Stored, Customer is drawn by the record's display with its style runs: the
# 18-point "b" at its right end stands taller than the 12-point digits of
# the date at its left (ink heights of the first 6 and the last 12 columns).
run_heights() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "276x16+$((x + 122))+$((y + 62))" +repage -colorspace Gray -threshold 50% \
    -negate -trim +repage "$work/customer.png" 2>/dev/null || return 1
  local width
  width=$(identify -format '%w' "$work/customer.png") || return 1
  [ "$width" -gt 12 ] || return 1
  for crop in "6x16+0+0" "12x16+$((width - 12))+0"; do
    convert "$work/customer.png" -crop "$crop" +repage -format '%@' info:- | awk -F'[x+]' '{ print $2 }'
  done | tr '\n' ' '
}
heights=""
for _ in $(seq 50); do
  read -r digit letter <<<"$(run_heights)"
  heights="${digit:-none} ${letter:-none}"
  [ -n "${letter:-}" ] && [ $((letter * 10)) -ge $((digit * 13)) ] && break
  sleep 0.1
done
[ -n "${letter:-}" ] && [ $((letter * 10)) -ge $((digit * 13)) ] ||
  fail "the stored text's 18-point letter is not drawn taller than its 12-point digits (heights $heights)"
clip_text="Paste Special $RANDOM"
put_clipboard "$clip_text"
# Edit > Paste names the text another program put on the clipboard plain "Text".
paste_item=$(menu_item alt+e 57637) || fail "the Edit menu made no dump of the bar"
[ "$paste_item" = "EE - &Paste Text" ] || fail "the Edit menu shows Paste as [$paste_item] with xclip's text"
paste_special() {
  open_menu alt+e || fail "the Edit menu did not open"
  xdotool key l
  dialog=$(dialog_named 'Paste Special') || fail "the Paste Special dialog did not open"
}
paste_special
[ "$(wait_line '^browse paste-special offers ')" = "browse paste-special offers 2" ] ||
  fail "Paste Special did not offer the clipboard's text in its two forms"
# The dialog once it has drawn its rows, read with tesseract: the second
# form's row, and the result of the first (selected, white on blue).
rows=""
for _ in $(seq 15); do
  import -window root "$work/screen.png" 2>/dev/null
  geometry=$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null | tr '\n' ' ')
  eval "$geometry"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize 300% "$work/paste_special.png"
  rows=$(tesseract "$work/paste_special.png" - 2>/dev/null | tr '\n' ' ')
  case "$rows" in *"Unformatted Text"*"Inserts the text with its fonts"*) break ;; esac
  sleep 0.2
done
case "$rows" in
  *"Unformatted Text"*"Inserts the text with its fonts"*) ;;
  *) fail "tesseract did not read the forms and the first one's result in the dialog: $rows" ;;
esac
xdotool key --clearmodifiers Escape
wait_window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Paste Special$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
wait_window_gone || fail "Escape did not close Paste Special"
paste_special
xdotool key --clearmodifiers Down Return
wait_line "^browse edit paste-plain done text \[$clip_text\]" >/dev/null ||
  fail "the plain form chosen in Paste Special did not replace City's text with the clipboard's"
# Copied in City, the text is named the same.
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 2 || fail "Select All was not done in City"
xdotool key --clearmodifiers ctrl+c
wait_line '^browse edit copy done' >/dev/null || fail "Copy was not done in City"
paste_item=$(menu_item alt+e 57637) || fail "the Edit menu made no dump of the bar"
[ "$paste_item" = "EE - &Paste Text" ] || fail "the Edit menu shows Paste as [$paste_item] with City's text copied"
grep -q '^browse edit paste done' "$log" && fail "Escape in Paste Special pasted all the same"
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null
clip_pid=""
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the pasted City"
open_menu alt+f || fail "the File menu did not open"
xdotool key x
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { pid=""; break; }
  sleep 0.2
done
[ -z "$pid" ] || fail "File > Exit did not end the program"
records=$(tqdb records "$(winpath "$work/Insert.TQ5")")
city=$(printf '%s\n' "$records" | grep -A3 '^record 1 ' | grep '^  City = ')
[ "$city" = "  City = $clip_text" ] || fail "the stored City is not the text pasted by Paste Special: $city"
stored=$(printf '%s\n' "$records" | grep -A3 '^record 1 ' | grep '^  Customer = ')
[ "$stored" = "  Customer = $before ab" ] || [ "$stored" = "  Customer = $after ab" ] ||
  fail "the stored Customer is not today's date $after with \" ab\": $stored"
# The stored style runs, read by Python from the file's bytes: the date in
# the field's own size, " a" in 14 points from the size dialog, "b" in 18.
tqdb walk "$(winpath "$work/Insert.TQ5")" >"$work/walk.txt" || fail "tqdb walk failed"
value_key=$(python3 - "$work/walk.txt" "${stored#  Customer = }" <<'PY'
import sys
walk, text = sys.argv[1], sys.argv[2].encode()
entries = dict(line.split(" ", 1) if " " in line else (line, "") for line in open(walk).read().splitlines())
# A styled value is a large value: its text in a chunk under its key.
keys = [k[: -len("/01")] for k, v in entries.items() if k.endswith("/01") and bytes.fromhex(v) == text]
styled = [k for k in keys if k + "/FF00/" in entries]
print(styled[0] if len(styled) == 1 else "")
PY
)
[ -n "$value_key" ] || fail "no styled value holds the stored Customer text"
descriptor=$(grep "^$value_key/FF00/00 " "$work/walk.txt" | cut -d' ' -f2)
tqdb getfile "$(winpath "$work/Insert.TQ5")" "$value_key/FF00" "$(winpath "$work/runs.bin")" ||
  fail "tqdb did not give the style runs"
python3 - "$work/runs.bin" "$descriptor" "${#before}" <<'PY' || fail "the stored style runs are not the sizes given"
import struct, sys
runs_bytes, descriptor, date_length = open(sys.argv[1], "rb").read(), bytes.fromhex(sys.argv[2]), int(sys.argv[3])
count, = struct.unpack_from(">h", runs_bytes, 0)
assert len(runs_bytes) == 2 + 20 * count, (len(runs_bytes), count)
runs = [struct.unpack_from(">ihhhHhHHH", runs_bytes, 2 + 20 * i) for i in range(count)]
starts = [r[0] for r in runs]
sizes = [r[5] for r in runs]
# The sample's fields are in 12 points; the date keeps them, " a" has the
# dialog's 14 and "b" the Size menu's 18; font, style and colour as the field's.
assert starts == [0, date_length, date_length + 2], starts
assert sizes == [12, 14, 18], sizes
assert len({(r[3], r[4], r[6], r[7], r[8]) for r in runs}) == 1, runs
# The descriptor: marked, the runs differ from the field in size only, no
# paragraph styles.
assert descriptor == bytes([0x80 | 0x04, 0]), descriptor.hex()
PY

# OLE objects, through the stand-in OLE support library (QVOLE10.DLL: its
# Insert Object dialog scripted by TABULO_OLE_INSERT, every call it takes
# logged to TABULO_OLE_CALL_LOG). The run above wrote the library's two
# registry sub-keys, each value the resource string its description names
# (read by Python from the resource script); a value changed and the second
# sub-key deleted stay so through a second start, either sub-key being there.
python3 - "$here/../../platform/resources/app_resources.rc" >"$work/ole_keys.txt" <<'PY' || fail "no OLE strings in the resources"
import re, sys
strings = {int(n): t for n, t in re.findall(r'^\s+(\d+)\s+"(.*)"\s*$', open(sys.argv[1]).read(), re.M)}
for number in (14001, 14002):
    name, first, count = re.fullmatch(r"\s*(\w+)\s*=\s*(\d+)\s*,\s*(\d+)\s*", strings[number]).groups()
    print(f"{name} Count REG_DWORD 0x{int(count):x}")
    for j in range(1, int(count) + 1):
        print(f"{name} {name}{j} REG_SZ {strings[int(first) + j - 1]}")
PY
ole_key="$root\\OLE Support"
ole_values() {  # "sub-key value type data" per line, sorted
  reg query "$ole_key" /s | awk '
    /^[^ ]/ { n = split($0, path, /\\/); name = path[n]; next }
    /^    / { sub(/^    /, ""); split($0, f, /    /); print name, f[1], f[2], f[3] }' | sort
}
[ "$(ole_values)" = "$(sort "$work/ole_keys.txt")" ] ||
  fail "the OLE sub-keys hold [$(ole_values)], expected [$(sort "$work/ole_keys.txt")]"
reg add "$ole_key\\Formats" /v Formats1 /d Kept /f >/dev/null
reg delete "$ole_key\\Verbs" /f >/dev/null
cp "$sample" "$work/Objects.TQ5" || fail "no sample database"
printf 'class Tabulo.Sketch\ndata three strokes\nflags 0\n' >"$work/insert.txt"
printf 'icon\n' >"$work/icon.txt"
export TABULO_OLE_INSERT=$(winpath "$work/insert.txt") TABULO_OLE_CALL_LOG=$(winpath "$work/ole_calls.txt")
export TABULO_OLE_ICON=$(winpath "$work/icon.txt")
start_program "$(winpath "$work/Objects.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "the sample's copy was not drawn"
# Compatible pictures on (File > Preferences > Document): the presentation
# is stored as a picture too.
keys_to "$frame" alt+f
xdotool key --clearmodifiers f d
sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
xdotool windowfocus --sync "$sheet" 2>/dev/null
xdotool key --clearmodifiers alt+c Return
wait_line '^doc-settings 0003$' >/dev/null || fail "the document does not keep compatible pictures"
# The Photo container (150 412 200 452 in layout points) selected, Edit >
# Insert Object stores the scripted object's items.
insert_into_photo() {
  photo_x=$((x + 432)) photo_y=$((y + 175))
  click "$photo_x" "$photo_y"
  wait_line '^browse container [0-9]+ repetition 1 selected' >/dev/null || fail "the Photo container was not selected"
  open_menu alt+e || fail "the Edit menu did not open"
  xdotool key b
  line=$(wait_line '^insert object code ') || fail "Edit > Insert Object did not end"
  [ "$line" = "insert object code 0 items OLER EMBO OLEP META PICT" ] || fail "Insert Object: $line"
}
insert_into_photo
# The presentation drawn in the container: the stand-in's fill colour
# inside its frame.
photo_colour() {
  import -window root "$work/screen.png" 2>/dev/null
  colour_at "$work/screen.png" $((photo_x + 8)) $((photo_y - 8))
}
for _ in $(seq 30); do
  [ "$(photo_colour)" = 30A0D0 ] && break
  sleep 0.2
done
[ "$(photo_colour)" = 30A0D0 ] || fail "the object's presentation is not drawn in Photo: $(photo_colour)"
# View > Show Redraw (the document's object frames) checks its item and
# frames the presentation: the pixels it changes about Photo (2 points of
# margin, raw RGB from ImageMagick) are black and are exactly the edges of
# their bounding box, which holds the fill; a second time it unchecks and
# the container is drawn as before.
photo_area() {  # raw RGB of Photo and its margin, 44 x 54, into $1
  import -window root "$work/screen.png" 2>/dev/null
  convert "$work/screen.png" -crop "44x54+$((x + 410))+$((y + 148))" +repage -depth 8 "rgb:$1"
}
photo_area "$work/plain.rgb"
toggle_frames() {  # $1: its mark before, $2: the times toggled after
  open_menu alt+v || fail "the View menu did not open"
  [ "$(dumped_item 49161)" = "EE $1 Sho&w Redraw" ] || fail "Show Redraw is [$(dumped_item 49161)], not marked $1"
  xdotool key w
  wait_count '^doc-flags ' "$2" || fail "Show Redraw did not change the document's flags"
  frames_bit=$(( 0x$(wait_line '^doc-flags ' | awk '{ print $2 }') >> 24 & 1 ))
}
wait_framed() {  # until Photo's area differs from plain.rgb, into framed.rgb
  for _ in $(seq 30); do
    photo_area "$work/framed.rgb"
    cmp -s "$work/plain.rgb" "$work/framed.rgb" || break
    sleep 0.2
  done
}
toggle_frames - 1
[ "$frames_bit" = 1 ] || fail "Show Redraw did not set the document's object frames"
wait_framed
python3 - "$work/plain.rgb" "$work/framed.rgb" <<'PY' || fail "the object's frame is not drawn about its presentation"
import sys
width, plain, framed = 44, open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
pixel = lambda data, h, v: data[3 * (v * width + h):3 * (v * width + h) + 3]
changed = {(h, v) for v in range(54) for h in range(width) if pixel(plain, h, v) != pixel(framed, h, v)}
assert changed, "nothing drawn"
assert all(pixel(framed, h, v) == b"\0\0\0" for h, v in changed), "the frame is not black"
left, right = min(h for h, _ in changed), max(h for h, _ in changed)
top, bottom = min(v for _, v in changed), max(v for _, v in changed)
edges = {(h, v) for h in range(left, right + 1) for v in range(top, bottom + 1) if h in (left, right) or v in (top, bottom)}
assert changed == edges, f"changed {len(changed)} pixels, not the edges of {left} {top} {right} {bottom}"
assert left >= 2 and top >= 2 and right < 42 and bottom < 52, (left, top, right, bottom)
assert left < 30 < right and top < 19 < bottom and pixel(framed, 30, 19) == bytes.fromhex("30A0D0")
PY
toggle_frames C 2
[ "$frames_bit" = 0 ] || fail "Show Redraw did not clear the document's object frames"
for _ in $(seq 30); do
  photo_area "$work/unframed.rgb"
  cmp -s "$work/plain.rgb" "$work/unframed.rgb" && break
  sleep 0.2
done
cmp -s "$work/plain.rgb" "$work/unframed.rgb" || fail "the object's frame stays after Show Redraw was unchecked"
# Alt and a double click open it in its server's window; a click on
# Customer leaves the container, which closes the object: the server's
# change (1694) is stored again before the object is released.
: >"$work/ole_calls.txt"
xdotool keydown alt
xdotool click --repeat 2 --delay 80 1
xdotool keyup alt
wait_line '^ole verb -2 done' >/dev/null || fail "Alt and a double click did not open the object"
wait_line '^ole saved code 0 ' >/dev/null || fail "the object open in its server was not saved (1714)"
# Open in its server, the container is drawn highlighted: every other row
# from its top (150) grey over the presentation's fill.
open_rows() {
  import -window root "$work/screen.png" 2>/dev/null
  echo "$(colour_at "$work/screen.png" $((photo_x + 8)) $((y + 172))) $(colour_at "$work/screen.png" $((photo_x + 8)) $((y + 173)))"
}
for _ in $(seq 30); do
  [ "$(open_rows)" = "808080 30A0D0" ] && break
  sleep 0.2
done
[ "$(open_rows)" = "808080 30A0D0" ] || fail "the container of the open object is not highlighted: $(open_rows)"
click $((x + 200)) $((y + 70))
wait_line '^ole object ended' >/dev/null || fail "leaving the container did not end its object"
for _ in $(seq 30); do
  [ "$(open_rows)" = "30A0D0 30A0D0" ] && break
  sleep 0.2
done
[ "$(open_rows)" = "30A0D0 30A0D0" ] || fail "the closed object's container is still highlighted: $(open_rows)"
saved=$(grep -c '^ole saved code 0 items OLER EMBO OLEP META PICT' "$log")
[ "$saved" = 2 ] || fail "the object was saved $saved times, not on opening and on closing: $(grep '^ole saved' "$log")"
tr -d '\r' <"$work/ole_calls.txt" >"$work/calls.txt"
# The library's calls: the open verb with the click and the container's
# frame (40 x 50 points at 100 %); its notice 1714 saved at once when the
# deferred 1030 comes (the site record read for the key, 'OLER' record,
# data, persistence data, presentation, the new key kept); on closing, 65
# and 25, the server's change (1694) and closed notice (1714) worked off
# before the object goes: the deferred save, then the handles and the
# release.
save_calls='64 64 12 27 _QvOleGetPersistData@4 26:3 64'
printf '%s\n' "14 verb -2 click 1 size 40x50 flags 1 1" "post 1714 1" $save_calls 65 25 "post 1694 0" "post 1714 0" \
  $save_calls 12 64 15 | tr : ' ' >"$work/expected_calls.txt"
diff "$work/expected_calls.txt" "$work/calls.txt" >&2 || fail "the OLE library's calls for open and close differ (above)"
# Selected again and double-clicked, the object is loaded from the stored
# items and its primary verb activates it in place (1698, then 1705 shows
# it); leaving the container deactivates it (21, 68) and releases it.
: >"$work/ole_calls.txt"
click "$photo_x" "$photo_y"
xdotool click --delay 80 1
wait_line '^ole message 1705 wparam 1' >/dev/null || fail "a double click did not activate the object in place"
click $((x + 200)) $((y + 70))
wait_count '^ole object ended' 2 || fail "leaving the container did not end the object active in place"
printf '%s\n' "23 flag 0" "_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1" "14 verb 0 click 1 size 40x50 flags 1 1" \
  "post 1698 1" "post 1705 1" 21 "68 0" "post 1698 0" 12 64 15 >"$work/expected_calls.txt"
tr -d '\r' <"$work/ole_calls.txt" | diff "$work/expected_calls.txt" - >&2 ||
  fail "the OLE library's calls for in-place activation differ (above)"
# Edit > Object lists the verbs the library gives for the object's class,
# each item "verb type Object" with the type name's single ampersands
# dropped; its first verb, chosen from the menu, activates the object in
# place as the double click did, without a click.
: >"$work/ole_calls.txt"
selected=$(grep -cE '^browse container [0-9]+ repetition 1 selected' "$log")
click "$photo_x" "$photo_y"
wait_count '^browse container [0-9]+ repetition 1 selected' $((selected + 1)) || fail "Photo was not selected again"
open_menu alt+e || fail "the Edit menu did not open"
verbs=$(for n in 33280 33281 33282; do dumped_item $n; done)
[ "$verbs" = "$(printf '%s\n' 'EE - &Edit Sketch && Note &Object' 'EE - &Open Sketch && Note &Object' \
  'EE - &Replay Sketch && Note &Object')" ] || fail "Edit > Object lists [$verbs]"
xdotool key j Return
wait_count '^ole verb 0 done' 2 || fail "the object's first verb did not run from the menu"
wait_count '^ole message 1705 wparam 1' 2 || fail "the first verb from the menu did not activate the object in place"
click $((x + 200)) $((y + 70))
wait_count '^ole object ended' 3 || fail "leaving the container did not end the object the menu activated"
# The library's calls: the object loaded for the menu, its verb list asked
# (once for the menu, again for the test's dump of it), the verb with the
# container's frame and no click, then as for the double click.
printf '%s\n' "23 flag 0" "_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1" 53 "14 verb 0 click 0 size 40x50 flags 1 1" \
  "post 1698 1" "post 1705 1" 21 "68 0" "post 1698 0" 12 64 15 >"$work/expected_calls.txt"
tr -d '\r' <"$work/ole_calls.txt" | uniq | diff "$work/expected_calls.txt" - >&2 ||
  fail "the OLE library's calls for a verb from the menu differ (above)"
# Edit > Convert, offered while Photo holds an object, runs the library's
# Change Icon dialog (scripted to show the object as its icon): the new
# aspect is stored with the object and the icon's amber tile is drawn.
: >"$work/ole_calls.txt"
click "$photo_x" "$photo_y"
wait_count '^browse container [0-9]+ repetition 1 selected' $((selected + 2)) || fail "Photo was not selected for Convert"
open_menu alt+e || fail "the Edit menu did not open for Convert"
[ "$(dumped_item 57858)" = "EE - Con&vert..." ] || fail "Edit > Convert is [$(dumped_item 57858)]"
xdotool key v
line=$(wait_line '^ole change icon ') || fail "Edit > Convert did not end"
[ "$line" = "ole change icon chosen aspect 4 code 0" ] || fail "Edit > Convert: $line"
for _ in $(seq 30); do
  [ "$(photo_colour)" = F0B020 ] && break
  sleep 0.2
done
[ "$(photo_colour)" = F0B020 ] || fail "the object shown as its icon is not drawn as the icon: $(photo_colour)"
# The library's calls: the object loaded for the menu and its verbs
# listed, the dialog (34) and the aspect it left (30), then the object
# stored again with its 'OLER' record, data, persistence data and new
# presentation.
printf '%s\n' "23 flag 0" "_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1" 53 "34 icon" "30 4" 12 27 \
  _QvOleGetPersistData@4 "26 3" 64 >"$work/expected_calls.txt"
tr -d '\r' <"$work/ole_calls.txt" | uniq | diff "$work/expected_calls.txt" - >&2 ||
  fail "the OLE library's calls for Edit > Convert differ (above)"
frame_menu alt+f x
wait_end || fail "File > Exit did not end the program"
unset TABULO_OLE_INSERT TABULO_OLE_CALL_LOG TABULO_OLE_ICON
[ "$(reg query "$ole_key\\Formats" /v Formats1 | awk '/Formats1/ { print $3 }')" = Kept ] ||
  fail "the OLE sub-keys were written again"
reg query "$ole_key\\Verbs" >/dev/null && fail "the deleted OLE sub-key was written again"
# The stored items: 'OLER' (big-endian: length 8, aspect 4 as Convert
# left it, not linked, automatic update), the object's data with the change
# its server made, its persistence data, the icon's metafile (anisotropic,
# 847 x 847 in 0.01 mm: 32 pixels) and picture.
mkdir -p "$work/photo"
items=$(tqdb items "$(winpath "$work/Objects.TQ5")" 1 Photo "$(winpath "$work/photo")" | awk '{ print $1 }' | paste -sd' ')
[ "$items" = "OLER EMBO OLEP META PICT" ] || fail "Photo holds: $items"
python3 - "$work/photo" <<'PY' || fail "the stored object's items are wrong"
import struct, sys
item = lambda tag: open(f"{sys.argv[1]}/{tag}", "rb").read()
assert struct.unpack(">HIBB", item("OLER")) == (8, 4, 0, 1), item("OLER").hex()
assert item("EMBO") == b"QVOBTabulo.Sketch\0three strokes edited 1\0", item("EMBO")
assert item("OLEP")[:4] == b"QVOP" and struct.unpack("<3I", item("OLEP")[4:16])[2] == 1, item("OLEP").hex()
left, top, right, bottom, units, marker, mode, xext, yext = struct.unpack("<6h3i", item("META")[:24])
assert (marker, mode, xext, yext) == (0x4A4C, 8, 847, 847), (marker, mode, xext, yext)
assert len(item("PICT")) > 10
PY
# Links: a third start inserts into Photo an object linked to a file (the
# stand-in fills its presentation with the colour of the file's first three
# bytes); the file changed, Edit > Links over a script updating every link
# stores the link again: the library's calls, the new colour on the screen
# and the link pattern of its frame. The file changed again, File > Print
# with the link refresh updates it as it prints; the stored items are read
# against Python's reading of the file.
printf '\x20\x80\x40 first' >"$work/link_source.bin"
printf 'class Tabulo.Sketch\ndata linked\nflags 0x08\nfile %s\n' "$(winpath "$work/link_source.bin")" >"$work/insert.txt"
printf 'update all\n' >"$work/links.txt"
export TABULO_OLE_INSERT=$(winpath "$work/insert.txt") TABULO_OLE_CALL_LOG=$(winpath "$work/ole_calls.txt")
export TABULO_OLE_LINKS=$(winpath "$work/links.txt")
job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"
start_program "$(winpath "$work/Objects.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "the sample's copy was not drawn again"
insert_into_photo
wait_colour() {  # $1: the colour Photo's presentation should show
  for _ in $(seq 30); do
    [ "$(photo_colour)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
wait_colour 208040 || fail "the link's presentation is not drawn from its source: $(photo_colour)"
# The selection leaves Photo, so that the Links dialog's walk loads the link.
click $((x + 200)) $((y + 70))
wait_line '^ole object ended' >/dev/null || fail "leaving Photo did not end the link's object"
printf '\xC0\x30\x90 second, longer' >"$work/link_source.bin"
: >"$work/ole_calls.txt"
open_menu alt+e || fail "the Edit menu did not open for Links"
# No container selected, Convert is not offered.
[ "$(dumped_item 57858)" = "GG - Con&vert..." ] || fail "Edit > Convert without an object is [$(dumped_item 57858)]"
xdotool key k
line=$(wait_line '^ole links (shown|refused) ') || fail "Edit > Links did not end"
[ "$line" = "ole links shown links 1 stored 0" ] || fail "Edit > Links: $line"
wait_colour C03090 || fail "the updated link is not drawn from its changed source: $(photo_colour)"
# View > Show Redraw frames the link in the link pattern: the frame's top
# edge is black and white, repeating every 8 pixels as a pattern does.
photo_area "$work/plain.rgb"
toggle_frames - 1
wait_framed
python3 - "$work/plain.rgb" "$work/framed.rgb" <<'PY' || fail "the link's frame is not patterned"
import sys
width, plain, framed = 44, open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
pixel = lambda data, h, v: data[3 * (v * width + h):3 * (v * width + h) + 3]
changed = {(h, v) for v in range(54) for h in range(width) if pixel(plain, h, v) != pixel(framed, h, v)}
assert changed, "nothing drawn"
left, right = min(h for h, _ in changed), max(h for h, _ in changed)
top = min(v for _, v in changed)
row = [pixel(framed, h, top) for h in range(left, right + 1)]
assert all(p in (b"\0\0\0", b"\xff\xff\xff") for p in row), row
assert len(set(row)) == 2 and len(row) > 16 and all(row[i] == row[i + 8] for i in range(len(row) - 8)), row
PY
# The library's calls: the dialog walks the record's values (Photo's link
# loaded and confirmed, then no more), updates the link and has it stored
# (its record, data, persistence data, presentation, the new key kept),
# and the object goes when the dialog has ended.
printf '%s\n' 7 "23 flag 0" "_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1" 22 \
  "7 link 1 $(winpath "$work/link_source.bin")" "_QvOleUpdateLink@4 done" 12 27 _QvOleGetPersistData@4 "26 3" 64 \
  "7 closed" 12 64 15 >"$work/expected_calls.txt"
tr -d '\r' <"$work/ole_calls.txt" | diff "$work/expected_calls.txt" - >&2 ||
  fail "the OLE library's calls for Edit > Links differ (above)"
# File > Print with "Refresh linked objects": the link, behind its source
# changed once more, is updated and stored as it is printed, and drawn anew.
# Photo is selected with its object open (its Edit menu opens it), so the
# open object itself is updated: a copy updated beside it would be
# overwritten by the open one's next save.
: >"$work/ole_calls.txt"
click "$photo_x" "$photo_y"
open_menu alt+e || fail "the Edit menu did not open on the link"
for _ in $(seq 50); do
  grep -q '^_QvOleLoadFromMemory@16' "$work/ole_calls.txt" && break
  sleep 0.2
done
grep -q '^_QvOleLoadFromMemory@16' "$work/ole_calls.txt" || fail "the link's Edit menu did not open its object"
xdotool key Escape Escape
printf '\x10\xE0\x70 third' >"$work/link_source.bin"
print_with alt+l
last_log_line '^ole link updated for printing code 0 [(]the open object[)]$' >/dev/null ||
  fail "printing did not update the open link: $(last_log_line '^ole link updated' || true)"
last_log_line '^ole refreshes 1$' >/dev/null || fail "the printed link's window was not drawn again"
one_printed_job "$work/printed.txt" >/dev/null || fail "the run with links refreshed gave no whole job"
wait_colour 10E070 || fail "the link updated for printing is not drawn anew: $(photo_colour)"
frame_menu alt+f x
wait_end || fail "File > Exit did not end the program after Links"
unset TABULO_OLE_INSERT TABULO_OLE_CALL_LOG TABULO_OLE_LINKS
rm -rf "$work/photo" && mkdir -p "$work/photo"
items=$(tqdb items "$(winpath "$work/Objects.TQ5")" 1 Photo "$(winpath "$work/photo")" | awk '{ print $1 }' | paste -sd' ')
[ "$items" = "OLER EMBO OLEP META PICT" ] || fail "Photo holds after Links: $items"
python3 - "$work/photo" "$work/link_source.bin" "$(winpath "$work/link_source.bin")" <<'PY' || fail "the stored link's items are wrong"
import struct, sys
item = lambda tag: open(f"{sys.argv[1]}/{tag}", "rb").read()
source, path = open(sys.argv[2], "rb").read(), sys.argv[3].encode()
# 'OLER': a link, updated automatically.
assert struct.unpack(">HIBB", item("OLER")) == (8, 1, 1, 1), item("OLER").hex()
# 'EMBO': the object's data, then the link as printing read it again: mode,
# size, head, path.
link = b"QVLK" + struct.pack("<BIB", 1, len(source), 3) + source[:3] + path + b"\0"
assert item("EMBO") == b"QVOBTabulo.Sketch\0linked\0" + link, item("EMBO")
# 'META': the metafile (after its 24-byte header) fills with the source's
# colour: its first brush made.
bits, at, fills = item("META")[24:], 18, []
while at + 6 <= len(bits):
    words, function = struct.unpack("<IH", bits[at:at + 6])
    if function == 0x02FC:
        fills.append(bits[at + 8:at + 11])
    if words < 3:
        break
    at += 2 * words
assert fills and fills[0] == source[:3], fills
PY
echo "insert_commands_test: passed"
