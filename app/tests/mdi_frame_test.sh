#!/usr/bin/env bash
# The frame around its document windows, on the display: started on two
# copies of the sample, the frame's title names the front file (B.TQ5) and,
# once B is closed, the one left (A.TQ5); A's window maximised (a click on
# its maximise box) puts its buttons at the right end of the menu bar
# (drawn pixels where there were none) and its name in brackets in the
# title; while Sort Records is open tesseract reads the menu bar beside it;
# while layout mode's New Layout assistant (a property sheet) is open
# tesseract reads the menu bar too and the tool bar shows its pictures (dark
# pixels, the band as it was before the sheet opened); with the last window
# closed the title names no file. Closing B leaves
# none of its pixels behind: A's window, its scroll bars and grow box as
# the screen shows them equal their drawing after A is covered with a
# marking colour and the whole frame is drawn again (ImageMagick counts no
# differing pixel), so a strip no drawing reaches shows too.
# usage: mdi_frame_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
test_name=mdi_frame_test
source "$here/program_test_helpers.sh"
cp "$sample" "$work/A.TQ5" && cp "$sample" "$work/B.TQ5" || fail "no sample database"
log=$work/events.txt
export TABULO_EVENT_LOG=$log

# Waits about ten seconds for the frame's title to be exactly $1.
title_becomes() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$frame" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# A screenshot into $1 once the screen has settled (two shots alike).
settled_screen() {
  import -window root "$1"
  for _ in $(seq 25); do
    import -window root "$work/again.png"
    [ "$(compare -metric AE "$1" "$work/again.png" null: 2>&1)" = 0 ] && return 0
    mv "$work/again.png" "$1"
    sleep 0.2
  done
  return 1
}
# Tesseract's reading of the menu bar's row in the screenshot $1 into $work/menu.txt.
read_menu_bar() {
  convert "$1" -crop "${WIDTH}x20+${X}+$((Y + 19))" +repage -colorspace Gray -resize 300% "$work/menu.png"
  tesseract "$work/menu.png" "$work/menu" --psm 7 >/dev/null 2>&1
}
# The tool bar's band of the screenshot $1 into the picture $2.
tool_bar_band() {
  convert "$1" -crop "${WIDTH}x22+${X}+$((Y + 39))" +repage "$2"
}
# Drawn (not white) pixels in the right 60 pixels of the menu bar's row.
menu_bar_buttons() {
  import -window root "$work/bar.png"
  convert "$work/bar.png" -crop "60x15+$((X + WIDTH - 64))+$((Y + 25))" +repage -colorspace Gray -threshold 80% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}

