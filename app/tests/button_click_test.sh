#!/usr/bin/env bash
# Layout buttons clicked in browse mode, and one drawn with the button
# tool in layout mode (its dialog, its label "Go" typed in place with the
# button's box kept, Undo, a double click reopening it, Python's struct
# over the stored markers and the label's text). The sample's description gets two
# buttons in the form's header (tqdb build): "Copy" (a field step naming no
# field) and "Rank", which performs the script Rank (rank_script.txt); the
# stored buttons are read back by tqdb layouts. In the program, a click on
# Copy with no field being entered is refused with alert 4100 and runs no
# step; a click on Rank runs the script to its end, and after File > Exit
# `tqdb records` holds Python's ranks on exactly the records Python finds
# (rank_check.py).
# usage: button_click_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5
test_name=button_click_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"

# The buttons go after the header's frame, above it: Copy at 10 305 38 375,
# Rank at 10 380 38 450 (points at 100 %, from the layout's top left).
awk '{ print } $1 == "rect" && $2 == 4 && $3 == 4 && $4 == 46 && $5 == 456 && !done {
  print "objgroup"; print "rect 10 305 38 375 fill FFEECC"; print "text 10 305 38 375 | Copy"; print "endgroup"
  print "objgroup"; print "roundrect 10 380 38 450 fill CCEECC"; print "text 10 380 38 450 | Rank"; print "endgroup"
  done = 1 }' "$description" >"$work/Buttons.txt"
grep -q '^objgroup' "$work/Buttons.txt" || fail "the sample's header frame was not found"
cat "$here/rank_script.txt" >>"$work/Buttons.txt"
cat >>"$work/Buttons.txt" <<'EOF2'
button 1 2 5 0
button 1 6 1 0x10 script=Rank
EOF2
(cd "$work" && "$wine_run" "$tqdb" build Buttons.TQ5 "$(winpath "$work/Buttons.txt")" >"$work/build.txt" 2>&1) ||
  fail "tqdb did not build the file: $(tail -3 "$work/build.txt")"
id=$(tq scripts "$(winpath "$work/Buttons.TQ5")" | awk '$1 == "script" && $3 == "Rank" { print $5 }')
[ -n "$id" ] || fail "no script Rank"
tq layouts "$(winpath "$work/Buttons.TQ5")" >"$work/layouts.txt"
for marker in "2 type 9" "5 type 8"; do
  grep -q "^  object $marker .* button 5 options 00000000 key 00$" "$work/layouts.txt" ||
    fail "Copy's marker $marker: $(grep "object $marker" "$work/layouts.txt")"
done
for marker in "6 type 9" "9 type 8"; do
  grep -q "^  object $marker .* button 1 options 00000010 key $id$" "$work/layouts.txt" ||
    fail "Rank's marker $marker does not perform Rank ($id): $(grep "object $marker" "$work/layouts.txt")"
done
tq records "$(winpath "$work/Buttons.TQ5")" >"$work/before.txt"

start "$work/Buttons.TQ5"
read -r _ _ _ _ _ _ _ _ _ x y _ < <(last_log_line '^browse drawn record 1 view form first 1 at ') ||
  fail "record 1 was not drawn"
click() { xdotool mousemove 0 0 mousemove --sync $((x + $1)) $((y + 24)) click 1; }
click 340
wait_line "$log" '^browse button 5 pressed' || fail "the click did not press Copy"
wait_line "$log" '^button step 5 result 4100' || fail "Copy was not refused with 4100"
wait_line "$log" '^alert-text ' || fail "no alert for 4100"
xdotool key --clearmodifiers Return
grep -q '^script step ' "$log" && fail "a step ran for the refused button: $(grep '^script step ' "$log")"
click 415
wait_line "$log" '^browse button 9 pressed' || fail "the click did not press Rank"
wait_line "$log" '^button step 1 result 0' || fail "Rank's button did not run its step"
wait_line "$log" '^script state running 0 paused 0' || fail "the script did not end"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
found=$(grep '^script find code 0 found ' "$log" | tail -1 | awk '{ print $NF }')
[ -n "$found" ] || fail "the script's find found nothing"

