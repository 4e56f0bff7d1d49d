#!/bin/bash
# Rotated objects drawn by `tqdb picture` against ImageMagick: a field, a
# text and a group of a field and a text, each drawn unrotated on one
# layout and turned by 900, 1800 and 2700 on another; the turned drawing's
# rectangle equals `convert -rotate` of the unrotated one's (`compare
# -metric AE`, 2 % fuzz, no pixel apart), at zoom 100 and 200. The field
# without a fill lies over a green rectangle, which shows through it
# (masked); the filled text covers it. An object turned by 450 draws as
# it would unrotated. `tqdb layouts` reads the rotations back.
# usage: tqdb_rotation.sh <tqdb>
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

# The objects' unrotated rectangles; each layout places them turned about
# their own top-left corner (the group about the group's).
objects() {  # angle
  local a=$1 turn=""
  [ "$a" != 0 ] && turn="rotate $a"
  local fw=120 fh=30 tw=100 th=40
  if [ "$a" = 900 ] || [ "$a" = 2700 ]; then fw=30 fh=120 tw=40 th=100; fi
  echo "rect 0 0 300 400 fill 40C040"
  echo "field Name 20 20 $((20 + fh)) $((20 + fw)) border tlbr pen 1 800000 $turn"
  echo "text 20 200 $((20 + th)) $((200 + tw)) fill F0C030 $turn | Turned words"
  echo "objgroup $turn"
  echo "field City 160 20 180 140 fill C0E0FF border tlbr pen 2 000080"
  echo "text 185 20 205 90 | Below"
  echo "endgroup"
}
{
  echo "field Name text"
  echo "field City text"
  echo "record Ada Lovelace|London"
  for a in 0 900 1800 2700 450; do
    echo "layout Turned$a"
    echo "part body 300"
    objects "$a"
  done
} >"$dir/rotated.txt"
"$tqdb" build "$dir/rotated.TQ5" "$dir/rotated.txt" >/dev/null || fail "tqdb build"

"$tqdb" layouts "$dir/rotated.TQ5" >"$dir/layouts.txt" || fail "tqdb layouts"
[ "$(grep -c ' rotation 900$\| rotation 900 ' "$dir/layouts.txt")" -ge 6 ] || fail "rotation 900 not stored: $(grep rotation "$dir/layouts.txt")"

for zoom in 100 200; do
  for n in 1 2 3 4 5; do
    "$tqdb" picture "$dir/rotated.TQ5" "$dir/l$n.png" --layout "$n" --zoom "$zoom" >/dev/null || fail "picture $n"
  done
  px() { echo $(($1 * zoom / 100)); }
  # crop FILE TOP LEFT BOTTOM RIGHT (points) OUT
  crop() { convert "$1" -crop "$(px $(($5 - $3)))x$(px $(($4 - $2)))+$(px $3)+$(px $2)" +repage "$6"; }
  same() {  # what a b
    local ae
    ae=$(compare -metric AE -fuzz 2% "$2" "$3" null: 2>&1)
    [ "$ae" = 0 ] || fail "zoom $zoom: $1 differs in $ae pixels"
  }
  # The unrotated rectangles: field 120 x 30, text 100 x 40, group 120 x 45.
  crop "$dir/l1.png" 20 20 50 140 "$dir/field.png"
  crop "$dir/l1.png" 20 200 60 300 "$dir/text.png"
  crop "$dir/l1.png" 160 20 205 140 "$dir/group.png"
  for turn in "2 900 90" "3 1800 180" "4 2700 270"; do
    set -- $turn
    n=$1 angle=$2 degrees=$3
    if [ "$angle" = 1800 ]; then f="50 140" t="60 300" g="205 140"; else f="140 50" t="120 240" g="280 65"; fi
    crop "$dir/l$n.png" 20 20 $f "$dir/field$angle.png"
    crop "$dir/l$n.png" 20 200 $t "$dir/text$angle.png"
    crop "$dir/l$n.png" 160 20 $g "$dir/group$angle.png"
    for what in field text group; do
      convert "$dir/$what.png" -rotate "$degrees" "$dir/want.png"
      same "$what at $angle" "$dir/want.png" "$dir/$what$angle.png"
    done
  done
  # Masked: inside the field, away from its text and border, the green
  # rectangle shows; the filled text covers it with its fill.
  pixel() { convert "$1" -format "%[hex:u.p{$(px $2),$(px $3)}]" info:; }
  [ "$(pixel "$dir/l2.png" 25 130)" = 40C040 ] || fail "zoom $zoom: the unfilled field is not masked"
  [ "$(pixel "$dir/l2.png" 205 110)" = F0C030 ] || fail "zoom $zoom: the filled text is not copied"
  # 450 is no quarter turn: drawn as the same objects unrotated.
  same "the layout at 450" "$dir/l1.png" "$dir/l5.png"
done
echo "tqdb_rotation: ok"
