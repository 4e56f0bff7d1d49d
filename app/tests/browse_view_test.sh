#!/usr/bin/env bash
# The record display scrolled to the field entered and find requests
# copied, under Wine on the display, driven with xdotool and
# waiting on the program's trace (TABULO_EVENT_LOG):
#  1. in find mode "Ada" typed into Customer and left by a click beside the
#     fields makes Copy copy the find request: xclip reads the criterion
#     first, then an empty value for every other field of the form;
#  2. at zoom 200 (F3 twice) tesseract reads record 1's fields that the
#     content shows whole as `tqdb records` gives them (browse_expected.py);
#  3. Tab enters Customer, which the content is too narrow to show: the
#     window scrolls across by what Python works out from the field's bounds
#     in `tqdb layouts`, the content's width and a margin of 20 points; the
#     focus frame's right edge lies there and tesseract reads the customer;
#  4. Shift+Tab goes round to Currency in the footer, below the content:
#     the window scrolls down as Python works out, the focus frame's top
#     edge lies there and tesseract reads the currency;
#  4b. a selection dragged from Currency's text to above the content
#     scrolls the window up by the steps Python reckons to its top, where
#     the header shows, and Copy copies the text the drag selected;
#  5. zoomed out by the bottom bar's button to 25 and in by F3 to 400, the
#     pens of the header's rectangle and of the rounded rectangle are as
#     thick as Python scales them at each zoom (screenshot pixels).
# usage: browse_view_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=browse_view_test
source "$here/browse_helpers.sh"
keys() {
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  xdotool key --clearmodifiers "$@"
}
# Text tesseract reads in layout box "top left bottom right" (points) drawn
# at zoom $3 percent, moved by the scroll ($4 across, $5 down), inside its border.
read_zoomed() {
  local top left bottom right zoom=$2 across=$3 down=$4
  read -r top left bottom right <<<"$1"
  local l=$(( (left * zoom + 50) / 100 - across + 3 )) t=$(( (top * zoom + 50) / 100 - down + 3 ))
  local r=$(( (right * zoom + 50) / 100 - across - 3 )) b=$(( (bottom * zoom + 50) / 100 - down - 3 ))
  # A field entered has its text selected, light on dark: it is read negated too.
  convert "$shot" -crop "$((r - l))x$((b - t))+$((x + l))+$((y + t))" +repage -colorspace Gray -resize 200% \
    -bordercolor white -border 20 "$work/zoomed.png" &&
    convert "$shot" -crop "$((r - l))x$((b - t))+$((x + l))+$((y + t))" +repage -colorspace Gray -negate \
      -resize 200% -bordercolor white -border 20 "$work/negated.png" || return 1
  tesseract "$work/zoomed.png" "$work/zoomed" --psm 6 >/dev/null 2>&1 &&
    tesseract "$work/negated.png" "$work/negated" --psm 6 >/dev/null 2>&1 && cat "$work/zoomed.txt" "$work/negated.txt"
}
# The last drawing's content "x y width height" once there are more than $1 drawings.
drawn_after() {
  wait_count '^browse drawn record ' $(($1 + 1)) || return 1
  wait_line '^browse drawn record ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }'
}
drawings() { grep -c '^browse drawn record ' "$log"; }

cp "$sample" "$work/View.TQ5" || fail "no sample database"
tqdb records "$(winpath "$sample")" >"$work/records.txt"
tqdb layouts "$(winpath "$sample")" >"$work/layouts.txt"
python3 "$here/browse_expected.py" 1 "$work/layouts.txt" <"$work/records.txt" >"$work/expected.txt" ||
  fail "no expected values"
shot=$work/shot.png

# 1. Find mode: a criterion typed into Customer, the field left by a click
#    on the header, and Copy copies the request.
start_program "$(winpath "$work/View.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
keys ctrl+f
wait_line '^browse record 1 of 1 view form' >/dev/null || fail "Find did not show one find request"
# Find mode enters the request's first field, Customer.
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "no field of the request was entered"
xdotool type --delay 50 "Ada"
wait_line '^browse text key 0x61 length 3 ' >/dev/null || fail "the criterion was not typed"
# The header's corner holds no field.
click $((x + 2)) $((y + 2))
keys ctrl+c
wait_line '^browse copy request 1 done ' >/dev/null || fail "Copy did not copy the find request"
copied=""
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null)
  [ -n "$copied" ] && break
  sleep 0.2
