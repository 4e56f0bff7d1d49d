#!/usr/bin/env bash
# A host its guests leave no idle moment, killed: the program (A) hosts a
# copy of the sample through File > Sharing with the preferences' flush
# interval left at idle-time writing (the engine's own timing, whose longest
# wait is 15 s) and its user leaves the File Sharing dialog open, three `tqdb guest`s in a second Wine prefix store values
# into it without pause for more than three of those waits, then A's Wine
# session is killed (SIGKILL, as a crash ends it). Every value a guest saw
# acknowledged more than 16 s (the wait plus one second) before the kill is
# in the file after a writer's recovery (`tqdb get` for each key), every
# guest ends with its host lost, and `tqdb check` calls the file sound.
# Both sides read Wine's monotonic clock (CLOCK_MONOTONIC_RAW).
# usage: sharing_busy_host_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=sharing_busy_host_test
source "$here/browse_helpers.sh"
shared=$work/Shared.TQ5
source "$here/two_programs_helpers.sh"
longest_wait_ms=15000 stored_for_ms=50000
clock_ms() { python3 -c 'import time; print(int(time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000))'; }
# The keys and acknowledgement times of a guest's stores ("stored KEY MS").
stores() { tr -d '\r' <"$work/$1.txt" | awk '$1 == "stored" { print $2, $3 }'; }
shortest_span() {
  for g in 1 2 3; do stores "G$g" | awk 'NR == 1 { first = $2 } { last = $2 } END { print last - first + 0 }'; done |
    sort -n | head -1
}

cp "$sample" "$shared" || fail "no sample"
two_prefixes
a_offers
# A's user leaves a dialog open: its modal loop nests the periodic work,
# which then serves the network only.
frame_keys "$a_frame" --delay 150 alt+f h
wait_window '^File Sharing$' "$pid" >/dev/null || fail "File > Sharing shows no dialog"
echo "ok   A hosts Shared.TQ5, its File Sharing dialog open"

# 1. Three guests store without pause (under top-level keys the sample does
# not use), until what each saw acknowledged spans more than three of the
# engine's waits.
for g in 1 2 3; do start_guest "G$g" deadline:600 "fill:7$g:0:100000"; done
for _ in $(seq 600); do
  [ "$(shortest_span)" -gt $stored_for_ms ] && break
  for p in "${guest_pids[@]}"; do kill -0 "$p" 2>/dev/null || fail "a guest ended: $(tr -d '\r' <"$work"/G*.txt)"; done
  sleep 0.5
done
[ "$(shortest_span)" -gt $stored_for_ms ] || fail "the guests did not store for long enough"

# 2. A is killed with its Wine session while the guests store.
killed=$(clock_ms)
stop_wine
pid=""
for g in 1 2 3; do
  wait "${guest_pids[$((g - 1))]}" && fail "G$g ended well after its host was killed"
  tr -d '\r' <"$work/G$g.txt" | grep -q 'the host is lost' || fail "G$g did not find its host lost: $(tail -2 "$work/G$g.txt")"
done
guest_pids=()
echo "ok   A killed while three guests stored, each guest finds its host lost"

# 3. After a writer's recovery the file holds every value acknowledged more
# than the longest wait and a second before the kill.
b_run "$tqdb_exe" put "$(winpath "$shared")" 7F 00 >/dev/null 2>&1 || fail "a writer could not open the file the kill left"
due=$work/due.txt
for g in 1 2 3; do
  stores "G$g" | awk -v before=$((killed - longest_wait_ms - 1000)) '$2 < before { print $1 }'
done >"$due"
total=$(wc -l <"$due")
[ "$total" -gt 0 ] || fail "no store was acknowledged early enough to be checked"
b_run "$tqdb_exe" get "$(winpath "$shared")" - <"$due" 2>/dev/null | tr -d '\r' >"$work/found.txt"
[ "$(wc -l <"$work/found.txt")" -eq "$total" ] || fail "tqdb get answered $(wc -l <"$work/found.txt") of $total keys"
# A guest's value is its key's four bytes ten times.
lost=$(awk '{ split($1, k, "/"); want = ""; for (i = 0; i < 10; i++) want = want k[2]; if ($2 != want) print }' \
  "$work/found.txt")
[ -z "$lost" ] || fail "$(echo "$lost" | wc -l) of $total acknowledged values are not in the file: $(echo "$lost" | head -3)"
b_run "$tqdb_exe" check "$(winpath "$shared")" 2>&1 | tr -d '\r' | grep -q '^sound' || fail "the file is not sound"
echo "ok   all $total values acknowledged over $((longest_wait_ms / 1000 + 1)) s before the kill are in the file"