TABULO_TEST_REDRAW=$(winpath "$work/redraw") "$wine_run" "$program" "$(winpath "$work/A.TQ5")" "$(winpath "$work/B.TQ5")" &
pid=$!
pids+=("$pid")
frame=$(program_window frame) || fail "no frame appeared"
title_becomes "Tabulo Pro - B.TQ5" || fail "with B in front the title is '$(xdotool getwindowname "$frame")'"
keys_to "$frame" ctrl+w
title_becomes "Tabulo Pro - A.TQ5" || fail "with B closed the title is '$(xdotool getwindowname "$frame")'"
touch "$work/redraw"
places=$(last_log_line '^redraw-check window ') || fail "the program did not trace A's window and controls"
settled_screen "$work/closed.png" || fail "the screen did not settle after B closed"
touch "$work/redraw"
last_log_line '^redraw-check redrawn$' >/dev/null || fail "the frame was not drawn again"
settled_screen "$work/redrawn.png" || fail "the screen did not settle after the frame was drawn again"
read -r -a numbers <<<"$(tr -d '\r' <<<"$places" | sed 's/[a-z-]*//g')"
[ "${#numbers[@]}" -ge 12 ] || fail "A's window shows fewer than two controls: $places"
for ((i = 0; i < ${#numbers[@]}; i += 4)); do
  l=${numbers[i]} t=${numbers[i + 1]} r=${numbers[i + 2]} b=${numbers[i + 3]}
  crop="$((r - l))x$((b - t))+$l+$t"
  convert "$work/closed.png" -crop "$crop" +repage "$work/closed-part.png"
  convert "$work/redrawn.png" -crop "$crop" +repage "$work/redrawn-part.png"
  differing=$(compare -metric AE "$work/closed-part.png" "$work/redrawn-part.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "with B closed, $differing pixels of A's area $crop differ from its drawing anew"
done
eval "$(xdotool getwindowgeometry --shell "$frame")"
before=$(menu_bar_buttons)
[ "$before" -lt 5 ] || fail "the menu bar's right end shows $before drawn pixels before any window is maximised"

# A's maximise box, left of its close box at the right end of its caption:
# the first row below the bars with a long run of the active caption's blue.
import -window root "$work/shot.png"
read -r screen_w _ < <(xdotool getdisplaygeometry)
read -r bx by < <(convert "$work/shot.png" -crop "${screen_w}x400+0+$((Y + 60))" +repage -depth 8 rgb:- |
  python3 -c '
import sys
width, raw = int(sys.argv[1]), sys.stdin.buffer.read()
for y in range(len(raw) // (3 * width)):
    row = raw[y * 3 * width:(y + 1) * 3 * width]
    xs = [x for x in range(width) if row[3 * x:3 * x + 3] == bytes((50, 150, 250))]
    if len(xs) > 150:
        print(max(xs) - 27, y + 8)
        break
'  "$screen_w") || fail "no caption of the document window"
xdotool mousemove "$bx" $((Y + 60 + by)) click 1
title_becomes "Tabulo Pro - [A.TQ5]" || fail "maximised, the title is '$(xdotool getwindowname "$frame")'"
after=""
for _ in $(seq 25); do
  after=$(menu_bar_buttons)
  [ "$after" -ge 20 ] && break
  sleep 0.2
done
[ "$after" -ge 20 ] || fail "the maximised window's buttons are not in the menu bar ($after drawn pixels)"

# A modal dialog over the frame leaves the menu bar drawn.
keys_to "$frame" ctrl+s
dialog=$(wait_window '^Sort Records$' "$pid") || fail "Sort Records did not open"
import -window root "$work/modal.png"
read_menu_bar "$work/modal.png"
for word in Records Scripts Window; do
  grep -q "$word" "$work/menu.txt" || fail "with Sort Records open the menu bar reads '$(cat "$work/menu.txt")'"
done
keys_to "$dialog" Escape
wait_gone "$dialog" || fail "Sort Records did not close"

# A modal property sheet leaves the menu bar and the tool bar in sight and
# drawn: layout mode's New Layout assistant.
keys_to "$frame" ctrl+l
last_log_line '^status drawn mode 2 ' >/dev/null || fail "Ctrl+L did not enter layout mode"
settled_screen "$work/layout.png" || fail "the screen did not settle in layout mode"
tool_bar_band "$work/layout.png" "$work/bar-before.png"
keys_to "$frame" alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "New Layout's assistant did not open"
settled_screen "$work/sheet.png" || fail "the screen did not settle with the assistant open"
read_menu_bar "$work/sheet.png"
for word in Layouts Arrange Scripts Window; do
  grep -q "$word" "$work/menu.txt" || fail "with the assistant open the menu bar reads '$(cat "$work/menu.txt")'"
done
tool_bar_band "$work/sheet.png" "$work/bar-sheet.png"
dark=$(convert "$work/bar-sheet.png" -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
[ "$dark" -ge 300 ] || fail "with the assistant open the tool bar shows $dark dark pixels"
changed=$(compare -metric AE "$work/bar-before.png" "$work/bar-sheet.png" null: 2>&1)
[ "$changed" = 0 ] || fail "with the assistant open $changed pixels of the tool bar differ from before it opened"
keys_to "$sheet" Escape
wait_gone "$sheet" || fail "New Layout's assistant did not close"

keys_to "$frame" ctrl+w
title_becomes "Tabulo Pro" || fail "with no file open the title is '$(xdotool getwindowname "$frame")'"
quit_program
echo "mdi_frame_test: all checks passed"
