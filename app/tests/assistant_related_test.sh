#!/usr/bin/env bash
# Related fields through the assistant's relationship pop-up, under Wine on
# the display: a copy of the sample related by City to a file of towns
# (`tqdb build`, `tqdb relate`); Layouts > New Layout, Standard form, Next;
# the field page's pop-up lists this file and the relationship Town (the
# trace), Customer moved from the file's own fields, Town chosen in the
# pop-up lists the towns' fields with "::" before them, Country moved in
# as "Town::Country"; Next, Finish. View > Browse shows, read by tesseract,
# the first record's Customer and its town's Country as `tqdb records`
# reads them from the two files, and the label "Town::Country"; `tqdb
# layouts --contents` after File > Exit holds the new layout's two field
# objects, the second with the relationship's key (`tqdb relationships`).
# An envelope's text page lists the towns' fields the same way and puts in
# "<<Town::Country>>". A report grouped by City with Town::Country chosen
# after Customer and City shows the country in preview at its Finish.
# usage: assistant_related_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=assistant_related_test
source "$here/browse_helpers.sh"

file=$work/Orders.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb records "$(winpath "$file")" >"$work/orders.txt" || fail "tqdb reads no records"
# The towns: one of no order, then every city of the orders, each with a country.
python3 - "$work/orders.txt" >"$work/towns.txt" <<'PY' || fail "no towns"
import sys
cities = sorted({line.split(" = ", 1)[1].strip() for line in open(sys.argv[1]) if line.strip().startswith("City = ")})
print("field City text\nfield Country text")
print("record Nowhere|Elsewhere")
for city in cities:
    print(f"record {city}|Albion Isles")
print("layout Towns\npart body 60\nfield City 10 10 26 150\nfield Country 30 10 46 150")
PY
tqdb build "$(winpath "$work/Towns.TQ5")" "$(winpath "$work/towns.txt")" >/dev/null || fail "the towns were not built"
tqdb relate "$(winpath "$file")" Town City Towns.TQ5 City >/dev/null || fail "tqdb did not relate the towns"
tqdb records "$(winpath "$work/Towns.TQ5")" >"$work/towns.records" || fail "tqdb reads no towns"
read -r customer country < <(python3 - "$work/orders.txt" "$work/towns.records" <<'PY'
import sys
def records(path):
    found, current = [], None
    for line in open(path):
        if line.startswith("record "):
            current = {}
            found.append(current)
        elif current is not None and " = " in line:
            name, value = line.strip().split(" = ", 1)
            current[name] = value
    return found
first = records(sys.argv[1])[0]
town = [t for t in records(sys.argv[2]) if t.get("City") == first["City"]][0]
print(first["Customer"].split()[0], town["Country"].split()[0])
PY
)
[ -n "$country" ] || fail "Python found no town for the first record"
relation=$(tqdb relationships "$(winpath "$file")" | awk -F'\t' '$1 == "relationship" && $3 == "Town" { printf "%02X%s", length($2) / 2, $2 }')
[ -n "$relation" ] || fail "tqdb lists no relationship Town"

# On a page with the pop-up, the $1-th time: Town chosen in it, then
# Country, the second of the towns' fields, moved.
country_through_town() {
  keys_to "$sheet" alt+f Down
  wait_count '^assistant relationship \[Town\] fields 2$' "$1" ||
    fail "the pop-up did not list Town's fields: $(grep '^assistant relationship' "$log" | tail -1)"
  keys_to "$sheet" Tab Home Down alt+m
}

new_layout_on "$file"
standard_form_next
keys_to "$sheet" alt+f Tab Home alt+m
wait_line '^assistant fields \[Customer\]$' >/dev/null || fail "Customer was not moved: $(grep '^assistant fields' "$log" | tail -1)"
country_through_town 1
wait_line '^assistant fields \[Customer[|]Town::Country\]$' >/dev/null ||
  fail "Country was not moved through Town: $(grep '^assistant fields' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant page style kind 1 buttons 6$' >/dev/null || fail "Next did not show the theme page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 1 generation 1 theme .* generated$' >/dev/null ||
  fail "Finish did not generate: $(grep '^assistant' "$log" | tail -3)"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open"
