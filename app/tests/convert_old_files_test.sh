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
#  - a file of the release before last (512-byte blocks, made by the
#    test-only old-block writer from the source's entries), chosen in
#    File > Open of a running program: dialog 2511's window reads its name
#    and the proposed new name (tesseract); converted with the rename, window
#    14100 counts the entries the passes visit and names the stages after
#    as many as Python counts; the old bytes stay under the new name, the
#    converted file is browsed and checked as above, and what the old
#    release kept in its own form (definitions, option records, layout
#    settings, objects and parts, a sort entry with its sort language, the
#    page setup's job, the import and export settings) equals Python's
#    conversion of it; the start-up
#    options name a start-up script whose steps Python derives from the old
#    flags, and the spelling settings and page setup read back (`tqdb
#    getfile`) hold the placement, words, dictionaries and page Python wrote
#    into the old file; the converted file's window takes the converted
#    settings record's flags (traced).
# usage: convert_old_files_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <old_release_file.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 old_file_writer=$5
test_name=convert_old_files_test
source "$here/program_test_helpers.sh"
source "$here/status_test_helpers.sh"
tq() { "$wine_run" "$tqdb_exe" "$@" 2>/dev/null | tr -d '\r'; }
wp() { winpath "$work/$1"; }
cleanup_more() { forget_program_settings; }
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
echo "kept: Other.tq5 converted and open"
# Closed, so that the records read below can only be the next file's.
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" ctrl+w
wait_line "$log" '^closed 1' || fail "Other.tq5 did not close"

# 4. A file of the release before last, chosen in File > Open of the same
# run: made from the source's entries by the test-only old-block writer
# (release2_listing.py gives its entries and what converting them must give
# back). It sits in a folder of its own, where "Sales.tq5" names no file.
mkdir -p "$work/qv"
tq walk "$(wp source/Sales.TQ5)" >"$work/walk.txt"
python3 "$here/release2_listing.py" "$work/qv-expected.txt" <"$work/walk.txt" >"$work/qv-listing.txt" ||
  fail "the old entries could not be listed"
"$wine_run" "$old_file_writer" "$(wp qv/Sales.qv)" <"$work/qv-listing.txt" 2>/dev/null ||
  fail "the old-block writer did not write Sales.qv"
[ "$(($(stat -c %s "$work/qv/Sales.qv") % 512))" -eq 0 ] && grep -q DEVO2016AUG95 "$work/qv/Sales.qv" ||
  fail "Sales.qv is not made of old blocks"
[ "$(tq check "$(wp qv/Sales.qv)")" = "sound, version Pro 2.0" ] || fail "the engine does not read Sales.qv as Pro 2.0"
qv_sum=$(sha256sum <"$work/qv/Sales.qv")
# The bar's end and the stages' starts: two walks over the fields, one over
# the layouts and one over the scripts, counted from the old entries.
read -r fields layouts scripts < <(python3 - "$work/walk.txt" <<'PYEOF'
import re, sys
paths = [line.split(" ")[0].strip() for line in open(sys.argv[1])]
count = lambda area: sum(1 for p in paths if re.fullmatch(area + r"/05/[0-9A-F]+/", p))
print(count("03"), count("04"), count("11"))
PYEOF
)
[ "$fields" -eq 2 ] && [ "$layouts" -eq 1 ] || fail "the source holds $fields fields and $layouts layouts"
total=$((2 * fields + layouts + scripts))
frame=$(program_window frame) || fail "no frame"
dialog=""
for _ in 1 2 3; do
  keys_to "$frame" ctrl+o
  dialog=$(wait_window '^Open$' "$pid") && break