done
python3 - "$copied" <<'PY' || fail "the copied find request is not the criterion alone"
import sys
copied_values = sys.argv[1].split("\t")
# The form's fields, each once: Customer to Notes, Tags (three repetitions),
# Photo, Gross, Total Amount and Currency, the last two held by no request.
if copied_values[0] != "Ada" or len(copied_values) != 11 or any(p.strip("\x1d") for p in copied_values[1:]) or copied_values[6] != "\x1d\x1d":
    sys.exit(f"copied {copied_values!r}")
PY
keys ctrl+q
wait_end || fail "Ctrl+Q did not end the program"


# 2. Zoom 200: record 1 read where the content shows its fields whole.
start_program "$(winpath "$work/View.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
before=$(drawings)
keys F3
wait_line '^zoom 150$' >/dev/null || fail "F3 did not zoom to 150 %"
keys F3
wait_line '^zoom 200$' >/dev/null || fail "F3 again did not zoom to 200 %"
read -r x y w h < <(drawn_after "$before") || fail "the zoomed record was not drawn"
for _ in $(seq 20); do
  wait_line '^browse drawn record 1 view form first 1 ' >/dev/null
  read -r x y w h < <(content_at 1)
  import -window root "$shot" || fail "no screenshot"
  [ "$(colour_at "$shot" $((x + 2 * 4 + 20)) $((y + 2 * 25)))" = DDE8F4 ] && break
  sleep 0.2
done
[ "$(colour_at "$shot" $((x + 2 * 4 + 20)) $((y + 2 * 25)))" = DDE8F4 ] || fail "the header is not drawn at zoom 200"
read_count=0
while IFS='|' read -r box value; do
  read -r top left bottom right <<<"$box"
  [ $((right * 2)) -le "$w" ] && [ $((bottom * 2)) -le "$h" ] || continue
  text=$(read_zoomed "$box" 200 0 0) || fail "tesseract failed"
  grep -qF -- "$value" <<<"$text" || fail "'$value' of record 1 not read at $box at zoom 200: $text"
  read_count=$((read_count + 1))
done <"$work/expected.txt"
[ "$read_count" -ge 2 ] || fail "only $read_count fields of record 1 lie whole in the ${w}x$h content at zoom 200"

# 3. and 4. Tab and Shift+Tab scroll the window to the field entered, as
#    Python reckons from the layout's bounds and the content's size: Tab
#    enters Customer, then City; Shift+Tab goes back to Customer, then round
#    to Currency in the footer.
python3 - "$work/layouts.txt" "$w" "$h" >"$work/scrolls.txt" <<'PY' || fail "no expected scrolling"
import sys
objects, parts, layout = [], [], 0
for line in open(sys.argv[1]):
    words = line.split()
    if words[:1] == ["layout"]:
        layout = int(words[1])
    elif layout == 1 and words[:1] == ["part"]:
        parts.append(int(words[5]))
    elif layout == 1 and words[:1] == ["object"] and "skipped" not in words:
        objects.append(tuple(int(n) for n in words[5:9]))
width, height, zoom = int(sys.argv[2]), int(sys.argv[3]), 200
px = lambda points: (points * zoom + 50) // 100
most_across = max(0, px(max(o[3] for o in objects)) - width)
most_down = max(0, px(sum(parts)) - height)
margin = px(20)
def into_view(box, across, down):
    """The scroll that shows a field whole, 20 points beside it across (a
    field the content cannot show with that margin need only show in part)."""
    top, left, bottom, right = (px(n) for n in box)
    top, bottom, left, right = top - down, bottom - down, left - across, right - across
    meets = left < width and right > 0 and top < height and bottom > 0
    if meets and width < right - left + margin:
        return across, down
    dh = left - margin if left < 0 else right - width + margin if right > width else 0
    dv = top if top < 0 else bottom - height if bottom > height else 0
    return min(max(across + dh, 0), most_across), min(max(down + dv, 0), most_down)
boxes = {"Customer": (60, 120, 80, 400), "City": (86, 120, 106, 300), "Currency": (328, 300, 348, 360)}
across = down = 0
for name in ("Customer", "City", "Customer", "Currency"):
    across, down = into_view(boxes[name], across, down)
    print(name, " ".join(str(n) for n in boxes[name]), across, down)
