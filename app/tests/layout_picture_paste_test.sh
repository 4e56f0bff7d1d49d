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
#  - a metafile Python writes, put as the system's metafile picture, is
#    offered by Paste Special and pastes as a picture of its extent;
#  - View > Browse, File > Exit; then Python over `tqdb walk` and `tqdb
#    layouts`: three stored pictures, one use each, the bitmaps' one
#    picture item whose frame is the image's size (`identify`), the
#    metafile's its bits as Python wrote them (a new file keeps metafiles
#    without a picture copy); three picture objects at the
#    places the trace gave, each showing its own; each bitmap's stored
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
# The clipboard given format $1 from file $2 by the helper, then Edit >
# Paste Special, whose dialog offers $3 (a pattern): its first form, $4, chosen.
paste_special_first() {
  local dialog
  flavours put "$1=$(winpath "$2")" >/dev/null || fail "the helper put no $1 on the clipboard"
  frame_menu alt+e l
  dialog=$(wait_window '^Paste Special$' "$pid") || fail "Edit > Paste Special opened no dialog for $1"
  wait_line "^layout paste-special offers $3\$" >/dev/null ||
    fail "Paste Special did not offer $3: $(grep '^layout paste-special offers' "$log" | tail -1)"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --clearmodifiers Return
  wait_line "^layout paste-special chose $4\$" >/dev/null || fail "Paste Special did not take $4"
}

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
paste_special_first CF_DIB "$work/flipped.dib" '\[BIT \]' 'BIT '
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

# A metafile Python writes (a window of 200 by 100 units, a rectangle
# filled with a brush of #2080C0 over it), one inch by half an inch.
python3 - "$work/picture.wmf" <<'EOF3' || fail "Python wrote no metafile"
import struct, sys
def record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack(f"<{len(words)}h", *words)
body = (record(0x020B, 0, 0) + record(0x020C, 100, 200)
        + struct.pack("<IHHIH", 7, 0x02FC, 0, 0xC08020, 0)  # a solid brush of 0x00BBGGRR
        + record(0x012D, 0) + record(0x041B, 100, 200, 0, 0) + record(0))
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 1, 7, 0)
open(sys.argv[1], "wb").write(struct.pack("<ii", 2540, 1270) + header + body)
EOF3
click $((lx + 450)) $((ly + 150))
wait_count '^layout marquee selected 0 ' 4 || fail "the click right of the first picture was not taken"
paste_special_first CF_METAFILEPICT "$work/picture.wmf" '\[META\].*' META
# One inch by half an inch is 72 by 36 points, centred on (450, 150).
wait_line '^layout paste picture [0-9]+ META bounds 132 414 168 486 uses 1$' >/dev/null ||
  fail "the metafile was not pasted at 132 414 168 486: $(grep -E '^layout (paste|alert)' "$log" | tail -2)"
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
places = [tuple(map(int, p.split())) for p in sys.argv[4:6]] + [(132, 414, 168, 486)]
stored = {}
for line in open(os.path.join(work, "walk.txt")):
    words = line.split()
    if len(words) == 2 and words[0].startswith("1F/05/"):
        path = words[0].split("/")
        stored.setdefault(path[2], {})["/".join(path[3:])] = bytes.fromhex(words[1])
assert len(stored) == 3, f"{len(stored)} stored pictures, not 3"
kinds = []
for key, picture in sorted(stored.items()):
    entry = picture["01"]
    uses = struct.unpack_from(">I", entry, 5)[0]
    assert uses == 1, f"picture {key} has {uses} uses"
    count = struct.unpack_from(">H", entry, 15)[0]
    items = {}
    # Each item's data in chunks under a key of its own, in the entry's order.
    unders = sorted({k.split("/")[0] for k in picture if "/" in k})
    assert len(unders) == count, f"picture {key} lists {count} items, holds {unders}"
    for n, under in enumerate(unders):
        tag, size = struct.unpack_from(">4sI", entry, 17 + 8 * n)
        data = b"".join(picture[k] for k in sorted(picture) if k.startswith(under + "/") and not k.endswith("/FF"))
        assert len(data) == size, f"picture {key} item {tag}: {len(data)} bytes, its entry says {size}"
        items[tag] = data
    kinds.append(sorted(items))
    if b"META" in items:
        # The metafile's item: a header of its extent, then its bits as written.
        bits = open(os.path.join(work, "picture.wmf"), "rb").read()[8:]
        assert items[b"META"].endswith(bits), f"picture {key}'s metafile is not the one put"
        continue
    top, left, bottom, right = struct.unpack_from(">4h", items[b"PICT"], 2)
    assert (bottom - top, right - left) == (height, width), f"picture {key} frame {top} {left} {bottom} {right}"
    # ImageMagick reads a picture file: 512 bytes of header, then the picture.
    open(os.path.join(work, f"stored-{key}.pict"), "wb").write(bytes(512) + items[b"PICT"])
assert sorted(kinds) == [[b"META"], [b"PICT"], [b"PICT"]], f"stored items {kinds}"
# The layout's picture objects: at the pasted places, each its own picture.
objects = {}
for line in open(os.path.join(work, "layouts.txt")):
    words = line.split()
    if words[:1] == ["object"] and words[2:4] == ["type", "2"]:
        objects[tuple(map(int, words[5:9]))] = words[words.index("picture") + 1]
assert sorted(objects) == sorted(places), f"picture objects at {sorted(objects)}, pasted at {places}"
assert len(set(objects.values())) == 3, f"the picture objects share a picture: {objects}"
EOF2
matched=""
for stored in "$work"/stored-0*.pict; do
  for image in image flipped; do
    differ=$(compare -metric AE "PICT:$stored" "$work/$image.bmp" null: 2>&1) && matched="$matched $image"
  done
done
[ "$matched" = " image flipped" ] || [ "$matched" = " flipped image" ] ||
  fail "the stored pictures are not the two images pixel for pixel (matched:$matched, last $differ)"
echo "$test_name: passed"
