#!/usr/bin/env bash
# Insert > From Index under Wine on the display, against Python: a seeded
# file (`tqdb build`) of 40 records whose Amount takes 12 values, some of
# them many times, and whose Word holds two words of a small vocabulary.
# In record 1's Word the list's rows are Python's distinct values; with
# "Show individual words" checked, Python's distinct words, and the third
# word picked goes into the field followed by a space; the list opens on
# words again in that window. In record 1's Amount the index list's rows (the
# program's trace of what the list reads from the index; tesseract reads
# the first rows on the screen) are Python's distinct amounts in numeric
# order; the second row picked with the keys goes into the field, and after
# File > Exit `tqdb records` holds both picks in record 1. Cancel inserts nothing.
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

python3 - "$work/index.txt" <<'PY'
import random, sys
rng = random.Random(52)
amounts = rng.sample([n / 2 for n in range(-20, 400)], 12)
vocabulary = ["amber", "birch", "cedar", "delta", "ember", "fjord", "grove", "heron"]
with open(sys.argv[1], "w") as f:
    f.write("field Word text\nfield Amount number\n")
    for n in range(40):
        f.write(f"record {rng.choice(vocabulary)} {rng.choice(vocabulary)}|{rng.choice(amounts):g}\n")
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
next_field() {
  entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
  keys Tab
  wait_more '^browse field [0-9]+ repetition 1 entered' "$entered" || fail "Tab entered no field"
}
index_dialog() {
  frame_menu alt+i i
  dialog=$(wait_window '^From Index$' "$pid") || fail "Insert > From Index showed no dialog"
}

# Word: the whole values, then with the box checked the words.
next_field
python3 - "$work/before.txt" >"$work/words.txt" <<'PY'
import sys
values = [l.split(" = ", 1)[1].strip() for l in open(sys.argv[1]) if l.strip().startswith("Word = ")]
whole = sorted(set(values))
words = sorted({w for v in values for w in v.split()})
print(f"{len(whole)}|" + "|".join(whole))
print(f"{len(words)}|" + "|".join(words))
PY
{ read -r whole; read -r words; } <"$work/words.txt"
index_dialog
rows=$(last_log_line '^index-list values rows ') || fail "the Word list was not filled"
# The index keeps text without case: its rows show each word capitalised.
lower() { tr '[:upper:]' '[:lower:]'; }
[ "$(lower <<<"$rows")" = "index-list values rows $whole" ] || fail "the Word rows are [$rows], not Python's [$whole]"
keys_to "$dialog" alt+w
wait_more '^index-list words rows ' 0 || fail "checking the box did not list words"
rows=$(last_log_line '^index-list words rows ')
[ "$(lower <<<"$rows")" = "index-list words rows $words" ] || fail "the word rows are [$rows], not Python's [$words]"
IFS="|" read -r -a word_list <<<"${words#*|}"
# The box keeps the focus: Shift+Tab goes back to the list.
keys_to "$dialog" shift+Tab Down Down Down Return
picked=$(last_log_line '^index-list picked ') || fail "no word was picked"
[ "$(lower <<<"$picked")" = "index-list picked [${word_list[2]} ] inserted" ] ||
  fail "the pick reads [$picked], not [${word_list[2]} ]"
wait_gone "$dialog" || fail "the dialog stayed open after the pick"
# The window keeps the choice: the list opens on words again.
words_shown=$(count_of '^index-list words rows ')
values_shown=$(count_of '^index-list values rows ')
index_dialog
wait_more '^index-list words rows ' "$words_shown" || fail "the list did not open on words again"
[ "$(count_of '^index-list values rows ')" = "$values_shown" ] || fail "the list opened again on values, not on words"
keys_to "$dialog" Escape
last_log_line '^index-list cancelled$' >/dev/null || fail "Escape did not cancel the dialog"
next_field
values_shown=$(count_of '^index-list values rows ')
index_dialog
wait_more '^index-list values rows ' "$values_shown" || fail "the index list was not filled"
rows=$(last_log_line '^index-list values rows ')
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
cancels=$(count_of '^index-list cancelled$')
keys_to "$dialog" Escape
wait_more '^index-list cancelled$' "$cancels" || fail "Escape did not cancel the dialog"

picks=$(count_of '^index-list picked ')
index_dialog
keys_to "$dialog" Down Down Return
wait_more '^index-list picked ' "$picks" || fail "no row was picked"
picked=$(last_log_line '^index-list picked ')
[ "$picked" = "index-list picked [${values[1]}] inserted" ] || fail "the pick reads [$picked], not the second row ${values[1]}"
quit_program
tqdb records "$(winpath "$work/Index.TQ5")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" "${values[1]}" "${word_list[2]}" <<'PY' || fail "the file does not hold the picks in record 1 alone"
import sys
from decimal import Decimal
def amounts(path):
    return [Decimal(l.split(" = ")[1]) for l in open(path) if l.strip().startswith("Amount = ")]
def words(path):
    return [l.split(" = ", 1)[1].strip() for l in open(path) if l.strip().startswith("Word = ")]
before, after = amounts(sys.argv[1]), amounts(sys.argv[2])
assert after[0] == Decimal(sys.argv[3]), (after[0], sys.argv[3])
assert after[1:] == before[1:]
# Tab selects the field's text; the word with its space replaces it.
assert words(sys.argv[2])[0].lower().split() == [sys.argv[4]], (words(sys.argv[2])[0], sys.argv[4])
assert words(sys.argv[2])[1:] == words(sys.argv[1])[1:]
PY
exit 0
