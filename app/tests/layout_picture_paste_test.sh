#!/usr/bin/env bash
# Another program's picture pasted into a layout, from the program's menus
# under Wine on the display (xdotool, waits on the trace):
#  - a `tqdb build` file with a form holding one field; in layout mode a
#    click on an empty place, then a device-independent bitmap made from an
#    ImageMagick image (a .bmp less its file header) put on the clipboard by
#    a small Windows helper, and Edit > Paste: a picture object centred on
#    the click, the image's size in points, its picture stored with one use;
#  - after a click further down and the image turned upside down put
#    likewise, Edit > Paste Special offers the bitmap alone, and chosen it
#    pastes a second picture there;
#  - the same bitmap pasted once more shares the stored picture (2 uses);
#    Undo clears that copy, and View > Browse (the copy gone for good)
#    gives its use back;
#  - View > Browse, File > Exit; then Python over `tqdb walk` and `tqdb
#    layouts`: two stored pictures, one use each, each one picture item
#    whose frame is the image's size (`identify`), two picture objects
#    at the places the trace gave, each showing one of them; each stored
#    picture read by ImageMagick equals one of the two images pixel for
#    pixel (`compare`), each image matched once.
# usage: layout_picture_paste_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <clipboard_flavours.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 flavours_exe=$5
test_name=layout_picture_paste_test
source "$here/browse_helpers.sh"
flavours() { wine_tool "$flavours_exe" "$@"; }

file=$work/Pictures.TQ5
cat >"$work/fixture.txt" <<'FIXTURE'
field Name text
record Ann
layout Form
part body 400
field Name 20 20 36 160
FIXTURE
tqdb build "$(winpath "$file")" "$(winpath "$work/fixture.txt")" >/dev/null || fail "tqdb did not build the file"
# A 24-bit image of four colours; its packed bitmap the .bmp from its 15th byte on.
convert -size 48x30 xc:'#3366CC' -fill '#E0C020' -draw 'rectangle 4,3 20,14' -fill '#C02040' -draw 'rectangle 30,18 44,27' \
  -fill white -draw 'point 0,0' -type TrueColor "BMP3:$work/image.bmp" || fail "ImageMagick made no bitmap"
tail -c +15 "$work/image.bmp" >"$work/image.dib"
read -r width height < <(identify -format '%w %h\n' "$work/image.bmp")
# The second, the first turned upside down: a picture of its own.
convert "$work/image.bmp" -flip -type TrueColor "BMP3:$work/flipped.bmp" || fail "ImageMagick turned no bitmap"
tail -c +15 "$work/flipped.bmp" >"$work/flipped.dib"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn"
enter_layout_mode
click $((lx + 300)) $((ly + 150))
wait_count '^layout marquee selected 0 ' 1 || fail "the click on an empty place was not taken"
flavours put "CF_DIB=$(winpath "$work/image.dib")" >/dev/null || fail "the helper put no bitmap on the clipboard"
frame_menu alt+e p
# Centred on (300, 150): the rectangle's top-left is the click less half its size.
first=$(python3 -c 'import sys; w, h = map(int, sys.argv[1:]); t, l = 150 - h // 2, 300 - w // 2; print(t, l, t + h, l + w)' "$width" "$height")
wait_line "^layout paste picture [0-9]+ BIT  bounds $first uses 1\$" >/dev/null ||
  fail "the bitmap was not pasted at $first with one use: $(grep -E '^layout (paste|alert)' "$log" | tail -2)"

click $((lx + 300)) $((ly + 300))
wait_count '^layout marquee selected 0 ' 2 || fail "the click below the picture was not taken"
flavours put "CF_DIB=$(winpath "$work/flipped.dib")" >/dev/null || fail "the helper put no second bitmap on the clipboard"
frame_menu alt+e l
dialog=$(wait_window '^Paste Special$' "$pid") || fail "Edit > Paste Special opened no dialog"
wait_line '^layout paste-special offers \[BIT \]$' >/dev/null ||
  fail "Paste Special did not offer the bitmap alone: $(grep '^layout paste-special offers' "$log" | tail -1)"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers Return
