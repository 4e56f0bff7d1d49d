#!/usr/bin/env bash
# Records > Sort under Wine on the display, driven with xdotool and waiting
# on the program's trace (TABULO_EVENT_LOG): in a copy of the sample opened
# in list view, Ctrl+S opens the Sort Records dialog; City is moved in
# ascending, Amount descending, and Enter presses Sort. tesseract then reads
# each visible row's Customer, which must be, row by row, the customer
# Python's sort of `tqdb records` puts there (City, then Amount from the
# largest). After File > Exit, `tqdb get` reads the two stored sort entries
# byte by byte against the field keys `tqdb fields` gives. Reopened, the
# dialog shows the order again and Unsort puts record 1 back on the first row.
# Opened a third time, with summary fields included Total Amount is moved in
# (it lands last) and Amount's row is dragged with the mouse above City's;
# `tqdb get` reads the three entries under [10] in their new order.
# A fourth time, Customer is moved with the Czech language chosen in the
# language pop-up: the rows follow Python's Czech order ("ch" after "h") and
# the stored entry names language 56. A fifth time, the value-list pop-up's
# "Define Value Lists..." makes the list a custom order on City then uses:
# the rows follow Python's custom order and the entry names the new list.
# A sixth time, sorted by that order, the strip reads "Sorted" and, with a
# new City typed into the first row, "Semi-sorted".
# usage: sort_records_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=sort_records_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
# The Sort Records dialog's keys.
dialog_keys() { titled_keys '^Sort Records$' "$@"; }
# Include summary fields (Alt+I) until the trace says the box is checked:
# a key lost on the way through Wine under load is typed again, and one
# that arrived late and was then typed twice is made good by a third.
include_summaries() {
  local state
  for _ in $(seq 5); do
    dialog_keys alt+i
    for _ in $(seq 50); do
      state=$(tr -d '\r' <"$log" | grep '^sort summaries ' | tail -1)
      [ "$state" = "sort summaries included" ] && return 0
      [ "$state" = "sort summaries left out" ] && break
      sleep 0.2
    done
  done
  return 1
}
open_dialog() {
  for _ in $(seq 5); do
    keys_to "$frame" ctrl+s
    xdotool search --onlyvisible --name '^Sort Records$' >/dev/null 2>&1 && return 0
    sleep 0.5
    xdotool search --onlyvisible --name '^Sort Records$' >/dev/null 2>&1 && return 0
  done
  fail "Ctrl+S did not open the Sort Records dialog"
}

# Each visible row's Customer, read by tesseract into $work/read.txt; at
# least $1 rows must show.
read_customers() {
  local x y w h shot rows row top
  read -r x y w h < <(drawn_record_at 1) || fail "the sorted list was not drawn"
  shot=$work/sorted.png
  import -window root "$shot" || fail "no screenshot"
  rows=$(( (h - 30 - 24) / 24 ))
  [ "$rows" -ge "$1" ] || fail "too few rows visible: $rows"
  [ "$rows" -gt 25 ] && rows=25
  # Each row's Customer (at 2 8 20 160 in the row, under a 30-point header).
  for row in $(seq 1 "$rows"); do
    top=$((y + 30 + (row - 1) * 24 + 2))
    convert "$shot" -crop "150x18+$((x + 8))+$top" +repage -colorspace Gray -resize 400% \
      -bordercolor white -border 20 "$work/row.png"
    tesseract "$work/row.png" "$work/row" --psm 7 >/dev/null 2>&1
    echo "$(head -1 "$work/row.txt")"
  done >"$work/read.txt"
}
# The rows read against Python's sort of `tqdb records`: city-amount (City,
# then Amount from the largest) or czech-customer (Customer by the Czech
# table, in which "ch" is a letter of its own after "h").
check_rows() {
  python3 - "$1" "$work/records.txt" "$work/read.txt" <<'PY'
import difflib, sys
from decimal import Decimal
order, records_file, read_file = sys.argv[1:4]
records, record = [], None
for line in open(records_file):
    line = line.rstrip("\n")
    if line.startswith("record "):
        record = {}
        records.append(record)
    elif " = " in line and record is not None:
        name, value = line.strip().split(" = ", 1)
        record[name] = value
def czech(text):
    # Words joined by a separator below every letter; "ch" sorts after "h".
    return "\x02".join(w.lower().replace("ch", "h{") for w in text.split())
# A custom order puts the listed values first, in the list's order, and the
# others after them, ascending.
towns = ["zurich", "london", "boston"]
def custom(city):
    return (0, towns.index(city), "") if city in towns else (1, 0, city)
keys = {"city-amount": lambda r: (r["City"].lower(), -Decimal(r["Amount"])),
        "czech-customer": lambda r: czech(r["Customer"]),
        "towns-amount": lambda r: (custom(r["City"].lower()), -Decimal(r["Amount"]))}
expected = [r["Customer"] for r in sorted(records, key=keys[order])]
read = [line.strip() for line in open(read_file)]
names = [r["Customer"] for r in records]
for row, text in enumerate(read):
    closest = max(names, key=lambda n: difflib.SequenceMatcher(None, n.lower(), text.lower()).ratio())
    if closest != expected[row]:
        sys.exit(f"row {row + 1} reads {text!r} ({closest}), Python puts {expected[row]} there")
print(f"{len(read)} rows in Python's {order} order", file=sys.stderr)
PY
}