# Layout mode: the button tool (Arrange > Tools > Button) drags out a
# button on the form in the body's empty place right of Order Date; its dialog opens
# with no step, Perform Script is chosen (the arrow keys pass the header),
# Rank from its pop-up and the rounded shape; OK stores step 1 with Rank's
# id in both markers. Edit > Undo takes the button back as one step and
# again brings it back. A double click on it opens the dialog on its step;
# another step resets the options; Cancel keeps what was stored. Format >
# Button opens it on its step as well.
menu_key() {
  frame_menu "$1" --clearmodifiers --delay 150 "${@:2}"
}
# Rank left the window on the list layout: Ctrl+Up goes back to the form.
# A menu key sent while the window still draws the script's last record
# can be lost: View > Layout is asked again until layout mode shows.
soon_line() {
  for _ in $(seq 50); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
for try in 1 2 3; do
  menu_key alt+v l
  soon_line '^page-background mode 2 .* layout 540 78 ' && break
  [ "$try" -lt 3 ] || fail "layout mode did not show the list layout"
done
keys_to "$frame" ctrl+Up
read -r ptop pleft ox oy < <(last_log_line '^page-background mode 2 .* layout [0-9]+ 360 ' |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "printable") p = $(i+1) " " $(i+2); else if ($i == "at") a = $(i+1) " " $(i+2); print p, a }') ||
  fail "View > Layout did not draw the layout"
lx=$((ox + pleft)) ly=$((oy + ptop))
menu_key alt+a t b
wait_line "$log" '^layout tool 7$' || fail "Arrange > Tools > Button did not choose the button tool"
xdotool mousemove --sync $((lx + 250)) $((ly + 145)) sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove $((lx + 290)) $((ly + 160)) sleep 0.2 mousemove $((lx + 330)) $((ly + 175)) sleep 0.2 mouseup 1
wait_line "$log" '^layout new object [0-9]* type 12 ' || fail "the button tool made no object"
wait_line "$log" '^button dialog open step 0 row 0 shapes 1 square 1$' ||
  fail "the new button's dialog did not open on no step: $(grep '^button dialog' "$log" | tail -1)"
titled_keys '^Specify Button$' alt+s Down
wait_line "$log" '^button dialog chose row 2 step 1 options 0 key length 0$' ||
  fail "Down did not reach Perform Script: $(grep '^button dialog' "$log" | tail -1)"
xdotool key --clearmodifiers --delay 150 Tab Down
wait_line "$log" "^button dialog option 107 step 1 options 16 key length $((16#${id:0:2}))$" ||
  fail "Rank was not chosen in the pop-up: $(grep '^button dialog' "$log" | tail -1)"
xdotool key --clearmodifiers --delay 150 alt+o Return
wait_line "$log" "^button dialog ok step 1 options 16 key ${id} square 0$" ||
  fail "OK did not give Perform Script Rank, rounded: $(grep '^button dialog' "$log" | tail -1)"
read -r _ _ _ _ start _ < <(last_log_line '^layout button defined start ') || fail "the button was not stored"
last_log_line "^layout button defined start $start step 1 options 00000010 key ${id} square 0$" >/dev/null ||
  fail "the stored button differs: $(grep '^layout button defined' "$log" | tail -1)"
read -r bx by < <(last_log_line '^layout button selected 3 bounds ' | awk '{ print $(NF-1), $NF }') ||
  fail "the button is not selected whole: $(grep '^layout button selected' "$log" | tail -1)"
# The label typed in place into the button's text, right after its group start.
label=$((start + 1))
wait_line "$log" "^layout button label $label typed in place$" || fail "the new button's label was not taken up"
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
xdotool type --delay 120 Go
wait_line "$log" "^layout text $label typed \[Go\]$" || fail "the label was not typed: $(grep '^layout text' "$log" | tail -2)"
keys_to "$frame" KP_Enter
wait_line "$log" "^layout text $label ended " || fail "Enter did not end the label"
last_log_line '^layout text selected 3 bounds ' >/dev/null ||
  fail "the button is not selected whole after its label: $(grep '^layout text selected' "$log" | tail -1)"
keys_to "$frame" ctrl+z
wait_line "$log" '^layout undo selected 0 ' || fail "Undo did not take the button back"
keys_to "$frame" ctrl+z
wait_line "$log" '^layout undo selected 3 ' || fail "a second Undo did not bring the button back"
xdotool mousemove --sync $((bx + 20)) $((by + 10)) click --repeat 2 --delay 80 1
wait_lines "$log" '^button dialog open step 1 row 2 shapes 1 square 0$' 1 ||
  fail "a double click did not reopen the dialog on Perform Script: $(grep '^button dialog open' "$log" | tail -1)"
titled_keys '^Specify Button$' alt+s Down
wait_line "$log" '^button dialog chose row 3 step 90 options 0 key length 0$' ||
  fail "another step did not reset the options: $(grep '^button dialog chose' "$log" | tail -1)"
