#!/usr/bin/env bash
# Builds a small file with a text and a number field through tqdb, indexes it
# and checks the index listing and a few finds.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/index.TQ5
. "$(dirname "$0")/../../tests/test_helpers.sh"
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

"$tqdb" create "$file" || fail "create"
# United States conventions: the 49 bytes after the record's length byte.
format=$(python3 -c "
import struct
def p(s, n): return bytes([len(s)]) + s.encode() + bytes(n - 1 - len(s))
rec = bytes([0]) + b',,.' + bytes([0]) + b'/:' + p(' AM', 6) + p(' PM', 6) + bytes(10) + bytes([0, 0, 0, 0, 1, 0, 0, 0]) + p('YyTt', 6) + p('NnFf', 6)
assert len(rec) == 49
print(rec.hex())")
"$tqdb" put "$file" 02/0D "$format" || fail "format record"
"$tqdb" put "$file" 03/05/01/02 010101000000000000000001 || fail "text field"
"$tqdb" put "$file" 03/05/02/02 010201000000000000000001 || fail "number field"
texts=("John Smith" "Joan" "Johnson" "New York")
numbers=("5" "50" "5.0" "-2")
for i in 0 1 2 3; do
  id=0$((i + 1))
  "$tqdb" put "$file" 0D/$id || fail "record $id"
  "$tqdb" put "$file" 05/$id/01 "$(hex "${texts[$i]}")" || fail "text of $id"
  "$tqdb" put "$file" 05/$id/02 "$(hex "${numbers[$i]}")" || fail "number of $id"
done
"$tqdb" invert "$file" | grep -qx "4 records indexed" || fail "invert"

listing=$("$tqdb" index "$file" 01) || fail "index"
expected=$(printf '%s\n' \
  "6A6F616E	Joan	02" \
  "6A6F686E	John	01:W" \
  "6A6F686E02736D697468	John Smith	01:V" \
  "6A6F686E736F6E	Johnson	03" \
  "6E6577	New	04:W" \
  "6E657702796F726B	New York	04:V" \
  "736D697468	Smith	01:W" \
  "796F726B	York	04:W")
[ "$listing" = "$expected" ] || fail "index listing was: $listing"

found() { "$tqdb" find "$file" "$1" "$2" | tr '\n' ' '; }
[ "$(found 01 jo)" = "01 02 03 result 1 " ] || fail "jo found $(found 01 jo)"
[ "$(found 01 =jo)" = "result 0 " ] || fail "=jo found $(found 01 =jo)"
[ "$(found 01 '"new yo"')" = "04 result 1 " ] || fail "phrase found $(found 01 '"new yo"')"
[ "$(found 02 5)" = "01 03 result 1 " ] || fail "5 found $(found 02 5)"
[ "$(found 02 '<5')" = "04 result 1 " ] || fail "<5 found $(found 02 '<5')"
[ "$(found 02 '5...50')" = "01 02 03 result 1 " ] || fail "5...50 found $(found 02 5...50)"
"$tqdb" find "$file" 02 '<' >/dev/null && fail "a syntax error reported success"
"$tqdb" check "$file" >/dev/null || fail "check after finds"
exit 0
