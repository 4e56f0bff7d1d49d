#!/usr/bin/env bash
# A guest that wants the file to itself, through the host as the program's
# other-users dialog asks: request 54 counts the host's user, Ann and Bob;
# 52/0 lists only Bob; a message (52/3) before the permission is refused
# (-1) and reaches nobody; request 49 refuses a wrong password, accepts the
# owner's (0x0010) and refuses the same answer sent again; then 52/3 puts
# Ann's text on Bob, who prints it, is asked by the host to close and
# closes; the list is then empty; the call-off (52/2) ends the permission,
# so a later 52/3 is refused again. A file whose only password lacks access
# to the entire file refuses the permission outright. The host checks a
# guest's open password (57): a wrong one is refused, the owner's (in other
# letter case) names its word; the password list a guest reads holds no
# stored key (each entry's 32 bytes zero).
#   tqdb_sharing_others.sh TQDB
set -u
tqdb=$1
. "$(dirname "$0")/sharing_host.sh"

printf 'field Notes text\nrecord one\npassword owner 0010\npassword clerk 0002\nlayout Entry\n' >"$dir/build.txt"
"$tqdb" build "$dir/Shared.TQ5" "$dir/build.txt" >/dev/null || fail "build"
start_host "$dir/Shared.TQ5"

"$tqdb" guest "$port" Bob Shared.TQ5 "$dir" signal:"$dir/bob-in" message:0 close:0 signal:"$dir/bob-gone" \
  >"$dir/bob.out" 2>&1 &
bob=$!
"$tqdb" guest "$port" Ann Shared.TQ5 "$dir" await:"$dir/bob-in" opens:guess opens:OWNER keys:0 users:0 others:0 \
  askmessage:5:early permission:guess \
  replay:owner askmessage:5:"Fields change now" await:"$dir/bob-gone" others:0 calloff:0 askmessage:5:late \
  >"$dir/ann.out" 2>&1 || fail "guest Ann failed: $(cat "$dir/ann.out")"
wait "$bob" || fail "guest Bob failed: $(cat "$dir/bob.out")"
diff <(printf '%s\n' "opens refused" "opens 0010" "keys 2 blank 2" "users 3" "others 1" "other Bob" "asked -1" "permission wrong" "permission accepted" \
  "replay refused" "asked 1" "others 0" "called off" "asked -1") "$dir/ann.out" || fail "Ann's steps differ"
diff <(printf '%s\n' "message from Ann: Fields change now" "asked to close by Host") "$dir/bob.out" ||
  fail "Bob's steps differ"
stop_host

# Only a password with access to the entire file gives the permission.
printf 'field Notes text\nrecord one\npassword clerk 0002\nlayout Entry\n' >"$dir/clerk.txt"
"$tqdb" build "$dir/Clerk.TQ5" "$dir/clerk.txt" >/dev/null || fail "build the clerk's file"
start_host "$dir/Clerk.TQ5"
"$tqdb" guest "$port" Ann Clerk.TQ5 "$dir" permission:clerk askmessage:0:hello >"$dir/clerk.out" 2>&1 ||
  fail "guest Ann on the clerk's file failed: $(cat "$dir/clerk.out")"
diff <(printf '%s\n' "permission refused" "asked -1") "$dir/clerk.out" || fail "the clerk's file let Ann ask"
stop_host
echo "tqdb_sharing_others: all passed"
