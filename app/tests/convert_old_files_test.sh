#!/usr/bin/env bash
# Files of the last release opened in the program under Wine on the display,
# driven with xdotool. The old file is made at test time from one `tqdb
# build` makes: its version text [2][5] "Pro 3.0", the digit of the
# identification record at 512 turned to "3" and one field's option record
# cut to the last release's 18 bytes.
#  - opening it shows the conversion dialog (2511) proposing a new name for
#    the old file; cancelling the save dialog after OK leaves the old file
#    under its name, its bytes unchanged (sha256sum), and no new file;
#  - OK with the rename and the save dialog's proposal converts it: the old
#    bytes are kept under the new name, the converted file opens in browse
#    mode and its records are on the screen (tesseract) as `tqdb records`
#    of the old file holds them;
#  - without the rename (the box cleared with its key) the old file keeps
#    its name and bytes;
#  - each converted file: `xxd -s 512 -l 39` equals a new file's, it passes
#    `tqdb check`, its records and fields equal the source's, [2][8]
#    names this release and the cut option record is 22 bytes again.
# usage: convert_old_files_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=convert_old_files_test
source "$here/program_test_helpers.sh"
source "$here/status_test_helpers.sh"
tq() { "$wine_run" "$tqdb_exe" "$@" 2>/dev/null | tr -d '\r'; }
wp() { winpath "$work/$1"; }
cleanup_more() { forget_program_settings; }
reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
reg delete "$root" /f >/dev/null

# The source: a file of this release in its own folder.
mkdir -p "$work/source"
cat >"$work/source/sales.txt" <<'EOF'
field Name text
field Qty number
record Ada Lovelace|12
record Grace Hopper|7
record Alan Turing|30
layout Sales
part body 90
field Name 10 100 26 300
field Qty 40 100 56 300
EOF
tq build "$(wp source/Sales.TQ5)" "$(wp source/sales.txt)" >/dev/null
tq check "$(wp source/Sales.TQ5)" | grep -q '^sound' || fail "the source file is not sound"
tq records "$(wp source/Sales.TQ5)" >"$work/records.txt"
tq fields "$(wp source/Sales.TQ5)" >"$work/fields.txt"
new_stamp=$(xxd -s 512 -l 39 "$work/source/Sales.TQ5")

# Makes the last release's file $1 from the source.
make_old_file() {
  cp "$work/source/Sales.TQ5" "$work/$1"
  tq put "$(wp "$1")" 02/05 "$(printf 'Pro 3.0' | xxd -p)" >/dev/null
  local options
  options=$(tq get "$(wp "$1")" 03/05/02/07)
  [ "${#options}" -eq 44 ] || fail "the source's option record is [$options], not 22 bytes"
  tq put "$(wp "$1")" 03/05/02/07 "${options:0:36}" >/dev/null
  python3 - "$work/$1" <<'EOF' || fail "the identification record of $1 could not be written"
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(512 + 34)
    assert f.read(1) == b"5"
    f.seek(512 + 34)
    f.write(b"3")
EOF
  [ "$(tq get "$(wp "$1")" 02/05)" = "$(printf 'Pro 3.0' | xxd -p | tr a-f A-F)" ] || fail "$1 does not name Pro 3.0"
}

# Starts the program on $2 with its trace in $work/$1.log; waits for the
# conversion dialog and sets `dialog`.
start_on() {
  log="$work/$1.log"
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$(wp "$2")" &
  pid=$!
  pids+=("$pid")
  dialog=$(wait_window '^Convert File$' "$pid") || fail "opening $2 showed no conversion dialog"
  wait_line "$log" '^convert-dialog 2511 ' || fail "the dialog's start is not in the trace"
}
save_dialog() {
  local id
  id=$(wait_window '^Save the converted file as:$' "$pid") || fail "no save dialog for the converted file"
  xdotool windowfocus --sync "$id" 2>/dev/null
  echo "$id"
}