wait_line '^layout paste-special chose BIT $' >/dev/null || fail "Paste Special did not take the bitmap"
second=$(python3 -c 'import sys; w, h = map(int, sys.argv[1:]); t, l = 300 - h // 2, 300 - w // 2; print(t, l, t + h, l + w)' "$width" "$height")
wait_line "^layout paste picture [0-9]+ BIT  bounds $second uses 1\$" >/dev/null ||
  fail "Paste Special pasted no picture at $second: $(grep -E '^layout (paste|alert)' "$log" | tail -2)"

# The same bitmap pasted again left of it shares its stored picture (two
# uses); Undo clears the copy, and the copy gone for good (View > Browse)
# gives its use back.
click $((lx + 120)) $((ly + 300))
wait_count '^layout marquee selected 0 ' 3 || fail "the click left of the second picture was not taken"
frame_menu alt+e p
third=$(python3 -c 'import sys; w, h = map(int, sys.argv[1:]); t, l = 300 - h // 2, 120 - w // 2; print(t, l, t + h, l + w)' "$width" "$height")
wait_line "^layout paste picture [0-9]+ BIT  bounds $third uses 2\$" >/dev/null ||
  fail "the bitmap pasted again does not share the stored one: $(grep -E '^layout (paste|alert)' "$log" | tail -2)"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_line '^layout undo selected 0 ' >/dev/null || fail "Undo did not clear the pasted copy: $(grep '^layout undo' "$log" | tail -1)"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
[ "$(grep -c '^layout picture released uses 1$' "$log")" = 1 ] ||
  fail "the undone copy did not give its use back once: $(grep '^layout picture released' "$log")"
quit_program

tqdb walk "$(winpath "$file")" | tr -d '\r' >"$work/walk.txt" || fail "tqdb cannot walk the file"
tqdb layouts "$(winpath "$file")" >"$work/layouts.txt" || fail "tqdb lists no layouts"
python3 - "$work" "$width" "$height" "$first" "$second" <<'EOF2' || fail "the pasted pictures are not stored as expected"
import os, struct, sys
work, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
places = [tuple(map(int, p.split())) for p in sys.argv[4:6]]
stored = {}
for line in open(os.path.join(work, "walk.txt")):
    words = line.split()
    if len(words) == 2 and words[0].startswith("1F/05/"):
        path = words[0].split("/")
        stored.setdefault(path[2], {})["/".join(path[3:])] = bytes.fromhex(words[1])
assert len(stored) == 2, f"{len(stored)} stored pictures, not 2"
for key, picture in stored.items():
    entry = picture["01"]
    uses = struct.unpack_from(">I", entry, 5)[0]
    assert uses == 1, f"picture {key} has {uses} uses"
    count = struct.unpack_from(">H", entry, 15)[0]
    assert count == 1, f"picture {key} holds {count} items"
    tag, size = struct.unpack_from(">4sI", entry, 17)
    assert tag == b"PICT", f"picture {key} holds {tag}"
    # The one item's data in chunks under its own key, its size beside them.
    chunks = sorted(k for k in picture if k != "01" and not k.endswith("/FF"))
    data = b"".join(picture[k] for k in chunks)
    assert len(data) == size, f"picture {key}: {len(data)} bytes, its entry says {size}"
    top, left, bottom, right = struct.unpack_from(">4h", data, 2)
    assert (bottom - top, right - left) == (height, width), f"picture {key} frame {top} {left} {bottom} {right}"
    # ImageMagick reads a picture file: 512 bytes of header, then the picture.
    open(os.path.join(work, f"stored-{key}.pict"), "wb").write(bytes(512) + data)
# The layout's picture objects: at the pasted places, each its own picture.
objects = {}
for line in open(os.path.join(work, "layouts.txt")):
    words = line.split()
    if words[:1] == ["object"] and words[2:4] == ["type", "2"]:
        objects[tuple(map(int, words[5:9]))] = words[words.index("picture") + 1]
assert sorted(objects) == sorted(places), f"picture objects at {sorted(objects)}, pasted at {places}"
assert len(set(objects.values())) == 2, f"the picture objects share a picture: {objects}"
EOF2
matched=""
for stored in "$work"/stored-*.pict; do
  for image in image flipped; do
    differ=$(compare -metric AE "PICT:$stored" "$work/$image.bmp" null: 2>&1) && matched="$matched $image"
  done
done
[ "$matched" = " image flipped" ] || [ "$matched" = " flipped image" ] ||
  fail "the stored pictures are not the two images pixel for pixel (matched:$matched, last $differ)"
echo "$test_name: passed"
