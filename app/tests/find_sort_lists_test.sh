#!/usr/bin/env bash
# The found set and the sorted order a browse window leaves in its file,
# against brute force over 2,000 seeded records (find_oracle.py's file,
# stored by `tqdb build`), under Wine on the display with xdotool:
# - two requests (the second an omit request) typed in find mode give the
#   count Python's evaluation gives (the trace, and tesseract on the strip);
#   a later find of nothing, cancelled at the find-failed alert, brings that
#   found set back; Delete Record with Shift deletes the record shown
#   without asking; after File > Exit the found list [7] read with
#   `tqdb lists` holds exactly Python's records but the deleted one;
# - opened again, a range find then Show Omitted Only gives the complement;
#   the Sort Records dialog, driven by its keys, sorts it by Amount
#   descending, then Day ascending; after File > Exit [7] holds the
#   complement and the sorted list [8] Python's order of it (equal values
#   in the order the records were made).
# usage: find_sort_lists_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=find_sort_lists_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
. "$here/find_test_helpers.sh"
oracle() { python3 "$here/find_oracle.py" "$@"; }

make_find_file 2000 23 Lists.TQ5
file=$(winpath "$work/Lists.TQ5")

start_program() {
  : >"$log"
  "$wine_run" "$program" "$file" &
  pid=$!
  frame=$(program_window frame) || fail "no frame appeared"
  read_strip_geometry "0 record 1 of " || fail "the strip was not drawn"
}
# The lists the closed window left: [7] against the ids in file $1, and
# [8] against the ids in file $2 in their order ("-": none sorted).
check_lists() {
  tqdb lists "$file" >"$work/lists.txt"
  python3 - "$work/lists.txt" "$1" "$2" <<'PY'
import sys
lines = [l.strip() for l in open(sys.argv[1])]
at = lines.index(next(l for l in lines if l.startswith("sorted ")))
found, stored_order = lines[1:at], lines[at + 1:]
assert lines[0] == f"found {len(found)}", lines[0]
want = sorted(l.strip() for l in open(sys.argv[2]) if l.strip())
if sorted(found) != want:
    missing, extra = set(want) - set(found), set(found) - set(want)
    sys.exit(f"[7] holds {len(found)} records, Python finds {len(want)}: "
             f"missing {sorted(missing)[:5]}, extra {sorted(extra)[:5]}")
if sys.argv[3] == "-":
    sys.exit(0)
order = [l.strip() for l in open(sys.argv[3]) if l.strip()]
if stored_order != order:
    row = next((n for n, (a, b) in enumerate(zip(stored_order, order)) if a != b), min(len(order), len(stored_order)))
    sys.exit(f"[8] differs from Python's order at row {row + 1} of {len(order)} "
             f"(stored {stored_order[row:row + 3]}, Python {order[row:row + 3]}, {len(stored_order)} stored)")
PY
}

# Two requests, the second omitting: Python's records, read by tesseract too.
start_program
asked=("Word=be,Amount=>=100" "-Amount=<1000")
oracle eval "$work/records.txt" "${asked[@]}" >"$work/found.txt"
expected=$(wc -l <"$work/found.txt")
[ "$expected" -gt 0 ] || fail "the requests find nothing in Python; the fixture is wrong"
run_find "be|>=100|" "-|<1000|"
[ "$found" = "$expected" ] || fail "the two requests found $found records, not Python's $expected"
last_log_line "^status drawn mode 0 record 1 of $expected total $total subset 1 " >/dev/null ||
  fail "the strip does not show the found set of $expected"
wait_read counters Found "$expected" || fail "the strip does not read Found: $expected"

# A find of nothing, cancelled at its alert, brings the found set back.
# Ctrl+F, again should the key be lost on its way through Wine.
shown=$(count_of '^status drawn mode 1 record 1 of 1 ')
for _ in 1 2 3; do
  keys ctrl+f
  for _ in $(seq 25); do
    [ "$(count_of '^status drawn mode 1 record 1 of 1 ')" -gt "$shown" ] && break 2
    sleep 0.2
  done
