#!/usr/bin/env bash
# Find mode of a browse window under Wine on the display, against brute
# force: find_oracle.py writes a seeded file of 2,000 records (a unique word,
# a number, a date) that `tqdb build` stores; each request of the table below is typed into the
# fields in find mode with xdotool (a new request from the Requests menu,
# the Omit box clicked or View > Mark Record, a symbol chosen from the
# Symbols pop-up or Requests > Symbols) and
# performed with Return. The found count the program reports and the strip
# shows (tesseract reads "Found:" and the count of the first find and of the
# omitted records) equals Python's evaluation of `tqdb records`. An
# eleventh request asks first, once a visit (tesseract reads the question).
# A find that
# finds nothing shows the find-failed alert: Modify Find stays in find mode,
# Cancel goes back to the found set of before. Show Omitted Only then gives
# the complement; Delete All Records deletes it, asking first, and the file
# (read with `tqdb records`) then holds exactly the records of the last find.
# Tab in an empty found set shows alert 2005.
# usage: find_mode_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=find_mode_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
. "$here/find_test_helpers.sh"
oracle() { python3 "$here/find_oracle.py" "$@"; }

make_find_file 2000 11 Find.TQ5
# An amount some record holds, for the exact match.
amount=$(grep -m 10 'Amount = ' "$work/records.txt" | tail -1 | awk '{ print $3 }')

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Find.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
read_strip_geometry "0 record 1 of $total total $total subset 0 " || fail "the strip did not show record 1 of $total"

