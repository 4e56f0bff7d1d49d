#!/usr/bin/env bash
# The Insert menu on a browse window's active field, under Wine on the
# display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG): the Customer field of a copy of the sample is entered,
# its text selected, and Insert > Current Date puts today's date in its place;
# Format > Size > Other... asks the font size dialog for 14 points, typed
# text takes them, and a letter gets 18 from the Size menu's standard sizes;
# Tab stores the field, and the record's display draws the letter taller
# than the date's 12-point digits (ImageMagick's ink boxes); committed,
# `tqdb records` reads the date back as Python writes today in the file's own format (month/day/year, no leading zeros, the year
# in full), and Python reads the style runs stored with the text. Tab then
# enters City, where Edit > Paste Special pastes the text xclip put on the
# clipboard in its plain form (Escape first pastes nothing). The Edit menu's
# Paste item, read from the program's dump of the bar, is "Paste Text" with
# xclip's text and with City's text copied.
# usage: insert_commands_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=insert_commands_test
source "$here/browse_helpers.sh"
clip_pid=""
cleanup_more() {
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
  forget_program_settings
}
# The window of a dialog titled $1, once it shows.
dialog_named() {
  local window
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}
# Opens a menu by its key (sent to the window with the keyboard focus).
open_menu() { open_popup "$1"; }
today() { python3 -c 'import datetime; d = datetime.date.today(); print(f"{d.month}/{d.day}/{d.year}")'; }

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp "$sample" "$work/Insert.TQ5" || fail "no sample database"
before=$(today)
dump_menus
"$wine_run" "$program" "$(winpath "$work/Insert.TQ5")" &
pid=$!
read -r x y _ _ < <(wait_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "the sample was not drawn"
# The Customer field lies at 60 120 80 400 in layout points (pixels at 100%).
xdotool mousemove --sync $((x + 200)) $((y + 70)) click 1
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
xdotool key --clearmodifiers ctrl+a
wait_line '^browse edit select-all done' >/dev/null || fail "Select All was not done in the field"
# The menu's key goes to the window with the field, which keeps it active.
open_menu alt+i || fail "the Insert menu did not open"
xdotool key d
line=$(wait_line '^browse text command insert-date ') || fail "Insert > Current Date did not reach the field"
after=$(today)
case "$line" in
  *" done text [$before]" | *" done text [$after]") ;;
  *) fail "the field does not hold today's date ($before): $line" ;;
esac
# Format > Size > Other... asks the font size dialog (its field all selected)
# for the size it applies to the field's text.
open_menu alt+o || fail "the Format menu did not open"
open_menu s || fail "the Size submenu did not open"
xdotool key o
dialog=$(dialog_named 'Font Size') || fail "the font size dialog did not open"
xdotool type --delay 50 "14"
xdotool key --clearmodifiers Return
wait_line '^browse text command other-size done ' >/dev/null || fail "Format > Size > Other... did not reach the field"
# Text typed now takes 14 points; its last letter then gets 18, a standard
# size of the Size menu chosen by its keys (6, 8, 9, 10, 12, 14, 18).
date_length=${#before}
xdotool type --delay 80 " ab"
wait_count "^browse text key 0x62 length $((date_length + 3)) " 1 || fail "the letters typed after the size did not arrive"
xdotool key --clearmodifiers shift+Left
wait_count "^browse text key 0x1C length $((date_length + 3)) selection $((date_length + 2)) $((date_length + 3))" 1 ||
  fail "Shift+Left did not select the last letter"
open_menu alt+o || fail "the Format menu did not open"
open_menu s || fail "the Size submenu did not open"
xdotool key --clearmodifiers Down Down Down Down Down Down Return
wait_line '^browse text command text-format done ' >/dev/null || fail "Format > Size > 18 did not reach the field"
# Tab stores Customer and enters City, all its text selected. Edit > Paste
# Special offers the two forms of the text xclip holds (as it is and plain);
# Escape pastes nothing, the second form (Down, Return) pastes the text.
xdotool key --clearmodifiers Tab
wait_count '^browse field [0-9]+ repetition 1 entered' 2 || fail "Tab did not enter City"
# Stored, Customer is drawn by the record's display with its style runs: the
# 18-point "b" at its right end stands taller than the 12-point digits of
# the date at its left (ink heights of the first 6 and the last 12 columns).
run_heights() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "276x16+$((x + 122))+$((y + 62))" +repage -colorspace Gray -threshold 50% \
    -negate -trim +repage "$work/customer.png" 2>/dev/null || return 1
  local width
  width=$(identify -format '%w' "$work/customer.png") || return 1
  [ "$width" -gt 12 ] || return 1
  for crop in "6x16+0+0" "12x16+$((width - 12))+0"; do
    convert "$work/customer.png" -crop "$crop" +repage -format '%@' info:- | awk -F'[x+]' '{ print $2 }'
  done | tr '\n' ' '
}
heights=""
for _ in $(seq 50); do
  read -r digit letter <<<"$(run_heights)"
  heights="${digit:-none} ${letter:-none}"
  [ -n "${letter:-}" ] && [ $((letter * 10)) -ge $((digit * 13)) ] && break
  sleep 0.1
done
[ -n "${letter:-}" ] && [ $((letter * 10)) -ge $((digit * 13)) ] ||
  fail "the stored text's 18-point letter is not drawn taller than its 12-point digits (heights $heights)"