done
[ -n "$dialog" ] || fail "File > Open shows no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(wp qv/Sales.qv)"
xdotool key Return
dialog=$(wait_window '^Convert File$' "$pid") || fail "opening Sales.qv showed no conversion dialog"
wait_line "$log" '^convert-dialog 2511 rename 1 allowed 1 proposed .*qv' || fail "the dialog did not start for Sales.qv"
line=$(grep '^convert-dialog 2511 ' "$log" | tail -1 | tr -d '\r')
qv_proposed=${line#convert-dialog 2511 rename 1 allowed 1 proposed }
[ -n "$qv_proposed" ] && [ "$qv_proposed" != Sales.qv ] || fail "no new name was proposed for Sales.qv"
# The dialog's own window: its text names the old file, the edit holds the
# proposed name (read enlarged, at more than one scale).
read_dialog() {
  local scale text
  for scale in 300 400 250 350 500; do
    import -window "$dialog" "$work/dialog.png" || continue
    convert "$work/dialog.png" -colorspace Gray -resize "$scale%" -bordercolor white -border 20 "$work/dialog-big.png"
    tesseract "$work/dialog-big.png" "$work/dialog" --psm 6 >/dev/null 2>&1 || continue
    text=$(tr -s ' \n' ' ' <"$work/dialog.txt")
    grep -qF "Sales.qv was made by an earlier version" <<<"$text" && grep -qF "$qv_proposed" <<<"$text" &&
      grep -qF "Rename the old file" <<<"$text" && return 0
  done
  echo "read [$text]" >&2
  return 1
}
keys_to "$dialog" End  # the name unselected, dark on light
read_dialog || fail "the conversion dialog does not show Sales.qv and $qv_proposed"
keys_to "$dialog" Return
save=$(save_dialog)
wait_line "$log" '^convert-save-dialog Sales\.tq5$' || fail "the save dialog did not propose Sales.tq5"
keys_to "$save" Return
wait_line "$log" '^convert-file 0 ' || fail "the conversion of Sales.qv did not succeed"
wait_line "$log" "^convert-progress 14100 total $total\$" || fail "window 14100 did not count $total entries"
wait_line "$log" "^convert-content 0 visited $total\$" || fail "the content passes did not visit $total entries"
stages=$(tr -d '\r' <"$log" | grep '^convert-stage ' | tr '\n' ' ')
[ "$stages" = "convert-stage 3 after 0 convert-stage 5 after $((2 * fields)) convert-stage 9 after $((2 * fields + layouts)) convert-stage 6 after $total " ] ||
  fail "the stages were [$stages]"
wait_line "$log" '^open Sales\.tq5 ' || fail "Sales.tq5 did not open"
# The window takes the converted settings record's flags (the old 0x08 and 0x10).
flags=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import release2_listing as r; print("%04X" % (r.STARTUP_FLAGS & 0x18))' "$here")
wait_line "$log" "^convert-settings flags $flags\$" || fail "the window did not take the converted settings' flags $flags"
check_records_shown
quit_program
[ "$(sha256sum <"$work/Other.tq3")" = "$other_sum" ] || fail "Other.tq3 changed"
check_converted Other.tq5
echo "kept: Other.tq3 unchanged under its name, Other.tq5 converted"
[ ! -e "$work/qv/Sales.qv" ] || fail "Sales.qv kept its name though it was renamed"
[ "$(sha256sum <"$work/qv/$qv_proposed")" = "$qv_sum" ] || fail "the old bytes under $qv_proposed changed"
check_converted qv/Sales.tq5
# What the release before last kept in its own form, as Python converts it.
while read -r path hex; do
  if [[ "$path" == */kinds ]]; then
    got=$(tq get "$(wp qv/Sales.tq5)" "${path%/kinds}")
    got=${got:0:4}
  else
    got=$(tq get "$(wp qv/Sales.tq5)" "$path")
  fi
  [ "$got" = "$hex" ] || fail "Sales.tq5 $path is [$got], not [$hex]"
done <"$work/qv-expected.txt"
[ "$(wc -l <"$work/qv-expected.txt")" -ge 8 ] || fail "too little was checked: $(cat "$work/qv-expected.txt")"
# The settings the old file kept for itself, as release2_listing.py wrote them.
converted=$(wp qv/Sales.tq5)
for gone in 02/02 02/0C 02/09; do
  [ -z "$(tq get "$converted" "$gone")" ] || fail "Sales.tq5 still holds the old $gone"
done
tq scripts "$converted" >"$work/qv-scripts.txt"
tq getfile "$converted" 02/0B "$(wp qv-spelling.bin)" >/dev/null || fail "Sales.tq5 has no spelling settings"
tq getfile "$converted" 02/07/02 "$(wp qv-page.bin)" >/dev/null || fail "Sales.tq5 has no page setup"
python3 "$here/release2_listing.py" --check "$(tq get "$converted" 02/18)" "$work/qv-scripts.txt" \
  "$work/qv-spelling.bin" "$work/qv-page.bin" || fail "the old settings were not carried: $(cat "$work/qv-scripts.txt")"
echo "release before last: $qv_proposed unchanged, Sales.tq5 converted in $total steps and browsed"
exit 0
