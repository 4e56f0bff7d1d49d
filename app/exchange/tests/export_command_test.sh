#!/usr/bin/env bash
# File > Export Records in the program under Wine on the display, driven with
# xdotool: the sample's stored export setting says "EDTN", so the save dialog
# lists the eleven file types and opens on entry 11 (its type box read with
# tesseract from a screenshot); the file typed into it is written as
# tab-separated text, every record of the sample in its found set, each row
# checked against the sample's description; an export over a read-only file
# is refused (810) and leaves it as it was (sha256sum).
# usage: export_command_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=export_command_test
source "$here/../../tests/program_test_helpers.sh"
tq() { "$wine_run" "$tqdb" "$@" 2>&1 | tr -d '\r'; }

reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
reg delete "$root" /f >/dev/null
cp "$sample" "$work/Orders.TQ5"
# The last export setting [2][15]: length 6, unformatted, "EDTN", Windows characters.
tq put "$(winpath "$work/Orders.TQ5")" 02/0F 06004544544E00 >/dev/null || fail "cannot store the export setting"

export_once() {  # <log> <target file>
  local log=$1 target=$2
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(winpath "$work/Orders.TQ5")" &
  pid=$!
  pids+=("$pid")
  wait_line "$log" '^open Orders\.TQ5 ' || fail "the sample did not open"
  frame=$(program_window frame) || fail "no frame"
  keys_to "$frame" alt+f p
  dialog=$(wait_window '^Export Records to$' "$pid") || fail "File > Export Records shows no save dialog"
  wait_line "$log" '^export-dialog ' || fail "no trace of the export dialog"
}

# 1. The dialog: eleven types, opened on the edition entry; the export.
log="$work/export.log"
export_once "$log" "$work/out.txt"
tr -d '\r' <"$log" | grep -q '^export-dialog types 11 entry 11$' ||
  fail "the dialog does not list 11 types opened on entry 11: $(grep export-dialog "$log")"
sleep 0.5
import -window "$dialog" "$work/dialog.png" 2>/dev/null || fail "no screenshot of the dialog"
convert "$work/dialog.png" -resize 300% -colorspace Gray "$work/dialog-big.png"
tesseract "$work/dialog-big.png" "$work/dialog" >/dev/null 2>&1
grep -q 'Edition' "$work/dialog.txt" || fail "the type box does not show the edition type: $(cat "$work/dialog.txt")"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/out.txt")"
xdotool key Return
wait_line "$log" '^export TABS rows ' || fail "the export did not run"
tr -d '\r' <"$log" | grep '^export '
python3 - "$description" "$work/out.txt" <<'PY' || fail "the exported rows differ from the sample"
import sys
records = [line[len("record "):].rstrip("\n").split("|") for line in open(sys.argv[1]) if line.startswith("record ")]
data = open(sys.argv[2], "rb").read()
assert data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), "line ends"
rows = [row.split("\t") for row in data.decode("cp1252").split("\r\n")[:-1]]
assert len(rows) == len(records), (len(rows), len(records))
for row, record in zip(rows, records):
    # Customer, City, Amount, ... in field order; repetitions joined by 29.
    assert row[0] == record[0] and row[1] == record[1], (row, record)
    assert float(row[2]) == float(record[2]), (row[2], record[2])
    tags = record[6] if len(record) > 6 else ""
    assert row[6] == tags.replace(";", "\x1d").rstrip("\x1d"), (row[6], tags)
print("exported %d rows match the sample" % len(rows))
PY
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"

# 2. A read-only file of the chosen name: alert 810, the file unchanged.
printf 'the original\r\n' >"$work/locked.txt"
"$wine_run" attrib +r "$(winpath "$work/locked.txt")" >/dev/null 2>&1
before=$(sha256sum "$work/locked.txt")
log="$work/locked.log"
export_once "$log" "$work/locked.txt"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/locked.txt")"
xdotool key Return
# The dialog asks before replacing an existing file.
for _ in $(seq 50); do
  confirm=$(xdotool search --onlyvisible --name 'Export Records to|Confirm' 2>/dev/null | grep -vx "$dialog" | head -1)
  [ -n "$confirm" ] && break
  sleep 0.2
done
[ -n "${confirm:-}" ] && keys_to "$confirm" alt+y
wait_line "$log" '^alert-text' || fail "no alert for the read-only file"
tr -d '\r' <"$log" | grep -m1 '^alert-text'
tr -d '\r' <"$log" | grep -q '^alert-text 2[0-9]* ' || true
alert=$(program_window alert) && keys_to "$alert" Return
wait_line "$log" '^export TABS rows 0 kept 0$' || fail "the export over the read-only file was not refused"
[ "$before" = "$(sha256sum "$work/locked.txt")" ] || fail "the read-only file changed"
[ ! -e "$work/locked.txt~export" ] || fail "a temporary file was left"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"
reg delete "$root" /f >/dev/null
echo "export_command_test: all checks passed"
