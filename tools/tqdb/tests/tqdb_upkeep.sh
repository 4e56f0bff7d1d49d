#!/usr/bin/env bash
# Runs tqdb's large-value and maintenance commands on scratch files.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/upkeep.TQ5
. "$(dirname "$0")/../../tests/test_helpers.sh"

"$tqdb" create "$file" || fail "create"
python3 -c "import os,sys; sys.stdout.buffer.write(os.urandom(3000000))" > "$dir/big.bin"
: > "$dir/empty.bin"
printf 'short' > "$dir/short.bin"
for name in big empty short; do
  "$tqdb" putfile "$file" 0A/$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n') "$dir/$name.bin" || fail "putfile $name"
done
for name in big empty short; do
  "$tqdb" getfile "$file" 0A/$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n') "$dir/$name.out" || fail "getfile $name"
  cmp -s "$dir/$name.bin" "$dir/$name.out" || fail "$name came back different"
done
"$tqdb" getfile "$file" 0B "$dir/none.out" 2>/dev/null && fail "getfile of a missing key succeeded"
"$tqdb" verify "$file" >/dev/null || fail "verify of a sound file"
"$tqdb" fill "$file" --count 6000 --seed 3 >/dev/null || fail "fill"
"$tqdb" del "$file" 0A || fail "del"
before=$(stat -c %s "$file")
"$tqdb" compact "$file" >/dev/null || fail "compact"
after=$(stat -c %s "$file")
[ "$after" -lt "$before" ] || fail "compact left $after bytes of $before"
"$tqdb" verify "$file" >/dev/null || fail "verify after compact"
"$tqdb" check "$file" >/dev/null || fail "check after compact"
cp "$file" "$dir/cut.TQ5"
truncate -s $((after - 1024)) "$dir/cut.TQ5"
"$tqdb" verify "$dir/cut.TQ5" 2>/dev/null && fail "verify of a cut file succeeded"
"$tqdb" walk "$file" > "$dir/walk.before" || fail "walk"
python3 - "$file" <<'PY' || fail "damaging the file"
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[2048 + 14 + 3] ^= 0x5A   # a child number in the root (block 1)
open(path, 'wb').write(bytes(data))
PY
"$tqdb" verify "$file" 2>/dev/null && fail "verify of a damaged index succeeded"
"$tqdb" rebuild "$file" "$dir/rebuilt.TQ5" >/dev/null || fail "rebuild"
"$tqdb" verify "$dir/rebuilt.TQ5" >/dev/null || fail "verify of the rebuilt file"
"$tqdb" walk "$dir/rebuilt.TQ5" > "$dir/walk.after" || fail "walk of the rebuilt file"
cmp -s "$dir/walk.before" "$dir/walk.after" || fail "the rebuilt file walks differently"
python3 - "$dir/old.TQ3" <<'PY' || fail "writing an old file"
import struct, sys
def block(level, prev, nxt, first, data):
    return struct.pack('>5H', level, prev, nxt, first, len(data)) + data + bytes(502 - len(data))
leaf = b'\x00\x0e\x00DEVO2016AUG95' + b'\x01A\x03one' + b'\xc1B' + b'\x41\x02hi' + b'\xc0' + b'\xc0'
root = b'\x00\x02\x00\x02' + b'\xc0'
open(sys.argv[1], 'wb').write(block(1, 0, 2, 1, root) + block(0, 0, 0, 1, leaf))
PY
"$tqdb" convert "$dir/old.TQ3" "$dir/converted.TQ5" || fail "convert"
"$tqdb" verify "$dir/converted.TQ5" >/dev/null || fail "verify of the converted file"
expected=$'41 6F6E65\n42/ \n42/01 6869'
[ "$("$tqdb" walk "$dir/converted.TQ5")" = "$expected" ] || fail "converted walk: $("$tqdb" walk "$dir/converted.TQ5")"
printf 'not a database' > "$dir/junk.TQ3"
"$tqdb" convert "$dir/junk.TQ3" "$dir/junk.TQ5" 2>/dev/null && fail "convert of junk succeeded"
[ -e "$dir/junk.TQ5" ] && fail "a failed conversion left its file"
echo "tqdb_upkeep: all passed"
