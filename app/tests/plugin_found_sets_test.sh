#!/usr/bin/env bash
# A plug-in changes what a document's window shows, as the web plug-in does,
# from a copy of the program's folder whose SYSTEM folder holds the trace
# plug-in "Alpha Trace". In its first level-0 idle call the plug-in shows
# records 5 and 9 of a 60-record file as the found set, one after the
# other (+756), makes the found set all records again (+472), then puts
# Amount descending as the only sort entry (+696) and sorts the window's
# records (+676); last, with alerts suppressed (+672), it makes one empty
# find request (+464) and performs the find (+448), which fails with its
# alert only recorded (answered Cancel), and puts the alert mode back. The
# program's trace must show each found set with its count (1, 2, then all
# 60), the window back on its first record after the sort and the find's
# suppressed alert. The plug-in then opens a copy of the file by its path
# (+84), sees two open documents, closes its window (+88) and sees one;
# the trace must show that window opened and closed. Before that it logs
# the window's layout (+128), its name (+140) and number by name (+144)
# and its parts (+120), which must equal what `tqdb layouts` reads back.
# The record keys the plug-in logged must be `tqdb records`' ids 5 and 9.
# After File > Exit, `tqdb lists` must hold no found list (the
# window showed all records) and the sorted list in find_oracle.py's order
# of all records by Amount, largest first.
# usage: plugin_found_sets_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <TRACEA.QVX>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4 plugin=$5
test_name=plugin_found_sets_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
trap cleanup EXIT
# find_oracle.py's file: fields Word, Amount and Day.
python3 "$here/find_oracle.py" make 60 31 "$work/found.txt"
file=$work/Found.TQ5
tq build "$(winpath "$file")" "$(winpath "$work/found.txt")" >/dev/null
tq records "$(winpath "$file")" >"$work/records.txt"
total=$(grep -c '^record ' "$work/records.txt")
[ "$total" -eq 60 ] || fail "the file holds $total records, not 60"
id_of() { sed -n "s/^record $1 id \([0-9A-F]*\)$/\1/p" "$work/records.txt"; }
# The window's one layout as tqdb reads it back: its key and its parts as
# top+height/fill pattern, which the plug-in logs through the services.
tq layouts "$(winpath "$file")" | tr -d '\r' >"$work/layouts.txt"
layout_key=$(sed -n 's/^layout 1 key \([0-9A-F]*\) .*/\1/p' "$work/layouts.txt")
layout_parts=$(awk '$1 == "part" { printf "%s%s+%s/%s", sep, $4, $6, $8; sep = " " }' "$work/layouts.txt")
[ -n "$layout_key" ] && [ -n "$layout_parts" ] || fail "tqdb lists no layout"
# The program's folder with the trace plug-in as its only plug-in.
program_with_plugin "$plugin"
# A second file for the plug-in to open and close: a copy of the first.
cp "$file" "$work/Other.TQ5"
export TABULO_PLUGIN_TRACE=$work/plugins.txt TABULO_PLUGIN_FOUND_SETS="5 9 Amount"
export TABULO_PLUGIN_OPEN=$(winpath "$work/Other.TQ5")
forget_program_settings
start "$file"
wait_line "$TABULO_PLUGIN_TRACE" '^TRCA sort entry' || fail "the plug-in did not get to its sort"
wait_line "$log" '^browse records reordered' || fail "the window did not reorder its records"
expected="TRCA found set record $(id_of 5) code 0
TRCA found set record $(id_of 9) code 0
TRCA found set all code 0
TRCA sort entry 1 put sorted yes
TRCA alert mode 1 requests reset code 0 find code 1 alert mode after 0
TRCA layout $layout_key Find number 1 parts $layout_parts
TRCA opened code 0 document documents 2 closed documents 1"
wait_line "$TABULO_PLUGIN_TRACE" '^TRCA opened' || fail "the plug-in did not get to its open"
tr -d '\r' <"$TABULO_PLUGIN_TRACE" >"$work/plugins_unix.txt"
got=$(grep -E '^TRCA (found set|sort entry|no |alert mode|layout|opened)' "$work/plugins_unix.txt")
[ "$got" = "$expected" ] || fail "the plug-in logged
$got
expected
$expected"
echo "ok   the plug-in's found sets, sort and find answered as expected"
# The find's alert was only recorded, answered Cancel: nothing waited for a user.
last_log_line '^find failed no criterion answer 2$' >/dev/null || fail "the find's alert was not suppressed"
tr -d '\r' <"$log" | sed -n '/^open Other.TQ5 /,$p' | grep -q '^closed 1$' ||
  fail "the program's trace does not show the window of Other.TQ5 opened, then closed"
# What the window showed after each step, from the program's trace.
tr -d '\r' <"$log" >"$work/events_unix.txt"
python3 - "$work/events_unix.txt" "$total" <<'PY' || fail "the window did not show the plug-in's found sets"
import sys
lines = [l.strip() for l in open(sys.argv[1])]
total = int(sys.argv[2])
def after(start, prefix):
    for n in range(start, len(lines)):
        if lines[n].startswith(prefix):
            return n
    sys.exit(f"no '{prefix}' after line {start}")
def shown_after(n):
    line = lines[after(n, "browse record ")]
    return line.split()[2], line.split()[4]
steps = [("records found list shown 1", ("1", "1")), ("records found list shown 2", ("1", "2")),
         ("records found set all", (None, str(total))), ("browse records reordered", ("1", str(total)))]
at = 0
for marker, (current, count) in steps:
    at = after(at, marker)
    got = shown_after(at)
    assert got[1] == count, f"after '{marker}' the window shows {got[1]} records, not {count}"
    assert current is None or got[0] == current, f"after '{marker}' the window is on record {got[0]}"
print("ok   the window showed 1, 2, then all", total, "records, and its first record after the sort")
PY
exit_program
tq lists "$(winpath "$file")" >"$work/lists.txt"
grep '^record ' "$work/records.txt" | awk '{ print $4 }' >"$work/ids.txt"
python3 "$here/find_oracle.py" order "$work/records.txt" "$work/ids.txt" Amount:desc >"$work/order.txt"
python3 - "$work/lists.txt" "$work/order.txt" <<'PY' || fail "the sorted list the window left is not Python's"
import sys
lines = [l.strip() for l in open(sys.argv[1])]
at = next(n for n, l in enumerate(lines) if l.startswith("sorted "))
assert lines[0] == "found 0", f"the found list was left: {lines[0]}"
stored = lines[at + 1:]
order = [l.strip() for l in open(sys.argv[2]) if l.strip()]
assert lines[at] == f"sorted {len(order)}", lines[at]
row = next((n for n, (a, b) in enumerate(zip(stored, order)) if a != b), None)
assert row is None, f"[8] differs from Python's order at row {row + 1}: {stored[row:row + 3]} / {order[row:row + 3]}"
print("ok   [8] holds the", len(order), "records in Python's order by Amount, largest first")
PY
