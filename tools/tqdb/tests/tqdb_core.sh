#!/usr/bin/env bash
# newdb writes the root keys of a new file; keys lists them as the checked-in listing says.
set -u
tqdb=$1
expected=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "tqdb_core: $*" >&2; exit 1; }

"$tqdb" newdb "$dir/new.TQ5" || fail "newdb"
"$tqdb" check "$dir/new.TQ5" >/dev/null || fail "the new file is not sound"
diff <("$tqdb" keys "$dir/new.TQ5") "$expected" || fail "keys differ from the listing"
"$tqdb" put "$dir/new.TQ5" 05/8003 CAFE || fail "put"
"$tqdb" keys "$dir/new.TQ5" | grep -qx '\[5\]\[80 03\] = CAFE' || fail "a record key is not listed: $("$tqdb" keys "$dir/new.TQ5")"
"$tqdb" keys "$dir/missing.TQ5" 2>/dev/null && fail "keys of a missing file succeeded"
printf 'garbage' > "$dir/bad.TQ5"
"$tqdb" keys "$dir/bad.TQ5" 2>/dev/null && fail "keys of a foreign file succeeded"
echo "tqdb_core: all passed"