cp "$sample" "$work/List.TQ5" || fail "no sample database"
file=$(winpath "$work/List.TQ5")
tq put "$file" 02/01 0102 || fail "the last layout was not set"
# The file's format record (thousands ",", decimal ".", dates m/d/y): the
# storage engine makes the sort keys of values with it, and the sample, as
# tqdb builds it, has none.
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
tq put "$file" 02/0D "$format" || fail "the format record was not stored"
tq records "$file" >"$work/records.txt"
tq fields "$file" >"$work/fields.txt"

start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the list did not open in list view"
open_dialog
# The field list: Customer, City, Amount ... (Alt+F); as many Up keys as
# there are fields reach Customer from wherever the list's caret stands.
top=$(printf 'Up %.0s' $(seq "$(grep -c ' kind=' "$work/fields.txt")"))
# shellcheck disable=SC2086
dialog_keys alt+f $top Down alt+m alt+f $top Down Down alt+d alt+m Return
wait_line "$log" '^browse records reordered' || fail "Sort did not reorder the records"
wait_line "$log" '^browse record 1 of 25 view list first 1' || fail "the first sorted record is not current"
wait_line_after '^browse records reordered' '^browse drawn record ' || fail "the sorted list was not drawn"
read_customers 5
check_rows city-amount || fail "the sorted rows are not in Python's order"
exit_program

# The stored order: entry 1 City ascending, entry 2 Amount descending, 15 bytes each.
python3 - "$work/fields.txt" "$(tq get "$file" 0A/0001)" "$(tq get "$file" 0A/0002)" \
  "$(tq get "$file" 0A/0003)" <<'PY' || fail "the stored sort order is not City ascending, Amount descending"
import re, sys
keys = {}
for line in open(sys.argv[1]):
    m = re.match(r"\d+ ([0-9A-Fa-f]+) (.+?) kind=", line)
    if m:
        keys[m.group(2)] = m.group(1).upper()
def entry(options, field):
    key = bytes.fromhex(keys[field])
    data = bytes([0, options]) + key + bytes(6 - len(key)) + bytes(7)
    return data.hex().upper()
got = [v.strip().upper() for v in sys.argv[2:]]
want = [entry(0x01, "City"), entry(0x02, "Amount")]
if got != want + [""]:
    sys.exit(f"stored {got}, expected {want} and nothing third; fields {keys}")
PY

# Reopened: the dialog shows the stored order; Unsort brings back the stored order.
start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the copy did not open again"
open_dialog
dialog_keys alt+u
# Nothing may follow Alt+U here, so there is no event to wait for: the time
# the key would take to reorder the records, had Unsort been offered.
sleep 1
grep -q '^browse records reordered' "$log" && fail "Unsort was offered for records that are not sorted"
dialog_keys Return
wait_line "$log" '^browse records reordered' || fail "the stored order did not sort the reopened file"
open_dialog
dialog_keys alt+u
for _ in $(seq 100); do
  [ "$(grep -c '^browse records reordered' "$log")" -ge 2 ] && break
  sleep 0.2
done
[ "$(grep -c '^browse records reordered' "$log")" -ge 2 ] || fail "Unsort did not put the records back"
exit_program

# Summary fields included, Total Amount moved in: it lands last. Amount's
# row is then dragged with the mouse above City's; Escape (Done) keeps the
# order. The first row's highlight on the screen gives the rows' place.
start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the copy did not open a third time"
open_dialog
# Down keys from Customer to Total Amount: the arrow keys pass over the
# dimmed fields (containers, type 5, and globals, kind 5) without stopping.
steps=$(awk '/ kind=/ { if (seen++ == 0) next; if ($0 !~ / type=5 / && $0 !~ / kind=5 /) n++
  if ($0 ~ / Total Amount kind=/) { print n; exit } }' n=0 "$work/fields.txt")
