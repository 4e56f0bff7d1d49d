#!/usr/bin/env bash
# On a small tmpfs filled up: tqdb put says the disk is full (the text read
# back from its message), and once room is made again the file passes the
# check with every entry it had; the refused entry is not there. Then, while
# tqdb host holds a file open, a second writer (tqdb put) says the file is
# open in another program and leaves it alone. The tmpfs needs a mount
# namespace of its own (root, or unprivileged user namespaces); without one
# the script says so and is counted as skipped (status 77).
#   tqdb_disk_full.sh TQDB
set -u
tqdb=$1
dir=$(mktemp -d)
host=
cleanup() {
  rm -f "$dir/port"
  [ -n "$host" ] && wait "$host" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
. "$(dirname "$0")/../../tests/test_helpers.sh"

if unshare -m true 2>/dev/null; then namespace=(unshare -m); elif unshare -rm true 2>/dev/null; then namespace=(unshare -rm)
else echo "tqdb_disk_full: no mount namespace to be had: skipped"; exit 77; fi

"${namespace[@]}" bash -s "$tqdb" "$dir" <<'INNER' || fail "on the full disk: see above"
set -u
tqdb=$1; dir=$2
fail() { echo "$*" >&2; exit 1; }
mkdir "$dir/disk"
mount -t tmpfs -o size=256k tmpfs "$dir/disk" || fail "no tmpfs"
file=$dir/disk/full.TQ5
"$tqdb" create "$file" || fail "create"
for n in 1 2 3 4 5 6 7 8; do "$tqdb" put "$file" 0$n "$(printf 'AB%.0s' $(seq 100))" || fail "put $n"; done
dd if=/dev/zero of="$dir/disk/filler" bs=1k 2>/dev/null  # until the disk is full
"$tqdb" put "$file" 09 "$(printf 'CD%.0s' $(seq 200))" 2>"$dir/put.err" && fail "a put on a full disk succeeded"
grep -q "the disk is full" "$dir/put.err" || fail "the put on a full disk said: $(cat "$dir/put.err")"
rm "$dir/disk/filler"
"$tqdb" check "$file" >/dev/null || fail "the file is not sound after the full disk: $("$tqdb" check "$file" 2>&1)"
for n in 1 2 3 4 5 6 7 8; do
  [ "$("$tqdb" get "$file" 0$n)" = "$(printf 'AB%.0s' $(seq 100))" ] || fail "entry $n lost"
done
"$tqdb" get "$file" 09 >/dev/null 2>&1 && fail "the refused entry is there"
umount "$dir/disk"
INNER

file=$dir/Held.TQ5
printf 'field Notes text\nrecord one\n' > "$dir/build.txt"
"$tqdb" build "$file" "$dir/build.txt" >/dev/null || fail "build"
"$tqdb" put "$file" 0F 0102 || fail "put before the host"
"$tqdb" host "$file" "$dir/port" >"$dir/host.out" &
host=$!
for _ in $(seq 200); do [ -s "$dir/port" ] && break; kill -0 "$host" 2>/dev/null || fail "the host ended"; sleep 0.05; done
[ -s "$dir/port" ] || fail "the host did not start"
"$tqdb" put "$file" 0F 0304 2>"$dir/second.err" && fail "a second writer opened the file"
grep -q "the file is open in another program" "$dir/second.err" || fail "the second writer said: $(cat "$dir/second.err")"
rm -f "$dir/port"
wait "$host" || fail "the host failed"
host=
[ "$("$tqdb" get "$file" 0F)" = 0102 ] || fail "the second writer changed the file"
echo "full disk and file in use named"
