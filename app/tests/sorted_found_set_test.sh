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

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
python3 - "$work/sums.txt" <<'PY'
import random, sys
rng = random.Random(117)
with open(sys.argv[1], "w") as f:
    f.write("field Word text\nfield Amount number\nsummary Total 1 Amount\n")
    for n in range(12):
        f.write(f"record w{n}|{rng.randint(1000, 99999) / 100}\n")
    f.write("layout Sums list\npart header 30\npart body 24\npart trailing-summary 50\n")
    f.write("field Word 32 10 50 150\nfield Amount 32 160 50 300\nfield Total 60 160 90 400 size 20 bold\n")
PY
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

# The window's text as tesseract reads it: does it hold $1?
total_reads() {
  local text
  for _ in $(seq 10); do
    import -window "$frame" "$work/window.png" && convert "$work/window.png" -colorspace Gray -resize 300% "$work/window-big.png" &&
      tesseract "$work/window-big.png" "$work/window" --psm 11 >/dev/null 2>&1 || return 1
    text=$(tr -s ' \n' ' ' <"$work/window.txt")
    grep -qF -- " $1 " <<<" $text " && return 0
    sleep 0.3
  done
  echo "read [$text]" >&2
  return 1
}
sort_dialog_keys() {
  local dialog
  dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool key --clearmodifiers --delay 150 "$@"
}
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
total_reads "$all" || fail "the grand summary does not read Python's total $all"
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 1)) total $total subset 1 " >/dev/null ||
  fail "Omit Record did not leave $((total - 1)) records"
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 2)) total $total subset 1 " >/dev/null ||
  fail "a second Omit Record did not leave $((total - 2)) records"
total_reads "$rest" || fail "after two omits the grand summary does not read Python's total $rest"

# 1. Amount (the second field: Up keys reach Word, Down Amount) descending.
sort_with alt+f Up Up Up Down alt+d alt+m Return
total_reads "$rest" || fail "the sorted found set's total does not read Python's $rest"
sort_with alt+u
total_reads "$rest" || fail "after Unsort the total does not read Python's $rest"

# 2. Sorted again by the stored order, then Show All.
sort_with Return
keys ctrl+j
last_log_line '^records all shown' >/dev/null || fail "Ctrl+J did not show all records"
last_log_line "^status drawn mode 0 record [0-9]+ of $total total $total subset 0 " >/dev/null ||
  fail "after Show All the strip does not count all $total records: $(grep '^status drawn' "$log" | tail -1)"
total_reads "$all" || fail "after Show All the grand summary does not read Python's total $all"

# 3. All records sorted and unsorted.
sort_with Return
total_reads "$all" || fail "all records sorted, the total does not read Python's $all"
sort_with alt+u
total_reads "$all" || fail "all records unsorted, the total does not read Python's $all"
quit_program
echo "sorted_found_set_test: passed" >&2