PY
# The scroll after the last field entered ("across down"), 0 0 before any.
scrolled() { { echo "now 0 0"; grep '^browse scrolled into view ' "$log"; } | tail -1 | awk '{ print $(NF-1), $NF }'; }
# The focus frame's edge at (window x, y) is grey.
frame_edge_at() {
  for _ in $(seq 20); do
    import -window root "$shot"
    [ "$(colour_at "$shot" "$1" "$2")" = 808080 ] && return 0
    sleep 0.2
  done
  return 1
}
value_of() { awk -v name="$1" '/^record 1 /{ r = 1; next } /^record /{ r = 0 } r && index($0, "  " name " = ") == 1 { sub(/^[^=]*= /, ""); print }' "$work/records.txt"; }
entries=0
step=0
while read -r name top left bottom right across down; do
  step=$((step + 1))
  if [ "$step" = 3 ] || [ "$step" = 4 ]; then keys shift+Tab; else keys Tab; fi
  entries=$((entries + 1))
  wait_count '^browse field [0-9]+ repetition 1 entered' "$entries" || fail "step $step entered no field"
  [ "$(scrolled)" = "$across $down" ] || fail "entering $name scrolled to $(scrolled), not $across $down"
  [ "$step" = 2 ] && [ "$across" = 0 ] && fail "City shows whole in the ${w}-pixel content: nothing scrolled across"
  [ "$step" = 4 ] && [ "$down" = 0 ] && fail "the footer shows in the ${h}-pixel content: nothing scrolled down"
  # The focus frame lies 2 pixels outside the field, moved by the scroll.
  l=$((2 * left - across)) r=$((2 * right - across)) t=$((2 * top - down)) b=$((2 * bottom - down))
  if [ "$r" -lt "$w" ]; then
    frame_edge_at $((x + r + 1)) $((y + (t + b) / 2)) || fail "the focus frame's right edge is not at $((r + 1)) for $name"
  fi
  if [ "$l" -ge 2 ]; then
    frame_edge_at $((x + l - 2)) $((y + (t + b) / 2)) || fail "the focus frame's left edge is not at $((l - 2)) for $name"
  fi
  shown_l=$((l > 0 ? l : 0)) shown_r=$((r < w ? r : w))
  frame_edge_at $((x + (shown_l + shown_r) / 2)) $((y + t - 2)) || fail "the focus frame's top edge is not at $((t - 2)) for $name"
  value=$(value_of "$name")
  [ -n "$value" ] || fail "record 1 has no $name"
  if [ "$r" -le "$w" ] && [ "$b" -le "$h" ] && [ "$l" -ge 0 ]; then
    text=$(read_zoomed "$top $left $bottom $right" 200 "$across" "$down") || fail "tesseract failed"
    grep -qF -- "$value" <<<"$text" || fail "'$value' not read in the scrolled $name field: $text"
  fi
done <"$work/scrolls.txt"
[ "$step" = 4 ] || fail "not every entry was made"

# 4b. A selection dragged above the content from the end of Currency's text:
#    the window scrolls up toward the mouse, each step by the mouse's
#    distance above the content and 20 points more (40 pixels at zoom 200),
#    the last no further than the top, as Python reckons from where the
#    Tab steps left it; the header shows again, and the selection reaches
#    the start of the text, which Copy copies.
read -r _ top left bottom right across down < <(tail -1 "$work/scrolls.txt")
[ "$down" -gt 0 ] || fail "Currency left the window unscrolled: nothing to scroll back"
r=$((2 * right - across)) t=$((2 * top - down)) b=$((2 * bottom - down))
currency=$(value_of Currency)
[ -n "$currency" ] || fail "record 1 has no Currency"
above=12
steps_before=$(grep -c '^browse auto-scrolled ' "$log")
xdotool mousemove --sync $((x + r - 4)) $((y + (t + b) / 2)) mousedown 1
xdotool mousemove --sync $((x + r - 4)) $((y - above))
if ! wait_line '^browse auto-scrolled .* now [0-9]+ 0 first ' >/dev/null; then
  xdotool mouseup 1
  fail "a selection dragged above the content did not scroll the window to its top"
fi
xdotool mouseup 1
grep '^browse auto-scrolled ' "$log" | tail -n +$((steps_before + 1)) >"$work/steps.txt"
python3 - "$work/steps.txt" "$across" "$down" "$above" <<'PY' || fail "the window did not scroll by the steps Python reckons"
import sys
across, down, above = (int(n) for n in sys.argv[2:5])
steps = [line.split() for line in open(sys.argv[1])]
toward = -(above + 40)  # the distance above the content and 20 points at zoom 200
for words in steps:
    got = [int(words[i]) for i in (3, 4, 6, 7, 9, 10)]
    by = max(toward, -down)
    want = [0, toward, 0, by, across, down + by]
    if got != want:
        sys.exit(f"step '{' '.join(words)}': wanted toward, by and now {want}")
    down += by
