#!/usr/bin/env bash
# The found set and the grand summary through sorts, under Wine on the
# display, against Python: a seeded file (`tqdb build`) of 12 records whose
# list layout shows Word and Amount and the total of Amount in its trailing
# grand summary. tesseract reads the total in the window:
#  1. two records omitted (Ctrl+T twice), the 10 left sorted by Amount
#     descending (Ctrl+S), then unsorted (Ctrl+S, Unsort): the total is
#     Python's sum of the 10 amounts in each state;
#  2. sorted again, Show All (Ctrl+J): the strip counts 12 of 12 records,
#     not a subset, and the total (over the records the window walks) is
#     Python's sum of all 12 amounts: a sort left standing would keep
#     showing the 10 found records under the count of all;
#  3. all records sorted, then unsorted: the total stays the sum of all.
# usage: sorted_found_set_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=sorted_found_set_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
. "$here/sums_test_helpers.sh"

write_sums_description "$work/sums.txt" 117
tqdb build "$(winpath "$work/Sums.TQ5")" "$(winpath "$work/sums.txt")" >/dev/null
tqdb records "$(winpath "$work/Sums.TQ5")" >"$work/records.txt"
total=$(grep -c '^record ' "$work/records.txt")
[ "$total" -eq 12 ] || fail "the file holds $total records, not 12"
# Python's totals: of all records, and without the first two (omitted below).
read -r all rest < <(python3 - "$work/records.txt" <<'PY'
import sys
from decimal import Decimal
amounts = [Decimal(l.split(" = ")[1]) for l in open(sys.argv[1]) if l.strip().startswith("Amount = ")]
print(sum(amounts), sum(amounts[2:]))
PY
)

sort_dialog_keys() { titled_keys '^Sort Records$' "$@"; }
# Ctrl+S and the keys; waits for the records to be put in their new order.
sort_with() {
  local reordered
  reordered=$(count_of '^browse records reordered')
  keys ctrl+s
  sort_dialog_keys "$@"
  wait_more '^browse records reordered' "$reordered" || fail "the Sort Records dialog did not reorder the records ($*)"
}

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Sums.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line "^browse record 1 of $total view list" >/dev/null || fail "the file did not open in list view"
frame_reads_word "$all" || fail "the grand summary does not read Python's total $all"
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 1)) total $total subset 1 " >/dev/null ||
  fail "Omit Record did not leave $((total - 1)) records"
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 2)) total $total subset 1 " >/dev/null ||
  fail "a second Omit Record did not leave $((total - 2)) records"
frame_reads_word "$rest" || fail "after two omits the grand summary does not read Python's total $rest"

# 1. Amount (the second field: Up keys reach Word, Down Amount) descending.
sort_with alt+f Up Up Up Down alt+d alt+m Return
frame_reads_word "$rest" || fail "the sorted found set's total does not read Python's $rest"
sort_with alt+u
frame_reads_word "$rest" || fail "after Unsort the total does not read Python's $rest"

# 2. Sorted again by the stored order, then Show All.
sort_with Return
keys ctrl+j
last_log_line '^records all shown' >/dev/null || fail "Ctrl+J did not show all records"
last_log_line "^status drawn mode 0 record [0-9]+ of $total total $total subset 0 " >/dev/null ||
  fail "after Show All the strip does not count all $total records: $(grep '^status drawn' "$log" | tail -1)"
frame_reads_word "$all" || fail "after Show All the grand summary does not read Python's total $all"

# 3. All records sorted and unsorted.
sort_with Return
frame_reads_word "$all" || fail "all records sorted, the total does not read Python's $all"
sort_with alt+u
frame_reads_word "$all" || fail "all records unsorted, the total does not read Python's $all"
quit_program
echo "sorted_found_set_test: passed" >&2
