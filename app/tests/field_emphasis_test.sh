#!/usr/bin/env bash
# Where one may type, under Wine on the display: a file (`tqdb build`) whose
# layout has a text, a number and a date field without borders or fills.
#  1. Browse mode before any field is entered: no field shows a frame (each
#     field's corner pixel is the white of the body, ImageMagick);
#  2. a click in the first field enters it: every other enterable field is
#     framed in grey (808080 at its corner and at the middle of its bottom
#     edge);
#  3. a click on the body below every field leaves the field: the frames go;
#  4. find mode (Ctrl+F) enters the request's first field: the date field
#     is framed as well, where its criteria are typed.
# usage: field_emphasis_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=field_emphasis_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"

# top left bottom right of each field, in layout points (zoom 100: pixels)
fields="Name 20 20 40 220
Amount 60 20 80 120
Due 100 20 120 120"
{
  printf 'field Name text\nfield Amount number\nfield Due date\nrecord Ann|12|1/2/2026\n'
  printf 'layout Plain\npart body 200\n'
  while read -r name t l b r; do echo "field $name $t $l $b $r"; done <<<"$fields"
} >"$work/plain.txt"
tqdb build "$(winpath "$work/Plain.TQ5")" "$(winpath "$work/plain.txt")" >/dev/null || fail "tqdb build failed"

shot=$work/shot.png
# Each field but the first framed ($1 = 808080) or not ($1 = FFFFFF), waiting
# for the repaint to reach the screen.
frames_are() {
  local want=$1 name t l b r got
  for _ in $(seq 30); do
    import -window root "$shot" || fail "no screenshot"
    got=""
    while read -r name t l b r; do
      [ "$name" = Name ] && continue
      got+="$(colour_at "$shot" $((x + l)) $((y + t))) $(colour_at "$shot" $((x + (l + r) / 2)) $((y + b - 1))) "
    done <<<"$fields"
    [ "$got" = "$want $want $want $want " ] && return 0
    sleep 0.2
  done
  echo "$got"
  return 1
}

start_program "$(winpath "$work/Plain.TQ5")"
read -r x y w h < <(content_at 1) || fail "browse mode did not show record 1"
frames_are FFFFFF >/dev/null || fail "fields show frames before any is entered"
entered=$(count_of ' repetition 1 entered')
click $((x + 60)) $((y + 30))
wait_more ' repetition 1 entered' "$entered" || fail "the click entered no field"
got=$(frames_are 808080) || fail "the other fields are not framed while one is entered: $got"
# Out of the field: a click on the body below every field.
click $((x + 300)) $((y + 180))
frames_are FFFFFF >/dev/null || fail "the frames stay after the record was left"
keys ctrl+f
last_log_line '^status drawn mode 1 record 1 of 1 ' >/dev/null || fail "find mode does not show one request"
got=$(frames_are 808080) || fail "find mode frames no field where criteria go: $got"
quit_program
exit 0