# 1. OK with the rename, then the save dialog cancelled: nothing changes.
make_old_file Sales.tq3
old_sum=$(sha256sum <"$work/Sales.tq3")
start_on cancelled Sales.tq3
line=$(grep -m1 '^convert-dialog 2511 ' "$log" | tr -d '\r')
[[ "$line" == "convert-dialog 2511 rename 1 allowed 1 proposed "* ]] || fail "the dialog started as [$line]"
proposed=${line#convert-dialog 2511 rename 1 allowed 1 proposed }
[ -n "$proposed" ] && [ "$proposed" != Sales.tq3 ] || fail "no new name was proposed for the old file"
keys_to "$dialog" Return
save=$(save_dialog)
[ -f "$work/$proposed" ] || fail "the old file was not renamed to $proposed before the save dialog"
keys_to "$save" Escape
wait_line "$log" '^convert-file 1 ' || fail "the cancelled conversion did not end with 1"
[ -f "$work/Sales.tq3" ] && [ ! -e "$work/$proposed" ] || fail "the rename was not undone"
[ "$(sha256sum <"$work/Sales.tq3")" = "$old_sum" ] || fail "the cancelled conversion changed the old file"
[ ! -e "$work/Sales.tq5" ] || fail "a cancelled conversion made a file"
frame=$(program_window frame) || fail "no frame"
quit_program
echo "cancelled: the old file is back under its name, unchanged"

# Reads the records on the screen: each record's name and quantity of the
# source are found by tesseract, going forward through the records with the
# book's lower page.
check_records_shown() {
  local n
  frame=$(program_window frame) || fail "no frame"
  read_strip_geometry "0 record 1 of 3 " || fail "the strip does not show record 1 of 3"
  python3 - "$work/records.txt" >"$work/shown-expected.txt" <<'EOF'
import sys
records, current = [], {}
for line in open(sys.argv[1]):
    line = line.strip()
    if line.startswith("record "):
        current = {}
        records.append(current)
    elif " = " in line:
        name, value = line.split(" = ", 1)
        current[name] = value
for r in records:
    print(r["Name"] + "|" + r["Qty"])
EOF
  [ "$(wc -l <"$work/shown-expected.txt")" -eq 3 ] || fail "the source holds other records: $(cat "$work/records.txt")"
  n=0
  while IFS='|' read -r name qty; do
    n=$((n + 1))
    if [ "$n" -gt 1 ]; then
      click_rect R15
      last_log_line "^browse drawn record $n " >/dev/null || fail "record $n was not drawn"
    fi
    import -window "$frame" "$work/shot$n.png" || fail "no screenshot"
    convert "$work/shot$n.png" -colorspace Gray -resize 300% "$work/big$n.png"
    tesseract "$work/big$n.png" "$work/read$n" --psm 11 >/dev/null 2>&1 || fail "tesseract failed"
    for word in $name $qty; do
      grep -qw -- "$word" "$work/read$n.txt" || fail "record $n: [$word] is not on the screen: $(tr '\n' ' ' <"$work/read$n.txt")"
    done
  done <"$work/shown-expected.txt"
}

# Checks the converted file $1.
check_converted() {
  [ "$(xxd -s 512 -l 39 "$work/$1" | cut -c10-)" = "$(cut -c10- <<<"$new_stamp")" ] ||
    fail "$1 at 512: $(xxd -s 512 -l 39 "$work/$1"), a new file's: $new_stamp"
  tq check "$(wp "$1")" | grep -q '^sound' || fail "$1 does not pass tqdb check"
  diff <(tq records "$(wp "$1")") "$work/records.txt" >/dev/null || fail "$1 holds other records"
  diff <(tq fields "$(wp "$1")") "$work/fields.txt" >/dev/null || fail "$1 holds other fields"
  [ "$(tq get "$(wp "$1")" 02/08)" = "$(printf "Pro 5.0" | xxd -p | tr a-f A-F)" ] || fail "$1 was not marked as opened by Pro 5.0 ([2][8])"
  local options
  options=$(tq get "$(wp "$1")" 03/05/02/07)
  [ "${#options}" -eq 44 ] && [ "${options:36}" = 00000000 ] || fail "$1's option record is [$options]"
}

# 2. OK with the proposed rename and the save dialog's proposal.
start_on renamed Sales.tq3
keys_to "$dialog" Return
save=$(save_dialog)
keys_to "$save" Return
wait_line "$log" '^convert-file 0 ' || fail "the conversion did not succeed"
wait_line "$log" '^open Sales\.tq5 ' || fail "the converted file did not open"
check_records_shown
frame=$(program_window frame) || fail "no frame"
quit_program
[ ! -e "$work/Sales.tq3" ] || fail "the old file kept its name though it was renamed"
[ "$(sha256sum <"$work/$proposed")" = "$old_sum" ] || fail "the old bytes under $proposed changed"
check_converted Sales.tq5
echo "renamed: $proposed unchanged, Sales.tq5 converted and browsed"

# 3. Without the rename: the box cleared with its key.
make_old_file Other.tq3
other_sum=$(sha256sum <"$work/Other.tq3")
start_on kept Other.tq3
keys_to "$dialog" alt+r
wait_line "$log" '^convert-dialog rename 0$' || fail "the rename box was not cleared"
keys_to "$dialog" Return
save=$(save_dialog)
keys_to "$save" Return
wait_line "$log" '^convert-file 0 ' || fail "the conversion without rename did not succeed"
wait_line "$log" '^open Other\.tq5 ' || fail "Other.tq5 did not open"
frame=$(program_window frame) || fail "no frame"
quit_program
[ "$(sha256sum <"$work/Other.tq3")" = "$other_sum" ] || fail "Other.tq3 changed"
check_converted Other.tq5
echo "kept: Other.tq3 unchanged under its name, Other.tq5 converted"
exit 0
