#!/usr/bin/env bash
# The layout pop-up of the status strip under Wine on the display, driven
# with xdotool, on a file `tqdb build` makes with three layouts, "Overview",
# "Shipments" and "Layout #1":
#  1. tesseract reads "Overview" whole on the pop-up: the name fits in what
#     the pop-up's arrow leaves of it (the arrow, its offset and a pixel);
#  2. chosen from the layouts menu (F2), "Shipments", wider than that room,
#     is cut: tesseract reads its start, not the whole word;
#  3. the name a new layout is given, "Layout #1", is read whole (it fits).
# usage: status_layout_name_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=status_layout_name_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"

{ printf 'field Name text\nrecord Ada\n'
  for name in Overview Shipments Layout%20#1; do printf 'layout %s\npart body 100\nfield Name 10 10 30 200\n' "$name"; done; } \
  >"$work/names.txt"
tqdb build "$(winpath "$work/Names.TQ5")" "$(winpath "$work/names.txt")" >/dev/null || fail "tqdb build failed"

start_program "$(winpath "$work/Names.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"
read_strip_geometry "0 record 1 of 1 " || fail "the strip was not drawn"
wait_read R0 Overview || fail "the layout pop-up does not show the whole name Overview"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup F2 || fail "F2 did not pop up the layouts menu"
wait_line '^browse layout menu 3 items current 1$' >/dev/null || fail "the menu does not list the three layouts"
xdotool key --clearmodifiers Down Down Return
wait_line '^browse layout 2 of 3' >/dev/null || fail "choosing the second layout did not show it"
for _ in $(seq 10); do
  text=$(read_rect R0)
  grep -q Ship <<<"$text" && break
  sleep 0.2
done
grep -q Ship <<<"$text" || fail "the layout pop-up does not show the start of Shipments: [$text]"
grep -qw Shipments <<<"$text" && fail "Shipments, wider than the pop-up leaves, was not cut: [$text]"

open_popup F2 || fail "F2 did not pop up the layouts menu again"
xdotool key --clearmodifiers Down Down Down Return
wait_line '^browse layout 3 of 3' >/dev/null || fail "choosing the third layout did not show it"
# Its cut form would end "Layout ...": "#1" read there shows it whole (the
# L beside the pop-up's edge reads unreliably).
wait_read R0 '#1' || fail "the layout pop-up does not show the whole name Layout #1"
quit_program
exit 0
