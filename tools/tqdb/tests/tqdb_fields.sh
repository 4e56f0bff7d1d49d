#!/usr/bin/env bash
# addfield creates fields whose names pass the checks; fields lists them in
# order with their option records, and refused names leave the file alone.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
db="$dir/fields.TQ5"

"$tqdb" newdb "$db" || fail "newdb"
"$tqdb" addfield "$db" "First Name" 1 1 || fail "addfield text"
"$tqdb" addfield "$db" Scores 1 2 3 || fail "addfield repeating number"
"$tqdb" addfield "$db" Total 3 2 || fail "addfield summary"
"$tqdb" addfield "$db" "first  NAME" 1 1 2>"$dir/err" && fail "a taken name was accepted"
grep -q "alert 3054" "$dir/err" || fail "a taken name gave: $(cat "$dir/err")"
"$tqdb" addfield "$db" "2nd" 1 1 2>"$dir/err" && fail "a name reading as a number was accepted"
grep -q "alert 3201" "$dir/err" || fail "a number name gave: $(cat "$dir/err")"
"$tqdb" addfield "$db" "" 1 1 2>"$dir/err" && fail "an empty name was accepted"
grep -q "alert 3053" "$dir/err" || fail "an empty name gave: $(cat "$dir/err")"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound"

# Entry options: stamp 0, strict type 2, 16-bit 1; change counters 0, 0, 0.
entry=00020001000000000000000000000000000000000000
counters=00000000000000
expected="1 020101 First Name kind=1 type=1 reps=1 class=1 flags=0000/0000
  7 = $entry
  252 = $counters
2 020102 Scores kind=1 type=2 reps=3 class=2 flags=0200/0000
  7 = $entry
  252 = $counters
3 020103 Total kind=3 type=2 reps=1 class=7 flags=0000/0000
  252 = $counters"
diff <("$tqdb" fields "$db") <(echo "$expected") || fail "the listing differs"
"$tqdb" fields "$dir/missing.TQ5" 2>/dev/null && fail "fields of a missing file succeeded"
echo "tqdb_fields: all passed"
