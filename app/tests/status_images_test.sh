#!/usr/bin/env bash
# The bottom bar's zoom buttons under Wine on the display, driven with
# xdotool, drawn from the status area's image strip (bitmap 1350 as the
# build wrote it, read by ImageMagick): Python places each button's image
# centred in the button's rectangle (status_geometry.py) and compares the
# screenshot with it, pixel by pixel, where the image is not its key colour:
#  1. at zoom 100 zoom out (image 13) and zoom in (image 14) in the image's
#     own colours;
#  2. zoom in held down with the pointer inside: its image moved by (1, 1);
#     released outside, nothing zooms;
#  3. at zoom 25 (zoom out three times) zoom out is disabled: its image's
#     shape in the button's shadow colour, with the highlight colour (both
#     read off the button's raised edges) where only the shape moved by
#     (1, 1) lies;
#  4. the pop-ups' arrows from the arrow strip (bitmap 1380): arrow 1 with
#     its cell 3 pixels inside the layout pop-up's right edge (R0), and 4
#     inside the mode pop-up's, which no scroll bar covers;
#  5. the record book's three rings: image 0 of the ring strip (bitmap
#     1304) in 5 x 11 boxes centred from top to bottom on the two pages
#     (R14 and R15) at the places Python computes from the line height, in
#     the image's own colours (its grey shine too);
#  6. in layout mode the format palette's pen icon (R8) shows image 12, the
#     fill icon (R9) image 11, and the pop-up buttons images 8 (fill and pen
#     colour, R2 and R5), 9 (fill and pen pattern, R3 and R6), 19 (effect,
#     R4) and 10 (line width, R7), centred in what their arrow leaves (the
#     button less 9 pixels at its right), and each its arrow 0 3 pixels
#     inside its right edge.
# usage: status_images_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <status1350.bmp> <status1380.bmp> <status1304.bmp>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 strip=$5 arrows=$6 rings=$7
test_name=status_images_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"

printf 'field Name text\nrecord Ada\nlayout Form\npart body 100\nfield Name 10 10 30 200\n' >"$work/images.txt"
tqdb build "$(winpath "$work/Images.TQ5")" "$(winpath "$work/images.txt")" >/dev/null || fail "tqdb build failed"
start_program "$(winpath "$work/Images.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"
last_log_line '^status button images 20 of 17 pixels$' >/dev/null || fail "the program did not read the image strip"
read_strip_geometry "0 record 1 of 1 " || fail "the strip was not drawn"

# Waits until image $2 of the strip shows in rectangle $1 ("bar R25", "R8")
# less $4 pixels at its right (none unless given) in state $3 (normal,
# pressed or disabled); the last difference goes to stderr.
wait_image() {
  local top left bottom right
  read -r top left bottom right <<<"$(geometry $1)"
  wait_image_at "$top $left $bottom $((right - ${4:-0}))" "$2" "$3" "$strip"
}
# Waits until arrow $2 of the arrow strip shows in rectangle $1 with its
# cell's right edge $3 pixels inside the rectangle's.
wait_arrow() {
  local top left bottom right
  read -r top left bottom right <<<"$(geometry $1)"
  wait_image_at "$top $((right - $3 - 17)) $bottom $((right - $3))" "$2" normal "$arrows"
}
# The same in window rectangle $1 ("top left bottom right") of strip $4,
# whose items are $5 pixels wide (as high as the strip unless given).
wait_image_at() {
  local top left bottom right
  read -r top left bottom right <<<"$1"
  for _ in $(seq 25); do
    import -window root "$work/shot.png" || return 1
    python3 - "$here" "$4" "$work/shot.png" "$2" "$3" $((wx + left)) $((wy + top)) $((wx + right)) $((wy + bottom)) \
      "${5:-0}" 2>"$work/image.txt" <<'PY' && return 0
import sys
sys.path.insert(0, sys.argv[1])
from screen_pixels import picture
strip_width, high, strip = picture(sys.argv[2])
width, _, shot = picture(sys.argv[3])
index, state = int(sys.argv[4]), sys.argv[5]
left, top, right, bottom = map(int, sys.argv[6:10])
size = int(sys.argv[10]) or high
at = lambda x, y: shot[y * width + x]
key = strip[0]
# The raised edges: the lightest and the darkest pixel of a column across
# the button (the bar's rectangles give it a pixel more above and below).
column = [at(left + 2, y) for y in range(top - 1, bottom + 2)]
highlight, shadow = max(column, key=sum), min(column, key=sum)
# Centred: halves rounded towards the top and left.
h, v = left + (right - left - size) // 2, top + (bottom - top - high) // 2
if state == "pressed":
    h, v = h + 1, v + 1
shape = {(x, y) for y in range(high) for x in range(size) if strip[y * strip_width + index * size + x] != key}
for x, y in sorted(shape):
    want = strip[y * strip_width + index * size + x] if state != "disabled" else shadow
    if at(h + x, v + y) != want:
        sys.exit(f"image {index} {state}: pixel {x},{y} is {at(h + x, v + y)}, not {want}")
    if state == "disabled" and (x + 1, y + 1) not in shape and at(h + x + 1, v + y + 1) != highlight:
        sys.exit(f"image {index} disabled: pixel {x + 1},{y + 1} is {at(h + x + 1, v + y + 1)}, not the highlight {highlight}")
PY
    sleep 0.2
  done
  cat "$work/image.txt" >&2
  return 1
}

