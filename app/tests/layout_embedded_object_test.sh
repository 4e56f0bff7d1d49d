#!/usr/bin/env bash
# An embedded object in a layout picture object, under Wine on the display
# (xdotool, waits on the trace), through the test build of the stand-in OLE
# library (its Insert Object dialog scripted by TABULO_OLE_INSERT, its calls
# logged to TABULO_OLE_CALL_LOG):
#  - in layout mode a click on an empty place, then Edit > Insert Object: a
#    new picture object centred on the click, the size of the object's
#    presentation (2000 x 1000 in 0.01 mm, in points by Python), holding the
#    object's items; its presentation drawn (the stand-in's fill);
#  - a Ctrl-drag duplicates it: the copy shares its stored object (2 uses);
#  - a double click on it runs its primary verb (in place: 1705), a click
#    beside it ends it; Alt and a double click open it in its server's
#    window, and a click beside it closes it: the server's change is stored
#    and drawn at once in both picture objects (the stand-in draws a white
#    square per change, where its header says: white at the first square,
#    the fill at the second);
#  - an object linked to a file inserted below, the file changed: Edit >
#    Links walks the layout's picture objects and updates the link, whose
#    picture object shows the file's new colour;
#  - View > Browse draws the changed pictures in browse mode; after File >
#    Exit, `tqdb layouts --contents` shows the picture object's stored form:
#    'OLER' (big-endian: length 8, content aspect, embedded, automatic
#    update), 'EMBO' (the class and the data with the server's change),
#    'OLEP' (one change), the presentation's 'META', the copy showing the
#    same stored object, and the link's 'OLER' saying linked;
#  - a second start draws the changed picture in browse mode, print (both
#    picture objects, found by their fill on ghostscript's page; with links
#    refreshed the link prints in its source's newest colour), preview
#    and layout mode (pixels against the change the test made), a double click
#    loads the object from its stored form, and Edit > Object runs its
#    first verb, Edit > Convert shows it as its icon in both picture
#    objects; the copy locked, a double click on it shows alert 3406;
#    the link opened in its server and its picture object cleared, its
#    change is not stored under the cleared object's key.
# usage: layout_embedded_object_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <test-printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=layout_embedded_object_test
# The status strip's helpers first: the browse helpers' own clicks win.
source "$here/status_test_helpers.sh"
source "$here/browse_helpers.sh"
source "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}
job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"

file=$work/Objects.TQ5
cat >"$work/fixture.txt" <<'FIXTURE'
field Name text
record Ann
layout Form
part body 400
field Name 20 20 36 160
FIXTURE
tqdb build "$(winpath "$file")" "$(winpath "$work/fixture.txt")" >/dev/null || fail "tqdb did not build the file"
printf 'class Tabulo.Sketch\ndata two lines\nflags 0\n' >"$work/insert.txt"
# The library reads its scripts when its dialogs run (the Links dialog's
# is written below).
export TABULO_OLE_INSERT=$(winpath "$work/insert.txt") TABULO_OLE_CALL_LOG=$(winpath "$work/ole_calls.txt")
export TABULO_OLE_LINKS=$(winpath "$work/links.txt") TABULO_OLE_ICON=$(winpath "$work/icon.txt")
printf 'icon\n' >"$work/icon.txt"

