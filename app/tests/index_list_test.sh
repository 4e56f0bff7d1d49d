#!/usr/bin/env bash
# Insert > From Index under Wine on the display, against Python: a seeded
# file (`tqdb build`) of 40 records whose Amount takes 12 values, some of
# them many times. In record 1's Amount the index list's rows (the
# program's trace of what the list reads from the index; tesseract reads
# the first rows on the screen) are Python's distinct amounts in numeric
# order; the second row picked with the keys goes into the field, and after
# File > Exit `tqdb records` holds it in record 1. Cancel inserts nothing.
# usage: index_list_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=index_list_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
python3 - "$work/index.txt" <<'PY'
import random, sys
rng = random.Random(52)
amounts = rng.sample([n / 2 for n in range(-20, 400)], 12)
with open(sys.argv[1], "w") as f:
    f.write("field Word text\nfield Amount number\n")
    for n in range(40):
        f.write(f"record w{n}|{rng.choice(amounts):g}\n")
    f.write("layout Index\npart body 90\n")
    f.write("field Word 10 100 26 300\nfield Amount 40 100 56 300\n")
PY
tqdb build "$(winpath "$work/Index.TQ5")" "$(winpath "$work/index.txt")" >/dev/null
tqdb records "$(winpath "$work/Index.TQ5")" >"$work/before.txt"
expected=$(python3 - "$work/before.txt" <<'PY'
import sys
from decimal import Decimal
values = {Decimal(l.split(" = ")[1]) for l in open(sys.argv[1]) if l.strip().startswith("Amount = ")}
print("|".join(format(v.normalize(), "f") for v in sorted(values)))
PY
)
count=$(awk -F'|' '{ print NF }' <<<"$expected")
[ "$count" -ge 5 ] || fail "the fixture has only $count distinct amounts"

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Index.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line '^status drawn mode 0 record 1 of 40 ' >/dev/null || fail "the strip did not show record 1 of 40"
for n in 1 2; do
  entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
  keys Tab
  wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab entered no field"
done

index_dialog() {
  keys alt+i
  sleep 0.3
  xdotool key i
  dialog=$(wait_window '^From Index$' "$pid") || fail "Insert > From Index showed no dialog"
}
index_dialog
rows=$(last_log_line '^index-list values rows ') || fail "the index list was not filled"
[ "$rows" = "index-list values rows $count|$expected" ] || fail "the rows are [$rows], not Python's $count [$expected]"
# The rows as tesseract reads them from the screen: small digits lose their
# points and signs, so the digits of at least two thirds of the rows.
import -window "$dialog" "$work/list.png" && convert "$work/list.png" -colorspace Gray -resize 400% -sharpen 0x1 "$work/list-big.png" &&
  tesseract "$work/list-big.png" "$work/list" --psm 6 >/dev/null 2>&1 || fail "the dialog could not be read"
python3 - "$work/list.txt" "$expected" <<'PY' || fail "tesseract does not read the rows in the list: $(tr '\n' ' ' <"$work/list.txt")"
import re, sys
read = set(re.findall(r"\d+", open(sys.argv[1]).read().replace(".", "").replace(",", "")))
rows = [re.sub(r"\D", "", v) for v in sys.argv[2].split("|")]
found = sum(1 for r in rows if r in read)
assert 3 * found >= 2 * len(rows), (found, rows, sorted(read))
PY
IFS='|' read -r -a values <<<"$expected"
keys_to "$dialog" Escape
last_log_line '^index-list cancelled$' >/dev/null || fail "Escape did not cancel the dialog"

index_dialog
keys_to "$dialog" Down Down Return
picked=$(last_log_line '^index-list picked ') || fail "no row was picked"
[ "$picked" = "index-list picked [${values[1]}] inserted" ] || fail "the pick reads [$picked], not the second row ${values[1]}"
quit_program
tqdb records "$(winpath "$work/Index.TQ5")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" "${values[1]}" <<'PY' || fail "the file does not hold the pick in record 1 alone"
import sys
from decimal import Decimal
def amounts(path):
    return [Decimal(l.split(" = ")[1]) for l in open(path) if l.strip().startswith("Amount = ")]
before, after = amounts(sys.argv[1]), amounts(sys.argv[2])
assert after[0] == Decimal(sys.argv[3]), (after[0], sys.argv[3])
assert after[1:] == before[1:]
PY
exit 0
