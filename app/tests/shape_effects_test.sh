#!/usr/bin/env bash
# Shapes, fields and their effects in browse mode under Wine on the
# display, at zoom 100 and, after F3 twice (150, then 200), at zoom 200: a
# layout (shape_effects_oracle.py, stored by `tqdb build`) of a rectangle
# with a drop shadow, an embossed and an engraved rectangle, an embossed
# oval, a rounded rectangle 30 points high, an embossed field, a picture
# with a drop shadow and an embossed one, a portal with a drop shadow and
# an engraved one (pictures and portals framed by a one-point pen). On each
# screenshot (ImageMagick):
#  1. the shadow's pixels are the fill darkened by 0x4444 in each 16-bit
#     channel, the bevels' the fill lightened above and left and darkened
#     below and right (engraved the other way round), on the rectangles,
#     the oval and the field, at the places the pen and bevel widths put
#     them, as Python derives them from the fills (the pictures' and
#     portals' too);
#  2. along the rounded rectangle's diagonal the first pixel its shape
#     covers is the one of the corner Python chooses from the zoomed size
#     (10 points at 100 %, 16 at 200 %), not of the corner the unzoomed
#     size would give.
# usage: shape_effects_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=shape_effects_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
oracle() { python3 "$here/shape_effects_oracle.py" "$@"; }

convert -size 4x4 xc:white "$work/dot.gif" || fail "ImageMagick made no GIF"
{ printf 'field Name text\nrecord Shapes\n'; oracle layout "$(winpath "$work/dot.gif")"; } >"$work/shapes.txt"
tqdb build "$(winpath "$work/Shapes.TQ5")" "$(winpath "$work/shapes.txt")" >/dev/null || fail "tqdb build failed"

# The screenshot at zoom $1 against Python's colours and corner.
check_zoom() {
  local x y w h shot=$work/shot_$1.png hv colour what got corner_h corner_v chosen other t checked
  read -r x y w h < <(content_at 1) || fail "record 1 was not drawn at zoom $1"
  # The window reaches the screen at its next repaint: the shadow shows it.
  for _ in $(seq 30); do
    import -window root "$shot" || fail "no screenshot"
    read -r hv colour what < <(oracle points "$1" "$x" "$y" "$w" "$h" | head -1 | awk '{ print $1 "," $2, $3, $4 }')
    [ "$(colour_at "$shot" "${hv%,*}" "${hv#*,}")" = "$colour" ] && break
    sleep 0.2
  done
  checked=0
  while read -r ph pv colour what; do
    got=$(colour_at "$shot" "$ph" "$pv")
    [ "$got" = "$colour" ] || fail "zoom $1: the $what at $ph,$pv is $got, not $colour"
    checked=$((checked + 1))
  done < <(oracle points "$1" "$x" "$y" "$w" "$h")
  # At 100 % the content shows every object; at 200 % the shapes and the field.
  [ "$checked" -ge "$2" ] || fail "zoom $1: only $checked places were inside the window"
  read -r corner_h corner_v chosen other < <(oracle corner "$1")
  for t in $(seq 0 20); do
    [ "$(colour_at "$shot" $((x + corner_h + t)) $((y + corner_v + t)))" != FFFFFF ] && break
  done
  # Within a pixel of the chosen corner's and nearer it than the other's.
  [ $((t - chosen)) -le 1 ] && [ $((chosen - t)) -le 1 ] ||
    fail "zoom $1: the rounded corner first covers pixel $t of its diagonal, not $chosen"
  [ "$chosen" = "$other" ] || [ "$t" != "$other" ] || fail "zoom $1: the corner is the unzoomed size's"
}

start_program "$(winpath "$work/Shapes.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"
check_zoom 100 26
zooms=$(count_of '^zoom ')
keys F3
wait_more '^zoom ' "$zooms" || fail "F3 did not zoom in"
drawn=$(count_of '^browse drawn record 1 ')
keys F3
wait_more '^zoom ' $((zooms + 1)) && last_log_line '^zoom ' | grep -qx 'zoom 200' || fail "F3 twice did not give 200"
wait_more '^browse drawn record 1 ' "$drawn" || fail "the record was not drawn again at 200"
check_zoom 200 14
quit_program
exit 0
