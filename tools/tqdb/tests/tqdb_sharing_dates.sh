#!/usr/bin/env bash
# Calculations on today's date in a hosted file follow the day, with the
# host's and the guests' real clocks moved by libfaketime (a timestamp file
# the test rewrites while the host runs), against Python's date arithmetic.
# 300 seeded records hold a Start date and a stored Since = Today - Start,
# computed by `tqdb build` on the real day. On day D:
# - Ann's open-time check (request 41, the host's stamp being another
#   day's) has every Since computed again: records 1 and 2 read D's counts;
# - Bob stores a stale Since into record 1, then checks: the stamp is
#   today's, nothing is computed again and the stale value stays.
# The day moves to D + 1 while the host runs:
# - Cy's check computes every record again: record 1 reads D + 1's count.
# Then `tqdb records` on the file holds D + 1's Since in all 300 records,
# the file's stamp (02/FD) is D + 1's month/day/year text, the host served
# exactly the three date-stamp requests (41) and `tqdb check` is sound.
#   tqdb_sharing_dates.sh TQDB
set -u
tqdb=$1
. "$(dirname "$0")/sharing_host.sh"
library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$library" ] || fail "libfaketime is not installed (tools/setup)"
clock=$dir/clock.txt
day1=2031-05-07 day2=2031-05-08
echo "@$day1 10:00:00" >"$clock"
# The clock file is read at every reading of the clock (with a cache the
# new day comes only after two to three seconds, whole seconds compared);
# timers keep the real monotonic clock. The sanitizers' runtime then comes
# second among the preloads.
faked() {
  LD_PRELOAD=$library FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "$@"
}

python3 - "$dir/dates.txt" <<'PY'
import datetime, random, sys
rng = random.Random(41)
with open(sys.argv[1], "w") as f:
    f.write("field Start date\ncalc Since number stored = Today - Start\n")
    for _ in range(300):
        d = datetime.date(1990, 1, 1) + datetime.timedelta(days=rng.randrange(15000))
        f.write(f"record {d.month}/{d.day}/{d.year}\n")
PY
"$tqdb" build "$dir/Shared.TQ5" "$dir/dates.txt" >/dev/null || fail "tqdb build"
"$tqdb" records "$dir/Shared.TQ5" >"$dir/built.txt" || fail "tqdb records"
# "Since" of every record on the day, as Python counts it from the Start tqdb listed.
since() {
  python3 - "$1" "$2" <<'PY'
import datetime, re, sys
day = datetime.date.fromisoformat(sys.argv[1])
for m, d, y in re.findall(r"Start = (\d+)/(\d+)/(\d+)", open(sys.argv[2]).read()):
    print((day - datetime.date(int(y), int(m), int(d))).days)
PY
}
mapfile -t first < <(since $day1 "$dir/built.txt")
mapfile -t second < <(since $day2 "$dir/built.txt")
[ "${#first[@]}" -eq 300 ] || fail "tqdb records listed ${#first[@]} starts, not 300"
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
# A value line of the guest's as "value KEY HEX", hex in capitals.
value_line() { echo "value $1 $(hex "$2")"; }
values() { sed -n 's/^value \([^ ]*\) \(.*\)$/value \1 \U\2/p' "$1"; }

export TQDB_TRACE_SERVED=1
faked start_host "$dir/Shared.TQ5"
faked "$tqdb" guest "$port" Ann Shared.TQ5 "$dir" dates:0 get:05/01/02 get:05/02/02 >"$dir/ann.txt" ||
  fail "Ann: $(cat "$dir/ann.txt")"
grep -qx 'dates 0' "$dir/ann.txt" || fail "Ann's check failed: $(cat "$dir/ann.txt")"
diff <(value_line 05/01/02 "${first[0]}"; value_line 05/02/02 "${first[1]}") <(values "$dir/ann.txt") >/dev/null ||
  fail "Ann does not read $day1's counts ${first[0]} and ${first[1]}: $(cat "$dir/ann.txt")"
faked "$tqdb" guest "$port" Bob Shared.TQ5 "$dir" put:05/01/02="$(hex 7)" dates:0 get:05/01/02 >"$dir/bob.txt" ||
  fail "Bob: $(cat "$dir/bob.txt")"
diff <(value_line 05/01/02 7) <(values "$dir/bob.txt") >/dev/null ||
  fail "the same day's second check computed record 1 again: $(cat "$dir/bob.txt")"

echo "@$day2 10:00:00" >"$clock.new" && mv "$clock.new" "$clock"
faked "$tqdb" guest "$port" Cy Shared.TQ5 "$dir" dates:0 get:05/01/02 >"$dir/cy.txt" || fail "Cy: $(cat "$dir/cy.txt")"
diff <(value_line 05/01/02 "${second[0]}") <(values "$dir/cy.txt") >/dev/null ||
  fail "the next day's check does not read $day2's count ${second[0]}: $(cat "$dir/cy.txt")"
stop_host

"$tqdb" records "$dir/Shared.TQ5" | sed -n 's/^ *Since = //p' >"$dir/after.txt" || fail "tqdb records after"
printf '%s\n' "${second[@]}" | diff - "$dir/after.txt" >/dev/null ||
  fail "the stored Since is not $day2's in every record: $(printf '%s\n' "${second[@]}" | diff - "$dir/after.txt" | head -4)"
stamp=$("$tqdb" get "$dir/Shared.TQ5" 02/FD) || fail "no date stamp"
expected=$(python3 -c "import datetime, sys; d = datetime.date.fromisoformat(sys.argv[1]); print(f'{d.month}/{d.day}/{d.year}')" $day2)
[ "${stamp^^}" = "$(hex "$expected")" ] || fail "the date stamp reads $stamp, not $expected"
served=$(grep -c '^served 41 ' "$dir/host.out")
[ "$served" -eq 3 ] || fail "the host served $served date-stamp requests, not 3"
"$tqdb" check "$dir/Shared.TQ5" | grep -q '^sound' || fail "tqdb check"
echo "tqdb_sharing_dates: all passed"
