#!/usr/bin/env bash
# Peers that misbehave, against a real guest and host. Eve, a guest of
# Shared.TQ5 on host A, keeps the messages for her user in the program's
# message store and prints what it holds and what the close request's
# dialog would list:
#  - host B, which hosts none of Eve's files, sends a request to close
#    (kind 7) naming Eve's cursor on A, and one to close all its files (14):
#    nothing is stored and nothing goes on the close list;
#  - A sends a message with control bytes and "%0" in it, one from a sender
#    whose name holds a control byte and "%0" with "%1" in its text, and
#    messages whose text or sender length counts past what arrived, and a
#    kind 7 whose sender length lies: the stored texts have no control bytes,
#    no marker of theirs is expanded in the dialog, and the lying ones are
#    not stored;
#  - A's own request to close (kind 7) does put Eve's file on the list;
#  - Eve's read on Bob's cursor of the file is refused and her session cut
#    off (her next read finds the host gone), while the same read on her own cursor answers the value and Bob
#    reads on afterwards.
# Fails when any printed line differs from the ones written here.
#   tqdb_sharing_peers.sh TQDB
set -u
tqdb=$1
. "$(dirname "$0")/sharing_host.sh"

# Waits until FILE has N lines matching PATTERN, while process PID runs.
wait_lines() {
  for _ in $(seq 400); do
    [ "$(grep -c "$3" "$1" 2>/dev/null || true)" -ge "$4" ] 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || fail "$(basename "$1") ended: $(cat "$1")"
    sleep 0.05
  done
  fail "no $4 lines $3 in $(basename "$1"): $(cat "$1")"
}
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
counted() { printf '%02x%s' "${#1}" "$(hex "$1")"; }

printf 'field Notes text\nrecord one\nlayout Entry\n' >"$dir/build.txt"
"$tqdb" build "$dir/Shared.TQ5" "$dir/build.txt" >/dev/null || fail "build"
"$tqdb" build "$dir/Other.TQ5" "$dir/build.txt" >/dev/null || fail "build the other file"
version=$("$tqdb" get "$dir/Shared.TQ5" 02/05) || fail "no value 02/05"
start_host "$dir/Shared.TQ5"
"$tqdb" host "$dir/Other.TQ5" "$dir/portB" >"$dir/hostB.out" &
other=$!
for _ in $(seq 200); do [ -s "$dir/portB" ] && break; sleep 0.05; done
[ -s "$dir/portB" ] || fail "host B did not start"

"$tqdb" guest "$port" Bob Shared.TQ5 "$dir" cursor:0 signal:"$dir/bob-in" await:"$dir/eve-done" get:02/05 \
  >"$dir/bob.out" 2>&1 &
bob=$!
wait_lines "$dir/bob.out" "$bob" '^cursor ' 1
bobs=$(sed -n 's/^cursor //p' "$dir/bob.out")
"$tqdb" guest "$port" Eve Shared.TQ5 "$dir" connect:"$(cat "$dir/portB")":Other.TQ5 cursor:0 stored:endB stored:endA \
  stored:last getas:mine:02/05 getas:"$bobs":02/05 get:02/05 >"$dir/eve.out" 2>"$dir/eve.err" &
eve=$!
wait_lines "$dir/eve.out" "$eve" '^cursor ' 1
eves=$(sed -n 's/^cursor //p' "$dir/eve.out")
[ "$eves" != "$bobs" ] || fail "Eve and Bob have the same cursor $eves"

# B names Eve's cursor on A: it hosts nothing of hers.
printf '%s\n' "attention:$eves:07:$(counted Host)00" "attention:$eves:0E:$(counted Host)00" \
  "attention:$eves:0D:$(counted Bee)$(counted endB)" >"$dir/portB.say"
wait_lines "$dir/eve.out" "$eve" '^dialog ' 1
# A's hostile texts, then a last message to wait for.
printf 'Con\001tr\033ols\177 %%0 stay\n' >"$dir/say.txt"
printf '%s\n' "attention:guest:0D:07$(hex 'E%0v')02$(hex il)05$(hex '%1 ')00$(hex x)" \
  "attention:guest:0D:$(counted Mal)C8$(hex abc)" "attention:guest:0D:FF$(hex Host)" \
  "attention:guest:07:FF$(hex Host)" "attention:guest:0D:$(counted Ann)$(counted endA)" >>"$dir/say.txt"
mv "$dir/say.txt" "$dir/port.say"
wait_lines "$dir/eve.out" "$eve" '^dialog ' 2
printf '%s\n' close "attention:guest:0D:$(counted Ann)$(counted last)" >"$dir/port.say"
wait_lines "$dir/eve.out" "$eve" '^getas ' 2
# Her next read finds the session closed.
wait "$eve" && fail "Eve's run went on after the refused read"
grep -q '^tqdb: the host is lost' "$dir/eve.err" || fail "Eve was not cut off: $(cat "$dir/eve.err")"
touch "$dir/eve-done"
wait "$bob" || fail "guest Bob failed: $(cat "$dir/bob.out")"

diff <(printf '%s\n' "connected" "cursor $eves" \
  "stored 1" "13 Bee|endB" "close list 0" "dialog Bee says: endB" \
  "stored 4" "13 Ann|endA" "13 E%0vil|%1 x" "13 Host|Controls %0 stay" "13 Bee|endB" "close list 0" \
  "dialog Ann says: endA / E%0vil says: %1 x / Host says: Controls %0 stay / Bee says: endB" \
  "stored 5" "13 Ann|last" "7 Host|" "13 E%0vil|%1 x" "13 Host|Controls %0 stay" "13 Bee|endB" "close list 1" \
  "dialog Ann says: last / Host closes:  / E%0vil says: %1 x / Host says: Controls %0 stay / Bee says: endB" \
  "getas mine value $version" "getas $bobs refused") "$dir/eve.out" || fail "Eve's lines differ"
diff <(printf '%s\n' "cursor $bobs" "value 02/05 $version") "$dir/bob.out" || fail "Bob's lines differ"
rm -f "$dir/portB"
wait "$other" || fail "host B failed: $(cat "$dir/hostB.out")"
stop_host
"$tqdb" check "$dir/Shared.TQ5" | grep -q '^sound' || fail "tqdb check of Shared.TQ5"
echo "tqdb_sharing_peers: all passed"
