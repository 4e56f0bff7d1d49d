#!/usr/bin/env bash
# Calculations on today's date follow the day under Wine on the display,
# against Python's date arithmetic. The program runs under libfaketime, its
# clock read from a timestamp file the test rewrites while it runs: the
# clock's day, not a setting of ours, moves on.
# A seeded file (`tqdb build`, on the real day) has a stored Since = Today -
# Start and an unstored Ahead = Today - Start + 50000 in two records. On day
# D the program opens it: tesseract reads record 1's Since and Ahead as
# Python's day counts for D (the stored value was computed again at the
# open, the file's stamp being another day's). The day moves to D + 1 with
# the file still open; closed and opened again from the File menu's recent
# files, the window reads D + 1's values, and record 2's too. After File >
# Exit `tqdb records` holds D + 1's Since in both records and the file's
# date stamp (02/FD) is D + 1's text, month/day/year without leading zeros.
# usage: date_calculations_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=date_calculations_test
. "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$faketime_library" ] || fail "libfaketime is not installed (tools/setup)"

starts=(1/1/2000 2/29/2012)
{
  printf 'field Start date\ncalc Since number stored = Today - Start\n'
  printf 'calc Ahead number = Today - Start + 50000\n'
  for start in "${starts[@]}"; do printf 'record %s\n' "$start"; done
  printf 'layout Dates\npart body 200\n'
  printf 'field Start 20 40 40 300\nfield Since 60 40 80 300\nfield Ahead 100 40 120 300\n'
} >"$work/dates.txt"
tqdb build "$(winpath "$work/Dated.TQ5")" "$(winpath "$work/dates.txt")" >/dev/null
tqdb records "$(winpath "$work/Dated.TQ5")" | grep -q '^ *Since = ' || fail "tqdb build wrote no Since"

# Python's day counts: "since ahead" of record N (from 1) on the day.
days() {
  python3 - "$1" "${starts[$(($2 - 1))]}" <<'PY'
import datetime, sys
day = datetime.date.fromisoformat(sys.argv[1])
m, d, y = map(int, sys.argv[2].split("/"))
since = (day - datetime.date(y, m, d)).days
print(since, since + 50000)
PY
}
day1=2031-05-07 day2=2031-05-08
clock=$work/clock.txt
echo "@$day1 10:00:00" >"$clock"
# The next day's values must differ from the first's in what tesseract reads.
read -r since1 ahead1 <<<"$(days $day1 1)"
read -r since2 ahead2 <<<"$(days $day2 1)"
read -r since2b ahead2b <<<"$(days $day2 2)"

# The file is opened again from the File menu's recent files.
reg add "$root\\Preferences" /v "List Recent Files" /d 1 /f >/dev/null || fail "the preference listing recent files was not set"

# A Wine session of its own under the moved clock: its server, too, keeps
# the time the program reads. The clock file is read at every reading of
# the clock (a cache would bring the new day only two to three seconds
# later); the monotonic clock (timers, ticks) stays the real one.
stop_wine
: >"$log"
LD_PRELOAD=$faketime_library FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$wine_run" "$program" "$(winpath "$work/Dated.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line '^status drawn mode 0 record 1 of 2 ' >/dev/null || fail "the strip did not show record 1 of 2"
window_reads "$frame" "$since1" day1 || fail "tesseract does not read Since $since1 on $day1: $(cat "$work/day1.txt")"
grep -qF "$ahead1" "$work/day1.txt" || fail "tesseract does not read Ahead $ahead1 on $day1: $(cat "$work/day1.txt")"

# The next day comes while the file stays open; closed and opened again.
echo "@$day2 10:00:00" >"$clock.new" && mv "$clock.new" "$clock"
keys ctrl+w
wait_line "$log" '^closed 1' || fail "the file did not close"
keys alt+f 1
wait_lines "$log" '^open Dated\.TQ5 ' 2 || fail "File menu 1 did not open the file again"
frame=$(program_window frame) || fail "no frame after the second open"
last_log_line '^status drawn mode 0 record 1 of 2 ' >/dev/null || fail "the strip did not show record 1 of 2 again"
window_reads "$frame" "$since2" day2 || fail "tesseract does not read Since $since2 on $day2: $(cat "$work/day2.txt")"
grep -qF "$ahead2" "$work/day2.txt" || fail "tesseract does not read Ahead $ahead2 on $day2: $(cat "$work/day2.txt")"
grep -qF "$since1" "$work/day2.txt" && fail "the window still reads $day1's Since $since1: $(cat "$work/day2.txt")"
keys ctrl+Down
wait_line "$log" '^browse record 2 of 2 ' || fail "Ctrl+Down did not go to record 2"
window_reads "$frame" "$since2b" record2 || fail "tesseract does not read record 2's Since $since2b: $(cat "$work/record2.txt")"
grep -qF "$ahead2b" "$work/record2.txt" || fail "tesseract does not read record 2's Ahead $ahead2b: $(cat "$work/record2.txt")"
quit_program

tqdb records "$(winpath "$work/Dated.TQ5")" | tr -d ' ' | grep '^Since=' >"$work/since.txt"
printf 'Since=%s\n' "$since2" "$since2b" | diff - "$work/since.txt" ||
  fail "the stored Since is not $day2's"
stamp=$(tqdb get "$(winpath "$work/Dated.TQ5")" 02/FD)
expected=$(python3 -c "import datetime, sys; d = datetime.date.fromisoformat(sys.argv[1]); print(f'{d.month}/{d.day}/{d.year}'.encode().hex().upper())" $day2)
[ "${stamp^^}" = "$expected" ] || fail "the date stamp reads $stamp, not $day2's $expected"
echo "date_calculations_test: all passed"