last_log_line '^status arrow images 7 of 17 pixels$' >/dev/null || fail "the program did not read the arrow strip"
wait_arrow R0 1 3 || fail "the layout pop-up does not show arrow 1"
# The mode pop-up's arrow, right of the buttons before it, under no scroll bar.
wait_arrow "bar R28" 1 4 || fail "the mode pop-up does not show arrow 1"
last_log_line '^status ring images 5 of 11 pixels$' >/dev/null || fail "the program did not read the ring strip"
# The rings' boxes: s = line height / 13 (at least 1), 5 s rounded half up
# from the pages' left, the middle less 2 and 5 + 5 s + 2 from their right.
python3 - "$(geometry R14)" "$(geometry R15)" "$line_height" >"$work/rings.txt" <<'PY'
import math, sys
upper, lower = (list(map(int, a.split())) for a in sys.argv[1:3])
s = max(1.0, int(sys.argv[3]) / 13)
five = math.floor(5 * s + 0.5)
top, left, bottom, right = upper[0], min(upper[1], lower[1]), lower[2], max(upper[3], lower[3])
ring_top = top + (bottom - top - 11) // 2
for x in (left + five, left + (right - left - 2) // 2 - 2, right - 5 - five - 2):
    print(ring_top, x, ring_top + 11, x + 5)
PY
while read -r box; do
  wait_image_at "$box" 0 normal "$rings" 5 || fail "the book shows no ring at $box"
done <"$work/rings.txt"
wait_image "bar R25" 13 normal || fail "zoom out does not show image 13"
wait_image "bar R26" 14 normal || fail "zoom in does not show image 14"
read -r ztop zleft zbottom zright <<<"$(geometry bar R26)"
zooms=$(count_of '^zoom ')
xdotool mousemove --sync $((wx + (zleft + zright) / 2)) $((wy + (ztop + zbottom) / 2)) mousedown 1
wait_image "bar R26" 14 pressed || fail "zoom in held down does not show its image moved by (1, 1)"
xdotool mousemove --sync $((wx + zright + 40)) $((wy + ztop - 40))
xdotool mouseup 1
last_log_line '^status button [0-9]+ released outside$' >/dev/null || fail "the release outside was not taken"
[ "$(count_of '^zoom ')" = "$zooms" ] || fail "zoom in released outside zoomed"
for step in 75 50 25; do
  click_rect "bar R25"
  wait_more '^zoom ' "$zooms" && last_log_line '^zoom ' | grep -qx "zoom $step" || fail "zoom out did not give $step"
  zooms=$(count_of '^zoom ')
done
wait_image "bar R25" 13 disabled || fail "zoom out at 25 % does not show its image disabled"

enter_layout_mode
read_strip_geometry "2 " || fail "the strip was not drawn in layout mode"
wait_image R8 12 normal || fail "the pen icon does not show image 12"
wait_image R9 11 normal || fail "the fill icon does not show image 11"
for button in "R2 8" "R3 9" "R4 19" "R5 8" "R6 9" "R7 10"; do
  read -r rect image <<<"$button"
  wait_image "$rect" "$image" normal 9 || fail "the pop-up button $rect does not show image $image"
  wait_arrow "$rect" 0 3 || fail "the pop-up button $rect does not show arrow 0"
done
quit_program
exit 0