if not steps or down != 0:
    sys.exit(f"{len(steps)} steps ended {down} pixels down")
print(f"{len(steps)} steps of {toward} pixels up to the top")
PY
for _ in $(seq 20); do
  import -window root "$shot"
  [ "$(colour_at "$shot" $((x + w / 2)) $((y + 2 * 48)))" = DDE8F4 ] && break
  sleep 0.2
done
[ "$(colour_at "$shot" $((x + w / 2)) $((y + 2 * 48)))" = DDE8F4 ] || fail "the header does not show after the window scrolled to its top"
keys ctrl+c
wait_line "^browse edit copy done text \[$currency\]" >/dev/null || fail "the dragged selection is not Currency's whole text '$currency'"
keys ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

# 5. Pens at every zoom from 25 to 400: the header's rectangle (pen 1 at
#    4 4 46 456) and, while it shows, the rounded rectangle (pen 2 at 240 16
#    300 136) have left edges as thick as Python scales their pens (a point
#    more below zoom 75, one pixel at least).
start_program "$(winpath "$work/View.TQ5")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn for the pens"
read -r line_height bar_height < <(wait_line '^status geometry ' | awk '{ print $4, $10 }') || fail "no status geometry"
read -r wx wy client_height < <(wait_line '^status drawn ' | awk '{ print $(NF-4), $(NF-3), $NF }')
read -r btop bleft bbottom bright <<<"$(python3 "$here/status_geometry.py" "$line_height" "$client_height" "$bar_height" bar R25)"
# The left edge's thickness: pixels of colour $3 from ($1, $2) rightwards.
edge_run() { convert "$shot" -crop "40x1+$1+$2" +repage -depth 8 txt:- |
  awk -v c="#$3" 'NR > 1 { if (index($0, c) == 0) exit; n++ } END { print n + 0 }'; }
px() { echo $(( ($1 * zoom + 50) / 100 )); }
pen_pixels() { local p=$1; [ "$zoom" -lt 75 ] && p=$((p + 1)); p=$(px "$p"); echo $((p > 0 ? p : 1)); }
check_pens() {
  for _ in $(seq 20); do
    read -r x y w h < <(content_at 1)
    import -window root "$shot" || fail "no screenshot"
    [ "$(edge_run $((x + $(px 4))) $((y + $(px 25))) 1F3F7F)" -gt 0 ] && break
    sleep 0.2
  done
  local got want
  got=$(edge_run $((x + $(px 4))) $((y + $(px 25))) 1F3F7F) want=$(pen_pixels 1)
  [ "$got" = "$want" ] || fail "zoom $zoom: the header's pen is $got pixels, not $want"
  if [ "$(px 300)" -lt "$h" ] && [ "$(px 136)" -lt "$w" ]; then
    got=$(edge_run $((x + $(px 16))) $((y + $(px 270))) 2F6F2F) want=$(pen_pixels 2)
    [ "$got" = "$want" ] || fail "zoom $zoom: the rounded rectangle's pen is $got pixels, not $want"
    pens_both=$((pens_both + 1))
  fi
  zooms_checked="$zooms_checked $zoom"
}
zoom=$(wait_line '^status drawn ' | sed -E 's/.* zoom ([0-9]+) .*/\1/') zooms_checked="" pens_both=0
check_pens
while [ "$zoom" != 25 ]; do
  before=$(drawings)
  click $((wx + (bleft + bright) / 2)) $((wy + (btop + bbottom) / 2))
  drawn_after "$before" >/dev/null || fail "zoom out from $zoom drew nothing"
  next=$(wait_line '^zoom [0-9]+$' | awk '{ print $2 }')
  [ "$next" -lt "$zoom" ] || fail "zoom out from $zoom gave $next"
  zoom=$next
  check_pens
done
while [ "$zoom" != 400 ]; do
  before=$(drawings)
  keys F3
  drawn_after "$before" >/dev/null || fail "F3 at $zoom drew nothing"
  next=$(wait_line '^zoom [0-9]+$' | awk '{ print $2 }')
  [ "$next" -gt "$zoom" ] || fail "F3 at $zoom gave $next"
  zoom=$next
  [[ " $zooms_checked " == *" $zoom "* ]] || check_pens
done
echo "pens checked at zooms$zooms_checked, both shapes at $pens_both"
[ "$pens_both" -ge 3 ] || fail "the rounded rectangle showed at only $pens_both zooms"
keys ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

echo "$test_name: passed"
