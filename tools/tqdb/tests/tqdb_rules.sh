#!/usr/bin/env bash
# tqdb retype and dropfield: a text field of numbers (some written on two
# lines) becomes a number field -- every value converted as python converts
# it and found by number -- and fields are deleted unless a relationship
# matches on them, their values going with them. A change cut off after its
# journal was written is finished by the next command that opens the file.
# Values entered with tqdb set go through the field rules: a unique field
# refuses a value another record holds, a required field refuses a record
# left without it, and nothing refused is stored.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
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
expected_values=$expected

# A number find: the two-line values read as the number they were.
expected=$(python3 -c "print(sum(1 for i in range(1, 21) if 100 <= i * 37 % 500 <= 300))")
expected_found=$expected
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
# A change cut off before its record pass: the journal stays in the file
# (read raw with keys) until a command opens the file for writing, which
# finishes it (a read-only look leaves it for that command).
db2="$dir/journal.TQ5"
"$tqdb" build "$db2" "$dir/description" >/dev/null || fail "build journal.TQ5"
"$tqdb" put "$db2" 02/0D "$format" || fail "format record of journal.TQ5"
"$tqdb" retype "$db2" Amount 2 --journal-only | grep -q "^Amount will be of type 2$" || fail "retype --journal-only"
"$tqdb" keys "$db2" | grep -q '^\[253\]/' || fail "no journal was left by the cut-off change"
"$tqdb" records "$db2" >/dev/null || fail "records with a journal"
"$tqdb" keys "$db2" | grep -q '^\[253\]/' || fail "a read-only look took the journal"
"$tqdb" set "$db2" 1 Code A1 >/dev/null || fail "set with a journal"
got=$("$tqdb" records "$db2" | grep "Amount =")
[ "$got" = "$expected_values" ] || fail "opening did not convert the values: $got"
"$tqdb" keys "$db2" | grep -q '^\[253\]' && fail "the journal is still there after opening"
"$tqdb" find "$db2" Amount=100...300 | grep -q "^found $expected_found$" || fail "the finished change left no index"
"$tqdb" check "$db2" >/dev/null || fail "the file is not sound after the journal was finished"

# Field rules on tqdb set: Note unique (validation flag 0x0010), Code
# required (0x0008); the definitions are written raw ([3][5][field][2]).
definition() { "$tqdb" get "$db2" "03/05/$1/02"; }
note=$("$tqdb" fields "$db2" | awk '$3 == "Note" { print substr($2, 5, 2) }')
code=$("$tqdb" fields "$db2" | awk '$3 == "Code" { print substr($2, 5, 2) }')
[ -n "$note" ] && [ -n "$code" ] || fail "no keys of Note and Code"
with_flags() { python3 -c "import sys; d = bytes.fromhex(sys.argv[1]); print((d[:8] + int(sys.argv[2], 16).to_bytes(2, 'big') + d[10:]).hex())" "$1" "$2"; }
"$tqdb" put "$db2" "03/05/$note/02" "$(with_flags "$(definition "$note")" 0010)" || fail "put Note"
"$tqdb" put "$db2" "03/05/$code/02" "$(with_flags "$(definition "$code")" 0008)" || fail "put Code"
"$tqdb" set "$db2" 1 Code B1 >/dev/null || fail "a value for the required field was refused"
"$tqdb" set "$db2" 1 Note "note 2" 2>"$dir/err" && fail "a value another record holds was stored in a unique field"
grep -q "code 50[0-9]" "$dir/err" || fail "the unique refusal gave: $(cat "$dir/err")"
"$tqdb" set "$db2" new Note "note 99" 2>"$dir/err" && fail "a record without its required value was stored"
grep -q "code 509" "$dir/err" || fail "the required refusal gave: $(cat "$dir/err")"
"$tqdb" records "$db2" | grep -q "Note = note 99" && fail "a refused record was stored"
"$tqdb" records "$db2" | grep -q "^20 records$" || fail "the record count changed"
"$tqdb" set "$db2" 1 Note "note 98" >/dev/null || fail "a new unique value was refused"
"$tqdb" records "$db2" | grep -q "Note = note 98" || fail "an accepted value was not stored"
echo "tqdb_rules: all passed"