fill=30A0D0 white=FFFFFF
# The screen colours at the stand-in's first and second change squares of
# the picture at "top left bottom right" $1 (layout points, pixels at
# 100 %), the layout's point (0, 0) on the screen at $2 $3.
squares() {
  local top left bottom right
  read -r top left bottom right <<<"$1"
  import -window root "$work/screen.png" 2>/dev/null
  local v=$(((top * 25 + bottom * 75) / 100))
  echo "$(colour_at "$work/screen.png" $(($2 + (left * 885 + right * 115) / 1000)) $(($3 + v))) $(colour_at "$work/screen.png" $(($2 + (left * 735 + right * 265) / 1000)) $(($3 + v)))"
}
# Waits until the command after $1 prints $1 (polling the screen while it is drawn).
wait_shows() {
  local want=$1
  shift
  for _ in $(seq 30); do
    [ "$("$@")" = "$want" ] && return 0
    sleep 0.2
  done
  return 1
}
wait_squares() { wait_shows "$4" squares "$1" "$2" "$3"; }

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn"
enter_layout_mode
click $((lx + 200)) $((ly + 200))
wait_count '^layout marquee selected 0 ' 1 || fail "the click on an empty place was not taken"
frame_menu alt+e b
line=$(wait_line '^insert object code ') || fail "Edit > Insert Object did not end"
[ "$line" = "insert object code 0 items OLER EMBO OLEP META" ] || fail "Insert Object: $line"
placed=$(wait_line '^layout insert object picture [0-9]+ embedded bounds ') || fail "no picture object was placed"
read -r index bounds < <(echo "$placed" | awk '{ print $5, $8, $9, $10, $11 }')
python3 - "$bounds" <<'EOF' || fail "the picture object is not the presentation's size centred on the click: $placed"
import sys
top, left, bottom, right = map(int, sys.argv[1].split())
width, height = 2000 * 72 / 2540, 1000 * 72 / 2540
assert abs((right - left) - width) <= 1 and abs((bottom - top) - height) <= 1, (right - left, bottom - top)
assert abs((left + right) / 2 - 200) <= 1 and abs((top + bottom) / 2 - 200) <= 1, (top, left, bottom, right)
EOF
echo "$placed" | grep -q ' uses 1$' || fail "the object's items are not stored with one use: $placed"
wait_squares "$bounds" "$lx" "$ly" "$fill $fill" ||
  fail "the new object's presentation is not drawn: $(squares "$bounds" "$lx" "$ly")"
read -r top left bottom right <<<"$bounds"
cx=$((lx + (left + right) / 2)) cy=$((ly + (top + bottom) / 2))
# A Ctrl-drag down duplicates it: the copy shares the stored object (2 uses).
xdotool keydown ctrl
mouse_drag "$cx" "$cy" "$cx" $((cy + 60))
xdotool keyup ctrl
moved=$(wait_line '^layout duplicated 1 by ') || fail "Ctrl-drag did not duplicate the picture object"
wait_line '^layout picture shared uses 2$' >/dev/null || fail "the copy does not share the stored object"
read -r dh dv < <(echo "$moved" | awk '{ print $5, $6 }')
copy="$((top + dv)) $((left + dh)) $((bottom + dv)) $((right + dh))"
click $((lx + 300)) $((ly + 300))
wait_count '^layout marquee selected 0 ' 2 || fail "the click on an empty place was not taken"

# Its primary verb: a double click activates it in place; a click beside it ends it.
: >"$work/ole_calls.txt"
xdotool mousemove --sync "$cx" "$cy" click --repeat 2 --delay 80 1
wait_line '^ole verb 0 done' >/dev/null || fail "a double click did not run the object's primary verb"
wait_line '^ole message 1705 wparam 1' >/dev/null || fail "the primary verb did not activate the object in place"
click $((lx + 300)) $((ly + 300))
wait_count '^ole object ended' 1 || fail "a click beside the object did not end it"
grep -q '^_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1' "$work/ole_calls.txt" ||
  fail "the double click did not load the stored object: $(tr -d '\r' <"$work/ole_calls.txt" | paste -sd' ')"
# Alt and a double click open it in its server's window; a click beside it
# closes it and the server's change is stored and drawn.
xdotool mousemove --sync "$cx" "$cy"
xdotool keydown alt
xdotool click --repeat 2 --delay 80 1
xdotool keyup alt
wait_line '^ole verb -2 done' >/dev/null || fail "Alt and a double click did not open the object in its server"
click $((lx + 300)) $((ly + 300))
wait_count '^ole object ended' 2 || fail "a click beside the open object did not close it"
last_log_line '^ole saved code 0 items OLER EMBO OLEP META$' >/dev/null || fail "the changed object was not stored"
wait_line '^layout picture objects redrawn 2$' >/dev/null || fail "the two picture objects were not drawn again"
for shown in "$bounds" "$copy"; do
  wait_squares "$shown" "$lx" "$ly" "$white $fill" ||
    fail "the server's change is not drawn in layout mode at $shown: $(squares "$shown" "$lx" "$ly")"
done
# Links in layout mode: an object linked to a file (the stand-in fills its
# presentation with the colour of the file's first three bytes) inserted
# below; the file changed, Edit > Links over a script updating every link
# walks the layout's picture objects, updates the link and stores it: the
# picture object shows the new colour.
printf '\x20\x80\x40 first' >"$work/link_source.bin"
printf 'class Tabulo.Sketch\ndata linked\nflags 0x08\nfile %s\n' "$(winpath "$work/link_source.bin")" >"$work/insert.txt"
printf 'update all\n' >"$work/links.txt"
click $((lx + 100)) $((ly + 330))
wait_count '^layout marquee selected 0 ' 3 || fail "the click below the pictures was not taken"
frame_menu alt+e b
wait_count '^insert object code 0 ' 2 || fail "Edit > Insert Object did not insert the link"
read -r link_top link_left link_bottom link_right < <(wait_line '^layout insert object picture [0-9]+ embedded bounds ' |
  awk '{ print $8, $9, $10, $11 }')
