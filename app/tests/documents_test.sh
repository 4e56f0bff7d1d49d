#!/usr/bin/env bash
# Documents under Wine on the display, driven with xdotool:
#  - refused files: a text file named ".TQ5" (807) and a database cut by
#    1,000 bytes (805) give alerts that name them, and neither file changes
#    (sha256sum before and after);
#  - File > New asks for a name in the save dialog and makes an empty file
#    that `tqdb check` passes, whose [2][5] is "Pro 5.0" and whose [2][253]
#    is today's date as Python writes it; Define Fields runs on it before its
#    first record, and the text and number fields made there are on its one
#    layout of three parts, each with its label; it has one record, on which
#    its window opens; while it is open its scratch file
#    is in the temporary folder, after the quit it is gone and [2][4] is back;
#  - the nine recent-file values are in the registry, the new file first;
#  - at its first open it got the script lists and this release's dependency
#    lists ([17][5], [17][3], [17][1], [14][FF00]), which a later open keeps;
#  - started again without a file, File > Open opens it in the open dialog
#    (a cancel opens nothing) and, once closed, File menu "1" opens it again,
#    and so do File > Open Recent > "1" and entry 1 of the Open button's
#    drop-down (read with tesseract);
#  - a read-only copy of it opens read-only, its progress window saying so
#    (1599); a read-only file without the dependency lists this version
#    makes at a first opening (the sample as tqdb builds it) is refused (804);
#    neither file changes;
#  - the document's state record across runs: the window's place read back
#    with `tqdb get` and Python, a maximised window opening maximised, and a
#    place stored far outside the main window brought back into it.
# usage: documents_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=documents_test
source "$here/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }
# The alert dialogs are small windows titled "Tabulo Pro"; Return closes one.
close_alert() {
  for _ in $(seq 150); do
    local id
    for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ "$WIDTH" -lt 600 ]; then keys_to "$id" Return; return 0; fi
    done
    sleep 0.2
  done
  return 1
}

# Starts the program (on a file when one is named) with its event log in
# $work/NAME.log; sets log and pid.
start_program() {
  log="$work/$1.log"
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" ${2:+"$(winpath "$2")"} &
  pid=$!
  pids+=("$pid")
}

reg delete "$root" /f >/dev/null
temp="$work/temp"
mkdir -p "$temp"
reg add "$root\\Preferences" /v 'Temporary Folder' /d "$(winpath "$temp")" /f >/dev/null
# The File menu and the Open button list the recent files.
reg add "$root\\Preferences" /v "List Recent Files" /d 1 /f >/dev/null || fail "the preference listing recent files was not set"
# A stale scratch database of an earlier run goes; a database merely named
# ".tmp" and any other file stay.
cp "$sample" "$temp/Old0.tmp"
cp "$sample" "$temp/report.tmp"
echo "notes" >"$temp/Notes1.tmp"

# 1. Refused files.
printf 'This is a text file, not a database.\r\n' >"$work/Text.TQ5"
cp "$sample" "$work/Cut.TQ5"
truncate -s -1000 "$work/Cut.TQ5"
before=$(sha256sum "$work/Text.TQ5" "$work/Cut.TQ5")
for name in Text Cut; do
  start_program "$name" "$work/$name.TQ5"
  wait_line "$log" '^alert-text' || fail "no alert for $name.TQ5"
  line=$(tr -d '\r' <"$log" | grep -m1 '^alert-text')
  echo "$name.TQ5: $line"
  case $name in
    Text) [[ "$line" == "alert-text 2001 Text.TQ5 is not a database file"* ]] || fail "Text.TQ5 is not refused as 807" ;;
    Cut) [[ "$line" == "alert-text 2528 The file is missing. Cut.TQ5 is not there or is not whole."* ]] ||
      fail "Cut.TQ5 is not refused as 805" ;;
  esac
  grep -q "^refused $([ $name = Text ] && echo 807 || echo 805) " <(tr -d '\r' <"$log") || fail "wrong code for $name.TQ5"
  close_alert || fail "the alert for $name.TQ5 is not on the screen"
  id=$(wait_window '^Tabulo Pro$' "$pid") || fail "no frame after the alert"
  keys_to "$id" alt+f x
  wait_exit "$pid" || fail "the program did not end after refusing $name.TQ5"
done
after=$(sha256sum "$work/Text.TQ5" "$work/Cut.TQ5")
[ "$before" = "$after" ] || fail "a refused file changed"
[ ! -e "$temp/Old0.tmp" ] || fail "the stale scratch database was not removed"
[ -e "$temp/report.tmp" ] && [ -e "$temp/Notes1.tmp" ] || fail "start-up removed a file that is not a scratch database"

