#!/usr/bin/env bash
# Go to Related Record into a related file that no window shows: a copy of
# the sample relates each order to the rows of a second file, Cities.TQ5,
# by City; the program opens only the orders. The script "Found" goes to
# record 1 and to its related records with "Show only related records"
# (flag 0x40); the script "First" goes to record 9 and to its first related
# record without that flag. Each run must open Cities.TQ5 (the trace's
# "referenced-file-opened Cities.TQ5") and leave its window in front when
# the script ends, which the Scripts menu's keys then show: Ctrl+1 and
# Ctrl+2 perform Cities.TQ5's own scripts, which copy every record of the
# window, or its current record, for xclip to read. With the flag the
# window's found set is exactly the rows Python finds for record 1's city,
# in the file's order; without it every row is shown and the current one
# is the first row of record 9's city (its line on the clipboard, its place
# in the trace's count). No step may fail.
# usage: related_file_step_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=related_file_step_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

cat >"$work/Cities.txt" <<'TXT'
field City text
field Country text
record Boston|United States
record London|United Kingdom
record Cambridge|United Kingdom
record Paris|France
record London|Canada
record Cambridge|United States
record Zurich|Switzerland
script Copy all
step 98 0
script Copy one
step 101 0
layout Cities
part body 60
field City 10 10 30 200 border tlbr
field Country 36 10 56 200 border tlbr
TXT
python3 - "$description" "$work/Orders.txt" <<'PY' || fail "the description was not written"
import sys
lines = open(sys.argv[1]).read().splitlines()
first_layout = next(n for n, line in enumerate(lines) if line.startswith("layout "))
lines[first_layout:first_layout] = ["relate Cities City Cities.TQ5 City"]
lines += [
    "script Found",
    "step 16 0x22 choice=5:1",
    "step 74 0x8040 layout=Cities",
    "script First",
    "step 16 0x22 choice=5:9",
    "step 74 0x8000 layout=Cities",
]
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
for name in Cities Orders; do
  (cd "$work" && "$wine_run" "$tqdb" build $name.TQ5 "$(winpath "$work/$name.txt")" >"$work/build.txt" 2>&1) ||
    fail "tqdb did not build $name.TQ5: $(tail -3 "$work/build.txt")"
done

trace() { tr -d '\r' <"$log"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null | tr '\r' '\n'; }
# What Python expects of an order's related rows: "found" every row of the
# order's city, "first" the first of them and its place among all rows.
expected() {
  python3 - "$description" "$work/Cities.txt" "$1" "$2" <<'PY'
import sys
orders = [line[7:].split("|") for line in open(sys.argv[1]) if line.startswith("record ")]
rows = [line[7:].rstrip("\n").split("|") for line in open(sys.argv[2]) if line.startswith("record ")]
city = orders[int(sys.argv[3]) - 1][1]
related = [n for n, row in enumerate(rows) if row[0] == city]
if sys.argv[4] == "found":
    print("\n".join("\t".join(rows[n]) for n in related))
else:
    print(related[0] + 1)
    print("\t".join(rows[related[0]]))
PY
}
# Performs script $1 of the Scripts menu of the front window by its key,
# which must be the script named $2, and waits for the $3-th end of a
# script; no step may have failed.
perform() {
  keys_to "$frame" "ctrl+$1"
  wait_line "$log" "^script performed from the menu \"$2\"" || fail "Ctrl+$1 did not perform $2"
  wait_lines "$log" '^script state running 0 paused 0' "$3" || fail "$2 did not end"
  [ "$(trace | grep -c '^script step .* result [^0]')" = 0 ] || fail "a step failed: $(trace | grep '^script step ')"
}

start "$work/Orders.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the orders did not open"
[ "$(trace | grep -c 'referenced-file-opened')" = 0 ] || fail "Cities.TQ5 was opened before the step"

perform 1 Found 1
[ "$(trace | grep -c '^referenced-file-opened Cities.TQ5$')" = 1 ] || fail "the step did not open Cities.TQ5"
want=$(expected 1 found)
count=$(printf '%s\n' "$want" | grep -c .)
[ "$(trace | grep -c "^script related record 1 of $count$")" = 1 ] ||
  fail "the related window does not show the $count rows: $(trace | grep '^script related')"
perform 1 "Copy all" 2
[ "$(clipboard | grep .)" = "$want" ] || fail "the found set copied is [$(clipboard)], not [$want]"

# The window closed: the next step opens the file again.
keys_to "$frame" ctrl+w
wait_line "$log" '^document-closed Cities.TQ5' || fail "Ctrl+W did not close Cities.TQ5"
perform 2 First 3
[ "$(trace | grep -c '^referenced-file-opened Cities.TQ5$')" = 2 ] || fail "the second step did not open Cities.TQ5 again"
want=$(expected 9 first)
place=$(printf '%s\n' "$want" | sed -n 1p) row=$(printf '%s\n' "$want" | sed -n 2p)
total=$(grep -c '^record ' "$work/Cities.txt")
[ "$(trace | grep -c "^script related record $place of $total$")" = 1 ] ||
  fail "the related window is not at row $place of $total: $(trace | grep '^script related')"
perform 2 "Copy one" 4
[ "$(clipboard | grep .)" = "$row" ] || fail "the record copied is [$(clipboard)], not [$row]"
exit_program
