#!/usr/bin/env bash
# A file that asks to be shown full screen, under Wine on the display with
# xdotool. Copies of the sample get start records ([2][77], put with `tqdb
# put`, made by Python's struct): 88 and 90 bytes long, and 89 with one
# switch off; each opens in the ordinary frame (its place and size as
# before, measured with `xdotool getwindowgeometry`). The file with a valid
# record and both switches on makes the frame cover the screen (Xvfb's size
# from `xdpyinfo`) with no menu bar, its window maximised over it. While
# full screen, a file without a record is refused with 817 (the alert's
# text read from the trace) and stays closed; one with a valid record
# opens. Once every window is closed the frame is back at its old place,
# with its menu bar: Alt+F, Exit ends the program. The network runs, so
# the files are offered to guests: opening the solution asks question 3311
# (its text from the trace); No cancels the open, Yes goes full screen.
# The solution's file has passwords (built by `tqdb build`): it is opened
# with "clerk", whose privileges leave out changing layouts, scripts and
# value lists and the entire file, as a user of a solution is.
# usage: full_screen_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=full_screen_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# The network runs, so the files opened are offered to guests.
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
[ -n "${screen_w:-}" ] || fail "no screen size"

# name size first-switch second-switch: a record of that size; "-" none.
record_hex() {
  python3 - "$@" <<'PY'
import struct, sys
name, size, first, second = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
value = bytearray(max(size, 41))
struct.pack_into("B%ds" % len(name), value, 1, len(name), name.encode())
value[38], value[40] = first, second
print(bytes(value[:size]).hex().upper())
PY
}
make_file() {
  if [ "$1" = Solution ]; then
    { printf 'password Admin\npassword clerk 0005\n'; cat "$description"; } >"$work/Solution.txt"
    tq build "$(winpath "$work/Solution.TQ5")" "$(winpath "$work/Solution.txt")" >/dev/null || fail "no solution file"
  else
    cp "$sample" "$work/$1.TQ5" || fail "no sample database"
  fi
  [ "$2" = - ] && return 0
  tq put "$(winpath "$work/$1.TQ5")" 02/4D "$(record_hex Sales "$2" "$3" "$4")" || fail "no record put into $1"
  tq get "$(winpath "$work/$1.TQ5")" 02/4D | grep -qi "$(record_hex Sales "$2" "$3" "$4")" || fail "$1 lacks its record"
}
make_file Short 88 1 1
make_file Long 90 1 1
# Long.TQ5 is not kept exclusive (bit 0 of the flags of its window record
# [2][6] clear), so with the network running it is offered to guests.
window_record=$(python3 -c "import struct
print(struct.pack('>3B4h4hI2BH2h2B', 0, 0, 0, 20, 20, 420, 620, 20, 20, 420, 620, 0x02010282, 0, 2, 6, 40, 50, 0, 0).hex())")
tq put "$(winpath "$work/Long.TQ5")" 02/06 "$window_record" || fail "no window record put into Long.TQ5"
make_file OneSwitch 89 1 0
make_file Solution 89 1 1
make_file Member 89 0 0
make_file Plain -

geometry() { xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
# Waits, ten seconds at most, until the X server has the window $1 at the
# geometry $2 that the program gave it before its trace line said so.
wait_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry "$1")" = "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
# Opens a file through File > Open (Ctrl+O works with the menu bar gone).
open_file() {
  local dialog="" try
  # Ctrl+O again should the key be lost while a window is still drawing.
  for try in 1 2 3; do
    keys_to "$frame" ctrl+o
    for _ in $(seq 50); do
      dialog=$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -1)
      [ -n "$dialog" ] && break 2
      sleep 0.2
    done
  done
  [ -n "$dialog" ] || fail "no open dialog for $1"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool type --delay 20 "$(winpath "$work/$1.TQ5")"
  xdotool key Return
}

# Records that are not valid, or with a switch off: the ordinary frame.
start "$work/Short.TQ5"
wait_line "$log" '^name-records Short.TQ5 ' || fail "Short.TQ5 did not open"
before=$(geometry "$frame")
for name in Long OneSwitch; do
  open_file "$name"
  wait_line "$log" "^name-records $name.TQ5 " || fail "$name.TQ5 did not open"
done
# The screen is changed, or not, before the file's name records are read:
# their trace line comes after any line of a full screen.
if tr -d '\r' <"$log" | grep -q '^full-screen'; then fail "a file without a valid record went full screen"; fi
[ "$(geometry "$frame")" = "$before" ] || fail "the frame moved: $before / $(geometry "$frame")"
case "$before" in *"WIDTH=$screen_w "*"HEIGHT=$screen_h "*) fail "the frame filled the screen before: $before" ;; esac