# 2. File > New: the save dialog names the file; the empty file opens.
start_program new
frame=$(wait_window '^Tabulo Pro$' "$pid") || fail "no frame at start"
keys_to "$frame" alt+f n
dialog=$(wait_window '^Create a new file named:$' "$pid") || fail "File > New shows no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/Fresh.TQ5")"
xdotool key Return
wait_line "$log" '^open Fresh\.TQ5 ' || fail "the new file did not open"
# Define Fields runs on the new file before its first record: a text and a
# number field made there go onto the blank layout.
wait_line "$log" '^define fields opened rows 0$' || fail "the new file did not open Define Fields"
fields=$(wait_window '^Define Fields for "Fresh\.TQ5"$' "$pid") || fail "no Define Fields window for the new file"
for field in "Title alt+t 1" "Pages alt+n 2"; do
  read -r name radio rows <<<"$field"
  xdotool windowfocus --sync "$fields" 2>/dev/null
  xdotool key --clearmodifiers alt+m
  xdotool type --delay 20 "$name"
  xdotool key --clearmodifiers "$radio" alt+c
  wait_line "$log" "^define fields created $name rows $rows\$" || fail "Define Fields did not create $name"
done
xdotool windowfocus --sync "$fields" 2>/dev/null
xdotool key --clearmodifiers Escape
wait_line "$log" '^new-document define fields 0$' || fail "Define Fields on the new file did not end"
# The new window shows its layout on its one record.
wait_line "$log" '^browse record 1 of 1 ' || fail "the new file's window is not on record 1 of 1"
ls "$temp" | grep -q '^Fresh[0-9]*\.tmp$' || fail "no scratch file while the new file is open"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "File > Exit did not end the program"
[ "$code" = 0 ] || fail "the program ended with code $code"
! ls "$temp" | grep -q '^Fresh[0-9]*\.tmp$' || fail "the scratch file stayed after the quit"

tq check "$(winpath "$work/Fresh.TQ5")" >"$work/check.txt" || { cat "$work/check.txt"; fail "tqdb check refuses the new file"; }
hex_text() { python3 -c "import sys;print(sys.argv[1].encode().hex())" "$1"; }
got=$(tq get "$(winpath "$work/Fresh.TQ5")" 02/05 | tr -d ' \n' | tr A-F a-f)
[[ "$got" == *"$(hex_text 'Pro 5.0')"* ]] || fail "[2][5] is $got, not Pro 5.0"
today=$(python3 -c "import datetime;d=datetime.date.today();print(f'{d.month}/{d.day}/{d.year}')")
got=$(tq get "$(winpath "$work/Fresh.TQ5")" 02/fd | tr -d ' \n' | tr A-F a-f)
[[ "$got" == *"$(hex_text "$today")"* ]] || fail "[2][253] is $got, not $today"
got=$(tq get "$(winpath "$work/Fresh.TQ5")" 02/04 | tr -d ' \n')
[[ "$got" == *00000000* ]] || fail "[2][4] is not back after the close: $got"
tq get "$(winpath "$work/Fresh.TQ5")" 10 >/dev/null || fail "no creation stamp [16]"
echo "new file: [2][5] Pro 5.0, [2][253] $today, [2][4] and [16] present"
tq layouts "$(winpath "$work/Fresh.TQ5")" >"$work/layouts.txt"
printf '%s\n' "  part 1 top 0 height 19" "  part 4 top 19 height 234" "  part 7 top 253 height 18" "1 layouts" >"$work/parts.txt"
diff <(grep -E '^  part|layouts$' "$work/layouts.txt" | sed 's/ fill.*//') "$work/parts.txt" ||
  fail "the new file's layout is not one layout of three parts"
# The two fields, each a field object with its label, in the body.
grep -q '^  counts parts 3 objects 4 fields 2$' "$work/layouts.txt" ||
  fail "the new file's layout does not hold the two fields and their labels: $(grep counts "$work/layouts.txt")"
tq fields "$(winpath "$work/Fresh.TQ5")" | grep -E '^[0-9]+ ' | awk '{ print $3, $5 }' >"$work/fields.txt"
printf '%s\n' "Title type=1" "Pages type=2" | diff - "$work/fields.txt" || fail "the new file's fields are not Title and Pages"
[ "$(tq records "$(winpath "$work/Fresh.TQ5")" | tail -1)" = "1 records" ] || fail "the new file has not one record"
echo "new file: Define Fields made Title and Pages, placed on its layout (header, body, footer), and one record"
# The script lists and this release's dependency lists were made at the
# first open, and the lists were built then.
for key in 11/05 11/03 11/01 0e/ff00; do
  tq get "$(winpath "$work/Fresh.TQ5")" "$key" >/dev/null || fail "the new file has no [$key] after its first open"
done
grep -q '^dependency-lists rebuilt Fresh\.TQ5 1$' <(tr -d '\r' <"$log") ||
  fail "the dependency lists of the new file were not built at its first open"