xdotool key --clearmodifiers Escape
wait_line "$log" '^button dialog cancelled$' || fail "the dialog was not cancelled"
# Format > Button on the selected button opens it on its stored step too.
menu_key alt+o b
wait_lines "$log" '^button dialog open step 1 row 2 shapes 1 square 0$' 2 ||
  fail "Format > Button did not open the dialog on Perform Script: $(grep '^button dialog open' "$log" | tail -1)"
titled_keys '^Specify Button$' Escape
wait_lines "$log" '^button dialog cancelled$' 2 || fail "the dialog was not cancelled"
menu_key alt+v b
wait_line "$log" '^layout committed 0 ' || fail "View > Browse did not store the layout"

# Browse again: a click on the new button performs Rank once more.
wait_line_after '^layout committed 0 ' '^browse drawn record [0-9]+ view form first [0-9]+ at ' ||
  fail "the form was not drawn after the layout was stored"
read -r _ _ _ _ _ _ _ _ _ x y _ < <(last_log_line '^browse drawn record [0-9]+ view form first [0-9]+ at ') ||
  fail "the form was not drawn again"
runs=$(grep -c '^button step 1 result 0' "$log")
ends=$(grep -c '^script state running 0 paused 0' "$log")
xdotool mousemove 0 0 mousemove --sync $((x + 290)) $((y + 160)) click 1
wait_lines "$log" '^button step 1 result 0' $((runs + 1)) || fail "the new button did not run its step"
wait_lines "$log" '^script state running 0 paused 0' $((ends + 1)) || fail "the script did not end again"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
found=$(grep '^script find code 0 found ' "$log" | tail -1 | awk '{ print $NF }')
exit_program

# The stored markers read with Python's struct from `tqdb layouts`' fields:
# both carry step 1, options 0x10 and Rank's key, span 3 around the text,
# whose flags have the rounded frame (0x0010) and which reads "Go" within
# the bounds the button tool drew.
tq layouts "$(winpath "$work/Buttons.TQ5")" --contents >"$work/layouts-after.txt"
python3 - "$work/layouts-after.txt" "$id" <<'EOF2'
import re, struct, sys
lines = open(sys.argv[1]).read().splitlines()
rank = bytes.fromhex(sys.argv[2])
objects = []
for n, line in enumerate(lines):
    m = re.match(r"  object (\d+) type (\d+) bounds (-?\d+) (-?\d+) (-?\d+) (-?\d+)(.*)", line)
    if m:
        objects.append((int(m.group(1)), int(m.group(2)), tuple(int(m.group(k)) for k in range(3, 7)), m.group(7), n))
buttons = []
for index, kind, bounds, rest, n in objects:
    b = re.search(r"button (\d+) options ([0-9A-F]{8}) key ([0-9A-F]+)", rest)
    if kind in (8, 9) and b and bounds[0] >= 140:
        step = int(b.group(1))
        options, = struct.unpack(">I", bytes.fromhex(b.group(2)))
        buttons.append((index, kind, step, options, bytes.fromhex(b.group(3)), re.search(r"span (\d+)", rest).group(1)))
assert [k for _, k, *_ in buttons] == [9, 8], buttons
for index, kind, step, options, key, span in buttons:
    assert (step, options, key, span) == (1, 0x10, rank, "3"), (index, step, hex(options), key.hex(), span)
text_index = buttons[0][0] + 1
text = next(o for o in objects if o[0] == text_index)
assert text[1] == 1, text
flags = next(l for l in lines[text[4] + 1:] if l.strip().startswith("textflags")).split()[1]
flags, = struct.unpack(">H", bytes.fromhex(flags))
assert flags & 0x10, hex(flags)
label = next(l for l in lines[text[4] + 1:] if l.strip().startswith("text ")).strip()
assert label == "text Go", label
end = next(o for o in objects if o[0] == buttons[1][0])
assert text[2] == end[2], (text[2], end[2])  # the label's box is the button's
print("button markers", buttons[0][0], buttons[1][0], "step 1 options 0x10 key", rank.hex(), "text flags", hex(flags))
EOF2
[ $? -eq 0 ] || fail "the new button's markers are not Python's"

tq records "$(winpath "$work/Buttons.TQ5")" >"$work/after.txt"
python3 "$here/rank_check.py" "$work/before.txt" "$work/after.txt" "$found" || fail "the ranks are not Python's"
echo "button_click_test: passed" >&2
