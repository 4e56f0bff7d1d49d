#!/usr/bin/env bash
# The day and month names a database file keeps, under Wine on the display,
# with the program's trace to wait on:
#  1. a file made without them (`tqdb build`) is given the system's at its
#     first opening: read back with `tqdb get` and Python's struct, the
#     date-name record holds Wine's English day and month names (Python's
#     calendar names), the long date's element codes and texts as Python
#     reads "sLongDate" of `wine reg query`, and the abbreviated-name record
#     the short names; its unstored calculations WeekdayName and MonthName of
#     a date read (tesseract) the English names of Python's weekday and month,
#     and a text merging the month's field shows it;
#  2. a copy given German names with `tqdb put` before its first opening
#     shows the German names instead, and its records stay as they were put;
#  3. the first file opened again keeps the record it was given.
# usage: doc_name_records_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=doc_name_records_test
source "$here/browse_helpers.sh"
intl='HKCU\Control Panel\International'

when=6/10/2026
cat >"$work/names.txt" <<EOF
field When date
calc Day text = WeekdayName(When)
calc Month text = MonthName(When)
record $when
layout Names
part body 120
field When 10 100 30 300
field Day 40 100 60 300
field Month 70 100 90 300
text 96 100 116 300 | To <<Month>>
EOF
names=$(winpath "$work/Names.TQ5") german=$(winpath "$work/German.TQ5")
tqdb build "$names" "$(winpath "$work/names.txt")" >/dev/null || fail "the fixture could not be built"
cp "$work/Names.TQ5" "$work/German.TQ5"
tqdb get "$names" 02/10 >/dev/null 2>&1 && fail "a built file already has a date-name record"
# The export format setting beside the name records ("EDTN") must outlive the
# first opening that stores them.
tqdb put "$names" 02/0F 06004544544E00 >/dev/null || fail "cannot store the export setting"

# Opens $1, reads the Day and Month fields of record 1 into $day and $month
# until they read $2 and $3, and the text merging Month reads "To $3", and
# ends the program.
read_names() {
  start_program "$1"
  read -r x y _ _ < <(content_at 1) || fail "record 1 of $1 was not drawn"
  for _ in $(seq 20); do
    import -window root "$work/shot.png" || fail "no screenshot"
    day=$(read_box "$work/shot.png" "40 100 60 300" | tr -d ' \n')
    month=$(read_box "$work/shot.png" "70 100 90 300" | tr -d ' \n')
    merged=$(read_box "$work/shot.png" "96 100 116 300" | tr -d ' \n')
    [ "$day" = "$2" ] && [ "$month" = "$3" ] && [ "$merged" = "To$3" ] && break
    sleep 0.3
  done
  quit_program
  echo "$1: $day $month [$merged]"
  [ "$day" = "$2" ] || fail "the weekday of $when in $1 reads [$day], not $2"
  [ "$month" = "$3" ] || fail "the month of $when in $1 reads [$month], not $3"
  [ "$merged" = "To$3" ] || fail "the text merging Month in $1 reads [$merged], not To $3"
}
read -r english_day english_month german_day german_month < <(python3 - "$when" <<'PY'
import calendar, datetime, sys
m, d, y = map(int, sys.argv[1].split("/"))
date = datetime.date(y, m, d)
german_days = ["Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"]
german_months = ["Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
                 "November", "Dezember"]
print(calendar.day_name[date.weekday()], calendar.month_name[m], german_days[date.weekday()], german_months[m - 1])
PY
)

# 1. The system's names given to a file without its own.
read_names "$names" "$english_day" "$english_month"
first_log_line "^name-records Names.TQ5 sunday \[Sunday\] january \[January\] sun \[Sun\]$" >/dev/null ||
  fail "the opening read no names: $(grep '^name-records' "$log")"
tqdb get "$names" 02/10 >"$work/dates.txt"
tqdb get "$names" 02/FA >"$work/abbreviated.txt"
[ "$(tqdb get "$names" 02/0F | tr -d '\r\n' | tr a-f A-F)" = 06004544544E00 ] ||
  fail "the first opening changed the export setting: $(tqdb get "$names" 02/0F)"
