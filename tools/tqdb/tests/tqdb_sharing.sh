#!/usr/bin/env bash
# A host process shares a file on 127.0.0.1; two guest processes edit the
# same record: the second is refused with the first one's name while the
# first holds the lock, sees the change through a notice after the unlock
# and then gets the lock. A 50 KB sub-tree (the records) is pulled in
# several buffers and pushed back under another key; Python compares both
# copies with the source entry by entry from tqdb's walk. Both guests ask
# the file's opening information: the host answers the orderly-close value
# it took away at its own open (the key is gone while hosted, back after)
# and the number of layouts, as Python counts them in tqdb's walk. Each
# guest's access note (request 22) is acknowledged and traced by the host
# with the guest's name and byte. A push that fails ends its guest with
# the one failure. A guest waiting for a message prints the host's as it came.
# An empty value stored through the host reads back empty, not missing; a
# key never stored reads missing.
#   tqdb_sharing.sh TQDB
set -u
tqdb=$1
. "$(dirname "$0")/sharing_host.sh"

python3 - "$dir/build.txt" <<'PY' || fail "description"
import sys
with open(sys.argv[1], "w") as out:
    out.write("field Notes text\n")
    for n in range(1, 101):
        out.write("record " + "".join(chr(97 + (i * 7 + n) % 26) for i in range(500)) + "\n")
    out.write("layout Entry\nlayout Listing list\n")
PY
"$tqdb" build "$dir/Shared.TQ5" "$dir/build.txt" >/dev/null || fail "build"
"$tqdb" put "$dir/Shared.TQ5" 05/8100 7631 || fail "put"
"$tqdb" put "$dir/Shared.TQ5" 02/04 0000002A || fail "put the orderly-close value"
layouts=$("$tqdb" layouts "$dir/Shared.TQ5" | grep -c '^layout ')
[ "$layouts" = 2 ] || fail "the built file's layouts: $layouts"

start_host "$dir/Shared.TQ5"

"$tqdb" guest "$port" Ann Shared.TQ5 "$dir" info:0 note:1 lock:05/8100 signal:"$dir/ann-locked" await:"$dir/bob-refused" \
  put:05/8100=7632 unlock:05/8100 pull:05:"$dir/pulled.TQ5" push:"$dir/pulled.TQ5":05:0E >"$dir/ann.out" &
ann=$!
"$tqdb" guest "$port" Bob Shared.TQ5 "$dir" await:"$dir/ann-locked" lock:05/8100 signal:"$dir/bob-refused" \
  notice:8100 get:05/8100 lock:05/8100 info:1 get:02/04 note:0 >"$dir/bob.out" &
bob=$!
wait "$ann" || fail "guest Ann failed: $(cat "$dir/ann.out")"
wait "$bob" || fail "guest Bob failed: $(cat "$dir/bob.out")"

grep -qx "locked 05/8100" "$dir/ann.out" || fail "Ann did not get the lock: $(cat "$dir/ann.out")"
grep -qx "info 42 $layouts" "$dir/ann.out" || fail "Ann's opening information: $(cat "$dir/ann.out")"
diff <(printf 'in use by Ann\nnotice 8100 2\nvalue 05/8100 7632\nlocked 05/8100\ninfo 42 %s\nmissing 02/04\nnoted 0\n' "$layouts") \
  "$dir/bob.out" ||
  fail "Bob's steps differ"
requests=$(sed -n 's/^pulled 05 in \([0-9]*\) requests$/\1/p' "$dir/ann.out")
[ -n "$requests" ] && [ "$requests" -gt 10 ] || fail "the pull did not take several buffers: $(cat "$dir/ann.out")"
grep -q "^pushed in [0-9]* requests$" "$dir/ann.out" || fail "no push: $(cat "$dir/ann.out")"
# A push of a key the local file does not hold fails: the guest says so
# and nothing else (its local file closed before it ends, not left to a
# later close through a block that is gone) and exits 1.
"$tqdb" guest "$port" Carl Shared.TQ5 "$dir" push:"$dir/pulled.TQ5":7777:7778 >"$dir/carl.out" 2>"$dir/carl.err"
carl=$?
[ "$carl" = 1 ] && [ "$(cat "$dir/carl.err")" = "tqdb: push failed" ] ||
  fail "a failed push ended $carl: $(cat "$dir/carl.err")"

# An empty value: there, and empty.
"$tqdb" guest "$port" Cy Shared.TQ5 "$dir" put:11/81A0= get:11/81A0 get:11/81A1 >"$dir/cy.out" 2>&1 ||
  fail "guest Cy failed: $(cat "$dir/cy.out")"
diff <(printf 'value 11/81A0 \nmissing 11/81A1\n') "$dir/cy.out" >/dev/null ||
  fail "an empty value read through the host: $(cat "$dir/cy.out")"

# A message for the user: the host's, read by a guest waiting for it as
# it came, its sender the host's name.
"$tqdb" guest "$port" Dora Shared.TQ5 "$dir" signal:"$dir/dora-in" message:0 >"$dir/dora.out" 2>&1 &
dora=$!
for _ in $(seq 200); do [ -f "$dir/dora-in" ] && break; kill -0 "$dora" 2>/dev/null || break; sleep 0.05; done
echo "Back at noon" >"$dir/port.say"
wait "$dora" || fail "guest Dora failed: $(cat "$dir/dora.out")"
[ "$(cat "$dir/dora.out")" = "message from Host: Back at noon" ] || fail "Dora's message: $(cat "$dir/dora.out")"

stop_host
diff <(printf 'access-note Shared.TQ5 Ann 1\naccess-note Shared.TQ5 Bob 0\n') <(grep '^access-note ' "$dir/host.out" | sort) ||
  fail "the host's trace of the access notes: $(cat "$dir/host.out")"
"$tqdb" walk "$dir/Shared.TQ5" >"$dir/source.walk" || fail "walk source"
"$tqdb" walk "$dir/pulled.TQ5" >"$dir/pulled.walk" || fail "walk pulled"
python3 - "$dir/source.walk" "$dir/pulled.walk" <<'PY' || fail "the copies differ from the source"
import sys
def below(path, prefix):
    entries = {}
    for line in open(path):
        key, _, value = line.rstrip("\n").partition(" ")
        if key.startswith(prefix + "/"):
            entries[key[len(prefix):]] = value
    return entries
source = below(sys.argv[1], "05")
pulled = below(sys.argv[2], "05")
pushed = below(sys.argv[1], "0E")
size = sum(len(v) // 2 for v in source.values())
assert size >= 50000, f"the sub-tree holds only {size} bytes"
assert pulled == source, f"pulled: {len(pulled)} entries against {len(source)}"
assert pushed == source, f"pushed: {len(pushed)} entries against {len(source)}"
PY
"$tqdb" check "$dir/Shared.TQ5" >/dev/null || fail "the shared file is not sound"
[ "$("$tqdb" get "$dir/Shared.TQ5" 02/04)" = 0000002A ] || fail "the orderly-close value was not put back"
echo "tqdb_sharing: all passed"
