#!/usr/bin/env bash
# Copy of layout objects puts a picture of them for other programs, from
# the program under Wine on the display (xdotool, waits on the trace), on
# a copy of the sample:
#  - in layout mode the "Customer" label and the Customer field are
#    selected (a click, then a Shift-click) and Edit > Copy copies both;
#  - the system's bitmap that the clipboard then renders (read by a small
#    Windows helper) is as wide and as high as the two objects' bounds
#    together, as Python works them out from the sample's description;
#  - tesseract reads the label's "Customer" in the bitmap (ImageMagick
#    turns the packed bitmap into an image), and the program's own two
#    flavours are still there beside it.
# usage: layout_copy_picture_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt> <clipboard_flavours.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6 flavours_exe=$7
test_name=layout_copy_picture_test
source "$here/browse_helpers.sh"
flavours() { wine_tool "$flavours_exe" "$@"; }

file=$work/CopyPicture.TQ5
cp "$sample" "$file" || fail "no sample database"
# The label's and the field's boxes, and both together, from the description.
read -r lt ll lb lr ft fl fb fr ut ul ub ur < <(python3 - "$description" <<'EOF'
import sys
label = field = None
for line in open(sys.argv[1]):
    words = line.split("|")[0].split()
    if line.rstrip("\n").endswith("| Customer") and words[0] == "text" and label is None:
        label = [int(w) for w in words[1:5]]
    elif words[:2] == ["field", "Customer"] and field is None and words[2:3] != ["text"]:
        field = [int(w) for w in words[2:6]]  # the layout's field object, not the definition
union = [min(label[0], field[0]), min(label[1], field[1]), max(label[2], field[2]), max(label[3], field[3])]
print(*label, *field, *union)
EOF
) || fail "the sample describes no Customer label and field"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
click $((lx + (ll + lr) / 2)) $((ly + (lt + lb) / 2))
wait_line "^layout click selected 1 bounds $lt $ll $lb $lr " >/dev/null || fail "the click did not select the label"
xdotool keydown shift
click $((lx + (fl + fr) / 2)) $((ly + (ft + fb) / 2))
xdotool keyup shift
wait_line "^layout click selected 2 bounds $ut $ul $ub $ur " >/dev/null ||
  fail "the Shift-click did not add the field: $(grep '^layout click selected' "$log" | tail -1)"
frame_menu alt+e c
wait_line '^layout copy done records 2 ' >/dev/null || fail "Edit > Copy copied not two objects: $(grep '^layout copy' "$log" | tail -1)"
wait_line "^layout copy picture put frame $((ub - ut)) $((ur - ul))$" >/dev/null ||
  fail "no picture of the selection was put: $(grep '^layout copy picture' "$log" | tail -1)"

flavours get CF_DIB "$(winpath "$work/copied.dib")" >/dev/null || fail "the clipboard renders no bitmap"
flavours get Mac-QVP5 "$(winpath "$work/records.bin")" >/dev/null || fail "the records went from the clipboard"
python3 - "$work/copied.dib" "$work/copied.bmp" $((ur - ul)) $((ub - ut)) <<'EOF' || fail "the bitmap is not the objects' size"
import struct, sys
dib = open(sys.argv[1], "rb").read()
size, width, height, planes, bits = struct.unpack("<IiiHH", dib[:16])
assert (width, abs(height)) == (int(sys.argv[3]), int(sys.argv[4])), (width, height, sys.argv[3:])
colours = struct.unpack("<I", dib[32:36])[0] or (1 << bits if bits <= 8 else 0)
masks = 12 if struct.unpack("<I", dib[16:20])[0] == 3 and size == 40 else 0
offset = 14 + size + masks + 4 * colours
open(sys.argv[2], "wb").write(b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, offset) + dib)
EOF
convert "$work/copied.bmp" "$work/copied.png" || fail "ImageMagick cannot read the bitmap"
read_region "$work/copied.png" "$((lr - ll)) $((ub - ut)) $((ll - ul)) 0" | grep -q Customer ||
  fail "tesseract does not read the label in the copied picture: [$(cat "$work/region.txt" 2>/dev/null)]"
quit_program
echo "$test_name: passed"