# 3. The recent files in the registry: nine values, the new file first.
reg query "$root\\Recent Files" >"$work/recent.txt"
cat "$work/recent.txt"
[ "$(grep -c '^ *File[1-9] ' "$work/recent.txt")" = 9 ] || fail "not nine recent-file values"
grep -q "^ *File1 *REG_SZ *$(winpath "$work/Fresh.TQ5" | sed 's/\\/\\\\/g')\$" "$work/recent.txt" ||
  fail "the new file is not the first recent file"

# 4. Started again without a file, File menu "1" opens it.
start_program again
frame=$(wait_window '^Tabulo Pro$' "$pid") || fail "no frame at the second start"
# File > Open: a cancel opens nothing; a chosen file opens.
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
keys_to "$dialog" Escape
wait_line "$log" '^open-dialog-chosen 0' || fail "the cancelled open dialog chose a file"
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog the second time"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/Fresh.TQ5")"
xdotool key Return
wait_line "$log" '^open Fresh\.TQ5 ' || fail "the file chosen in the open dialog did not open"
keys_to "$frame" ctrl+w
wait_line "$log" '^closed 1' || fail "the file chosen in the open dialog did not close"
keys_to "$frame" alt+f 1
for _ in $(seq 150); do
  [ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 2 ] && break
  sleep 0.2
done
[ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 2 ] || fail "File menu 1 did not open the recent file"
# File > Open Recent lists it too: its "1" opens it again.
keys_to "$frame" ctrl+w
for _ in $(seq 150); do
  [ "$(tr -d '\r' <"$log" | grep -c '^closed 1')" -ge 2 ] && break
  sleep 0.2
done
keys_to "$frame" alt+f t 1
for _ in $(seq 150); do
  [ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 3 ] && break
  sleep 0.2
done
[ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 3 ] || fail "File > Open Recent > 1 did not open the recent file"
# A file closed in order with this release's lists keeps them.
grep -q '^dependency-lists rebuilt' <(tr -d '\r' <"$log") && fail "the lists of a file closed in order were rebuilt"
# The Open button's arrow drops the recent files down; "1" opens the first.
keys_to "$frame" ctrl+w
for _ in $(seq 150); do
  [ "$(tr -d '\r' <"$log" | grep -c '^closed 1')" -ge 3 ] && break
  sleep 0.2
done
# The place is traced at the first periodic tick with the bar shown.
wait_line "$log" '^open-button ' || fail "the Open button's place is not in the trace"
place=$(tr -d '\r' <"$log" | grep -m1 '^open-button ')
read -r _ left top right bottom <<<"$place"
xdotool mousemove $((right - 3)) $(((top + bottom) / 2)) click 1
wait_line "$log" '^recent-drop-down [1-9]' || fail "the Open button's arrow dropped no recent files down"
# No event tells when the dropped-down list is drawn on the X screen.
sleep 0.5
import -window root "$work/drop-down.png"
convert "$work/drop-down.png" -crop "320x80+$left+$bottom" -resize 300% "$work/menu.png"
tesseract "$work/menu.png" "$work/menu" >/dev/null 2>&1
echo "drop-down reads: $(tr '\n' ' ' <"$work/menu.txt")"
grep -q 'Fresh' "$work/menu.txt" || fail "the drop-down does not list Fresh.TQ5"
xdotool key 1
for _ in $(seq 150); do
  [ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 4 ] && break
  sleep 0.2
done
[ "$(tr -d '\r' <"$log" | grep -c '^open Fresh\.TQ5 ')" -ge 4 ] || fail "the drop-down's first entry did not open the file"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"

# 5. Read-only files: one this version has opened before opens read-only
#    and says so in its progress window; one that lacks the dependency lists
#    this version adds cannot be brought up to date and is refused (804).
#    Neither changes.
got=$(tq get "$(winpath "$work/Fresh.TQ5")" 02/0d | tr -d ' \n')
[ -n "$got" ] || fail "the new file has no language record after its first open"
# Stored as the record after its length byte (49 bytes), as the engine reads
# the decimal point of sort keys from it: one byte out, a number range
# refused values with a fraction inside it.
[ "${#got}" -eq 98 ] || fail "the language record is not the 49 bytes after its length byte: $got"
cp "$work/Fresh.TQ5" "$work/Locked.TQ5"
cp "$sample" "$work/Older.TQ5"
# Root is not stopped by file modes, so as root the files are made immutable.
trap 'chattr -i "$work/Locked.TQ5" "$work/Older.TQ5" 2>/dev/null; cleanup' EXIT
if [ "$(id -u)" = 0 ]; then
  chattr +i "$work/Locked.TQ5" "$work/Older.TQ5" || fail "chattr cannot make the files read-only"
