#!/usr/bin/env bash
# A browse window's text ruler item strip from the program under Wine on
# the display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG), on a copy of the sample whose Customer field is
# being edited; the items' places and images are read with pefile from the
# resource library the program loads (ruler_items_helpers.sh):
#  - View > Show Lines shows the strip above the ruler's markers: every
#    button shows its own image, plain (the styles) or pressed (one
#    alignment; the left tab kind, the window's first);
#  - the ruler's scale over the field: a black tick hangs from the white
#    box's top at each inch from the text's left edge (72 pixels at 100 %,
#    as the stored stop below says), white just left of it;
#  - the right tab-kind button clicked shows pressed; a click in the
#    ruler's tab band an inch from the text's edge adds a stop; the centre
#    alignment button clicked centres the text (the strip shows it so); a
#    double click between the unit box and the style buttons opens the
#    paragraph dialog;
#  - after keypad Enter and File > Exit, the paragraph stored with the value
#    (`tqdb getfile`, read by Python's struct) is centred (1) with one
#    right (1) stop on ".", 72 points from the text's edge.
# usage: browse_ruler_items_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=browse_ruler_items_test
source "$here/browse_helpers.sh"
source "$here/paragraph_helpers.sh"
source "$here/ruler_items_helpers.sh"

enter_customer_field RulerItems.TQ5
open_popup alt+v || fail "the View menu did not open"
xdotool key n
wait_line '^browse text ruler shown$' >/dev/null || fail "View > Show Lines did not show the text ruler"
read -r sx sy < <(wait_line '^text-ruler strip at [0-9-]+ [0-9-]+ enabled ' | awk '{ print $4, $5 }') ||
  fail "the text ruler shows no item strip over the edited field"
wait_looks "normal normal normal $one_alignment pressed normal normal normal" >"$work/looks.txt" ||
  fail "the edited field's strip does not show the images: $(cat "$work/looks.txt")"

strip_click 17
wait_line '^text-ruler tab kind 1$' >/dev/null || fail "the right tab-kind button chose no right stops"
wait_looks "normal normal normal $one_alignment normal normal pressed normal" >"$work/looks.txt" ||
  fail "the right tab-kind button does not show pressed: $(cat "$work/looks.txt")"
# "text-ruler markers at X Y band top bottom left right ..."
read -r cx cy btop bleft bright < <(wait_line '^text-ruler markers ' | awk '{ print $4, $5, $7, $9, $10 }') ||
  fail "the text ruler drew no markers for the edited field"
import -window root "$work/ticks.png" || fail "no screenshot of the ruler"
convert "$work/ticks.png" -colorspace gray -depth 8 "gray:$work/ticks.gray" || fail "the screenshot did not convert"
read -r screen_w < <(identify -format '%w' "$work/ticks.png")
python3 - "$work/ticks.gray" "$screen_w" "$cx" "$cy" "$btop" "$bleft" "$bright" <<'PY' ||
import sys
path, width, cx, cy, top, left, right = sys.argv[1], *map(int, sys.argv[2:])
gray = open(path, "rb").read()
at = lambda x, y: gray[y * width + x]
box_top = cy + top + 2  # the white box stands 2 pixels inside the band
inches = [left + 72 * i for i in range(1, 20) if left + 72 * i < right - 12]  # clear of the right indent marker
assert inches, (left, right)
for x in inches:
    # A unit tick is at least 10 pixels long on rulers 18 or more thick.
    tick = [at(cx + x, y) for y in range(box_top, box_top + 9)]
    beside = [at(cx + x - 4, y) for y in range(box_top, box_top + 9)]
    assert max(tick) < 80, ("no tick", x, tick)
    assert min(beside) > 200, ("not white beside the tick", x, beside)
PY
  fail "the text ruler shows no inch ticks from the text's edge"
applied=$(grep -c '^text-ruler applied mode 0x8080 done$' "$log")
click $((cx + bleft + 72)) $((cy + btop + 5))
wait_count '^text-ruler applied mode 0x8080 done$' $((applied + 1)) || fail "a click in the tab band did not add a stop"
strip_click 12
wait_line '^text-ruler strip at .* enabled style 0x000 alignment 1 tab kind 1$' >/dev/null ||
  fail "the centre alignment button did not centre the text: $(grep '^text-ruler strip' "$log" | tail -1)"
wait_looks "normal normal normal normal pressed normal normal normal normal pressed normal" >"$work/looks.txt" ||
  fail "the centre alignment button does not show pressed: $(cat "$work/looks.txt")"
# A double click on the strip between the unit box and the style buttons
# (no item there, by the resource's rectangles) opens the paragraph dialog.
read -r _ gap_v < <(oracle centre 8 "$sx" "$sy" "$library")
gap=$(( ($(oracle right 2 "$sx" "$sy" "$library") + $(oracle left 8 "$sx" "$sy" "$library")) / 2 ))
opened=$(grep -c '^paragraph-dialog open ' "$log")
xdotool mousemove --sync "$gap" "$gap_v" click --repeat 2 --delay 80 1
wait_count '^paragraph-dialog open ' $((opened + 1)) || fail "a double click beside the items did not open the paragraph dialog"
focus_dialog Paragraph || fail "the paragraph dialog did not take the focus"
xdotool key --clearmodifiers Escape
wait_line '^text-ruler dialog paragraph ' >/dev/null || fail "the paragraph dialog did not come back to the strip"
# Given to the frame as a window manager would: with none, Wine hands the X
# focus back from a closed dialog only as fast as a loaded machine lets it.
keys_to "$(program_window frame)" KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the field"
quit_program

stored_paragraph RulerItems.TQ5 "$customer"
python3 - "$work/para.bin" <<'PY' || fail "the stored paragraph is not the strip's"
import struct, sys
data = open(sys.argv[1], "rb").read()
count, tabs = struct.unpack_from(">hh", data, 0)
assert count >= 1 and tabs == 1, (count, tabs)
alignment, _, stops = struct.unpack_from(">hHh", data, 4 + 28)
assert alignment == 1 and stops == 1, (alignment, stops)
# A right stop (1), no fill, "." as its character, an inch (72 points at 100 %) from the edge.
stop = struct.unpack_from(">hhhhi", data, 38)
assert stop == (1, 0, ord("."), 0, 72 << 16), stop
PY
exit 0
