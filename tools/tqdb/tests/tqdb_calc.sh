#!/usr/bin/env bash
# calc compiles formulas against the fields of a file: the byte code names
# the fields, the canonical text compiles again to the same code, and faults
# come back as the error code with the text at fault.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"
db="$dir/calc.TQ5"

"$tqdb" newdb "$db" || fail "newdb"
"$tqdb" addfield "$db" Price 1 2 || fail "addfield Price"
"$tqdb" addfield "$db" "First Name" 1 1 || fail "addfield First Name"
"$tqdb" addfield "$db" Total 3 2 || fail "addfield Total"
"$tqdb" addfield "$db" Tax 2 2 || fail "addfield Tax"

expect() {  # formula, expected output
  out=$("$tqdb" calc "$db" "$1") || fail "calc '$1' failed: $out"
  [ "$out" = "$2" ] || fail "calc '$1' gave:
$out
expected:
$2"
}
expect "-price^2 * 3 + 1" "code: field:Price 2 Power Negate 3 Multiply 1 Add
text: -Price ^ 2 * 3 + 1"
expect 'If(First Name = "", "none", UpperCase(First Name))' 'code: field:First Name "" Equal "none" field:First Name UpperCase IfThenElse
text: If(First Name = "", "none", UpperCase(First Name))'
expect "Sum(Price) and not Price > 2" "code: fieldkey:Price SumValues field:Price 2 Greater Not And
text: Sum(Price) and not Price > 2"
expect "SummaryByBreak(Total, Price)" "code: SummaryByBreak field:Total field:Price
text: SummaryByBreak(Total, Price)"

# The canonical text compiles to the same code.
first=$("$tqdb" calc "$db" "((price))*(1+2)") || fail "calc"
text=${first#*text: }
again=$("$tqdb" calc "$db" "$text") || fail "calc of the canonical text"
[ "$first" = "$again" ] || fail "the canonical text compiles differently: $first / $again"

refused() {  # formula, expected error line, [field]
  if [ $# -eq 3 ]; then out=$("$tqdb" calc "$db" "$1" --field "$3"); else out=$("$tqdb" calc "$db" "$1"); fi
  [ $? -ne 0 ] || fail "calc '$1' was accepted"
  [ "$out" = "$2" ] || fail "calc '$1' gave '$out', expected '$2'"
}
refused 'if(first   name = "", "none", upper case(first name))' 'error 3108 at 30-41: upper case('
refused "Price +" "error 3106 at 7-7: "
refused "Cost * 2" "error 102 at 0-4: Cost"
refused "Abs(1, 2)" "error 3103 at 5-6: ,"
refused "(Price" "error 3105 at 6-6: "
refused "Tax * 2" "error 3111 at 0-3: Tax" Tax
refused "SummaryByBreak(Price, Total)" "error 3114 at 15-20: Price"
"$tqdb" calc "$db" "Price" --field Nosuch 2>/dev/null && fail "an unknown formula field was accepted"

# Results for records: typed by the formula's field, or text without one.
"$tqdb" set "$db" new Price 4 >/dev/null || fail "set Price"
"$tqdb" set "$db" 1 "First Name" ada >/dev/null || fail "set First Name"
"$tqdb" set "$db" new Price 0.1 >/dev/null || fail "set a second Price"
result() {  # expected result, formula, options...
  want=$1 formula=$2
  shift 2
  out=$("$tqdb" calc "$db" "$formula" "$@") || fail "calc '$formula' $* failed: $out"
  got=$(echo "$out" | sed -n 's/^result: //p')
  [ "$got" = "$want" ] || fail "calc '$formula' $* gave '$got', expected '$want'"
}
result "-47" "-price^2 * 3 + 1" --record 1
result "ada!" 'If(IsEmpty(First Name), "none", First Name & "!")' --record 1
result "none" 'If(IsEmpty(First Name), "none", First Name & "!")' --record 2
result ".3" "Price * 3" --record 2 --field Tax
result "?" "Price / 0" --field Tax --record 2
"$tqdb" calc "$db" "Price" --record 3 >/dev/null 2>&1 && fail "a result for a record that does not exist"
# A formula that reads no field gives its value without a record.
result "abc" 'LowerCase("ABC")'
result "1/1/2000" "MakeDate(13, 1, 1999)"
result "730120" "MakeDate(13, 1, 1999)" --field Tax
result "2" "Sign(3) + Remainder(-7, 3) + RoundTo(1.5, 0)"
out=$("$tqdb" calc "$db" "Price + 1") || fail "calc without record"
case $out in *result:*) fail "a formula reading a field gave a result without a record: $out" ;; esac
"$tqdb" calc "$db" "Price" --record 2 --field 2>/dev/null && fail "an option without its value was accepted"
"$tqdb" calc "$dir/missing.TQ5" "1" 2>/dev/null && fail "calc on a missing file succeeded"
# build: a calculation field stored as its compiled code and text, and a
# range of valid values in the field's validation options.
cat >"$dir/built.txt" <<'DESC'
field Price number range 1 100
calc Gross Price number = Price * 1.5
record 10
DESC
"$tqdb" build "$dir/built.TQ5" "$dir/built.txt" >/dev/null || fail "build with a calculation"
out=$("$tqdb" formula "$dir/built.TQ5" "Gross Price") || fail "the built calculation has no formula"
bytes=$("$tqdb" calc "$dir/built.TQ5" "Price * 1.5" --field "Gross Price" --bytes | sed -n 's/^bytes: //p')
[ "$out" = "bytes: $bytes
text: Price * 1.5" ] || fail "the built formula is stored as '$out', compiled '$bytes'"
got=$("$tqdb" calc "$dir/built.TQ5" "Gross Price" --record 1 | sed -n 's/^result: //p')
[ "$got" = 15 ] || fail "the built calculation gives '$got' for 10 * 1.5"
"$tqdb" fields "$dir/built.TQ5" | python3 -c '
import sys
lines = sys.stdin.read().splitlines()
at = next(i for i, l in enumerate(lines) if " Price kind=1 " in l)
assert lines[at].endswith("/0080"), lines[at]  # the range check is on
option = next(l for l in lines[at + 1:] if l.strip().startswith("10 = "))
data = bytes.fromhex(option.split(" = ")[1])  # the range record after its length byte
low, high = data[2:2 + data[1]], data[66:66 + data[65]]
assert (low, high) == (b"1", b"100"), (low, high)
assert " Gross Price kind=4 type=2 " in "\n".join(lines), "no unstored number calculation"
' || fail "the built field options differ"
printf 'field Price number\ncalc Bad number = Price *\n' >"$dir/bad.txt"
"$tqdb" build "$dir/bad.TQ5" "$dir/bad.txt" >/dev/null 2>&1 && fail "a formula that does not compile was built"
echo "tqdb_calc: all passed"
