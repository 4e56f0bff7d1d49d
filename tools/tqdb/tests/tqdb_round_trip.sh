#!/usr/bin/env bash
# Runs tqdb's commands on a scratch file and checks their output and exit status.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/tool.TQ5
. "$(dirname "$0")/../../tests/test_helpers.sh"

"$tqdb" create "$file" || fail "create"
[ "$(stat -c %s "$file")" = 4096 ] || fail "a new file is not 4,096 bytes"
"$tqdb" put "$file" 0102 CAFE || fail "put"
"$tqdb" put "$file" 01 00 || fail "put 01"
"$tqdb" put "$file" 05/41 BEEF || fail "put into a sub-tree"
[ "$("$tqdb" get "$file" 0102)" = CAFE ] || fail "get"
[ "$("$tqdb" get "$file" 05/41)" = BEEF ] || fail "get from a sub-tree"
"$tqdb" get "$file" 0103 2>/dev/null && fail "get of a missing key succeeded"
expected=$'01 00\n0102 CAFE\n05/ \n05/41 BEEF'
[ "$("$tqdb" walk "$file")" = "$expected" ] || fail "walk: $("$tqdb" walk "$file")"
"$tqdb" del "$file" 0102 || fail "del"
"$tqdb" del "$file" 0102 2>/dev/null && fail "second del succeeded"
"$tqdb" check "$file" | grep -q "sound, version Pro 5.0" || fail "check"
left=$("$tqdb" fill "$file" --count 20000 --seed 7) || fail "fill"
[ "$left" -gt 1000 ] || fail "fill left $left entries"
"$tqdb" check "$file" >/dev/null || fail "check after fill"
[ "$("$tqdb" fill "$dir/missing.TQ5" --count 1 --seed 1 2>&1)" != "" ] || fail "fill of a missing file said nothing"
"$tqdb" info "$file" | grep -q "^levels [3-9]" || fail "info: $("$tqdb" info "$file")"
"$tqdb" dump "$file" 2 | head -1 | grep -q "^block 2 level 0" || fail "dump"
printf 'garbage' > "$dir/bad.TQ5"
"$tqdb" check "$dir/bad.TQ5" 2>/dev/null && fail "check of a foreign file succeeded"
"$tqdb" nonsense 2>/dev/null; [ $? = 2 ] || fail "usage status"
echo "tqdb_round_trip: all passed"
