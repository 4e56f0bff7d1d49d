#!/usr/bin/env bash
# A scrolling field's scroll bar in browse mode under Wine on the display:
# a layout (field_scroll_oracle.py, stored by `tqdb build`) with a
# scrolling field of twenty lines, "Row NN WORD", taller than its view.
#  1. Three clicks on the down arrow (the first enters the field) scroll
#     its text three lines: the trace's position is three line heights and
#     tesseract reads the fourth line's word at the top, not the second's;
#     the thumb stands where Python places it for that position, in the
#     field's fill, above the grey track.
#  2. A click on the track below the thumb scrolls by the view's height:
#     the position grows by it, and the line Python computes from it shows
#     first, the line two above it not at all.
#  3. The thumb dragged down to the end of the track scrolls to the text's
#     end: the position is the largest, the last line shows and the line
#     the view cannot hold above the lines at the end does not.
#  4. The up arrow scrolls back by one line.
#  5. Held down, the up arrow scrolls on by itself to the text's start
#     (one press, the trace's position 0) and shows pressed: filled in the
#     bar's black, its triangle cut out in the field's fill (pixels where
#     Python puts them); with the mouse moved off it while held it is drawn
#     unpressed again, back on it pressed, and once released unpressed.
# usage: field_scroll_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=field_scroll_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
oracle() { python3 "$here/field_scroll_oracle.py" "$@"; }

oracle description >"$work/scroll.txt"
tqdb build "$(winpath "$work/Scroll.TQ5")" "$(winpath "$work/scroll.txt")" >/dev/null || fail "tqdb build failed"

scroll_line='^browse field scroll value '
# The last scroll step's "value maximum line view", once there are more than $1 steps.
scrolled() {
  wait_more "$scroll_line" "$1" || fail "the text did not scroll after $1 steps"
  last_log_line "$scroll_line" | awk '{ print $5, $7, $9, $11 }'
}
# Waits until tesseract reads word $1 in the text's area and not word $2.
reads_words() {
  local text=""
  for _ in $(seq 20); do
    import -window root "$work/shot.png" || fail "no screenshot"
    text=$(read_region "$work/shot.png" "$area")
    grep -qw -- "$1" <<<"$text" && ! grep -qw -- "$2" <<<"$text" && return 0
    sleep 0.3
  done
  echo "read [$text]" >&2
  return 1
}

start_program "$(winpath "$work/Scroll.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "browse mode did not show record 1"
{ read -r down_h down_v; read -r up_h up_v; read -r area; } < <(oracle bar "$x" "$y")

# 1. Three lines down by the arrow.
for step in 0 1 2; do
  click "$down_h" "$down_v"
  read -r value maximum line view < <(scrolled "$step")
done
[ "$value" = $((3 * line)) ] || fail "three arrow clicks scrolled to $value, not three lines of $line"
read -r first gone < <(oracle shows "$value" "$line")
reads_words "$first" "$gone" || fail "after three lines down the field does not show $first first"
{ read -r thumb_h thumb_v; read -r below_h below_v; read -r thumb_colour track_colour; } < \
  <(oracle thumb "$x" "$y" "$value" "$maximum")
got=$(colour_at "$work/shot.png" "$thumb_h" "$thumb_v")
[ "$got" = "$thumb_colour" ] || fail "the thumb's middle at $thumb_h,$thumb_v is $got, not $thumb_colour"
got=$(colour_at "$work/shot.png" "$below_h" "$below_v")
[ "$got" = "$track_colour" ] || fail "the track below the thumb at $below_h,$below_v is $got, not $track_colour"

# 2. A page down on the track below the thumb.
before=$value
click "$below_h" "$below_v"
read -r value maximum line view < <(scrolled 3)
expected=$((before + view < maximum ? before + view : maximum))
[ "$value" = "$expected" ] || fail "a page down scrolled from $before to $value, not $expected"
read -r first gone < <(oracle shows "$value" "$line")
reads_words "$first" "$gone" || fail "after a page down the field does not show $first first"

# 3. The thumb to the end of the track.
read -r thumb_h thumb_v < <(oracle thumb "$x" "$y" "$value" "$maximum" | head -1)
mouse_drag "$thumb_h" "$thumb_v" "$thumb_h" "$down_v"
read -r value maximum line view < <(scrolled 4)
[ "$value" = "$maximum" ] || fail "the thumb at the track's end scrolled to $value, not $maximum"
read -r last gone < <(oracle last "$view" "$line")
reads_words "$last" "$gone" || fail "at the text's end the field does not show $last"

# 4. A line back up.
click "$up_h" "$up_v"
read -r value _ _ _ < <(scrolled 5)
[ "$value" = $((maximum - line)) ] || fail "the up arrow scrolled to $value, not $((maximum - line))"
# 5. The arrow held.
{ read -r corner_h corner_v; read -r tip_h tip_v; read -r ink fill; } < <(oracle arrow "$x" "$y")
# Waits until the screen shows colour $1 at the arrow's corner and $2 at its triangle.
arrow_shows() {
  local corner="" tip=""
  for _ in $(seq 20); do
    import -window root "$work/shot.png" || fail "no screenshot"
    corner=$(colour_at "$work/shot.png" "$corner_h" "$corner_v")
    tip=$(colour_at "$work/shot.png" "$tip_h" "$tip_v")
    [ "$corner" = "$1" ] && [ "$tip" = "$2" ] && return 0
    sleep 0.3
  done
  echo "the arrow's corner is $corner, its triangle $tip" >&2
  return 1
}
arrow_line='^browse field scroll arrow 20 '
arrow_shows "$fill" "$ink" || fail "the up arrow is not drawn unpressed before the press"
changes=$(count_of "$arrow_line")
at_start=$(count_of "${scroll_line}0 ")
xdotool mousemove --sync "$corner_h" "$corner_v" mousedown 1
wait_more "$arrow_line" "$changes" || fail "holding the up arrow did not press it"
wait_more "${scroll_line}0 " "$at_start" || fail "the held up arrow did not scroll on to the text's start"
arrow_shows "$ink" "$fill" || fail "the held up arrow is not drawn pressed"
xdotool mousemove --sync $((corner_h - 60)) "$corner_v"
wait_more "$arrow_line" $((changes + 1)) || fail "the mouse moved off the held arrow did not let it go"
[ "$(last_log_line "$arrow_line")" = "browse field scroll arrow 20 released" ] || fail "off the arrow: $(last_log_line "$arrow_line")"
arrow_shows "$fill" "$ink" || fail "the held arrow with the mouse off it is still drawn pressed"
xdotool mousemove --sync "$corner_h" "$corner_v"
wait_more "$arrow_line" $((changes + 2)) || fail "the mouse back on the held arrow did not press it again"
arrow_shows "$ink" "$fill" || fail "the held arrow with the mouse back on it is not drawn pressed"
xdotool mouseup 1
wait_more "$arrow_line" $((changes + 3)) || fail "releasing the button did not let the arrow go"
arrow_shows "$fill" "$ink" || fail "the released up arrow is still drawn pressed"
quit_program
exit 0
