#!/usr/bin/env bash
# A grouped report seen at once: on a copy of the sample, Layouts > New
# Layout's report row, grouped by fields with sub-totals; Customer, City and
# Amount chosen, grouped by City, Total Amount trailing by City; Finish
# (the finish page left as it comes, to see the report) and no other
# command. The window is in preview, the records sorted by City (the trace
# says so); the window maximised, every preview page, read by tesseract,
# shows each city of the sample once heading its group and once on the
# line of its sub-total, which is Python's sum of the city's Amounts over
# `tqdb records` written as Amount's format on the sample's layouts says
# (thousands separated, two decimals); the cities come in alphabetical
# order. Printed onto the test printer from there, pdftotext reads the
# same lines.
# usage: report_preview_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 test_printer=$6
test_name=report_preview_test
source "$here/status_test_helpers.sh"
source "$here/browse_helpers.sh"
source "$here/printer_helpers.sh"
cleanup_more() { printer_down >/dev/null 2>&1; forget_program_settings; }
job=$work/job.ps
printer_up PreviewPS "$job" || fail "the test printer could not be set up"

file=$work/Cities.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb records "$(winpath "$file")" >"$work/records.txt" || fail "tqdb reads no records"
new_layout_on "$file"
report_row_next
keys_to "$sheet" alt+g alt+s
wait_line '^assistant report kind 11$' >/dev/null || fail "the kind is not 11: $(grep '^assistant report kind' "$log" | tail -1)"
customer_city_amount_by_city 11
keys_to "$sheet" alt+r Return
wait_line '^assistant page sort kind 11 buttons 3$' >/dev/null || fail "Next did not show the sort page"
keys_to "$sheet" Return
wait_line '^assistant page totals kind 11 buttons 3$' >/dev/null || fail "Next did not show the sub-totals page"
keys_to "$sheet" alt+p Down alt+d
wait_line '^assistant subtotals \[Total Amount - City - Trailing\]$' >/dev/null ||
  fail "the sub-total: $(grep '^assistant subtotals' "$log" | tail -1)"
keys_to "$sheet" alt+p Return
wait_line '^assistant page style kind 11 buttons 3$' >/dev/null || fail "Next did not show the theme page"
keys_to "$sheet" Return
wait_line '^assistant page header-footer kind 11 buttons 3$' >/dev/null || fail "Next did not show the header and footer page"
keys_to "$sheet" Return
wait_line '^assistant page script kind 11 buttons 3$' >/dev/null || fail "Next did not show the script page"
keys_to "$sheet" Return
wait_line '^assistant page finish kind 11 buttons 6$' >/dev/null || fail "Next did not show the finish page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 11 generation 8 theme .* generated$' >/dev/null ||
  fail "Finish did not generate: $(grep '^assistant' "$log" | tail -3)"
wait_line '^assistant records sorted 1 code 0$' >/dev/null || fail "Finish did not sort the records"
last_log_line '^preview drawn page 1 of ' >/dev/null || fail "Finish did not show the report in preview"

# Python's lines: each city with its sum, in the sort's order; Amount's
# format on the sample's layouts (flags 000A: thousands, fixed; 2 decimals).
python3 - "$work/records.txt" >"$work/expected.txt" <<'PY' || fail "no expected sums"
import sys
from decimal import Decimal
sums, record = {}, None
for line in open(sys.argv[1]):
    if line.startswith("record "):
        record = {}
    elif record is not None and " = " in line:
        name, value = line.strip().split(" = ", 1)
        record[name] = value
        if "City" in record and "Amount" in record and name in ("City", "Amount"):
            sums[record["City"]] = sums.get(record["City"], Decimal(0)) + Decimal(record["Amount"])
for city in sorted(sums):
    print(f"{city}|{sums[city]:,.2f}")
PY
[ "$(wc -l <"$work/expected.txt")" -gt 10 ] || fail "the sample gave too few cities: $(cat "$work/expected.txt")"

# The window maximised by a double click on its caption (just above its
# client area, where the strip starts) to show more of a page.
read -r sx sy < <(last_log_line '^status drawn mode 3 ' | awk '{ print $(NF-4), $(NF-3) }')
xdotool mousemove "$((sx + 60))" "$((sy - 12))" click --repeat 2 --delay 80 1
wait_more '^status drawn mode 3 .* size [0-9]+ (4[0-9][0-9]|[5-9][0-9][0-9]|[0-9]{4})$' 0 || fail "the window was not maximised"
# Every preview page, read whole within the printable area.
read_strip_geometry "3 record 1 of " || fail "the strip's geometry is not in the trace"
drawn=$(last_log_line '^preview drawn page 1 of ')
read -r pages < <(awk '{ print $6 }' <<<"$drawn")
client_width=$(awk '{ print $(NF-1) }' <<<"$(last_log_line '^status drawn mode 3')")
: >"$work/preview.txt"
n=1
while :; do
  drawn=$(last_log_line "^preview drawn page $n ") || fail "preview page $n was not drawn"
  read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
  shown_width=$((wx + client_width - bar_height + 1 - x)) shown_height=$((wy + client_height - bar_height - y))
  [ "$shown_width" -gt 577 ] && shown_width=577
  [ "$shown_height" -gt 824 ] && shown_height=824
  import -window root "$work/page$n.png" || fail "no screenshot"
  read_region "$work/page$n.png" "$((shown_width - 19)) $((shown_height - 19)) $((x + 19)) $((y + 19))" 300 \
    >>"$work/preview.txt"
  end=$(awk '{ print $8 }' <<<"$drawn")
  [ "$end" = 1 ] && [ "$n" -ge "$(awk '{ print $6 }' <<<"$drawn")" ] && break
  moves=$(count_of '^preview page [0-9]+ of ')
  click_rect R15
  wait_more '^preview page [0-9]+ of ' "$moves" || fail "the lower page did not turn preview's page"
  n=$((n + 1))
  [ "$n" -le 20 ] || fail "preview has no last page"
done

check_lines() {
  python3 - "$work/expected.txt" "$1" <<'PY'
import re
import sys
expected = [line.rstrip("\n").split("|") for line in open(sys.argv[1])]
read = [re.sub(r"\s+", " ", line).strip() for line in open(sys.argv[2])]
at = []
for city, total in expected:
    # The city heads its group once (the leading sub-summary) and its
    # sub-total line follows once (the trailing one); no other line names it.
    named = [i for i, line in enumerate(read) if re.search(r"(^| )" + re.escape(city) + r"( |$)", line)]
    heads = [i for i in named if read[i] == city]
    totals = [i for i in named if read[i] == f"{city} {total}"]
    assert len(heads) == 1 and len(totals) == 1 and len(named) == 2, (city, total, [read[i] for i in named])
    assert heads[0] < totals[0], (city, "its total comes before it")
    at += [heads[0], totals[0]]
assert at == sorted(at), "the cities are not in order"
print(len(expected), "cities")
PY
}
check_lines "$work/preview.txt" || fail "preview's pages differ from Python's sums (read: $(tr '\n' '|' <"$work/preview.txt"))"

print_with
one_printed_job "$work/printed.txt" >/dev/null || fail "the report gave no whole job"
check_lines "$work/printed.txt" || fail "the printed pages differ from Python's sums"
quit_program
echo "$test_name: passed"