clip_text="Paste Special $RANDOM"
put_clipboard "$clip_text"
# Edit > Paste names the text another program put on the clipboard plain "Text".
paste_item=$(menu_item alt+e 57637) || fail "the Edit menu made no dump of the bar"
[ "$paste_item" = "EE - &Paste Text" ] || fail "the Edit menu shows Paste as [$paste_item] with xclip's text"
paste_special() {
  open_menu alt+e || fail "the Edit menu did not open"
  xdotool key l
  dialog=$(dialog_named 'Paste Special') || fail "the Paste Special dialog did not open"
}
paste_special
[ "$(wait_line '^browse paste-special offers ')" = "browse paste-special offers 2" ] ||
  fail "Paste Special did not offer the clipboard's text in its two forms"
# The dialog once it has drawn its rows, read with tesseract: the second
# form's row, and the result of the first (selected, white on blue).
rows=""
for _ in $(seq 15); do
  import -window root "$work/screen.png" 2>/dev/null
  geometry=$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null | tr '\n' ' ')
  eval "$geometry"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize 300% "$work/paste_special.png"
  rows=$(tesseract "$work/paste_special.png" - 2>/dev/null | tr '\n' ' ')
  case "$rows" in *"Unformatted Text"*"Inserts the text with its fonts"*) break ;; esac
  sleep 0.2
done
case "$rows" in
  *"Unformatted Text"*"Inserts the text with its fonts"*) ;;
  *) fail "tesseract did not read the forms and the first one's result in the dialog: $rows" ;;
esac
xdotool key --clearmodifiers Escape
wait_window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Paste Special$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
wait_window_gone || fail "Escape did not close Paste Special"
paste_special
xdotool key --clearmodifiers Down Return
wait_line "^browse edit paste-plain done text \[$clip_text\]" >/dev/null ||
  fail "the plain form chosen in Paste Special did not replace City's text with the clipboard's"
# Copied in City, the text is named the same.
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 2 || fail "Select All was not done in City"
xdotool key --clearmodifiers ctrl+c
wait_line '^browse edit copy done' >/dev/null || fail "Copy was not done in City"
paste_item=$(menu_item alt+e 57637) || fail "the Edit menu made no dump of the bar"
[ "$paste_item" = "EE - &Paste Text" ] || fail "the Edit menu shows Paste as [$paste_item] with City's text copied"
grep -q '^browse edit paste done' "$log" && fail "Escape in Paste Special pasted all the same"
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null
clip_pid=""
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the pasted City"
open_menu alt+f || fail "the File menu did not open"
xdotool key x
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { pid=""; break; }
  sleep 0.2
done
[ -z "$pid" ] || fail "File > Exit did not end the program"
records=$(tqdb records "$(winpath "$work/Insert.TQ5")")
city=$(printf '%s\n' "$records" | grep -A3 '^record 1 ' | grep '^  City = ')
[ "$city" = "  City = $clip_text" ] || fail "the stored City is not the text pasted by Paste Special: $city"
stored=$(printf '%s\n' "$records" | grep -A3 '^record 1 ' | grep '^  Customer = ')
[ "$stored" = "  Customer = $before ab" ] || [ "$stored" = "  Customer = $after ab" ] ||
  fail "the stored Customer is not today's date $after with \" ab\": $stored"
# The stored style runs, read by Python from the file's bytes: the date in
# the field's own size, " a" in 14 points from the size dialog, "b" in 18.
tqdb walk "$(winpath "$work/Insert.TQ5")" >"$work/walk.txt" || fail "tqdb walk failed"
value_key=$(python3 - "$work/walk.txt" "${stored#  Customer = }" <<'PY'
import sys
walk, text = sys.argv[1], sys.argv[2].encode()
entries = dict(line.split(" ", 1) if " " in line else (line, "") for line in open(walk).read().splitlines())
# A styled value is a large value: its text in a chunk under its key.
keys = [k[: -len("/01")] for k, v in entries.items() if k.endswith("/01") and bytes.fromhex(v) == text]
styled = [k for k in keys if k + "/FF00/" in entries]
print(styled[0] if len(styled) == 1 else "")
PY
)
[ -n "$value_key" ] || fail "no styled value holds the stored Customer text"
descriptor=$(grep "^$value_key/FF00/00 " "$work/walk.txt" | cut -d' ' -f2)
tqdb getfile "$(winpath "$work/Insert.TQ5")" "$value_key/FF00" "$(winpath "$work/runs.bin")" ||
  fail "tqdb did not give the style runs"
python3 - "$work/runs.bin" "$descriptor" "${#before}" <<'PY' || fail "the stored style runs are not the sizes given"
import struct, sys
runs_bytes, descriptor, date_length = open(sys.argv[1], "rb").read(), bytes.fromhex(sys.argv[2]), int(sys.argv[3])
count, = struct.unpack_from(">h", runs_bytes, 0)
assert len(runs_bytes) == 2 + 20 * count, (len(runs_bytes), count)
runs = [struct.unpack_from(">ihhhHhHHH", runs_bytes, 2 + 20 * i) for i in range(count)]
starts = [r[0] for r in runs]
sizes = [r[5] for r in runs]
# The sample's fields are in 12 points; the date keeps them, " a" has the
# dialog's 14 and "b" the Size menu's 18; font, style and colour as the field's.
assert starts == [0, date_length, date_length + 2], starts
assert sizes == [12, 14, 18], sizes
assert len({(r[3], r[4], r[6], r[7], r[8]) for r in runs}) == 1, runs
# The descriptor: marked, the runs differ from the field in size only, no
# paragraph styles.
assert descriptor == bytes([0x80 | 0x04, 0]), descriptor.hex()
PY
echo "insert_commands_test: passed"
