#!/bin/bash
# The core's find and sort over the 2,000 records of find_oracle.py's seeded
# file (a unique word, a number and a date each), natively through tqdb:
# each request set of a table (exact values, ranges, <, <=, >, >=, words
# begun, two requests, omit requests first and last, a request finding
# nothing) finds exactly the records Python's evaluation finds; sorts by one
# and two fields, ascending and descending, give Python's order, equal
# values in the order the records were made.
# usage: tqdb_find_sort_many.sh <tqdb> <find_oracle.py>
set -u
tqdb=$1 oracle=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

python3 "$oracle" make 2000 2611 "$dir/find.txt" || fail "no description"
"$tqdb" build "$dir/many.TQ5" "$dir/find.txt" >/dev/null || fail "tqdb build"
# The file's number and date formats (the program writes them at its first
# open; a find reads its criteria with them): month/day/year.
format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
"$tqdb" put "$dir/many.TQ5" 02/0D "$format" || fail "format record"
"$tqdb" records "$dir/many.TQ5" >"$dir/records.txt" || fail "tqdb records"
[ "$(grep -c '^record ' "$dir/records.txt")" = 2000 ] || fail "the file does not hold 2,000 records"

# A request set in find_oracle.py's form ("," between criteria, "-" before
# an omit request) as tqdb find terms.
terms() {
  local request first=1 criterion
  for request in "$@"; do
    [ "$first" = 1 ] || printf '%s\n' --or
    first=0
    if [ "${request:0:1}" = - ]; then
      printf '%s\n' --omit
      request=${request:1}
    fi
    IFS=',' read -r -a criteria <<<"$request"
    for criterion in "${criteria[@]}"; do printf '%s\n' "$criterion"; done
  done
}

checked=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  read -r -a requests <<<"$line"
  mapfile -t args < <(terms "${requests[@]}")
  "$tqdb" find "$dir/many.TQ5" "${args[@]}" >"$dir/found.txt"
  python3 "$oracle" eval "$dir/records.txt" "${requests[@]}" >"$dir/expected.txt"
  grep -v -e '^found ' -e '^code ' "$dir/found.txt" | sort >"$dir/got.txt"
  sort "$dir/expected.txt" >"$dir/want.txt"
  count=$(wc -l <"$dir/want.txt")
  grep -qx "found $count" "$dir/found.txt" && cmp -s "$dir/got.txt" "$dir/want.txt" ||
    fail "$line: tqdb finds $(grep '^found ' "$dir/found.txt"), Python $count: $(diff "$dir/got.txt" "$dir/want.txt" | head -4)"
  checked=$((checked + 1))
done <<'REQUESTS'
Word=ka
Word=zeso
Amount=1000
Amount=<100
Amount=<=100
Amount=>1900
Amount=>=1900
Amount=500...520
Day=3/14/2026
Day=12/1/2026...12/31/2026
Day=<1/10/2026
Word=mi,Amount=>1000
Word=be Amount=<=20
Amount=100...200 -Word=ta
-Amount=2...1999
Day=>=7/1/2026,Amount=<500 -Day=>=11/1/2026 Word=po
Word=qq
REQUESTS
[ "$checked" -ge 15 ] || fail "only $checked request sets checked"

# Sorts: tqdb sort lists the record numbers in order; Python orders the
# records' ids, listed in the order they were made.
grep '^record ' "$dir/records.txt" | awk '{ print $4 }' >"$dir/ids.txt"
for specs in "Amount" "Amount:desc" "Day Word" "Day:desc Amount:desc" "Word"; do
  read -r -a spec <<<"$specs"
  # Each sort on the file as the finds left it.
  cp "$dir/many.TQ5" "$dir/sorting.TQ5"
  "$tqdb" sort "$dir/sorting.TQ5" "${spec[@]}" >"$dir/sorted.txt" || fail "tqdb sort $specs: $(tail -2 "$dir/sorted.txt")"
  python3 "$oracle" order "$dir/records.txt" "$dir/ids.txt" "${spec[@]}" >"$dir/order.txt"
  python3 - "$dir/sorted.txt" "$dir/order.txt" "$specs" <<'PY' || exit 1
import sys
rows = [line.split() for line in open(sys.argv[1])]
assert rows[-1] == ["code", "0"] and rows[-2] == ["sorted", "2000"], rows[-2:]
got = [int(row[0]) for row in rows[:-2]]
# An id is a serial number: one byte below 128, else two bytes with the
# high bit set counting on from 128.
def serial(text):
    b = bytes.fromhex(text)
    return b[0] if len(b) == 1 else 128 + ((b[0] & 0x7F) << 8 | b[1])
want = [serial(line) for line in open(sys.argv[2]).read().split()]
if got != want:
    at = next(i for i, (a, b) in enumerate(zip(got, want)) if a != b)
    sys.exit(f"tqdb_find_sort_many: sort by {sys.argv[3]} differs from Python's at row {at + 1}: "
             f"{got[at:at + 3]} against {want[at:at + 3]}")
PY
done
echo "tqdb_find_sort_many: passed"
