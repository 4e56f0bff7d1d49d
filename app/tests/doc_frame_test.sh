#!/usr/bin/env bash
# Document windows under Wine on the display, driven with xdotool, with the
# program's trace of what reached the handlers (TABULO_EVENT_LOG):
#  1. two copies of the sample, their layouts taken out, open in two
#     windows; the front one shows the notice of a window without a layout (the grey pattern, the two lines
#     at 94 and 122 pixels below the content's top, the text between them);
#     Ctrl+Space, the keypad's Enter, Page Down and Escape become the events
#     expected; a press on the window behind only selects it; its minimise
#     button minimises it and activates the other window; Ctrl+F6 goes back
#     to it; Ctrl+W closes it through the closing steps; Ctrl+F6 with one window left is
#     refused; Ctrl+L switches it to layout mode in the steps of a mode
#     switch; File > Exit closes the last one; the maximised frame leaves
#     "Window" empty in the registry; each file then holds (read with tqdb,
#     decoded with Python's struct) its window record: the flags of a new
#     document (0x02010283, with 0x00100000 for the minimised one), the
#     origin 40, 50 and the window's place, and its usage figures: one open,
#     one close and the seconds it was open;
#  2. a file opens where its window was closed; a frame placed at
#     "10 20 700 500" stores that placement again; the
#     system's formats the program builds equal the values Wine keeps
#     under "HKCU\Control Panel\International", also after some are changed
#     with `reg add`; the long date "dddd, MMMM dd, yyyy" gives the codes
#     3, 6, 1, 8 and its texts; the rulers are 18 pixels thick at 96 dots per
#     inch and 20 at 120 (LogPixels set with `reg add`); a paint put off while
#     the window's painting is suppressed keeps its area, which the periodic
#     work gives back and the next paint draws (the notice is drawn again);
#     72 written on the rulers at 50 % zoom reads 144, upward on the vertical
#     ruler from the turned digits (check_ruler_numbers.py), and part labels
#     turned upward read "Header" and, cut to 60 pixels, the start of
#     "Summary", centred in their columns; a resource bitmap
#     and an item of an image list cut from it show the bitmap file's pixels;
#     the T-squares at 200 % lie at the scaled position plus the zoom shift;
#     the bitmap drawn in the window colour's mode is the file's pixels with
#     white windows and their negation once win.ini's [colors] makes the
#     windows black; bitmap 1511 masked by its key colour onto green
#     (through an offscreen copy, and directly into the window's port) is
#     its file with the key colour's pixels green (ImageMagick); the text
#     ruler's markers drawn in the system's button colours are their
#     16-colour files with those colours swapped in (read by Python);
#     a floating palette is a tool window of the palette class owned by the
#     main window, titled in the Windows characters, where it was asked; the
#     program's palette realised reaches the one document window shown, its
#     256 entries those of the "CLUT256" resource in the toolbox's script
#     (read by Python), the palette every window's port takes; the
#     clip and colour helpers draw the face pattern, the window colour and
#     Python's diagonal polygon (check_region_helpers.py).
# usage: doc_frame_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=doc_frame_test
tqdb_exe=$tqdb
source "$here/browse_helpers.sh"
intl='HKCU\Control Panel\International'
desktop='HKCU\Control Panel\Desktop'
saved_intl=""
saved_win_ini=""
cleanup_more() {
  [ -n "$saved_win_ini" ] && { stop_wine; cp "$saved_win_ini" "$WINEPREFIX/drive_c/windows/win.ini"; }
  if [ -n "$saved_intl" ]; then
    reg import "$(winpath "$saved_intl")" >/dev/null
    reg delete "$desktop" /v LogPixels /f >/dev/null
  fi
  # The frame's place and the other preferences this test stored are not
  # left for the program's other tests.
  forget_program_settings
}
# One value of a `reg query` listing.
listed_value() { awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$1"; }
reg_value() { reg query "$1" /v "$2" >"$work/value.txt"; listed_value "$work/value.txt" "$2"; }
# Writes values of one key as a file for `reg import`: key, then name=value lines.
reg_file() {
  local file=$1 key=$2
  shift 2
  { printf 'Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n' "${key/HKCU/HKEY_CURRENT_USER}"
    for pair in "$@"; do printf '"%s"="%s"\r\n' "${pair%%=*}" "${pair#*=}"; done; } >"$file"
}
keys() { keys_to "$frame" "$@"; }
# Ends the program with File > Exit and waits for it; 0 when it ended with 0.
exit_program() {
  frame_menu alt+f x
  wait_end
}
# Pixels of one colour in a row segment of a screenshot.
black_in_row() { convert "$1" -crop "${3}x1+${2}+${4}" +repage txt:- | grep -c '#000000'; }

reg delete "$root" /f >/dev/null
cp "$sample" "$work/A.TQ5" && cp "$sample" "$work/B.TQ5" || fail "no sample database"
# Without their layouts (names, order and the layouts' own data, from which
# an opening would make the list again) the copies have no layout to show:
# their windows show the notice of a window without a layout.
for copy in A B; do
  for key in 04/03 04/01 04/05; do
    "$wine_run" "$tqdb" del "$(winpath "$work/$copy.TQ5")" $key >/dev/null 2>&1 || fail "the layouts of $copy stay"
  done
done

# 1. Two windows, the notice, events and closing.
start_program "$(winpath "$work/A.TQ5")" "$(winpath "$work/B.TQ5")"
read -r _ _ _ bx by < <(first_log_line '^notice B\.TQ5 at ') || fail "window B shows no notice"
read -r _ _ _ ax ay aw _ < <(grep -m1 '^open A\.TQ5 client' "$log")
shot=$work/notice.png
deadline=$((SECONDS + 30))
until import -window root "$shot" && [ "$(black_in_row "$shot" $((bx + 80)) 120 $((by + 94)))" = 120 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "no line at 94 in the notice"
  sleep 0.2
done
top=$(black_in_row "$shot" $((bx + 80)) 120 $((by + 94)))
bottom=$(black_in_row "$shot" $((bx + 80)) 120 $((by + 122)))
above=$(black_in_row "$shot" $((bx + 80)) 120 $((by + 93)))
pattern=$(black_in_row "$shot" $((bx + 10)) 200 $((by + 40)))
cleared=$(black_in_row "$shot" $((bx + 82)) 16 $((by + 108)))
text=$(convert "$shot" -crop 200x16+$((bx + 100))+$((by + 100)) +repage -colorspace Gray -threshold 50% -negate \
  -format '%[fx:round(mean*w*h)]' info:)
echo "notice at $bx,$by: line 94 $top/120, line 122 $bottom/120, row 93 $above/120, pattern $pattern/200," \
  "band $cleared/16, text $text dark pixels"
[ "$bottom" = 120 ] || fail "no line at 122 in the notice"
[ "$above" -ge 50 ] && [ "$above" -le 70 ] || fail "no grey pattern above the notice's line"
[ "$pattern" -ge 90 ] && [ "$pattern" -le 110 ] || fail "the content is not filled with the grey pattern"
[ "$cleared" = 0 ] || fail "the notice's band is not clear"
[ "$text" -gt 100 ] || fail "no text in the notice"

: >"$log"
keys ctrl+space
keys KP_Enter
keys Next
keys Escape
first_log_line '^key B\.TQ5 .* 0x351B ' >/dev/null || fail "Escape did not reach window B"
# A press on the part of window A that B does not cover.
xdotool mousemove $((ax + 5)) $((ay + 100)) click 1
first_log_line '^activate A\.TQ5 1' >/dev/null || fail "the press did not select window A"
# A's minimise button: the first button on its caption, 10 pixels above its content.
import -window root "$shot"
caption=$((ay - 10))
button=$(convert "$shot" -crop "${aw}x1+${ax}+${caption}" +repage txt:- |
  awk -v x0="$ax" 'NR > 1 && ($3 == "#E3E3E3" || $3 == "#FFFFFF") { split($1, a, ","); print a[1] + x0; exit }')
[ -n "$button" ] || fail "no buttons on window A's caption"
xdotool mousemove $((button + 8)) "$caption" click 1
first_log_line '^syscommand A\.TQ5 0xF020' >/dev/null || fail "window A was not minimised"
# A minimised window hands the activation on to the next, as the MDI client does.
first_log_line '^activate B\.TQ5 1' >/dev/null || fail "minimising A did not activate window B"
keys ctrl+F6
first_log_line '^syscommand B\.TQ5 0xF0[45]0' >/dev/null || fail "Ctrl+F6 did not reach window B"
keys ctrl+w
first_log_line '^closed 1' >/dev/null || fail "Ctrl+W did not close window A"
keys ctrl+F6
first_log_line 'refused' >/dev/null || fail "Ctrl+F6 with one window was not refused"
keys ctrl+l
first_log_line '^step B\.TQ5 restore-cursor' >/dev/null || fail "Ctrl+L did not switch window B to layout mode"
exit_program || fail "File > Exit did not end the program with code 0"

closing() {
  for step in ask-guests plug-ins-closing wait-cursor leave-script-stack usage-statistics title-parameter \
    store-sharing store-window-record store-view-bytes compact close-ole close-layout release-record-sets \
    drop-drag-tracking close-sharing free-cursor delete-temp-file free-window clear-os-error restore-cursor; do
    echo "step $1 $step"
  done
}
expected=$work/expected.txt
{
  echo "key B.TQ5 what 3 message 0xCA modifiers 0x0 to records"
  echo "key B.TQ5 what 3 message 0x3 modifiers 0x0 to records"
  echo "scroll B.TQ5 v part 23"
  echo "key B.TQ5 what 3 message 0x351B modifiers 0x0 to status"
  echo "activate B.TQ5 0"
  echo "select A.TQ5"
  echo "activate A.TQ5 1"
  echo "syscommand A.TQ5 0xF020"
  echo "activate A.TQ5 0"
  echo "activate B.TQ5 1"
  echo "syscommand B.TQ5 next-window"
  echo "activate B.TQ5 0"
  echo "activate A.TQ5 1"
  echo "syscommand A.TQ5 0xF060"
  # The close command leaves the mode first; the exit's close does not.
  echo "step A.TQ5 leave-mode"
  closing A.TQ5 | sed '/free-window/a activate B.TQ5 1'
  echo "closed 1"
  echo "syscommand B.TQ5 next-window refused"
  for step in leave-mode wait-cursor enter-mode switch-layout rebuild-menu-bar inval-doc mark-text-ruler \
    inval-content layout-controls scroll-into-view paint restore-cursor; do
    echo "step B.TQ5 $step"
  done
  # Alt+F of File > Exit reaches the window's system command first.
  echo "syscommand B.TQ5 0xF100"
  closing B.TQ5
} >"$expected"
# Ctrl+F6 is the next window or, as Wine sends it, the previous one.
grep -E '^(key|scroll|select|click|activate|syscommand|step|closed) ' "$log" |
  sed -E 's/ 0xF0[45]0/ next-window/' >"$work/actual.txt"
diff "$expected" "$work/actual.txt" >&2 || fail "the trace differs from the expected one (expected < > actual)"
[ -z "$(reg_value "$root\\Preferences" Window)" ] || fail "the maximised frame stored a placement"
echo "events, selection, minimise, window cycling and closing as expected"

# The records the two windows stored on closing.
stored_value() { "$wine_run" "$tqdb" get "$(winpath "$work/$1")" "$2" 2>/dev/null | tr -d '\r'; }
check_records() {
  local file=$1 flags=$2 top=$3 left=$4 open_for=$5 records
  records=$(grep -c '^record ' "$here/../sample/Sample.txt")
  python3 - "$(stored_value "$file" 02/06)" "$(stored_value "$file" 02/FC)" "$flags" "$top" "$left" "$open_for" \
    "$records" "$file" <<'PY' ||
import struct, sys
window_hex, info_hex, flags, top, left, open_for, records = sys.argv[1:8]
# The record is stored as a length-prefixed value: its first byte, 33, is the value's length.
window = bytes([33]) + bytes.fromhex(window_hex)
length, sort, view, t, l, b, r, t2, l2, b2, r2, doc_flags, f2, f3, word, v, h, f4, f5 = struct.unpack(">BB2s8hIBBHhhBB", window)
info = struct.unpack(">59I", bytes.fromhex(info_hex))
problems = []
if length != 33: problems.append("length %d" % length)
if doc_flags != int(flags, 16): problems.append("flags 0x%08X" % doc_flags)
if (h, v) != (40, 50): problems.append("origin %d, %d" % (h, v))
if (t, l, b - t, r - l) != (int(top), int(left), 400, 600) or (t, l, b, r) != (t2, l2, b2, r2):
    problems.append("rectangle %d %d %d %d" % (t, l, b, r))
if (f3, word) != (2, 6): problems.append("default format %d %d" % (f3, word))
if info[8] != 1: problems.append("opens %d" % info[8])
if info[1] != 1: problems.append("closes %d" % info[1])
if not 0 < info[0] <= int(open_for) or info[2] != info[0]: problems.append("seconds %d longest %d" % (info[0], info[2]))
if info[7] != int(records): problems.append("largest record count %d" % info[7])
if problems: sys.exit(" ".join(problems))
print(sys.argv[8] + ": flags 0x%08X origin %d, %d rectangle %d %d %d %d, %d open, %d close, %d s" %
      (doc_flags, h, v, t, l, b, r, info[8], info[1], info[0]))
PY
    fail "the records stored in $file are not as expected"
}
check_records A.TQ5 02110283 20 20 $SECONDS
check_records B.TQ5 02010283 44 44 $SECONDS

# 2. Formats and rulers.
check_formats() {
  local line expected_line s1159 s2359 listing=$work/international.txt
  line=$(first_log_line '^formats ') || fail "no formats in the trace"
  reg query "$intl" >"$listing"
  value() { listed_value "$listing" "$1"; }
  s1159=$(value s1159) s2359=$(value s2359)
  local am=${s1159:+ $s1159} pm=${s2359:+ $s2359} suffix=""
  if [ -n "$am" ] && [ "$am" = "$pm" ]; then suffix=$am am="" pm=""; fi
  ord() { printf '%d' "'$1"; }
  local clock12=0 hour0=0
  [ "$(value iTime)" = 0 ] && clock12=1
  [ "$(value iTLZero)" = 1 ] && hour0=1
  expected_line=$(printf 'list %d thousands %d decimal %d date-order %d date-sep %d time-sep %d am [%s] pm [%s] suffix [%s]' \
    "$(ord "$(value sList)")" "$(ord "$(value sThousand)")" \
    "$(ord "$(value sDecimal)")" "$(value iDate)" "$(ord "$(value sDate)")" \
    "$(ord "$(value sTime)")" "$am" "$pm" "$suffix")
  echo "system formats: ${line#formats }"
  [[ "$line" == "formats $expected_line "* ]] || fail "formats differ from the registry: expected $expected_line"
  [[ "$line" == *" hour0 $hour0 clock12 $clock12" ]] || fail "clock bytes differ from the registry (hour0 $hour0 clock12 $clock12)"
  line=$(first_log_line '^long-date ') || fail "no long date in the trace"
  [[ "$line" == "long-date codes 3 6 1 8 texts [] [, ] [ ] [, ] [] sunday ["*"] december ["*"]" ]] ||
    fail "long date $(value sLongDate): $line"
}
# A frame that is not maximised stores "left top width height"; a file
# opens where its window was closed.
reg add "$root\\Preferences" /v Window /d "10 20 700 500" /f >/dev/null
TABULO_TEST_BITMAPS=1 TABULO_TEST_RULER_NUMBERS=1 TABULO_TEST_DEFERRED_PAINT=1 TABULO_TEST_FLOATING=1 \
  TABULO_TEST_PALETTE=1 TABULO_TEST_REGION_HELPERS=1 start_program "$(winpath "$work/B.TQ5")"
check_formats
numbers=$(first_log_line '^ruler-numbers ') || fail "no ruler numbers were written"
labels=$(first_log_line '^vertical-text ') || fail "no part labels were written"
import -window root "$work/rulers.png"
python3 "$here/check_ruler_numbers.py" "$work/rulers.png" "$numbers" "$work" "$labels" ||
  fail "the ruler numbers or part labels are wrong"
# The resource bitmap and its image list item, pixel for pixel as ImageMagick
# reads the bitmap file the resource library was built from.
read -r _ _ bmx bmy _ iw ih < <(first_log_line '^bitmaps ') || fail "no bitmaps were drawn"
toolbar=$here/../../platform/resources/images/toolbar1020.bmp
pixels() { convert "$1" -crop "$2" +repage -depth 8 rgb:- | md5sum; }
[ "$iw $ih" = "16 16" ] || fail "the image list's items are $iw x $ih"
[ "$(pixels "$work/rulers.png" "256x16+$((bmx + 10))+$((bmy + 260))")" = "$(pixels "$toolbar" 256x16+0+0)" ] ||
  fail "bitmap 1020 is not drawn as its file holds it"
# (its last row lies under the bitmap drawn at 305).
[ "$(pixels "$work/rulers.png" "16x15+$((bmx + 10))+$((bmy + 290))")" = "$(pixels "$toolbar" 16x15+48+0)" ] ||
  fail "image list item 3 is not the bitmap's fourth 16-pixel slice"
# In the window colour's mode with white windows the bitmap is anded onto
# the white box: its file's pixels.
[ "$(pixels "$work/rulers.png" "256x16+$((bmx + 10))+$((bmy + 305))")" = "$(pixels "$toolbar" 256x16+0+0)" ] ||
  fail "with white windows the window colour's mode does not draw bitmap 1020 as its file holds it"
# Bitmap 1511 masked onto green, through an offscreen copy and directly into the window's port:
# its file with the key colour's pixels turned green by ImageMagick.
read -r _ _ mw mh _ < <(first_log_line '^masked-bitmap ') || fail "no masked bitmap was drawn"
rows=$build_dir/platform/resources/images/list1511.bmp
masked=$(convert "$rows" -fill '#00ff00' -opaque '#ff00ff' -depth 8 rgb:- | md5sum)
[ "$(pixels "$rows" "1x1+0+0")" != "$(pixels "$rows" "1x1+4+8")" ] || fail "bitmap 1511 shows no key colour to leave out"
for mx in 100 130; do
  [ "$(pixels "$work/rulers.png" "${mw}x${mh}+$((bmx + mx))+$((bmy + 288))")" = "$masked" ] ||
    fail "bitmap 1511 masked at $mx is not its file with the key colour left out"
done
# The ruler's markers drawn in the system's button colours: their 16-colour
# files read by Python, the button colours swapped for the system's.
colours=$(first_log_line '^sys-color-bitmaps ') || fail "no bitmaps in the system's colours were drawn"
python3 "$here/check_sys_color_bitmaps.py" "$work/rulers.png" "$bmx" "$bmy" "$colours" \
  "$build_dir/platform/resources/images" || fail "the markers are not drawn in the system's button colours"
# The clip and colour helpers (check_region_helpers.py): the face pattern's
# checkerboard of the button colours, the window colour erased inside a
# black band, black through the diagonal clip of Python's polygon, and the
# clip given back.
helpers=$(first_log_line '^region-helpers ') || fail "the region helpers did not draw"
[[ "$helpers" == *" visible 1" ]] || fail "the window has no visible region: $helpers"
import -window root "$work/helpers.png"
python3 "$here/check_region_helpers.py" "$work/helpers.png" "$helpers" || fail "the region helpers drew otherwise"
first_log_line '^deferred painted' >/dev/null || fail "the put-off paint did not end"
deferred=$(grep '^deferred ' "$log" | tr '\n' ';')
echo "put-off paint: $deferred"
[ "$deferred" = "deferred suspended 1 pending 0;deferred restored 1 area 10 10 50 40;deferred painted pending 0 suspended 0;" ] ||
  fail "the put-off paint went otherwise"
notices=$(awk '/^deferred restored/ { after = 1 } after && /^notice B\.TQ5/ { n++ } /^deferred painted/ { print n + 0; exit }' "$log")
[ "$notices" = 1 ] || fail "the given-back area was painted $notices times"
first_log_line '^open B\.TQ5 client .* place 44 44 644 444$' >/dev/null || fail "B.TQ5 did not open where it was closed"
ruler=$(first_log_line '^metrics ') || fail "no metrics in the trace"
[ "$ruler" = "metrics resolution 96 ruler 18" ] || fail "at 96 dots per inch: $ruler"
# A floating palette: a tool window of the palette class owned by the main
# window where it was asked, its title in the Windows characters, reached
# by the window searches as no document; shown on the display with its
# size. A second one disposed at once is gone. (Clicks are not tried: Wine
# stacks the main window above its unmanaged palettes on the display.)
floating=$(first_log_line '^floating kind ') || fail "no floating palette was opened"
echo "$floating"
[[ "$floating" == "floating kind 9 record 1 class QVPROFLOAT style "*" owned 1 at 500 300 640 380 client "*" front-doc 1 non-floating 1 focus 1 first 1" ]] ||
  fail "the floating palette is not as asked: $floating"
python3 - "$floating" <<'PY' || fail "the palette's styles are not a palette's: $floating"
import sys
words = sys.argv[1].split()
style, exstyle = int(words[words.index("style") + 1], 16), int(words[words.index("exstyle") + 1], 16)
popup_window, visible, dialog_frame = 0x80000000 | 0x00800000 | 0x00080000, 0x10000000, 0x00400000
tool_window, window_edge = 0x80, 0x100
assert style & (popup_window | visible | dialog_frame) == popup_window | visible | dialog_frame, hex(style)
assert exstyle & (tool_window | window_edge) == tool_window | window_edge, hex(exstyle)
PY
first_log_line '^floating disposed 1$' >/dev/null || fail "a disposed palette's window stayed"
palette=$(xdotool search --onlyvisible --name '^Größe$' | head -1)
[ -n "$palette" ] || fail "no window titled Größe on the display"
eval "$(xdotool getwindowgeometry --shell "$palette")"
[ "$X $Y $WIDTH $HEIGHT" = "500 300 140 80" ] || fail "the palette is at $X $Y sized $WIDTH x $HEIGHT"
# The palette realised on this true-colour screen changes no entry; the
# document window shown is the one whose colours would follow.
palette=$(first_log_line '^palette ') || fail "the palette was not realised"
[[ "$palette" == "palette program 1 foreground 0 windows 1" ]] || fail "the palette's realisation: $palette"
grep -a '^palette entries ' "$log" | python3 -c '
import re, sys
rc = open(sys.argv[1]).read()
words = [int(w, 16) for w in re.findall(r"0x([0-9A-Fa-f]{4})", re.search(r"\"CLUT256\" RCDATA\s+BEGIN(.*?)END", rc, re.S).group(1))]
data = b"".join(w.to_bytes(2, "little") for w in words)
count = int.from_bytes(data[2:4], "little")
want = ["%02X%02X%02X" % tuple(data[4 + 4 * i:7 + 4 * i]) for i in range(count)]
lines = sys.stdin.read().split("\n")
got = [e for l in lines if l for e in l.split()[7:]]
if any(l and l.split()[5:7] != ["windows\x27", "1"] for l in lines):
    sys.exit("the windows do not take the program palette")
if got != want:
    sys.exit(f"the palette has {len(got)} entries, {sum(a != b for a, b in zip(got, want))} unlike the resource")
' "$here/../../toolbox/resources/toolbox_resources.rc" || fail "the program palette is not the CLUT256 resource"
exit_program || fail "the program did not end after the formats"
placement=$(reg_value "$root\\Preferences" Window)
[ "$placement" = "10 20 700 500" ] || fail "the placed frame stored \"$placement\""

listing=$work/international.txt
saved=()
for name in sDecimal sThousand iDate sShortDate sLongDate s1159 s2359; do saved+=("$name=$(listed_value "$listing" $name)"); done
saved_intl=$work/saved.reg
reg_file "$saved_intl" "$intl" "${saved[@]}"
# Wine reads the date order from the short date format.
reg_file "$work/changes.reg" "$intl" sDecimal=, sThousand=. iDate=2 sShortDate=yyyy/MM/dd \
  "sLongDate=dddd, MMMM dd, yyyy" s1159=h s2359=h
reg import "$(winpath "$work/changes.reg")" >/dev/null
reg add "$desktop" /v LogPixels /t REG_DWORD /d 120 /f >/dev/null
stop_wine  # the screen's resolution is read when Wine starts
TABULO_TEST_TSQUARES=1 start_program "$(winpath "$work/A.TQ5")"
# A.TQ5 keeps the formats it was first given: it is asked whether to use the changed ones.
alert=$(program_window alert) || fail "A.TQ5 was not asked about the changed formats"
keys_to "$alert" Escape
first_log_line '^formats asked A\.TQ5 answer 2$' >/dev/null || fail "Escape did not keep the file's own formats"
check_formats
# The T-squares at 200 % through (h 36, v 18): a vertical line at x 73 and a
# horizontal one at y 37 (72 and 36 pixels and the zoom shift of 1), across
# the content.
read -r _ _ tx ty _ tw th < <(first_log_line '^t-squares ') || fail "no T-squares were drawn"
import -window root "$work/tsquares.png"
height=$((th < 200 ? th : 200))
column() { convert "$work/tsquares.png" -crop "1x${height}+$((tx + $1))+$ty" +repage txt:- | grep -c '#000000'; }
row() { convert "$work/tsquares.png" -crop "200x1+$tx+$((ty + $1))" +repage txt:- | grep -c '#000000'; }
lines="$(column 72) $(column 73) $(column 74) $(row 36) $(row 37) $(row 38)"
echo "t-squares: black pixels in columns 72-74 and rows 36-38: $lines"
[ "$lines" = "1 $height 1 1 200 1" ] || fail "the T-squares are not at x 73 and y 37"
grep -q '^formats list 44 thousands 46 decimal 44 date-order 2 .* am \[\] pm \[\] suffix \[ h\]' "$log" ||
  fail "the changed settings did not reach the formats"
ruler=$(first_log_line '^metrics ') || fail "no metrics in the trace"
[ "$ruler" = "metrics resolution 120 ruler 20" ] || fail "at 120 dots per inch: $ruler"
exit_program || fail "the program did not end at 120 dots per inch"

# 4. Black windows (the window colour of win.ini's [colors]; Windows maps
# it to "Control Panel\Colors", this Wine keeps it in the win.ini file): the
# window colour's mode draws the bitmap inverted, as ImageMagick's negation
# of its file.
# The international settings and resolution of step 3 are put back first,
# so that the file opens without a question.
reg import "$(winpath "$saved_intl")" >/dev/null
reg delete "$desktop" /v LogPixels /f >/dev/null
saved_intl=""
win_ini=$WINEPREFIX/drive_c/windows/win.ini
cp "$win_ini" "$work/win.ini" && saved_win_ini=$work/win.ini
printf '[colors]\r\nWindow=0 0 0\r\n' >>"$win_ini"
stop_wine
TABULO_TEST_BITMAPS=1 start_program "$(winpath "$work/B.TQ5")"
read -r _ _ bmx bmy _ _ _ < <(first_log_line '^bitmaps ') || fail "no bitmaps were drawn with black windows"
import -window root "$work/black.png"
inverted=$(convert "$toolbar" -crop 256x16+0+0 +repage -negate -depth 8 rgb:- | md5sum)
[ "$(pixels "$work/black.png" "256x16+$((bmx + 10))+$((bmy + 305))")" = "$inverted" ] ||
  fail "with black windows the window colour's mode does not draw bitmap 1020 inverted"
exit_program || fail "the program did not end with black windows"
stop_wine
cp "$saved_win_ini" "$win_ini"
saved_win_ini=""
echo "doc_frame_test: all checks passed"