[ -n "$steps" ] || fail "no Total Amount among the fields"
top=$(printf 'Up %.0s' $(seq "$(grep -c ' kind=' "$work/fields.txt")"))
downs=$(printf 'Down %.0s' $(seq "$steps"))
include_summaries || fail "Include summary fields did not check its box"
# shellcheck disable=SC2086
dialog_keys alt+f $top $downs alt+m Home
# The dialog traces no move of its order list: time for the moved row and
# the selection to be drawn before the screenshot finds them.
sleep 0.5
dialog=$(wait_window '^Sort Records$' "$pid") || fail "the Sort Records dialog is gone"
# A column through the order list (196 to 322 of the dialog's 330 units).
drag_row_below_selected_up "$dialog" 80 10 60
dialog_keys Escape
wait_gone "$dialog" || fail "Done did not close the Sort Records dialog"
exit_program
PYTHONPATH="$here" python3 - "$work/fields.txt" "$(tq get "$file" 0A/0001)" "$(tq get "$file" 0A/0002)" \
  "$(tq get "$file" 0A/0003)" "$(tq get "$file" 0A/0004)" <<'PY' ||
import sys
from tqdb_field_keys import field_keys
keys = field_keys(sys.argv[1])
def entry(options, field):
    return (bytes([0, options]) + keys[field] + bytes(6 - len(keys[field])) + bytes(7)).hex().upper()
got = [v.strip().upper() for v in sys.argv[2:]]
# Amount descending dragged first, City ascending, the summary ascending (0x08) last.
want = [entry(0x02, "Amount"), entry(0x01, "City"), entry(0x09, "Total Amount"), ""]
if got != want:
    sys.exit(f"stored {got}, expected {want}")
PY
  fail "the dragged order with its summary entry was not stored under [10]"
# A language of the entry's own: Customer moved with "Override field's
# language" and Czech chosen in the language pop-up (Up keys enough to
# reach its first entry, then as many Down keys as the resource library's
# language list puts entries before Czech) sorts by the Czech table, which
# Python's key models: "ch" is a letter after "h", so Charles Babbage
# follows Hedy Lamarr. `tqdb get` then reads the entry: language 56 with
# flags 0x11 (ascending, own language).
read -r languages czech_downs < <(python3 - "$here/../../platform/resources/language_resources.rc" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
block = text[text.index("10046 STR_"):]
entries = re.findall(r'"(.*?)\\0"', block[:block.index("END")])[1:]
shown = [e for e in entries if e != "-"]
print(len(shown), shown.index("Czech"))
PY
)
[ -n "$czech_downs" ] || fail "no Czech in the language list"
start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the copy did not open a fourth time"
open_dialog
ups=$(printf 'Up %.0s' $(seq "$languages"))
downs=$(printf 'Down %.0s' $(seq "$czech_downs"))
# shellcheck disable=SC2086
dialog_keys alt+l alt+f $top alt+o Tab $ups $downs alt+m Return
wait_line "$log" '^browse records reordered' || fail "Sort by the Czech order did not reorder the records"
wait_line "$log" '^browse record 1 of 25 view list first 1' || fail "the first record by the Czech order is not current"
wait_line_after '^browse records reordered' '^browse drawn record ' || fail "the list sorted by the Czech order was not drawn"
read_customers 6
check_rows czech-customer
czech_rows=$?
exit_program
PYTHONPATH="$here" python3 - "$work/fields.txt" "$(tq get "$file" 0A/0001)" "$(tq get "$file" 0A/0002)" <<'PY' ||
import sys
from tqdb_field_keys import field_keys
keys = field_keys(sys.argv[1])
want = (bytes([56, 0x11]) + keys["Customer"] + bytes(6 - len(keys["Customer"])) + bytes(7)).hex().upper()
got = [v.strip().upper() for v in sys.argv[2:]]
if got != [want, ""]:
    sys.exit(f"stored {got}, expected {[want, '']}")
PY
  fail "the entry sorted by Czech was not stored with language 56"
[ "$czech_rows" -eq 0 ] || fail "the rows are not in the Czech order Python gives"