link_colour() {  # the link's fill, right of its diagonal's middle
  import -window root "$work/screen.png" 2>/dev/null
  colour_at "$work/screen.png" $((lx + (link_left + 3 * link_right) / 4)) $((ly + 324))
}
wait_shows 208040 link_colour || fail "the link's presentation is not drawn from its source: $(link_colour)"
click $((lx + 300)) $((ly + 300))
wait_count '^ole object ended' 3 || fail "a click beside the link did not end it"
printf '\xC0\x30\x90 second, longer' >"$work/link_source.bin"
frame_menu alt+e k
line=$(wait_line '^ole links (shown|refused) ') || fail "Edit > Links did not end"
[ "$line" = "ole links shown links 1 stored 0" ] || fail "Edit > Links: $line"
wait_shows C03090 link_colour || fail "the updated link is not drawn from its changed source: $(link_colour)"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
read -r x y _ _ < <(content_at 1) || fail "browse mode did not draw the record"
for shown in "$bounds" "$copy"; do
  wait_squares "$shown" "$x" "$y" "$white $fill" ||
    fail "the changed picture is not drawn in browse mode at $shown: $(squares "$shown" "$x" "$y")"
done
quit_program

tqdb layouts "$(winpath "$file")" --contents | tr -d '\r' >"$work/layouts.txt" || fail "tqdb lists no layouts"
python3 - "$work/layouts.txt" "$index" "$bounds" "$copy" <<'EOF' || fail "the layout does not hold the changed object (above)"
import struct, sys
lines, index, bounds, copy = open(sys.argv[1]).read().splitlines(), sys.argv[2], sys.argv[3].split(), sys.argv[4].split()
at = next(n for n, l in enumerate(lines) if l.split()[:2] == ["object", index])
words = lines[at].split()
assert words[2:4] == ["type", "2"] and words[5:9] == bounds, lines[at]
# The copy: a picture object of its own showing the same stored object.
copies = [l.split() for l in lines if l.split()[:1] == ["object"] and l.split()[5:9] == copy]
assert len(copies) == 1 and copies[0][2:4] == ["type", "2"], copies
assert copies[0][copies[0].index("picture") + 1] == words[words.index("picture") + 1], (copies, words)
stored, tags = {}, None
for line in lines[at + 1:]:
    if line.split()[:1] == ["object"]:
        break
    parts = line.split()
    if parts[:1] == ["items"]:
        tags = [p.split(":")[0] for p in parts[1:]]
    if parts[:1] == ["item"]:
        stored[parts[1]] = bytes.fromhex(parts[2])
assert tags == ["OLER", "EMBO", "OLEP", "META"], (tags, lines[at:at + 6])
assert struct.unpack(">HIBB", stored["OLER"]) == (8, 1, 0, 1), stored["OLER"].hex()
assert stored["EMBO"] == b"QVOBTabulo.Sketch\0two lines edited 1\0", stored["EMBO"]
assert stored["OLEP"][:4] == b"QVOP" and struct.unpack("<3I", stored["OLEP"][4:16])[2] == 1, stored["OLEP"].hex()
# The linked object's 'OLER': a link, updated automatically.
records = [struct.unpack(">HIBB", bytes.fromhex(l.split()[2])) for l in lines if l.split()[:2] == ["item", "OLER"]]
assert sorted(set(records)) == [(8, 1, 0, 1), (8, 1, 1, 1)], records
EOF

# A second start: the changed picture in browse mode and in layout mode;
# a double click loads the object from what was stored.
start_program "$(winpath "$file")"
read -r x y _ _ < <(content_at 1) || fail "the second start did not draw the record"
wait_squares "$bounds" "$x" "$y" "$white $fill" ||
  fail "after a restart browse mode does not draw the changed picture: $(squares "$bounds" "$x" "$y")"
