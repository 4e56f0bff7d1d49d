#!/usr/bin/env bash
# Layout mode's slide marks, under Wine on the display, driven with xdotool
# and waiting on the program's trace (TABULO_EVENT_LOG), on a file `tqdb
# build` writes with a field that slides left and up:
#  - Layouts > Sliding Objects draws the resource library's marks on it: at
#    its right edge the arrow left, at its bottom the arrow up, each pixel
#    as the bitmaps (read by ImageMagick from the files the resource library
#    is built from) give it, their masks merge-painted and the arrows ANDed
#    over what was there before (check_slide_marks.py);
#  - a second Sliding Objects gives the first picture of the layout back.
# usage: layout_slide_marks_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <bitmap folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 images=$5
test_name=layout_slide_marks_test
source "$here/browse_helpers.sh"

file=$work/Slides.TQ5
bounds="40 40 70 200"
printf '%s\n' "field Name text" "record Alpha" "layout Slides" "part body 200 flags 80" \
  "field Name $bounds size 12 slide lu" >"$work/slides.txt"
tqdb build "$(winpath "$file")" "$(winpath "$work/slides.txt")" >/dev/null || fail "tqdb build refused the layout"
tqdb layouts "$(winpath "$file")" | grep -q "^  object 0 type 0 bounds $bounds flags 0030" ||
  fail "the built field does not slide left and up: $(tqdb layouts "$(winpath "$file")" | grep '^  object')"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn"
enter_layout_mode
wait_line '^layout drawn flags ' >/dev/null || fail "layout mode drew no objects"
import -window root "$work/before.png"
toggle_layout_option c "Sliding Objects"
ok=""
for _ in $(seq 25); do
  import -window root "$work/after.png"
  # shellcheck disable=SC2086
  python3 "$here/check_slide_marks.py" "$work/before.png" "$work/after.png" "$images" "$lx" "$ly" $bounds \
    >"$work/marks.txt" && { ok=1; break; }
  sleep 0.2
done
[ -n "$ok" ] || fail "the slide marks: $(cat "$work/marks.txt")"
toggle_layout_option c "Sliding Objects"
ok=""
for _ in $(seq 25); do
  import -window root "$work/again.png"
  for shot in before again; do convert "$work/$shot.png" -crop "300x150+$lx+$ly" +repage "$work/$shot-area.png"; done
  [ "$(compare -metric AE "$work/before-area.png" "$work/again-area.png" null: 2>&1)" = 0 ] && { ok=1; break; }
  sleep 0.2
done
[ -n "$ok" ] || fail "a second Sliding Objects does not give the first picture back"
quit_program
echo "$test_name: passed"
