#!/usr/bin/env bash
# A grand summary in list view under Wine on the display, against Python: a
# seeded file (`tqdb build`) of 12 records whose layout shows Word and Amount
# in list view and the total of Amount in its trailing grand summary.
# tesseract reads the window: the total shown is Python's sum of the amounts
# (decimal); after Omit Record the total of the 11 records left, and the
# first total is gone from the window. A new amount typed into the current
# row repaints, through the layout's usage index, the total where the
# trailing part is drawn (not the whole window), and it reads Python's sum.
# With the total shown in every row as well, the same change repaints the
# whole window, and the rows read the new sum.
# usage: list_summary_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=list_summary_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
. "$here/sums_test_helpers.sh"

write_sums_description "$work/sums.txt" 52 usageindex
tqdb build "$(winpath "$work/Sums.TQ5")" "$(winpath "$work/sums.txt")" >/dev/null
tqdb records "$(winpath "$work/Sums.TQ5")" >"$work/records.txt"
total=$(grep -c '^record ' "$work/records.txt")
[ "$total" -eq 12 ] || fail "the file holds $total records, not 12"
# Python's totals: of all records, and without the first (omitted below).
read -r all rest typed typed_all < <(python3 - "$work/records.txt" <<'PY'
import sys
from decimal import Decimal
amounts = [Decimal(l.split(" = ")[1]) for l in open(sys.argv[1]) if l.strip().startswith("Amount = ")]
print(sum(amounts), sum(amounts[1:]), sum(amounts[2:]) + 5000, sum(amounts[1:]) + 5000)
PY
)

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Sums.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line "^browse record 1 of $total view list" >/dev/null || fail "the file did not open in list view"
frame_reads_word "$all" || fail "the grand summary does not read Python's total $all"
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 1)) total $total subset 1 " >/dev/null ||
  fail "Omit Record did not leave $((total - 1)) records"
frame_reads_word "$rest" || fail "after Omit Record the grand summary does not read Python's total $rest"
grep -qF -- " $all " <<<" $(tr -s ' \n' ' ' <"$work/window.txt") " && fail "the total of all records is still shown"
# The current record is the first row, below the 30-point header; its
# Amount lies 2 to 20 points down the row, 160 to 300 across.
type_amount() {
  local cx cy
  read -r cx cy < <(last_log_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3) }')
  click $((cx + 295)) $((cy + 30 + 11))
  last_log_line '^browse field 1 repetition 1 entered' >/dev/null || fail "the current row's Amount was not entered"
  xdotool key --clearmodifiers $(printf 'BackSpace %.0s' $(seq 12))
  xdotool type --delay 50 5000
  xdotool key --clearmodifiers KP_Enter
}
type_amount
last_log_line '^browse marks [0-9]+ objects$' >/dev/null || fail "the new amount marked nothing: $(grep '^browse mark' "$log")"
grep -q '^browse marks whole window$' "$log" && fail "a list with a usage index was repainted whole"
marked=$(grep '^browse marked object ' "$log" | awk '{ print $4 }' | sort -u | tr '\n' ' ')
[ "$marked" = "2 " ] || fail "the marks repainted objects [$marked], not the Total (object 2) alone"
frame_reads_word "$typed" || fail "after the new amount the grand summary does not read Python's total $typed"
quit_program

awk '/^usageindex$/ { print "field Total 32 310 50 450" } { print }' "$work/sums.txt" >"$work/rows.txt"
tqdb build "$(winpath "$work/Rows.TQ5")" "$(winpath "$work/rows.txt")" >/dev/null
: >"$log"
"$wine_run" "$program" "$(winpath "$work/Rows.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared for the total in every row"
last_log_line "^browse record 1 of $total view list" >/dev/null || fail "the rows file did not open in list view"
type_amount
last_log_line '^browse marks whole window$' >/dev/null ||
  fail "a total shown in every row was repainted in one: $(grep '^browse mark' "$log")"
frame_reads_word "$typed_all" || fail "the rows do not read Python's total $typed_all"
quit_program
exit 0