# Printed, both picture objects show the change: ghostscript's page at 144
# dpi, each run of rows holding the stand-in's fill a picture, white at its
# first square and the fill at its second. The link's source changed once
# more, printing with its links refreshed (the print dialog's Alt+L)
# updates the link as it prints: its picture prints in the new colour.
printf '\x10\xC0\x60 third' >"$work/link_source.bin"
xdotool windowfocus --sync "$frame" 2>/dev/null
print_with alt+l
one_printed_job "$work/printed.txt" >/dev/null || fail "no whole job was printed"
last_log_line '^ole link updated for printing code 0$' >/dev/null ||
  fail "printing did not update the link: $(last_log_line '^ole link updated' || true)"
last_log_line '^ole refreshes 1$' >/dev/null || fail "the printed link was not drawn again"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r144 -dTextAlphaBits=1 -dGraphicsAlphaBits=1 \
  -sOutputFile="$work/printed.png" "$job.pdf" || fail "gs could not render the job"
read -r pw ph < <(identify -format '%w %h\n' "$work/printed.png")
convert "$work/printed.png" -depth 8 "rgb:$work/printed.rgb" || fail "ImageMagick could not read the page"
python3 - "$work/printed.rgb" "$pw" "$ph" <<'EOF' || fail "the printed pictures do not show the server's change (above)"
import sys
data, width, height = open(sys.argv[1], "rb").read(), int(sys.argv[2]), int(sys.argv[3])
near = lambda p, c: all(abs(a - b) <= 24 for a, b in zip(p, c))
fill, white = (0x30, 0xA0, 0xD0), (0xFF, 0xFF, 0xFF)
pixel = lambda h, v: tuple(data[3 * (v * width + h):3 * (v * width + h) + 3])
rows = {}
for v in range(height):
    hs = [h for h in range(width) if near(pixel(h, v), fill)]
    if hs:
        rows[v] = (min(hs), max(hs))
# Pictures: runs of consecutive rows holding the fill.
boxes, run = [], []
for v in sorted(rows) + [None]:
    if run and (v is None or v != run[-1] + 1):
        boxes.append((run[0], min(rows[r][0] for r in run), run[-1], max(rows[r][1] for r in run)))
        run = []
    if v is not None:
        run.append(v)
assert len(boxes) == 2, f"{len(boxes)} printed pictures: {boxes}"
link = [(h, v) for v in range(0, height, 2) for h in range(0, width, 2) if near(pixel(h, v), (0x10, 0xC0, 0x60))]
assert link and not any(near(pixel(h, v), (0xC0, 0x30, 0x90)) for v in range(height) for h in range(width)), \
    "the link is not printed in its source's new colour"
for top, left, bottom, right in boxes:
    v = (top * 25 + bottom * 75) // 100
    first, second = pixel((left * 885 + right * 115) // 1000, v), pixel((left * 735 + right * 265) // 1000, v)
    assert near(first, white) and near(second, fill), ((top, left, bottom, right), first, second)
EOF
# Preview draws it as the page prints it: the layout's point (0, 0) is the
# content's corner on the screen plus the page's layout origin.
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+u
read -r px py < <(wait_line '^preview drawn page 1 of ' | awk '{ print $(NF-3), $(NF-2) }') || fail "Ctrl+U did not show the preview"
read -r oh ov < <(wait_line '^preview layout origin ' | awk '{ print $4, $5 }')
wait_squares "$bounds" $((px + oh)) $((py + ov)) "$white $fill" ||
  fail "after a restart preview does not draw the changed picture: $(squares "$bounds" $((px + oh)) $((py + ov)))"
enter_layout_mode
wait_squares "$bounds" "$lx" "$ly" "$white $fill" ||
  fail "after a restart layout mode does not draw the changed picture: $(squares "$bounds" "$lx" "$ly")"
cx=$((lx + (left + right) / 2)) cy=$((ly + (top + bottom) / 2))
: >"$work/ole_calls.txt"
click "$cx" "$cy"
xdotool click --delay 80 1
wait_line '^ole verb 0 done' >/dev/null || fail "after a restart a double click did not run the object's verb"
grep -q '^_QvOleLoadFromMemory@16 Tabulo.Sketch aspect 1' "$work/ole_calls.txt" ||
  fail "after a restart the object was not loaded from its stored form"
click $((lx + 300)) $((ly + 300))
wait_count '^ole object ended' 1 || fail "a click beside the object did not end it after the restart"
# Selected, Edit > Object lists its verbs; the first runs from the menu.
selected=$(grep -c '^layout click selected 1 ' "$log")
click "$cx" "$cy"
wait_count '^layout click selected 1 ' $((selected + 1)) || fail "a click did not select the picture object"
frame_menu alt+e j Return
wait_count '^ole verb 0 done' 2 || fail "the object's first verb did not run from Edit > Object"
click $((lx + 300)) $((ly + 300))
wait_count '^ole object ended' 2 || fail "a click beside the object did not end the one the menu activated"
# Edit > Convert on the selected object (the Change Icon dialog scripted to
# show it as its icon): the new aspect is stored and both picture objects
# show the icon's amber.
amber_in() {  # how many pixels of the picture at "top left bottom right" $1 are the icon's amber
  local top left bottom right
  read -r top left bottom right <<<"$1"
  import -window root "$work/screen.png" 2>/dev/null
  convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$((lx + left))+$((ly + top))" +repage \
    -depth 8 "rgb:$work/area.rgb"
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); print(sum(d[i:i + 3] == b"\xf0\xb0\x20" for i in range(0, len(d), 3)) > 0)' \
    "$work/area.rgb"
}
selected=$(grep -c '^layout click selected 1 ' "$log")
click "$cx" "$cy"
wait_count '^layout click selected 1 ' $((selected + 1)) || fail "a click did not select the picture object for Convert"
frame_menu alt+e v
line=$(wait_line '^ole change icon ') || fail "Edit > Convert did not end"
[ "$line" = "ole change icon chosen aspect 4 code 0" ] || fail "Edit > Convert: $line"
for shown in "$bounds" "$copy"; do
  wait_shows True amber_in "$shown" || fail "the picture object at $shown does not show the object's icon"
