#!/usr/bin/env bash
# A script chosen from the Scripts menu runs in the program: the sample's
# description with the script "Rank" added (Go to Layout [Order],
# Perform Find [kept Amount > 300], Sort [kept Amount descending], Go to
# Record [first], Loop, Set Field [Notes, "Rank " & Status(RecordNumber)],
# Go to Record [next, exit after last], End Loop) is built by tqdb; the
# program opens it, Alt+S opens the Scripts menu, Down and Return choose
# the script. The trace must show the script run to its end on the list
# layout Order with Python's found count, and Ctrl+1 perform it once more;
# after File > Exit, `tqdb records` must hold
# "Rank N" in Notes on exactly the records Python finds, N a position the
# record's Amount takes in Python's descending order, every other Notes as
# the description left it.
# usage: scripts_menu_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=scripts_menu_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

{
  cat "$description"
  cat "$here/rank_script.txt"
} >"$work/Rank.txt"
(cd "$work" && "$wine_run" "$tqdb" build Rank.TQ5 "$(winpath "$work/Rank.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
[ -f "$work/Rank.TQ5" ] || fail "no Rank.TQ5"
tq scripts "$(winpath "$work/Rank.TQ5")" >"$work/scripts.txt"
grep -q '^script 1 Rank .* menu$' "$work/scripts.txt" || fail "the script is not in the menu: $(cat "$work/scripts.txt")"
tq records "$(winpath "$work/Rank.TQ5")" >"$work/before.txt"

start "$work/Rank.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
# The Scripts menu (Alt+S) lists Define Scripts, a separator, then Rank:
# Down passes over the separator.
keys_to "$frame" alt+s
wait_line "$log" '^scripts menu items 1$' || fail "the Scripts menu does not list Rank"
xdotool key --clearmodifiers --delay 150 Down Return
wait_line "$log" '^script performed from the menu "Rank"' || fail "the Scripts menu did not perform Rank"
wait_line "$log" '^script state running 0 paused 0' || fail "the script did not end"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
found=$(grep '^script find code 0 found ' "$log" | tail -1 | awk '{ print $NF }')
[ -n "$found" ] || fail "the script's find found nothing"
# The sample names its list layout "Order" (the layout shown in list view).
grep -q '^script layout 1 of 2 \[Order\]' "$log" || fail "Go to Layout did not find Order: $(grep '^script layout' "$log")"
grep -q "^browse record 1 of $found view list" "$log" || fail "the found set is not shown in list view"
# The first script's key, Ctrl+1, performs it again (its ranks stay those
# Python gives).
wait_line "$log" '^scripts menu keys 1$' || fail "the Scripts menu gave Rank no key"
keys_to "$frame" ctrl+1
wait_lines "$log" '^script performed from the menu "Rank"' 2 || fail "Ctrl+1 did not perform Rank"
wait_lines "$log" '^script state running 0 paused 0' 2 || fail "the script did not end after Ctrl+1"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
exit_program

tq records "$(winpath "$work/Rank.TQ5")" >"$work/after.txt"
python3 "$here/rank_check.py" "$work/before.txt" "$work/after.txt" "$found" || fail "the ranks are not Python's"
echo "scripts_menu_test: passed" >&2
