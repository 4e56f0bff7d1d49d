#!/usr/bin/env bash
# A document's own number formats against the system's, under Wine on the
# display, driven with xdotool, with the program's trace to wait on:
#  1. the sample with its format record taken out opens without a question
#     and is given the system's: its stored format record, read with
#     `tqdb get` and Python's struct, holds the separators, the day-time
#     texts and the clock that `wine reg query` lists under
#     "HKCU\Control Panel\International", and is the record `tqdb build`
#     gave the sample;
#  2. with the decimal and thousands separators changed by `reg add`, the
#     file opens with the question (alert 2123, its text read with
#     tesseract naming the file); Return takes the computer's formats and the
#     Amount and Total fields read "125,50" and the sum with "." thousands;
#     Edit > Use System Formats goes back to the file's own and they read
#     "125.50" and the sum with "," again;
#  3. reopened, the file is not asked again and keeps its own formats (the
#     window record stored at the close holds the "differ" bit, not the
#     "ask" bit); the record of step 1 is unchanged.
# usage: doc_formats_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=doc_formats_test
source "$here/browse_helpers.sh"
intl='HKCU\Control Panel\International'
saved_decimal="" saved_thousand=""
cleanup_more() {
  if [ -n "$saved_decimal" ]; then
    reg add "$intl" /v sDecimal /d "$saved_decimal" /f >/dev/null
    reg add "$intl" /v sThousand /d "$saved_thousand" /f >/dev/null
  fi
  forget_program_settings
}
keys() {
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  xdotool key --clearmodifiers "$@"
}
exit_program() {
  frame_menu alt+f x
  wait_end
}
listed_value() { awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$1"; }
# The Amount field's box and the Total's (pixels at 100 %), read off a screenshot.
read_amounts() {
  local shot=$work/amounts.png
  import -window root "$shot" || fail "no screenshot"
  amount=$(read_box "$shot" "$amount_box" | tr -d ' \n')
  total=$(read_box "$shot" "328 120 348 220" | tr -d ' \n')
}
# Amount and Total as the formats $1 show them: amount $2, thousands $3, decimal $4.
check_amounts() {
  local want_total
  want_total=$(expected_total "$3" "$4")
  for _ in $(seq 20); do
    read_amounts
    [ "$amount" = "$2" ] && [ "$total" = "$want_total" ] && break
    sleep 0.3
  done
  echo "$1 formats: amount $amount total $total"
  [ "$amount" = "$2" ] || fail "with $1 formats the amount reads $amount"
  [ "$total" = "$want_total" ] || fail "with $1 formats the total reads $total, not $want_total"
}
# The sum of every Amount with the separators $1 (thousands) and $2 (decimal).
expected_total() {
  python3 - "$work/records.txt" "$1" "$2" <<'PY'
import sys
from decimal import Decimal, ROUND_HALF_UP
total = sum(Decimal(line.split(" = ", 1)[1]) for line in open(sys.argv[1]) if line.strip().startswith("Amount = "))
text = f"{total.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP):,.2f}"
print(text.replace(",", "\0").replace(".", sys.argv[3]).replace("\0", sys.argv[2]))
PY
}

cp "$sample" "$work/Money.TQ5" || fail "no sample database"
file=$(winpath "$work/Money.TQ5")
tqdb records "$file" >"$work/records.txt"
tqdb layouts "$file" >"$work/layouts.txt"
python3 "$here/browse_expected.py" 1 "$work/layouts.txt" <"$work/records.txt" >"$work/expected.txt" ||
  fail "no expected values"
amount_box=$(sed -n 3p "$work/expected.txt" | cut -d'|' -f1)
[ "$(sed -n 3p "$work/expected.txt" | cut -d'|' -f2)" = 125.50 ] || fail "record 1's amount is not 125.50"

# 1. The system's formats given to a file without its own.
tqdb get "$file" 02/0D >"$work/format-built.txt"
[ -s "$work/format-built.txt" ] || fail "the built sample has no format record"
tqdb del "$file" 02/0D >/dev/null || fail "the built sample's format record was not taken out"
start_program "$file"
read -r x y _ _ < <(content_at 1) || fail "the sample was not drawn"
exit_program || fail "the program did not end"
grep -q '^formats asked' "$log" && fail "a file given the system's formats was asked about them"
tqdb get "$file" 02/0D >"$work/format.txt"
[ -s "$work/format.txt" ] || fail "no format record"
reg query "$intl" >"$work/international.txt"
python3 - "$work/format.txt" "$work/international.txt" <<'PY' || fail "the stored formats are not the system's"
import struct, sys
# The record is stored after its length byte, 49.
record = bytes([49]) + bytes.fromhex(open(sys.argv[1]).read().strip())
(length, language, lst, thousands, decimal, order, dsep, tsep, am, pm, suffix,
 month0, day0, century, hour0, clock12) = struct.unpack(">8B6p6p10p5B", record[:35])
values = {}
for line in open(sys.argv[2]):
    words = line.split(None, 2)
    if len(words) == 3 and words[1].startswith("REG_"):
        values[words[0]] = words[2].strip()
day_text = lambda v: (" " + v if v and not v.startswith(" ") else v).encode()
want = dict(list=values["sList"][0], thousands=values["sThousand"][0], decimal=values["sDecimal"][0],
            order=int(values["iDate"]), tsep=values["sTime"][0], am=day_text(values["s1159"]),
            pm=day_text(values["s2359"]), clock12=int(values["iTime"] == "0"))
got = dict(list=chr(lst), thousands=chr(thousands), decimal=chr(decimal), order=order, tsep=chr(tsep),
           am=am, pm=pm, clock12=clock12)
print("stored formats:", got)
sys.exit(0 if got == want and length == 49 else "want %s" % want)
PY
cp "$work/format.txt" "$work/format-first.txt"
cmp -s "$work/format.txt" "$work/format-built.txt" || fail "tqdb build gave the sample other formats than the program"

# 2. Other separators: the question, then either formats on the screen.
saved_decimal=$(listed_value "$work/international.txt" sDecimal)
saved_thousand=$(listed_value "$work/international.txt" sThousand)
reg add "$intl" /v sDecimal /d , /f >/dev/null
reg add "$intl" /v sThousand /d . /f >/dev/null
stop_wine  # Wine reads the international settings when it starts
start_program "$file"
alert=$(program_window alert) || fail "no question about the formats"
first_log_line '^formats differ: menu item 50201' >/dev/null || fail "the formats were not found to differ"
import -window "$alert" "$work/alert.png"
convert "$work/alert.png" -colorspace Gray -resize 300% "$work/alert-big.png"
tesseract "$work/alert-big.png" "$work/alert" --psm 6 >/dev/null 2>&1
tr '\n' ' ' <"$work/alert.txt" | grep -q 'Money.TQ5.*differ' || fail "the question reads: $(cat "$work/alert.txt")"
keys_to "$alert" Return
first_log_line '^formats asked Money.TQ5 answer 1$' >/dev/null || fail "Return did not take the computer's formats"
first_log_line '^formats in use Money.TQ5 system$' >/dev/null || fail "the system's formats are not in use"
check_amounts "the computer's" 125,50 . ,
# Edit > Use System Formats, the Edit menu's last item, reached from its bottom.
frame_menu alt+e --clearmodifiers Up Return
wait_line '^formats in use Money.TQ5 own$' >/dev/null || fail "Use System Formats did not go back to the file's own"
check_amounts "the file's" 125.50 , .
exit_program || fail "the program did not end"

# 3. Asked once: the choice stays with the file.
start_program "$file"
read -r x y _ _ < <(content_at 1) || fail "the file was not drawn"
first_log_line '^formats differ: menu item 50201' >/dev/null || fail "the reopened file's formats were not found to differ"
grep -q '^formats asked' "$log" && fail "the file was asked about its formats again"
read_amounts
[ "$amount" = "125.50" ] || fail "reopened, the amount reads $amount"
exit_program || fail "the program did not end"
tqdb get "$file" 02/06 >"$work/window.txt"
[ -s "$work/window.txt" ] || fail "no window record"
# Flags 0x00020000 the formats differ, 0x00040000 the system's are used,
# 0x02000000 ask when the file is shown.
python3 - "$work/window.txt" <<'PY' || fail "the stored window flags are wrong"
import struct, sys
window = bytes([33]) + bytes.fromhex(open(sys.argv[1]).read().strip())
(flags,) = struct.unpack(">I", window[20:24])
print("window flags: 0x%08X" % flags)
sys.exit(0 if flags & 0x02060000 == 0x00020000 else "differ set, system and ask clear expected")
PY
tqdb get "$file" 02/0D >"$work/format.txt"
cmp -s "$work/format.txt" "$work/format-first.txt" || fail "the file's own formats were changed"
echo "doc_formats_test: all checks passed"
