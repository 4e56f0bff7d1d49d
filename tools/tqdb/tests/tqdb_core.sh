#!/usr/bin/env bash
# newdb writes the root keys of a new file; keys lists them as the checked-in listing says.
# passwords adds passwords whose words Python finds by their hashes.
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

"$tqdb" passwords "$dir/new.TQ5" reader=2007 owner=27FF || fail "passwords"
"$tqdb" passwords "$dir/new.TQ5" clerk=2G 2>/dev/null && fail "a word that is not hexadecimal was taken"
"$tqdb" passwords "$dir/new.TQ5" clerk 2>/dev/null && fail "a password without its word was taken"
"$tqdb" check "$dir/new.TQ5" >/dev/null || fail "the file is not sound after passwords"
words=$(python3 - "$(dirname "$0")/../../../app/passwords/tests" "$tqdb" "$dir/new.TQ5" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[1])
from access_file_checks import walk, password_records, list_is_sound
entries = walk([sys.argv[2], "walk", sys.argv[3]])
assert list_is_sound(entries), "the list's checksum"
for name in ("reader", "owner", "clerk"):
    for _, value in password_records(entries):
        if hashlib.pbkdf2_hmac("sha256", name.upper().encode(), value[4:20], 20000) == value[20:52]:
            print(name, "%04x" % (value[1] << 8 | value[2]))
PY
)
[ "$words" = $'reader 2007\nowner 27ff' ] || fail "the passwords' words: $words"
echo "tqdb_core: all passed"
