#!/usr/bin/env bash
# tqdb retype and dropfield: a text field of numbers (some written on two
# lines) becomes a number field -- every value converted as python converts
# it and found by number -- and fields are deleted unless a relationship
# matches on them, their values going with them.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "tqdb_rules: $*" >&2; exit 1; }
db="$dir/rules.TQ5"

format=$(python3 -c "
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
print(rec.hex())")
# Values: i * 37 % 500, every third written as its tens and last digit on two lines.
python3 -c "
print('field Amount text')
print('field Note text')
print('field Code text')
for i in range(1, 21):
    n = i * 37 % 500
    text = str(n // 10) + '\r' + str(n % 10) if i % 3 == 0 else str(n)
    print('record ' + text + '|note ' + str(i) + '|')
" > "$dir/description"
"$tqdb" build "$db" "$dir/description" >/dev/null || fail "build"
"$tqdb" put "$db" 02/0D "$format" || fail "format record"
"$tqdb" records "$db" | grep -q 'Amount = 11\\x0D1' || fail "the two-line values were not stored"
"$tqdb" retype "$db" Amount 2 | grep -q "^Amount is of type 2$" || fail "retype"
"$tqdb" fields "$db" | grep -q "Amount kind=1 type=2" || fail "the definition did not change"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound after retype"

expected=$(python3 -c "
for i in range(1, 21):
    n = i * 37 % 500
    text = str(n // 10) + ' ' + str(n % 10) if i % 3 == 0 else str(n)
    print('  Amount = ' + text)")
got=$("$tqdb" records "$db" | grep "Amount =")
[ "$got" = "$expected" ] || fail "converted values differ: $got"

# A number find: the two-line values read as the number they were.
expected=$(python3 -c "print(sum(1 for i in range(1, 21) if 100 <= i * 37 % 500 <= 300))")
"$tqdb" find "$db" Amount=100...300 | grep -q "^found $expected$" || fail "the number find: $("$tqdb" find "$db" Amount=100...300)"

# A relationship's match field is kept; a field nothing uses goes.
"$tqdb" relate "$db" Self Code rules.TQ5 Code >/dev/null || fail "relate"
"$tqdb" dropfield "$db" Code 2>"$dir/err" && fail "a match field was deleted"
grep -q "alert 3052" "$dir/err" || fail "deleting a match field gave: $(cat "$dir/err")"
"$tqdb" dropfield "$db" Note >/dev/null 2>&1 || fail "dropfield Note"
"$tqdb" fields "$db" | grep -q " Note " && fail "Note is still listed"
"$tqdb" records "$db" | grep -q "Note =" && fail "Note values are left"
"$tqdb" records "$db" | grep -c "Amount =" | grep -q "^20$" || fail "Amount values went too"
"$tqdb" check "$db" >/dev/null || fail "the file is not sound after dropfield"
echo "tqdb_rules: all passed"
