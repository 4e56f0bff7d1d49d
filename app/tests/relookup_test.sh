#!/usr/bin/env bash
# Records > Relookup Contents under Wine on the display, against Python: a
# seeded file (`tqdb build`) of 30 records whose RefPrice looks up the Price
# of the record its Ref names (a relationship of the file to itself), every
# RefPrice stored stale before the lookup was defined. With record 1 omitted:
# the command in Code (no lookup matches through it) shows alert 402 naming
# Code; in Ref, with a new code typed, it asks question 3305 naming Ref and
# the 29 records of the found set (tesseract reads the alert), Cancel
# changes nothing, OK looks up again, and with Shift it runs without asking;
# with Shift, Delete Record deletes the next record (C03) without asking.
# After File > Exit `tqdb records` holds, for each of the 29 records, the
# Price of the record its Ref names (the typed Ref for the current one),
# and the omitted record keeps its stale value.
# usage: relookup_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=relookup_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"

python3 - "$work/relookup.txt" <<'PY'
import random, sys
rng = random.Random(52)
codes = [f"C{n:02d}" for n in range(1, 31)]
with open(sys.argv[1], "w") as f:
    f.write("field Code text\nfield Ref text\nfield Price number\nfield RefPrice number\n")
    f.write("relate Parent Ref - Code\n")
    for code in codes:
        ref = rng.choice([c for c in codes if c != code])
        f.write(f"record {code}|{ref}|{rng.randint(100, 99999) / 100}|0\n")
    # Defined after the records: their RefPrice stays the stale 0.
    f.write("lookup RefPrice Parent Price\n")
    f.write("layout Prices\npart body 150\n")
    for n, name in enumerate(["Code", "Ref", "Price", "RefPrice"]):
        f.write(f"field {name} {10 + 30 * n} 100 {26 + 30 * n} 300\n")
PY
tqdb build "$(winpath "$work/Prices.TQ5")" "$(winpath "$work/relookup.txt")" >/dev/null
tqdb records "$(winpath "$work/Prices.TQ5")" >"$work/before.txt"
total=$(grep -c '^record ' "$work/before.txt")
[ "$total" -eq 30 ] || fail "the file holds $total records, not 30"
grep -q '^ *RefPrice = 0$' "$work/before.txt" || fail "the records were not stored with a stale RefPrice"

: >"$log"
"$wine_run" "$program" "$(winpath "$work/Prices.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line "^status drawn mode 0 record 1 of $total total $total subset 0 " >/dev/null ||
  fail "the strip did not show record 1 of $total"

# Record 1 omitted: the found set is the other 29, the current record was record 2.
keys ctrl+t
last_log_line "^status drawn mode 0 record 1 of $((total - 1)) total $total subset 1 " >/dev/null ||
  fail "Omit Record did not leave $((total - 1)) records"

relookup_menu() {
  keys alt+r
  sleep 0.3
  if [ "${1:-}" = shift ]; then xdotool keydown shift key l keyup shift; else xdotool key l; fi
}
enter_next_field() {
  local entered
  entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
  keys Tab
  wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab entered no field"
}

# Code: no lookup matches through it.
enter_next_field
relookup_menu
alert=$(program_window alert) || fail "Relookup in Code showed no alert"
last_log_line '^alert-text 2533 No lookup matches through "Code"' >/dev/null ||
  fail "the alert does not name Code: $(grep '^alert-text' "$log" | tail -1)"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert did not close"

# Ref: a new code typed over the entered value, then the question.
enter_next_field
xdotool type --delay 60 "C05"
relookup_menu
alert=$(program_window alert) || fail "Relookup in Ref did not ask"
last_log_line "^alert-text 2532 Relookup the contents of \"Ref\" in the $((total - 1)) records of the found set\\?" >/dev/null ||
  fail "the question does not name Ref and $((total - 1)) records: $(grep '^alert-text' "$log" | tail -1)"
import -window "$alert" "$work/question.png" &&
  convert "$work/question.png" -colorspace Gray -resize 300% "$work/question-big.png" &&
  tesseract "$work/question-big.png" "$work/question" --psm 6 >/dev/null 2>&1 || fail "the question could not be read"
tr -s ' \n' ' ' <"$work/question.txt" | grep -q "\"Ref\" in the $((total - 1)) records" ||
  fail "tesseract does not read Ref and $((total - 1)) in the question: $(cat "$work/question.txt")"
keys_to "$alert" Escape
last_log_line '^relookup declined$' >/dev/null || fail "Cancel did not decline the relookup"
relookup_menu
alert=$(program_window alert) || fail "Relookup did not ask again"
keys_to "$alert" Return
last_log_line "^relookup field Ref records $((total - 1)) code 0 unchanged 0$" >/dev/null ||
  fail "OK did not look up the $((total - 1)) records again"
last_log_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "Ref was not entered again"
# With Shift: no question.
questions=$(count_of '^alert-text ') runs=$(count_of '^relookup field Ref records ')
relookup_menu shift
wait_more '^relookup field Ref records ' "$runs" || fail "Shift+Relookup did not run"
[ "$(count_of '^alert-text ')" = "$questions" ] || fail "Shift+Relookup asked: $(grep '^alert-text' "$log" | tail -1)"
# Shift skips Delete Record's question too: the next record (C03) goes unasked.
read_strip_geometry "0 record 1 of $((total - 1)) total $total subset 1 " || fail "no strip geometry"
click_rect R15
last_log_line "^browse record 2 of $((total - 1)) " >/dev/null || fail "the book's lower page did not go to record 2"
keys alt+r
sleep 0.3
xdotool keydown shift key e keyup shift
last_log_line '^record deleted 2 code 0$' >/dev/null || fail "Shift+Delete Record did not delete record 2"
[ "$(count_of '^alert-text ')" = "$questions" ] || fail "Shift+Delete Record asked: $(grep '^alert-text' "$log" | tail -1)"

quit_program
tqdb records "$(winpath "$work/Prices.TQ5")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" <<'PY' || fail "the looked-up prices differ from Python's"
import sys
def records(path):
    out, current = [], None
    for line in open(path):
        if line.startswith("record "):
            current = {}
            out.append(current)
        elif current is not None and " = " in line:
            name, value = line.strip().split(" = ", 1)
            current[name] = value
    return out
before = {r["Code"]: r for r in records(sys.argv[1])}
after = {r["Code"]: r for r in records(sys.argv[2])}
assert "C03" not in after and len(after) == 29, ("C03 was not deleted alone", sorted(after))
price = {code: float(r["Price"]) for code, r in before.items()}
assert after["C02"]["Ref"] == "C05", ("the typed Ref was not stored", after["C02"]["Ref"])
assert float(after["C01"]["RefPrice"]) == 0, ("the omitted record was looked up", after["C01"])
for code, r in after.items():
    if code != "C01":
        assert float(r["RefPrice"]) == price[r["Ref"]], (r, price[r["Ref"]])
changed = sum(1 for code, r in after.items() if r["RefPrice"] != before[code]["RefPrice"])
assert changed == 28, changed
PY
exit 0
