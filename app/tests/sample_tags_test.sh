#!/usr/bin/env bash
# The sample's repeating Tags field under Wine on the display: each of its
# three repetitions shows its whole value. Record 1's second tag,
# "priority", cropped inside its borders from the screenshot at the field's place in the
# sample's description (86 412 146 466, repetitions of 20 points) and read
# by tesseract, is the whole word.
# usage: sample_tags_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=sample_tags_test
source "$here/browse_helpers.sh"

file=$work/Tags.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
read_tag() {
  import -window root "$work/shot.png" || return 1
  convert "$work/shot.png" -crop "50x17+$((x + 414))+$((y + 108))" +repage -colorspace Gray -resize 400% \
    -bordercolor white -border 20 "$work/tag.png" &&
    tesseract "$work/tag.png" "$work/tag" --psm 7 >/dev/null 2>&1 && tr -cd 'A-Za-z' <"$work/tag.txt"
}
for _ in $(seq 10); do
  read=$(read_tag)
  [ "$read" = priority ] && break
  sleep 0.5
done
[ "$read" = priority ] || fail "the second tag reads [$read], not the whole of \"priority\""
quit_program
exit 0