done
wait_more '^status drawn mode 1 record 1 of 1 ' "$shown" || fail "find mode does not show one request"
failed=$(count_of '^find failed ')
xdotool type --delay 40 "qqqq"
keys Return
alert=$(program_window alert) || fail "a find of nothing did not alert"
keys_to "$alert" Escape
wait_more '^find failed nothing found answer 2$' "$failed" || fail "Cancel did not answer the find-failed alert"
last_log_line "^status drawn mode 0 record 1 of $expected total $total subset 1 " >/dev/null ||
  fail "Cancel did not bring back the found set of $expected"
# Records > Delete Record chosen with Shift held deletes the record shown
# without asking: the found set loses it, and so does the file.
questions=$(count_of '^alert-text ')
keys alt+r
sleep 0.3
xdotool keydown shift key e keyup shift
last_log_line '^record deleted 1 code 0' >/dev/null || fail "Shift+Delete Record did not delete the record shown"
last_log_line "^status drawn mode 0 record 1 of $((expected - 1)) total $((total - 1)) subset 1 " >/dev/null ||
  fail "the strip does not show $((expected - 1)) of $((total - 1)) records after the delete"
[ "$(count_of '^alert-text ')" = "$questions" ] || fail "Delete Record with Shift asked: $(grep '^alert-text' "$log" | tail -1)"
quit_program
tqdb records "$file" | grep '^record ' | awk '{ print $4 }' | sort >"$work/left.txt"
sort "$work/found.txt" | comm -12 - "$work/left.txt" >"$work/found-left.txt"
[ "$(wc -l <"$work/found-left.txt")" = $((expected - 1)) ] || fail "the file does not lack exactly one found record"
[ "$(wc -l <"$work/left.txt")" = $((total - 1)) ] || fail "the file does not hold $((total - 1)) records"
check_lists "$work/found-left.txt" - || fail "the found list the window left is not Python's"
tqdb records "$file" >"$work/records.txt"
total=$((total - 1))

# A range, its complement by Show Omitted Only, sorted by two fields.
start_program
oracle eval "$work/records.txt" "Amount=600...1400" >"$work/range.txt"
in_range=$(wc -l <"$work/range.txt")
run_find "|600...1400|"
[ "$found" = "$in_range" ] || fail "the range found $found records, not Python's $in_range"
frame_menu alt+r y
omitted=$((total - in_range))
last_log_line "^status drawn mode 0 record 1 of $omitted total $total subset 1 " >/dev/null ||
  fail "Show Omitted Only did not show the other $omitted records"
grep '^record ' "$work/records.txt" | awk '{ print $4 }' | sort >"$work/all.txt"
sort "$work/range.txt" | comm -23 "$work/all.txt" - >"$work/omitted.txt"
oracle order "$work/records.txt" "$work/omitted.txt" Amount:desc Day >"$work/order.txt"

sorts=$(count_of '^browse records reordered')
keys ctrl+s
dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
# The field list's caret goes up to Word, the first field; Amount and Day follow.
xdotool key --clearmodifiers --delay 150 alt+f Up Up Up Down alt+d alt+m alt+f Up Up Up Down Down alt+a alt+m Return
wait_more '^browse records reordered' "$sorts" || fail "Sort did not reorder the records"
wait_gone "$dialog" || fail "the Sort Records dialog stayed open"
last_log_line "^status drawn mode 0 record 1 of $omitted total $total subset 1 " >/dev/null ||
  fail "the sorted found set is not the $omitted omitted records"
quit_program
check_lists "$work/omitted.txt" "$work/order.txt" ||
  fail "the found and sorted lists the window left are not Python's"
echo "find_sort_lists_test: passed" >&2
exit 0