else
  chmod a-w "$work/Locked.TQ5" "$work/Older.TQ5"
fi
before=$(sha256sum "$work/Locked.TQ5" "$work/Older.TQ5")
start_program locked "$work/Locked.TQ5"
wait_line "$log" '^open-dialog 1599 ' || fail "no progress window for the read-only file"
line=$(tr -d '\r' <"$log" | grep -m1 '^open-dialog')
echo "Locked.TQ5: $line"
[ "$line" = 'open-dialog 1599 Opening "Locked.TQ5" (read-only)' ] || fail "the progress window does not say read-only"
wait_line "$log" '^browse record 1 of 1 ' || fail "the read-only file did not open on its record"
frame=$(wait_window '^Tabulo Pro - Locked\.TQ5' "$pid") || fail "no frame for the read-only file"
# The frame takes the file's name as the window activates, before the open
# is over; keys given then are lost. The first timer tick traces the Open
# button's place: from then on the program reads its keys.
wait_line "$log" '^open-button ' || fail "the program never came to its timer after the read-only file"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end after the read-only file"
start_program older "$work/Older.TQ5"
wait_line "$log" '^alert-text' || fail "no alert for Older.TQ5"
line=$(tr -d '\r' <"$log" | grep -m1 '^alert-text')
echo "Older.TQ5: $line"
[[ "$line" == "alert-text 2539 Older.TQ5 cannot be opened read-only"* ]] || fail "Older.TQ5 is not refused as 804"
grep -q '^refused 804 ' <(tr -d '\r' <"$log") || fail "wrong code for Older.TQ5"
close_alert || fail "the alert for Older.TQ5 is not on the screen"
frame=$(wait_window '^Tabulo Pro$' "$pid") || fail "no frame after the alert"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end after refusing Older.TQ5"
after=$(sha256sum "$work/Locked.TQ5" "$work/Older.TQ5")
[ "$before" = "$after" ] || fail "a read-only file changed"
chattr -i "$work/Locked.TQ5" "$work/Older.TQ5" 2>/dev/null || chmod u+w "$work/Locked.TQ5" "$work/Older.TQ5"

# 6. The document's state record across runs: the window opens where it was
#    closed, maximised when it was closed maximised, and a place stored far
#    outside the main window comes back into it.
state_record() { tq get "$(winpath "$work/State.TQ5")" 02/06 | tr -d ' \n'; }
# Prints the stored rectangle and maximised flag of hex value $1; with more
# arguments (top left bottom right maximised) prints the value changed to them.
state_edit() {
  python3 - "$@" <<'PY'
import struct, sys
value = bytearray.fromhex(sys.argv[1])
at = len(value) - 34  # the 34-byte record ends the value
if len(sys.argv) == 2:
    top, left, bottom, right = struct.unpack_from(">4h", value, at + 4)
    flags, = struct.unpack_from(">I", value, at + 20)
    print(left, top, right, bottom, "maximized" if flags & 0x00200000 else "normal")
else:
    top, left, bottom, right, maximized = (int(a) for a in sys.argv[2:7])
    struct.pack_into(">4h", value, at + 4, top, left, bottom, right)
    flags, = struct.unpack_from(">I", value, at + 20)
    flags = flags | 0x00200000 if maximized else flags & ~0x00200000
    struct.pack_into(">I", value, at + 20, flags)
    print(value.hex().upper())
PY
}
open_state() {
  start_program "$1" "$work/State.TQ5"
  wait_line "$log" '^open State\.TQ5 ' || fail "State.TQ5 did not open ($1)"
  opened=$(tr -d '\r' <"$log" | grep -m1 '^open State\.TQ5 ' | sed 's/.* place //')
  echo "State.TQ5 ($1): place $opened"
  quit_program
}
cp "$sample" "$work/State.TQ5"
open_state state1
[ "$(state_edit "$(state_record)")" = "$opened normal" ] || fail "the stored place $(state_edit "$(state_record)") is not where the window was"
tq put "$(winpath "$work/State.TQ5")" 02/06 "$(state_edit "$(state_record)" 30 50 330 450 1)" >/dev/null
open_state state2
[ "$opened" = "50 30 450 330 maximized" ] || fail "the window did not open maximised at its stored place"
[ "$(state_edit "$(state_record)")" = "50 30 450 330 maximized" ] || fail "closed maximised, the record says $(state_edit "$(state_record)")"
tq put "$(winpath "$work/State.TQ5")" 02/06 "$(state_edit "$(state_record)" -5000 -5000 -4700 -4600 0)" >/dev/null
open_state state3
[ "$opened" = "0 0 400 300" ] || fail "a window stored far outside did not come back to the corner"

reg delete "$root" /f >/dev/null
echo "documents_test: all checks passed"