# The network starts after the file of the command line opened; the files
# opened since are offered to guests.
wait_line "$log" '^hosting Long.TQ5 1' || fail "Long.TQ5 is not offered to guests"
# The solution's file, its password typed in.
open_solution() {
  open_file Solution
  local password
  password=$(wait_window '^Password$' "$pid") || fail "no password dialog for Solution.TQ5"
  xdotool windowfocus --sync "$password" 2>/dev/null || xdotool windowfocus "$password"
  xdotool type --delay 20 clerk
  xdotool key Return
}
# Other files are offered to guests: question 3311 first. "No" (Escape)
# cancels the open; "Yes" (the default button) lets the solution fill the screen.
answer_3311() {
  wait_count '^alert-text 2126 Files that others share through this copy are open' "$1" ||
    fail "no question 3311 about the shared files"
  local alert
  alert=$(program_window alert) || fail "no window for question 3311"
  keys_to "$alert" $2
  wait_gone "$alert" || fail "question 3311 stayed"
}
wait_count() {
  for _ in $(seq 150); do
    [ "$(tr -d '\r' <"$log" | grep -c -- "$1")" -ge "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
open_solution
answer_3311 1 Escape
wait_line "$log" '^full-screen-refused 1$' || fail "declining question 3311 did not cancel the open"
tr -d '\r' <"$log" | grep -q '^full-screen ' && fail "Solution.TQ5 went full screen although declined"
# The solution's file: the frame covers the screen, its window maximised.
open_solution
answer_3311 2 Return
wait_line "$log" "^full-screen Sales 0 0 $screen_w $screen_h$" || fail "Solution.TQ5 did not go full screen"
wait_geometry "$frame" "X=0 Y=0 WIDTH=$screen_w HEIGHT=$screen_h "
eval "$(xdotool getwindowgeometry --shell "$frame")"
[ "$X $Y $WIDTH $HEIGHT" = "0 0 $screen_w $screen_h" ] || fail "the frame is $X $Y $WIDTH $HEIGHT"
# No caption and no menu bar: the window's client, in screen coordinates,
# starts at the screen's top-left corner.
python3 - "$log" "$screen_w" "$screen_h" <<'PY' || fail "the screen is not the solution's window"
import sys
log, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
lines = open(log, encoding="latin-1").read().replace("\r", "").splitlines()
maxed = [l for l in lines if l.startswith("full-screen-window Solution.TQ5 ")]
assert maxed, "no maximised window traced"
cx, cy, cw, ch = map(int, maxed[-1].split()[2:6])
# The window is maximised over the frame: from its corner, the screen's
# width but the client edges, and at least 95 % of its height (a bar of the
# client may stay below it).
assert cx <= 4 and cy <= 4 and cw >= w - 8 and ch >= h * 95 // 100, maxed[-1]
PY

# While full screen: a file without a record is refused with 817.
open_file Plain
wait_line "$log" '^refused 817 ' || fail "Plain.TQ5 was not refused"
wait_line "$log" '^alert-text [0-9]* .*not part of the solution shown full screen' || fail "no 817 alert text"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed"
wait_line "$log" '^step Plain.TQ5 free-window$' || fail "Plain.TQ5 stayed open"
# A file with a valid record (its switches off) opens.
open_file Member
wait_line "$log" '^name-records Member.TQ5 ' || fail "Member.TQ5 was not let in"
if tr -d '\r' <"$log" | grep -q '^refused 817 .*Member'; then fail "Member.TQ5 was refused"; fi

# Every window closed: the frame is back where it was.
closed() { tr -d '\r' <"$log" | grep -c '^step .* free-window$'; }
for name in Short Long OneSwitch Solution Member; do
  count=$(closed)
  keys_to "$frame" ctrl+w
  for _ in $(seq 100); do [ "$(closed)" -gt "$count" ] && break; sleep 0.2; done
  [ "$(closed)" -gt "$count" ] || fail "a window did not close"
done
wait_line "$log" '^full-screen-left ' || fail "the frame stayed full screen"
wait_geometry "$frame" "$before"
[ "$(geometry "$frame")" = "$before" ] || fail "the frame came back at $(geometry "$frame"), not $before"
# The menu bar is back: Alt+F opens the File menu (a popup window of the
# program shows) and its Exit ends the program.
popups() { xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null | wc -l; }
shown=$(popups)
keys_to "$frame" alt+f
for _ in $(seq 50); do [ "$(popups)" -gt "$shown" ] && break; sleep 0.1; done
[ "$(popups)" -gt "$shown" ] || fail "Alt+F opened no File menu after the frame left full screen"
xdotool key x
wait_exit "$pid" || fail "File > Exit did not end the program after the frame left full screen"
echo "full_screen_test: ok"