reg query "$intl" >"$work/international.txt"
python3 - "$work/dates.txt" "$work/abbreviated.txt" "$work/international.txt" <<'PY' ||
import calendar, re, struct, sys
dates = bytes.fromhex(open(sys.argv[1]).read().strip())
short = bytes.fromhex(open(sys.argv[2]).read().strip())
assert len(dates) == 606 and len(short) == 304, (len(dates), len(short))
counted = lambda b: b[1:1 + b[0]].decode("latin-1")
slots = lambda record, at, size, n: [counted(record[at + size * k:at + size * (k + 1)]) for k in range(n)]
sunday_first = [calendar.day_name[6]] + list(calendar.day_name)[:6]
(monday_length,) = struct.unpack(">H", dates[:2])
assert monday_length == len(calendar.day_abbr[0]), monday_length
assert slots(dates, 2, 16, 7) == sunday_first, slots(dates, 2, 16, 7)
assert slots(dates, 114, 16, 12) == list(calendar.month_name)[1:], slots(dates, 114, 16, 12)
assert slots(short, 0, 16, 7) == [calendar.day_abbr[6]] + list(calendar.day_abbr)[:6], slots(short, 0, 16, 7)
assert slots(short, 112, 16, 12) == list(calendar.month_abbr)[1:], slots(short, 112, 16, 12)
# The long date's elements as Wine's setting reads: runs of d, M or y, the
# text between them (quoted text without its quotes).
long_date = next(l.split(None, 2)[2].strip() for l in open(sys.argv[3]) if l.split()[:1] == ["sLongDate"])
codes = {"d": 1, "dd": 1, "ddd": 3, "dddd": 3, "M": 4, "MM": 4, "MMM": 6, "MMMM": 6, "y": 8, "yy": 8, "yyyy": 8}
want_codes, want_texts = [], [""]
for run in re.findall(r"d+|M+|y+|'[^']*'?|[^dMy']+", long_date):
    if run[0] in "dMy":
        if len(want_codes) == 4:
            break
        want_codes.append(codes.get(run, 0))
        want_texts.append("")
    else:
        want_texts[-1] += run.strip("'") if run.startswith("'") else run
want_codes += [0] * (4 - len(want_codes))
want_texts += [""] * (5 - len(want_texts))
got_codes = list(dates[561:566])
got_texts = [counted(dates[566 + 8 * k:]) for k in range(5)]
print("long date", long_date, "codes", got_codes[1:], "texts", got_texts)
assert got_codes == [0] + want_codes, (got_codes, want_codes)
assert got_texts == want_texts, (got_texts, want_texts)
PY
  fail "the stored name records are not the system's"

# 2. A file with names of its own: German ones, put before its first opening.
python3 - "$work/dates.txt" "$work/abbreviated.txt" "$work/german" <<'PY' || fail "no German records"
import sys
dates = bytearray(bytes.fromhex(open(sys.argv[1]).read().strip()))
short = bytearray(bytes.fromhex(open(sys.argv[2]).read().strip()))
slot = lambda text, size: bytes([len(text)]) + text.encode() + bytes(size - 1 - len(text))
days = ["Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"]
months = ["Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
          "November", "Dezember"]
dates[0:2] = (2).to_bytes(2, "big")
for k, day in enumerate(days):
    dates[2 + 16 * k:18 + 16 * k] = slot(day, 16)
    short[16 * k:16 * (k + 1)] = slot(day[:2], 16)
for k, month in enumerate(months):
    dates[114 + 16 * k:130 + 16 * k] = slot(month, 16)
    short[112 + 16 * k:128 + 16 * k] = slot(month[:3], 16)
open(sys.argv[3] + "-dates.txt", "w").write(dates.hex().upper() + "\n")
open(sys.argv[3] + "-abbreviated.txt", "w").write(short.hex().upper() + "\n")
PY
tqdb put "$german" 02/10 "$(cat "$work/german-dates.txt")" || fail "the German date names could not be put"
tqdb put "$german" 02/FA "$(cat "$work/german-abbreviated.txt")" || fail "the German short names could not be put"
read_names "$german" "$german_day" "$german_month"
first_log_line "^name-records German.TQ5 sunday \[Sonntag\] january \[Januar\] sun \[So\]$" >/dev/null ||
  fail "the German file's names were not read: $(grep '^name-records' "$log")"
for key in dates abbreviated; do
  node=10
  [ $key = abbreviated ] && node=FA
  tqdb get "$german" 02/$node | cmp -s - "$work/german-$key.txt" || fail "the German file's $key record changed"
done

# 3. The first file keeps what it was given.
read_names "$names" "$english_day" "$english_month"
tqdb get "$names" 02/10 | cmp -s - "$work/dates.txt" || fail "the first file's date names changed at its reopening"
exit 0