done
click $((lx + 300)) $((ly + 300))
# The copy locked (Arrange > Lock), a double click on it runs no verb:
# alert 3406 says the object is locked.
read -r ctop cleft cbottom cright <<<"$copy"
click $((lx + (cleft + cright) / 2)) $((ly + (ctop + cbottom) / 2))
frame_menu alt+a l
wait_line '^layout arrange 3 ' >/dev/null || fail "Arrange > Lock did not lock the copy"
# Two clicks of their own: the menu between the select and one click may
# outlast the double-click time on a busy machine.
xdotool click --repeat 2 --delay 80 1
wait_line '^ole verb refused: read-only' >/dev/null || fail "a double click on the locked copy was not refused"
# Alert 3406's text: the fourth of the layout alerts' list (1234) in the resources.
locked_text=$(python3 - "$here/../../platform/resources/alert_resources.rc" <<'EOF'
import re, sys
block = re.search(r"^1234 STR_\s+BEGIN(.*?)^END", open(sys.argv[1]).read(), re.S | re.M).group(1)
print(re.findall(r'"(.*?)\\0"', block)[3])
EOF
) || fail "no layout alerts in the resources"
wait_line "^alert-text [0-9]+ $locked_text" >/dev/null || fail "no alert 3406 ($locked_text): $(grep '^alert-text' "$log" | tail -1)"
alert=$(program_window alert "$frame") || fail "the locked object's alert is not on the screen"
keys_to "$alert" Return
[ "$(grep -c '^ole verb 0 done' "$log")" = 2 ] || fail "a verb ran on the locked copy"
# The link opened in its server (Edit > Object's second verb) and its
# picture object cleared (Delete): closed, the server's change is not
# stored under the cleared object's key.
click $((lx + 300)) $((ly + 300))
saved=$(grep -c '^ole saved code 0 ' "$log")
selected=$(grep -c '^layout click selected 1 ' "$log")
click $((lx + (link_left + link_right) / 2)) $((ly + (link_top + link_bottom) / 2))
wait_count '^layout click selected 1 ' $((selected + 1)) || fail "a click did not select the link"
frame_menu alt+e j Down Return
wait_line '^ole verb 1 done' >/dev/null || fail "Edit > Object's second verb did not open the link in its server"
wait_count '^ole saved code 0 ' $((saved + 1)) || fail "the link open in its server was not stored"
xdotool key --clearmodifiers Delete
wait_line '^layout cleared 1$' >/dev/null || fail "Delete did not clear the link's picture object"
click $((lx + 300)) $((ly + 300))
wait_line '^ole layout object no longer shown: not stored$' >/dev/null ||
  fail "the cleared picture object's object was stored again: $(grep '^ole saved' "$log" | tail -1)"
[ "$(grep -c '^ole saved code 0 ' "$log")" = $((saved + 1)) ] || fail "the cleared object was stored"
quit_program
echo "$test_name: passed"