# Each case: the requests as typed, then as the oracle reads them.
cases=(
  "lo||"                 "Word=lo"
  "|=$amount|"           "Amount==$amount"
  "|700...900|"          "Amount=700...900"
  "||<2/1/2026"          "Day=<2/1/2026"
  "|>1850|"              "Amount=>1850"
  "ka||;|<100|"          "Word=ka;Amount=<100"
  "be|>=100|;-|<1000|"   "Word=be,Amount=>=100;-Amount=<1000"
  "|SYM4 1800|"          "Amount=>=1800"
  "|MSYM3 120|"          "Amount=>120"
  "be|>=100|;~|<1000|"   "Word=be,Amount=>=100;-Amount=<1000"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  IFS=';' read -r -a typed <<<"${cases[i]}"
  IFS=';' read -r -a asked <<<"${cases[i + 1]}"
  expected=$(oracle eval "$work/records.txt" "${asked[@]}" | wc -l)
  [ "$expected" -gt 0 ] || fail "case ${cases[i + 1]} finds nothing in Python; the fixture is wrong"
  run_find "${typed[@]}"
  [ "$found" = "$expected" ] || fail "requests ${cases[i + 1]} found $found records, not Python's $expected"
  last_log_line "^status drawn mode 0 record 1 of $expected total $total subset 1 " >/dev/null ||
    fail "the strip does not show the found set of $expected after ${cases[i + 1]}"
  # tesseract reads the first found set (each reading takes seconds).
  [ "$i" -gt 0 ] || wait_read counters Found "$expected" || fail "the strip does not read Found: $expected"
done
last_found=$expected

# Many requests make a slow find: adding an eleventh asks (alert 3304, read
# with tesseract), Cancel adds none; the question comes once a visit.
keys ctrl+f
last_log_line '^status drawn mode 1 record 1 of 1 ' >/dev/null || fail "find mode does not show one request"
add_request() {
  frame_menu alt+q a
}
for number in $(seq 2 10); do
  add_request
  last_log_line "^browse record $number of $number " >/dev/null || fail "Requests > Add New Request did not add request $number"
done
add_request
alert=$(program_window alert) || fail "the eleventh request did not ask"
last_log_line '^alert-text 10003 Many find requests, or a request with many criteria, make a slow find\.' >/dev/null ||
  fail "the question does not speak of a slow find: $(grep '^alert-text' "$log" | tail -1)"
import -window "$alert" "$work/slow.png" && convert "$work/slow.png" -colorspace Gray -resize 300% "$work/slow-big.png" &&
  tesseract "$work/slow-big.png" "$work/slow" --psm 6 >/dev/null 2>&1 || fail "the question could not be read"
tr -s ' \n' ' ' <"$work/slow.txt" | grep -q "make a slow find" || fail "tesseract does not read the question: $(cat "$work/slow.txt")"
keys_to "$alert" Escape
last_log_line '^request new declined$' >/dev/null || fail "Cancel did not decline the eleventh request"
last_log_line '^browse record 10 of 10 ' >/dev/null || fail "Cancel did not keep ten requests"
add_request
last_log_line '^browse record 11 of 11 ' >/dev/null || fail "the eleventh request was not added after the question"
[ "$(count_of '^alert-text 10003 ')" = 1 ] || fail "the question came twice in one visit"
keys ctrl+b
last_log_line "^status drawn mode 0 record 1 of $last_found total $total subset 1 " >/dev/null ||
  fail "browse mode does not show the found set of $last_found"

# Nothing found: the alert; Modify Find stays in find mode, Cancel goes back.
keys ctrl+f
last_log_line '^status drawn mode 1 record 1 of 1 ' >/dev/null || fail "find mode does not show one request"
failed=$(count_of '^find failed ')
xdotool type --delay 40 "qqq"
keys Return
alert=$(program_window alert) || fail "a find of nothing did not alert"
keys_to "$alert" Return
wait_more '^find failed nothing found answer 1$' "$failed" || fail "Modify Find was not the alert's default"
last_log_line '^status drawn mode 1 ' >/dev/null || fail "Modify Find left find mode"
keys Return
alert=$(program_window alert) || fail "the second find of nothing did not alert"
keys_to "$alert" Escape
wait_more '^find failed nothing found answer 2$' "$failed" || fail "Cancel did not answer the alert"
last_log_line "^status drawn mode 0 record 1 of $last_found total $total subset 1 " >/dev/null ||
  fail "Cancel did not bring back the found set of $last_found"

# Show Omitted Only: the complement.
frame_menu alt+r y
last_log_line "^status drawn mode 0 record 1 of $((total - last_found)) total $total subset 1 " >/dev/null ||
  fail "Show Omitted Only did not show the other $((total - last_found)) records"
wait_read counters Found "$((total - last_found))" || fail "the strip does not read the omitted records' count"

# Delete All Records: asked with the count, Cancel keeps them, OK deletes
# the omitted records; what is left is the last find's records.
omitted=$((total - last_found))
# With a found set the item reads "Delete &Found Records..." (R is Replace's).
for answer in Escape Return; do
  frame_menu alt+r f
  alert=$(program_window alert) || fail "Delete All Records did not ask"
  keys_to "$alert" "$answer"
done
last_log_line '^records delete all declined$' >/dev/null || fail "Cancel did not keep the records"
last_log_line '^records deleted all code 0 skipped 0$' >/dev/null || fail "OK did not delete the $omitted records"
last_log_line "^status drawn mode 0 record 1 of $last_found total $last_found subset 0 " >/dev/null ||
  fail "after deleting the omitted records the strip does not show the $last_found left"

# All records shown, Show Omitted Only leaves an empty found set: Tab
# finds no record to enter and says so (alert 2005).
keys ctrl+j
frame_menu alt+r y
last_log_line "^status drawn mode 0 record 0 of 0 total $last_found subset 1 " >/dev/null ||
  fail "Show Omitted Only with all records shown did not leave an empty found set"
keys Tab
alert=$(program_window alert) || fail "Tab in an empty found set showed no alert"
last_log_line '^alert-text 10000 There is no field on this layout that can be entered\.$' >/dev/null ||
  fail "Tab in an empty found set did not show alert 2005: $(grep '^alert-text' "$log" | tail -1)"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 2005 did not close"

quit_program
tqdb records "$(winpath "$work/Find.TQ5")" >"$work/after.txt"
oracle eval "$work/records.txt" "${asked[@]}" >"$work/found.txt"
python3 - "$work/after.txt" "$work/found.txt" <<'PY' || fail "the file does not hold exactly the last find's records"
import sys
left = sorted(l.split()[3] for l in open(sys.argv[1]) if l.startswith("record "))
found = sorted(l.strip() for l in open(sys.argv[2]))
assert left == found, (len(left), len(found), left[:3], found[:3])
PY
exit 0
