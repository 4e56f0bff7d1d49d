#!/usr/bin/env bash
# A text turned by a quarter turn edited in place keeps its turned box, in
# the program under Wine on the display (xdotool, waits on the trace): a
# layout `tqdb build` makes holds a text turned by 900 (60 points high and
# 40 wide on the layout).
#  - the text tool clicked on it takes it up unturned: its editor stands
#    in the box turned back about its centre (40 high, 60 wide);
#  - "x" typed at the caret and keypad Enter end the edit;
#  - after File > Exit `tqdb layouts` holds the text with the "x" in a box
#    as turned as before: 40 points wide, at least 60 high, within the
#    layout.
# usage: layout_turned_text_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=layout_turned_text_test
source "$here/browse_helpers.sh"

top=160 left=200 bottom=220 right=240
cat >"$work/turned.txt" <<EOF
field Name text
record Ada Lovelace
layout Turned
part body 300
text $top $left $bottom $right rotate 900 | Turned
EOF
tqdb build "$(winpath "$work/Turned.TQ5")" "$(winpath "$work/turned.txt")" >/dev/null || fail "tqdb built no file"

start_program "$(winpath "$work/Turned.TQ5")"
content_at 1 >/dev/null || fail "record 1 was not drawn"
enter_layout_mode
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t t
wait_line '^layout tool 2$' >/dev/null || fail "Arrange > Tools > Text did not choose the text tool"
click $((lx + (left + right) / 2)) $((ly + (top + bottom) / 2))
read -r text < <(wait_line '^layout text [0-9]+ taken up$' | awk '{ print $3 }') || fail "the turned text was not taken up"
# The editor's box in the content's pixels: 40 high and 60 wide at 100 %.
read -r et el eb er < <(wait_line "^layout text $text editor at " | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')
[ $((eb - et)) -eq $((right - left)) ] && [ $((er - el)) -eq $((bottom - top)) ] ||
  fail "the turned text is not typed unturned: editor at $et $el $eb $er"
xdotool type --delay 80 x
wait_line "^layout text $text typed \\[.*x.*\\]$" >/dev/null || fail "the key did not reach the text"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $text ended " >/dev/null || fail "keypad Enter did not end the edit"
quit_program

tqdb layouts "$(winpath "$work/Turned.TQ5")" --contents >"$work/after.txt" || fail "tqdb lists no layouts"
python3 - "$work/after.txt" $((right - left)) $((bottom - top)) <<'EOF' || fail "the turned text's box changed its shape"
import sys
lines = [l.rstrip("\n") for l in open(sys.argv[1])]
width, height = int(sys.argv[2]), int(sys.argv[3])
at = next(i for i, l in enumerate(lines) if l.startswith("    text ") and "x" in l)
box = next(lines[i] for i in range(at, -1, -1) if lines[i].startswith("  object "))
t, l, b, r = map(int, box.split()[5:9])
assert r - l == width and b - t >= height and t >= 0 and l >= 0, box
EOF
echo "$test_name: passed"