# A custom order on a list defined from the Sort dialog: with City chosen
# and "Custom order based on value list", End in the value-list pop-up
# chooses its last entry, "Define Value Lists...", whose dialog makes the
# list Towns (Zurich, London, Boston); Done gives it back to the pop-up as
# the order's list. Amount descending follows, and the rows must follow
# Python's custom order (the listed cities first, in the list's order, the
# others after them); `tqdb get` reads the entry naming Towns' key, and
# `tqdb valuelists` its values one a line. The custom choice needs a value
# list in the file, which tqdb stores first.
tq sort "$file" Customer:list=Ada >/dev/null || fail "tqdb stored no value list"
start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the copy did not open a fifth time"
open_dialog
# shellcheck disable=SC2086
dialog_keys alt+l alt+f $top Down alt+v Tab End
wait_line "$log" '^value list pop-up: define value lists' || fail "the pop-up's last entry did not define value lists"
define_lists=$'^Define Value Lists for'
titled_keys "$define_lists" alt+n
edit=$(wait_window '^Edit Value List$' "$pid") || fail "New did not open Edit Value List"
titled_keys '^Edit Value List$' ctrl+a
xdotool type --delay 60 "Towns"
xdotool key --delay 150 alt+c Tab
xdotool type --delay 60 "Zurich"; xdotool key Return
xdotool type --delay 60 "London"; xdotool key Return
xdotool type --delay 60 "Boston"
xdotool key --delay 150 Tab Return
wait_gone "$edit" || fail "OK did not close Edit Value List"
lists=$(wait_window "$define_lists" "$pid") || fail "the Define Value Lists dialog is gone"
titled_keys "$define_lists" Escape
wait_gone "$lists" || fail "Done did not close the Define Value Lists dialog"
# shellcheck disable=SC2086
dialog_keys alt+m alt+f $top Down Down alt+d alt+m Return
wait_line "$log" '^browse records reordered' || fail "Sort by Towns did not reorder the records"
wait_line "$log" '^browse record 1 of 25 view list first 1' || fail "the first record by Towns is not current"
wait_line_after '^browse records reordered' '^browse drawn record ' || fail "the list sorted by Towns was not drawn"
read_customers 6
check_rows towns-amount
towns_rows=$?
exit_program
PYTHONPATH="$here" python3 - "$work/fields.txt" "$(tq valuelists "$file")" "$(tq get "$file" 0A/0001)" \
  "$(tq get "$file" 0A/0002)" "$(tq get "$file" 0A/0003)" <<'PY' ||
import sys
from tqdb_field_keys import field_keys
keys = field_keys(sys.argv[1])
lists = {row[1]: row for row in (line.split("\t") for line in sys.argv[2].splitlines()) if len(row) == 5}
if "Towns" not in lists or bytes.fromhex(lists["Towns"][4]) != b"Zurich\rLondon\rBoston":
    sys.exit(f"no list Towns of Zurich, London, Boston: {lists}")
towns = bytes.fromhex(lists["Towns"][2])
def slot(key):
    return key + bytes(6 - len(key))
want = [(bytes([0, 0x04]) + slot(keys["City"]) + bytes(6) + bytes([len(towns)]) + towns).hex().upper(),
        (bytes([0, 0x02]) + slot(keys["Amount"]) + bytes(7)).hex().upper(), ""]
got = [v.strip().upper() for v in sys.argv[3:]]
if got != want:
    sys.exit(f"stored {got}, expected {want}")
PY
  fail "the custom entry does not name the list defined from the Sort dialog"
[ "$towns_rows" -eq 0 ] || fail "the rows are not in the custom order Python gives"

# Sorted, then a sort field changed: sorted again by the stored order (City
# by the list Towns, Amount descending), the strip reads "Sorted"; a new
# City typed into the first row leaves the list semi-sorted (the trace) and
# the strip reads "Semi-sorted" (tesseract on the strip's counters, placed
# by status_geometry.py from the program's line height).
. "$here/status_test_helpers.sh"
start "$work/List.TQ5"
wait_line "$log" '^browse record 1 of 25 view list' || fail "the copy did not open a sixth time"
open_dialog
dialog_keys Return
wait_line "$log" '^browse records reordered' || fail "the stored order did not sort the records a sixth time"
read_strip_geometry "0 record 1 of 25 " || fail "the strip was not drawn"
wait_read counters Sorted || fail "the strip of the sorted list does not read Sorted"
grep -q '^browse sort state ' "$log" && fail "the sort alone changed the sort state: $(grep '^browse sort state ' "$log")"
# Tab enters row 1's first field (Customer), a second Tab its City.
keys Tab
wait_more '^browse field [0-9]+ repetition 1 entered' 0 || fail "Tab entered no field: $(grep '^browse' "$log" | tail -3)"
keys Tab
wait_more '^browse field [0-9]+ repetition 1 entered' 1 || fail "Tab did not go on to City: $(grep '^browse' "$log" | tail -3)"
xdotool type --delay 50 "Aberdeen"
xdotool key --clearmodifiers KP_Enter
wait_line "$log" '^browse sort state 2$' || fail "a new City did not leave the list semi-sorted"
# The strip, 68 points wide, clips the word's last letter: its beginning tells it from the others.
semi=""
for scale in 400 300 500 350 450; do
  read_rect counters "$scale" | grep -q 'Records: 25 Semi-sort' && { semi=1; break; }
done
[ -n "$semi" ] || fail "the strip of the changed list does not read Semi-sorted: $(read_rect counters)"
exit_program
echo "sort_records_test: passed" >&2
