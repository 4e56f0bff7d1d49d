#!/usr/bin/env bash
# Layout buttons clicked in browse mode. The sample's description gets two
# buttons in the form's header (tqdb build): "Copy" (a field step naming no
# field) and "Rank", which performs the script Rank (rank_script.txt); the
# stored buttons are read back by tqdb layouts. In the program, a click on
# Copy with no field being entered is refused with alert 4100 and runs no
# step; a click on Rank runs the script to its end, and after File > Exit
# `tqdb records` holds Python's ranks on exactly the records Python finds
# (rank_check.py).
# usage: button_click_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=button_click_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# The buttons go after the header's frame, above it: Copy at 10 305 38 375,
# Rank at 10 380 38 450 (points at 100 %, from the layout's top left).
awk '{ print } $1 == "rect" && $2 == 4 && $3 == 4 && $4 == 46 && $5 == 456 && !done {
  print "objgroup"; print "rect 10 305 38 375 fill FFEECC"; print "text 10 305 38 375 | Copy"; print "endgroup"
  print "objgroup"; print "roundrect 10 380 38 450 fill CCEECC"; print "text 10 380 38 450 | Rank"; print "endgroup"
  done = 1 }' "$description" >"$work/Buttons.txt"
grep -q '^objgroup' "$work/Buttons.txt" || fail "the sample's header frame was not found"
cat "$here/rank_script.txt" >>"$work/Buttons.txt"
cat >>"$work/Buttons.txt" <<'EOF2'
button 1 2 5 0
button 1 6 1 0x10 script=Rank
EOF2
(cd "$work" && "$wine_run" "$tqdb" build Buttons.TQ5 "$(winpath "$work/Buttons.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
id=$(tq scripts "$(winpath "$work/Buttons.TQ5")" | awk '$1 == "script" && $3 == "Rank" { print $5 }')
[ -n "$id" ] || fail "no script Rank"
tq layouts "$(winpath "$work/Buttons.TQ5")" >"$work/layouts.txt"
for marker in "2 type 9" "5 type 8"; do
  grep -q "^  object $marker .* button 5 options 00000000 key 00$" "$work/layouts.txt" ||
    fail "Copy's marker $marker: $(grep "object $marker" "$work/layouts.txt")"
done
for marker in "6 type 9" "9 type 8"; do
  grep -q "^  object $marker .* button 1 options 00000010 key $id$" "$work/layouts.txt" ||
    fail "Rank's marker $marker does not perform Rank ($id): $(grep "object $marker" "$work/layouts.txt")"
done
tq records "$(winpath "$work/Buttons.TQ5")" >"$work/before.txt"

start "$work/Buttons.TQ5"
read -r _ _ _ _ _ _ _ _ _ x y _ < <(last_log_line '^browse drawn record 1 view form first 1 at ') ||
  fail "record 1 was not drawn"
click() { xdotool mousemove 0 0 mousemove --sync $((x + $1)) $((y + 24)) click 1; }
click 340
wait_line "$log" '^browse button 5 pressed' || fail "the click did not press Copy"
wait_line "$log" '^button step 5 result 4100' || fail "Copy was not refused with 4100"
wait_line "$log" '^alert-text ' || fail "no alert for 4100"
xdotool key --clearmodifiers Return
grep -q '^script step ' "$log" && fail "a step ran for the refused button: $(grep '^script step ' "$log")"
click 415
wait_line "$log" '^browse button 9 pressed' || fail "the click did not press Rank"
wait_line "$log" '^button step 1 result 0' || fail "Rank's button did not run its step"
wait_line "$log" '^script state running 0 paused 0' || fail "the script did not end"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
found=$(grep '^script find code 0 found ' "$log" | tail -1 | awk '{ print $NF }')
[ -n "$found" ] || fail "the script's find found nothing"
exit_program

tq records "$(winpath "$work/Buttons.TQ5")" >"$work/after.txt"
python3 "$here/rank_check.py" "$work/before.txt" "$work/after.txt" "$found" || fail "the ranks are not Python's"
echo "button_click_test: passed" >&2
