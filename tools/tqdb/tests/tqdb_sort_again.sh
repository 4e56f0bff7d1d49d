#!/bin/bash
# The same file sorted again and again, each sort replacing the sorted list
# the one before stored (2,000 records of find_oracle.py's seeded file, one
# group a word): by Word three times, then by Amount three times. After each
# sort `tqdb check` finds the file sound, and the sorted walk holds all
# records in Python's order (equal values in the order the records were
# made). Deleting a list that spans many blocks once broke the tree's index
# and the second sort reported the file damaged.
# usage: tqdb_sort_again.sh <tqdb> <find_oracle.py>
set -u
tqdb=$1 oracle=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

python3 "$oracle" make 2000 2611 "$dir/words.txt" || fail "no description"
"$tqdb" build "$dir/again.TQ5" "$dir/words.txt" >/dev/null || fail "tqdb build"
"$tqdb" records "$dir/again.TQ5" >"$dir/records.txt" || fail "tqdb records"
[ "$(grep -c '^record ' "$dir/records.txt")" = 2000 ] || fail "the file does not hold 2,000 records"

sorts=0
for field in Word Word Word Amount Amount Amount; do
  sorts=$((sorts + 1))
  "$tqdb" sort "$dir/again.TQ5" "$field" >"$dir/sorted.txt" 2>"$dir/errors.txt" ||
    fail "sort $sorts (by $field): $(head -c 300 "$dir/errors.txt") $(tail -2 "$dir/sorted.txt")"
  check=$("$tqdb" check "$dir/again.TQ5" 2>&1)
  [ "${check%%,*}" = sound ] || fail "after sort $sorts (by $field): $check"
  python3 "$oracle" walk "$dir/records.txt" "$dir/sorted.txt" "$field" || fail "sort $sorts (by $field)"
done
[ "$sorts" = 6 ] || fail "only $sorts sorts"
echo "tqdb_sort_again: passed"