xdotool key b
wait_line '^browse drawn record 1 ' >/dev/null || fail "browse mode drew nothing"
for word in "$country" "$customer" "Town::Country"; do
  window_reads "$frame" "$word" browse || fail "browse mode does not show $word: $(tr '\n' ' ' <"$work/browse.txt")"
done

# An envelope's text through the same pop-up.
enter_layout_mode
frame_menu alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "the second New Layout showed no assistant: $(describe_windows)"
read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
click $((left + 30)) $((top + 2 + 4 * row_height + row_height / 2))
wait_line '^assistant page first kind 6 buttons 1$' >/dev/null || fail "the envelope row offers no Next"
keys_to "$sheet" alt+t Return
wait_line '^assistant page content kind 6 buttons 3$' >/dev/null || fail "Next did not show the envelope's text page"
country_through_town 2
wait_line '^assistant merge field <<Town::Country>>$' >/dev/null ||
  fail "the text page put in: $(grep '^assistant merge field' "$log" | tail -1)"
# (The text's edit keeps Escape: the pop-up takes the focus first.)
keys_to "$sheet" alt+f Escape
wait_line '^assistant cancelled$' >/dev/null || fail "Cancel did not end the assistant"

# A report grouped by City with Town::Country in its body row, seen in preview at Finish.
frame_menu alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "the third New Layout showed no assistant: $(describe_windows)"
report_row_next
keys_to "$sheet" alt+g
wait_line '^assistant report kind 9$' >/dev/null || fail "the kind is not 9: $(grep '^assistant report kind' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant page fields kind 9 buttons 3$' >/dev/null || fail "Next did not show the report's field page"
keys_to "$sheet" alt+f Tab Home shift+Down alt+m
wait_line '^assistant fields \[Customer[|]City\]$' >/dev/null || fail "the report's fields: $(grep '^assistant fields' "$log" | tail -1)"
country_through_town 3
wait_line '^assistant fields \[Customer[|]City[|]Town::Country\]$' >/dev/null ||
  fail "the report's Country: $(grep '^assistant fields' "$log" | tail -1)"
keys_to "$sheet" alt+f Return
wait_line '^assistant page group kind 9 buttons 3$' >/dev/null || fail "Next did not show the grouping page"
keys_to "$sheet" alt+l Home Down alt+m
wait_line '^assistant groups \[City\]$' >/dev/null || fail "the groups: $(grep '^assistant groups' "$log" | tail -1)"
for page in sort style header-footer script; do
  keys_to "$sheet" Return
  wait_line "^assistant page $page kind 9 buttons 3\$" >/dev/null || fail "Next did not show the $page page"
done
keys_to "$sheet" Return
wait_line '^assistant page finish kind 9 buttons 6$' >/dev/null || fail "Next did not show the finish page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 9 generation 7 theme .* generated$' >/dev/null ||
  fail "the report was not made: $(grep '^assistant' "$log" | tail -3)"
last_log_line '^preview drawn page 1 of ' >/dev/null || fail "the report is not in preview"
window_reads "$frame" "$country" preview || fail "the report's preview does not show $country: $(tr '\n' ' ' <"$work/preview.txt")"
quit_program

tqdb layouts "$(winpath "$file")" --contents >"$work/layouts.txt" || fail "tqdb lists no layouts"
python3 - "$work/layouts.txt" "$relation" <<'PY' || fail "the stored layout (listing in $work/layouts.txt)"
import sys
listing, relation = sys.argv[1], sys.argv[2]
layouts, current = [], None
for line in open(listing):
    if line.startswith("layout "):
        current = []
        layouts.append(current)
    elif current is not None:
        current.append(line.rstrip("\n"))
# The form made (the third layout): Customer of the file, Country through Town.
made = layouts[2]
fields = [line.split() for line in made if line.startswith("    field ")]
assert len(fields) == 2, fields
assert "relation" not in fields[0], fields[0]
assert fields[1][-2:] == ["relation", relation], (fields[1], relation)
print("related field stored:", fields[1])
PY
echo "$test_name: passed"
