#!/usr/bin/env bash
# Runs tqdb's large-value and maintenance commands on scratch files.
set -u
tqdb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/upkeep.TQ5
fail() { echo "tqdb_upkeep: $*" >&2; exit 1; }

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
echo "tqdb_upkeep: all passed"
