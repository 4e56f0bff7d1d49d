#!/usr/bin/env bash
# Layout mode's drawing tool and arrange commands from the program's menus,
# under Wine on the display, driven with xdotool and waiting on the
# program's trace (TABULO_EVENT_LOG), on a copy of the sample:
#  - View > Layout, Arrange > Tools > Rectangle, a drag on an empty place
#    (below the Photo field) makes a rectangle whose bounds Python works
#    out from the drag and the grid; the tool is the pointer again, so a
#    click selects it;
#  - a Ctrl-drag by (+48, 0) points duplicates it there;
#  - a marquee dragged from an empty place selects both and nothing else
#    (the bounds of both);
#  - Arrange > Align..., "Align right edges" in the alignment dialog: the
#    first rectangle moves under the copy; Undo puts it back; Arrange >
#    Set Alignment does it again without the dialog, and Undo;
#  - Layouts > Size Palette shows the selection's six values in inches as
#    Python prints them, beside its picture's signs (pixel for pixel as the
#    resources' maker draws them); width 3 typed into its cell makes the selection 216
#    points wide from its left (after clicks on the unit's name went
#    through centimetres and points, whole, back to inches); Undo takes it
#    back; View > Browse hides the palette (before that, with the body's
#    label selected, the palette measures the body, and 4 typed into its
#    height makes it 288 points high; Undo; then Layouts > Set Tab Order
#    takes the palette off the screen while its editor is open, and Cancel
#    brings it back, its picture drawn again);
#  - Layouts > T-Squares centres the guides; a drag of the rectangles
#    towards the upright guide snaps to it as Python works out; Undo;
#  - Arrange > Group, Send to Back and Lock; Undo takes the lock back and
#    a second Undo locks again;
#  - the sample's oval clicked and copied with Ctrl+C, then cleared with
#    Backspace; Undo brings it back selected; cleared again, it is gone for
#    good once View > Browse commits the layout;
#  - a click on an empty place and Ctrl+V paste the copied oval there,
#    centred on the click as Python works out, selected alone; Ctrl+X cuts
#    it and Undo brings it back selected;
#  - a text of two lines put on the display's clipboard by xclip (UTF-8,
#    a line feed between them, an accented letter) and pasted with Ctrl+V
#    after a click on an empty place is a new text object of its length,
#    centred on the click, stored (`tqdb layouts --contents`) as Python's
#    Mac Roman encoding of it with one byte, not a line feed, between the
#    lines;
#  - Arrange > Rotate turns the pasted text about its centre (bounds as
#    Python works them out); Undo takes the turn back, a second Undo turns
#    it again;
#  - after File > Exit `tqdb layouts` lists, as Python expects from the
#    sample's listing: the locked group (start, the two rectangles, end with
#    span 4 and the united bounds) first, then the sample's objects in their
#    order without the oval, the pasted oval and the turned text (rotation
#    2700) last, and the layout's counter raised to 4000;
#  - a second start on a file `tqdb build` makes with a relationship of the
#    file with itself (Same: Group to Group) and a field of it outside any
#    portal: Arrange > Tools > Portal and a drag make a portal whose bounds
#    the trace gives and open Portal Setup; the relationship chosen, 4
#    rows typed and the scroll bar checked, OK gives a 4-row portal whose
#    rows keep the height they were drawn with (the bottom Python works
#    out); Undo takes the portal away and a second Undo brings it back;
#    Format > Portal and a double click on the portal open the dialog on
#    its own setup (cancelled); Format > Portal with 3 rows shrinks it and
#    Undo gives the 4 rows back; the related field dragged into its first
#    row joins the portal at once (traced before anything is written);
#    View > Browse shows in its 4 rows the names of the 4 records of
#    the first record's group, read by tesseract in Python's order; after
#    File > Exit `tqdb layouts` lists the portal (4 rows, scroll bar, the
#    key `tqdb relationships` gives Same) and the field in it.
# usage: layout_arrange_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=layout_arrange_test
source "$here/browse_helpers.sh"
# Whether the screenshot $1 shows the size palette's picture at the palette's
# corner $2 $3: its black signs black, its magenta left out (the palette's
# background shows), pixel for pixel as the resources' maker draws it.
palette_drawn() {
  python3 - "$1" "$2" "$3" "$here/../../platform/resources/tools" <<'PY'
import subprocess, sys
shot, px, py, tools = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
sys.path.insert(0, tools)
import make_size_palette_picture as made
out = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (made.WIDTH + 3, made.HEIGHT + 5, px, py), "+repage",
                      "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
screen = {}
for line in out.splitlines()[1:]:
    place, rest = line.split(":", 1)
    x, y = map(int, place.split(","))
    screen[(x, y)] = rest.split()[1][1:7]
face = screen[(1, 1)]
signs = 0
for y, row in enumerate(made.rows()):
    for x, colour in enumerate(row):
        got = screen[(x + 3, y + 5)]
        want = "000000" if colour == made.BLACK else face
        assert got.upper() == want.upper(), ((x, y), got, want)
        signs += colour == made.BLACK
assert signs > 100, signs
PY
}

file=$work/Arrange.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb layouts "$(winpath "$file")" >"$work/before.txt" || fail "tqdb lists no layouts"
grep -q '^  object [0-9]* type 7 bounds 240 150 300 250' "$work/before.txt" || fail "no oval on the sample's first layout"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
# An Arrange menu command by its accelerator keys.
arrange() { frame_menu alt+a "$@"; }

# A rectangle dragged out from (410, 206) to (440, 226) points, below Photo, right of Notes.
arrange t r
wait_line '^layout tool 4$' >/dev/null || fail "Arrange > Tools > Rectangle did not choose the rectangle tool"
mouse_drag $((lx + 410)) $((ly + 206)) $((lx + 440)) $((ly + 226))
read -r grid < <(wait_line '^layout new object [0-9]* type 5 ' | awk '{ print $8 }') || fail "no rectangle was made"
read -r rt rl rb rr < <(TESTS_DIR=$here python3 - "$grid" <<'EOF'
import os, sys
grid = int(sys.argv[1])
sys.path.insert(0, os.environ["TESTS_DIR"])
from grid_snap import snap as snap_to
def snap(offset):
    return snap_to(offset, grid)
# The press snaps from the layout's corner, the mouse from the press; the
# rectangle holds both points.
top, left = snap(206), snap(410)
bottom, right = top + snap(226 - top), left + snap(440 - left)
print(top, left, bottom + 1, right + 1)
EOF
)
wait_line "^layout new object [0-9]* type 5 grid $grid bounds $rt $rl $rb $rr$" >/dev/null ||
  fail "the rectangle is not at $rt $rl $rb $rr: $(grep '^layout new' "$log" | tail -1)"
wait_line "^layout new selected 1 bounds $rt $rl $rb $rr " >/dev/null || fail "the new rectangle is not selected alone"

# The tool went back to the pointer: a click beside and one on the rectangle select.
click $((lx + 480)) $((ly + 120))
wait_line '^layout marquee selected 0 ' >/dev/null || fail "a click on an empty place did not end the selection"
cx=$((lx + (rl + rr) / 2)) cy=$((ly + (rt + rb) / 2))
click "$cx" "$cy"
wait_line "^layout click selected 1 bounds $rt $rl $rb $rr " >/dev/null || fail "the pointer did not select the rectangle"

# Ctrl-drag by (+48, 0) points: a copy there.
xdotool keydown ctrl
mouse_drag "$cx" "$cy" $((cx + 48)) "$cy"
xdotool keyup ctrl
wait_line '^layout duplicated 1 by 48 0$' >/dev/null || fail "Ctrl-drag did not duplicate: $(grep '^layout ' "$log" | tail -2)"
cl=$((rl + 48)) cr=$((rr + 48))
wait_line "^layout drag selected 1 bounds $rt $cl $rb $cr " >/dev/null || fail "the copy is not selected at $rt $cl $rb $cr"

# A marquee from an empty place around both rectangles.
mouse_drag $((lx + cr + 12)) $((ly + rb + 7)) $((lx + rl - 4)) $((ly + rt - 2))
wait_count '^layout marquee selected' 2 || fail "the marquee was not tracked"
wait_line "^layout marquee selected 2 bounds $rt $rl $rb $cr " >/dev/null ||
  fail "the marquee did not select both rectangles: $(grep '^layout marquee' "$log" | tail -1)"

# Ctrl+Z in the frame puts the two rectangles back where the marquee took
# them, the $1-th time they are back there.
undo_to_start() {
  xdotool windowfocus --sync "$frame" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  wait_count "^layout undo selected 2 bounds $rt $rl $rb $cr " "$1" || fail "$2"
}

# Arrange > Align..., right edges: the first rectangle goes under the copy; Undo.
arrange a
dialog=$(wait_window "^Set Alignment$" "$pid") || fail "Arrange > Align... opened no alignment dialog"
keys_to "$dialog" alt+r Return
wait_line '^align-dialog result 1$' >/dev/null || fail "the alignment dialog did not end with OK"
wait_line '^layout aligned 3 0 moved 1$' >/dev/null || fail "the alignment moved not one rectangle: $(grep '^layout aligned' "$log" | tail -1)"
wait_line "^layout arrange selected 2 bounds $rt $cl $rb $cr " >/dev/null || fail "the aligned rectangles are not at $rt $cl $rb $cr"
undo_to_start 1 "Undo did not take the alignment back"
# Arrange > Set Alignment aligns as last chosen, without the dialog; Undo.
arrange i
wait_count '^layout aligned 3 0 moved 1$' 2 || fail "Arrange > Set Alignment did not align again"
undo_to_start 2 "Undo did not take the second alignment back"

# Layouts > Size Palette: the values in inches; width 3 typed; Undo.
frame_menu alt+l z
read -r px py < <(wait_line '^size-palette shown at ' | awk '{ print $(NF-1), $NF }') || fail "Layouts > Size Palette showed no palette"
want=$(python3 -c 'import sys; t, l, b, r = map(int, sys.argv[1:]); print(" ".join("%.3f" % (v / 72) for v in (l, t, r, b, r - l, b - t)))' "$rt" "$rl" "$rb" "$cr")
wait_line "^size-palette unit 0 values $want$" >/dev/null || fail "the palette does not show $want: $(grep '^size-palette unit' "$log" | tail -1)"
# The picture beside the cells: its black signs black on the screen, its
# magenta left out (the palette's background shows), pixel for pixel as
# the resources' maker draws it.
wait_line '^size-palette picture 16 102 at 3 5$' >/dev/null || fail "the palette drew no picture of 16 x 102 at 3 5"
import -window root "$work/palette.png" || fail "no screenshot"
palette_drawn "$work/palette.png" "$px" "$py" || fail "the palette's picture is not as made"
# Clicks on a unit's name: centimetres, points (the values whole), inches again.
click $((px + 90)) $((py + 82))
wait_line '^size-palette unit 1 values ' >/dev/null || fail "a click on the unit's name did not switch to centimetres"
click $((px + 90)) $((py + 82))
wait_line "^size-palette unit 2 values $rl $rt $cr $rb $((cr - rl)) $((rb - rt))$" >/dev/null ||
  fail "the palette does not show the points: $(grep '^size-palette unit' "$log" | tail -1)"
click $((px + 90)) $((py + 82))
wait_count "^size-palette unit 0 values $want$" 2 || fail "a third click on the unit's name did not show inches again"
# The width cell (the fifth) spans rows 75 to 89 of the palette.
click $((px + 40)) $((py + 82))
wait_line '^size-palette edit 4$' >/dev/null || fail "a click on the width cell did not start typing there"
palette=$(wait_window "^Size$" "$pid") || fail "no size palette window"
keys_to "$palette" 3 Return
wait_line "^size-palette committed 4 216 points changed 2$" >/dev/null || fail "width 3 was not taken as 216 points"
wait_line "^layout size selected 2 bounds $rt $rl $rb $((rl + 216)) " >/dev/null ||
  fail "the selection is not 216 points wide from $rl: $(grep '^layout size' "$log" | tail -1)"
undo_to_start 3 "Undo did not take the width back"

# Layouts > T-Squares: the guides come to the middle; a drag of the two
# rectangles towards the upright one snaps to it as Python works out from
# the grid and the guides; Undo; the T-squares hidden again.
frame_menu alt+l q
read -r gv gh < <(wait_line '^t-squares centred at ' | awk '{ print $(NF-1), $NF }') || fail "Layouts > T-Squares did not show the T-squares"
dx=$((gh - rl + 2))
mouse_drag "$cx" "$cy" $((cx + dx)) "$cy"
wait_count '^layout drag selected ' 3 || fail "the drag towards the T-square was not tracked"
grid=$(grep '^layout drag grid ' "$log" | tail -1 | awk '{ print $NF }')
read -r mh mv < <(TESTS_DIR=$here python3 - "$grid" "$gv" "$gh" "$rt" "$rl" "$rb" "$cr" "$dx" <<'EOF'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from grid_snap import snap
grid, gv, gh, top, left, bottom, right, dx = map(int, sys.argv[1:])
def t_square(guide, lead, trail):
    # The leading edge centring the rectangle on the guide, else the nearer
    # edge onto it (a trailing edge one past it), within 6 points.
    centred = guide - (trail - lead) // 2
    centring = abs(centred - lead) if abs(centred - lead) <= 6 else float("inf")
    to_lead, to_trail = abs(lead - guide), abs(trail - guide)
    if to_lead < to_trail:
        return centred - lead if centring < to_lead else guide - lead if to_lead < 6 else 0
    return centred - lead if centring < to_trail else guide + 1 - trail if to_trail < 6 else 0
h = snap(dx, grid)
print(h + t_square(gh, left + h, right + h), t_square(gv, top, bottom))
EOF
)
wait_line "^layout moved by $mh $mv$" >/dev/null || fail "the drag did not snap by $mh $mv: $(grep '^layout moved' "$log" | tail -1)"
# The grid left the left edge within 6 points of the guide: it lies on it.
wait_line "^layout drag selected 2 bounds $rt $gh $rb $((gh + cr - rl)) " >/dev/null ||
  fail "the rectangles' left edge is not on the guide at $gh: $(grep '^layout drag selected' "$log" | tail -1)"
undo_to_start 4 "Undo did not take the snapped drag back"
frame_menu alt+l q
wait_count '^doc-flags ' 3 || fail "Layouts > T-Squares did not hide the T-squares"

# Group, Send to Back, Lock; Undo unlocks, Undo again locks.
arrange g
wait_line '^layout arrange selected 4 ' >/dev/null || fail "Arrange > Group did not group the rectangles"
arrange k
wait_count '^layout arrange 37 ' 1 || fail "Arrange > Send to Back did nothing"
arrange l
wait_count '^layout arrange 3 ' 1 || fail "Arrange > Lock did nothing"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 5 || fail "Undo of the lock did nothing"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 6 || fail "the second Undo did nothing"

# The oval cleared, brought back by Undo, cleared again.
click $((lx + 200)) $((ly + 270))
wait_line '^layout click selected 1 bounds 240 150 300 250 ' >/dev/null || fail "the click did not select the oval"
xdotool key --clearmodifiers ctrl+c
wait_line '^layout copy done records 1 extras 8$' >/dev/null || fail "Ctrl+C did not copy the oval: $(grep '^layout copy' "$log" | tail -1)"
xdotool key --clearmodifiers BackSpace
wait_count '^layout cleared 1$' 1 || fail "Backspace did not clear the oval"
wait_line '^layout clear selected 0 ' >/dev/null || fail "the cleared oval stayed selected"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 7 || fail "Undo of the clear did nothing"
wait_line '^layout undo selected 1 bounds 240 150 300 250 ' >/dev/null || fail "Undo did not bring the oval back selected"
xdotool key --clearmodifiers BackSpace
wait_count '^layout cleared 1$' 2 || fail "Backspace did not clear the oval again"

# The copy pasted centred on a click at (480, 120) points; cut; Undo.
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 480)) $((ly + 120))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place was not taken"
xdotool key --clearmodifiers ctrl+v
wait_line '^layout paste 1 by ' >/dev/null || fail "Ctrl+V pasted no oval: $(grep '^layout paste' "$log" | tail -1)"
pasted=$(python3 -c '
# The oval of 240 150 300 250 (top left bottom right) centred on v 120, h 480.
t, l, b, r = 240, 150, 300, 250
top, left = 120 - (b - t) // 2, 480 - (r - l) // 2
print(top, left, top + b - t, left + r - l)')
wait_line "^layout paste selected 1 bounds $pasted " >/dev/null ||
  fail "the pasted oval is not selected at $pasted: $(grep '^layout paste selected' "$log" | tail -1)"
xdotool key --clearmodifiers ctrl+x
wait_line '^layout cut 1$' >/dev/null || fail "Ctrl+X did not cut the pasted oval"
wait_line '^layout cut selected 0 ' >/dev/null || fail "the cut oval stayed selected"
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' 8 || fail "Undo of the cut did nothing"
wait_line "^layout undo selected 1 bounds $pasted " >/dev/null || fail "Undo did not bring the cut oval back selected"

# Another program's text pasted after a click at (480, 170) points.
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 480)) $((ly + 170))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click below the pasted oval was not taken"
printf 'Total\nCaf\xc3\xa9' | xclip -selection clipboard -i || fail "xclip put no text on the clipboard"
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+v
read -r text_bounds < <(wait_line '^layout paste text [0-9]* length 10 bounds ' | awk '{ print $8, $9, $10, $11 }') ||
  fail "Ctrl+V made no text object of the clipboard's text: $(grep '^layout paste' "$log" | tail -1)"
python3 -c '
import sys
# Centred on v 170, h 480.
t, l, b, r = map(int, sys.argv[1:])
sys.exit(0 if (t, l) == (170 - (b - t) // 2, 480 - (r - l) // 2) and b > t and r > l else 1)' $text_bounds ||
  fail "the pasted text at $text_bounds is not centred on the click"
wait_line "^layout paste selected 1 bounds $text_bounds " >/dev/null || fail "the pasted text is not selected alone"
# Arrange > Rotate turns it a quarter turn about its centre; Undo and Redo.
read -r turned < <(python3 -c '
import sys
# Width and height exchanged about the centre, halves cut towards zero.
t, l, b, r = map(int, sys.argv[1:])
w, h = r - l, b - t
top, left = t + int((h - w) / 2), l + int((w - h) / 2)
print(top, left, top + w, left + h)' $text_bounds)
arrange r
wait_line '^layout rotate 2700 objects 1$' >/dev/null || fail "Arrange > Rotate turned no object: $(grep '^layout rotate' "$log" | tail -1)"
wait_line "^layout arrange selected 1 bounds $turned " >/dev/null ||
  fail "the turned text is not at $turned: $(grep '^layout arrange selected' "$log" | tail -1)"
xdotool key --clearmodifiers ctrl+z
wait_line "^layout undo selected 1 bounds $text_bounds " >/dev/null || fail "Undo did not take the turn back"
xdotool key --clearmodifiers ctrl+z
wait_line "^layout undo selected 1 bounds $turned " >/dev/null || fail "the second Undo did not turn the text again"

# The body's label clicked: the palette measures the part (its top, bottom
# and height from the sample's listing, in inches, from the page's left);
# 4 typed into the height cell makes it 288 points high (resized by the
# difference) with Tab, which goes on to the bottom cell and from there
# back to the height, the only two a part takes; Undo gives the body its
# height back.
read -r ox oy < <(wait_line '^page-background mode 2 ' |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }') || fail "no place for the layout"
read -r _ _ _ _ _ _ _ tt tl tb tr < <(wait_line '^part label 1 type 4 ') || fail "the body has no label"
click $((ox + (tl + tr) / 2)) $((oy + (tt + tb) / 2))
wait_line '^part 1 selected$' >/dev/null || fail "a click on the body's label did not select the part"
read -r body_top body_height < <(awk '$1 == "part" && $2 == 4 { print $4, $6; exit }' "$work/before.txt")
wait_line "^size-palette unit 0 values $(python3 -c 'import sys; t, h = map(int, sys.argv[1:]); print("0.000 %.3f [0-9.]+ %.3f [0-9.]+ %.3f" % (t / 72, (t + h) / 72, h / 72))' "$body_top" "$body_height")\$" >/dev/null ||
  fail "the palette does not measure the body ($body_top, $body_height): $(grep '^size-palette unit' "$log" | tail -1)"
# The clicks in the layout since put the frame over the palette.
xdotool windowraise "$palette" 2>/dev/null
click $((px + 40)) $((py + 98))
wait_line '^size-palette edit 5$' >/dev/null || fail "a click on the height cell did not start typing there"
keys_to "$palette" 4 Tab
wait_line "^size-palette part 1 resized by $((288 - body_height))\$" >/dev/null ||
  fail "height 4 did not resize the body by $((288 - body_height)): $(grep '^size-palette part' "$log" | tail -1)"
wait_line '^size-palette edit 3$' >/dev/null || fail "Tab did not go on to the part's bottom cell"
edits=$(grep -c '^size-palette edit 5$' "$log")
keys_to "$palette" Tab
wait_count '^size-palette edit 5$' $((edits + 1)) || fail "Tab did not go from the part's bottom back to its height"
# Return (Enter in the palette) ends the typing and gives the keys back.
keys_to "$palette" Return
xdotool windowfocus --sync "$frame" 2>/dev/null
xdotool key --clearmodifiers ctrl+z
wait_line "^part undo kinds .* 4:$((body_top + body_height)) " >/dev/null ||
  fail "Undo did not give the body its height back: $(grep '^part undo' "$log" | tail -1)"

# Layouts > Set Tab Order: while its editor is open the size palette is
# gone from the screen; Cancel brings it back.
frame_menu alt+l t
wait_line '^taborder open ' >/dev/null || fail "Layouts > Set Tab Order did not open the editor"
wait_line '^size-palette hidden$' >/dev/null || fail "the tab order editor did not hide the size palette"
import -window root "$work/taborder.png" || fail "no screenshot"
! palette_drawn "$work/taborder.png" "$px" "$py" 2>/dev/null || fail "the size palette shows beside the tab order editor"
click $(wait_line '^taborder dialog ' | tr ' ' '\n' | grep '^2:' | cut -d: -f2 | tr ',' ' ')
wait_line '^taborder dropped$' >/dev/null || fail "Cancel did not close the tab order editor"
wait_count '^size-palette shown at ' 2 || fail "the size palette did not come back after the tab order editor"
read -r px py < <(grep '^size-palette shown at ' "$log" | tail -1 | awk '{ print $(NF-1), $NF }')
drawn=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  import -window root "$work/palette-again.png" && palette_drawn "$work/palette-again.png" "$px" "$py" 2>/dev/null &&
    { drawn=1; break; }
  sleep 0.5
done
[ -n "$drawn" ] || fail "the size palette did not come back drawn"
# The palette shown again has the keys: a click on an empty place of the
# layout gives them back to the window.
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 500)) $((ly + 20))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place was not taken"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 counter 4000$' >/dev/null || fail "View > Browse did not commit the layout"
wait_count '^size-palette hidden$' 2 || fail "leaving layout mode did not hide the size palette"
quit_program

tqdb layouts "$(winpath "$file")" >"$work/after.txt" || fail "tqdb lists no layouts after"
grep -m1 '^  counter ' "$work/after.txt" | grep -q '^  counter 4000 ' || fail "the counter did not become 4000"
tqdb layouts "$(winpath "$file")" --contents >"$work/contents.txt" || fail "tqdb lists no contents after"
python3 - "$work/contents.txt" <<'EOF' || fail "the pasted text is not stored as Python encodes it"
import sys
# The tool's output comes without carriage returns, so the text's return
# goes from its line; a line feed kept would have split it (the trace's
# length 10 holds the one byte between the lines).
listing = open(sys.argv[1], "rb").read().split(b"\n")
want = b"    text " + "Total\rCaf\u00e9".encode("mac_roman").replace(b"\r", b"")
sys.exit(0 if want in listing else "no line %r in %r" % (want, [l for l in listing if b"Caf" in l]))
EOF
TESTS_DIR=$here python3 - "$work/before.txt" "$work/after.txt" "$rt $rl $rb $rr" "$rt $cl $rb $cr" "$pasted" "$turned" <<'EOF' || fail "the stored layout differs from the expected"
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from layout_listing import without_hints
before, after, first, copy, pasted, text = sys.argv[1:]
def objects(path):
    found = []
    for line in open(path):
        if line.startswith("layout 2 "):
            break
        words = line.split()
        if words[:1] == ["object"]:
            words = without_hints(words)
            found.append(" ".join(words[2:]))
    return found
oval = "type 7 bounds 240 150 300 250"
old = [o for o in objects(before) if not o.startswith(oval)]
# The pasted oval is the sample's, elsewhere.
pasted = [o.replace(oval, "type 7 bounds " + pasted) for o in objects(before) if o.startswith(oval)]
united = f"{first.split()[0]} {first.split()[1]} {copy.split()[2]} {copy.split()[3]}"
want = [f"type 9 bounds {united} flags 0002 span 4", f"type 5 bounds {first} flags 0002",
        f"type 5 bounds {copy} flags 0002", f"type 8 bounds {united} flags 0002 span 4"] + old + pasted + [f"type 1 bounds {text} rotation 2700"]
got = objects(after)
if got != want:
    sys.exit("stored:\n  " + "\n  ".join(got) + "\nexpected:\n  " + "\n  ".join(want))
EOF
# Portals: a second start on a file with a relationship of its own.
portals=$work/Portals.TQ5
cat >"$work/portals.txt" <<'FIXTURE'
field Name text
field Group text
record apple|green
record melon|green
record grape|blue
record lemon|green
record mango|green
relate Same Group - Group
layout People
part body 320
field Name 10 10 26 150
field Name 260 300 276 450 relation Same
FIXTURE
tqdb build "$(winpath "$portals")" "$(winpath "$work/portals.txt")" >/dev/null || fail "tqdb did not build the file with a relationship"
relation=$(tqdb relationships "$(winpath "$portals")" | awk -F'\t' '$1 == "relationship" && $3 == "Same" { printf "%02X%s", length($2) / 2, $2 }')
[ -n "$relation" ] || fail "tqdb lists no relationship Same"
related=$(python3 - "$work/portals.txt" <<'EOF'
import sys
rows = [line[7:].rstrip("\n").split("|") for line in open(sys.argv[1]) if line.startswith("record ")]
# The first record's group, in the order the records were made.
print(" ".join(name for name, group in rows if group == rows[0][1]))
EOF
)
start_program "$(winpath "$portals")"
content_at 1 >/dev/null || fail "the file with a relationship was not drawn"
enter_layout_mode
arrange t a
wait_line '^layout tool 8$' >/dev/null || fail "Arrange > Tools > Portal did not choose the portal tool"
mouse_drag $((lx + 20)) $((ly + 60)) $((lx + 280)) $((ly + 160))
read -r portal pt pl pb pr < <(wait_line '^layout new object [0-9]* type 11 ' | awk '{ print $4, $(NF-3), $(NF-2), $(NF-1), $NF }') ||
  fail "the portal tool made no portal"
dialog=$(wait_window '^Portal Setup$' "$pid") || fail "the new portal opened no Portal Setup"
read -r rows_before < <(wait_line '^portal-setup open relationships 1 relation - ' | awk '{ print $(NF-2) }') ||
  fail "Portal Setup did not list the file's relationship"
keys_to "$dialog" alt+s Down alt+w End BackSpace BackSpace BackSpace BackSpace 4 alt+v Return
wait_line "^portal-setup ok relation $relation rows 4 flags 0001 row " >/dev/null ||
  fail "Portal Setup's OK did not give Same, 4 rows and the scroll bar: $(grep '^portal-setup' "$log" | tail -1)"
pb4=$(python3 -c '
import sys
# The rows it was drawn with keep their height inside the 1-point pen
# when the portal is given 4 rows.
top, bottom, before = map(int, sys.argv[1:])
row = (bottom - top - 2 - (before - 1)) // before
print(top + 2 + 4 * row + 3)' "$pt" "$pb" "$rows_before")
wait_line "^layout portal $portal rows 4 flags 0001 relation $relation bounds $pt $pl $pb4 $pr defaults 1$" >/dev/null ||
  fail "the portal is not 4 rows down to $pb4: $(grep '^layout portal' "$log" | tail -1)"
# One step for Undo: the portal goes and comes back.
undos=$(grep -c '^layout undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' $((undos + 1)) || fail "Undo did not take the portal away"
wait_line '^layout undo selected 0 ' >/dev/null || fail "Undo left the portal: $(grep '^layout undo' "$log" | tail -1)"
xdotool key --clearmodifiers ctrl+z
wait_line "^layout undo selected 1 bounds $pt $pl $pb4 $pr " >/dev/null ||
  fail "a second Undo did not bring the portal back: $(grep '^layout undo' "$log" | tail -1)"
# Format > Portal on the selected portal, then a double click on its last row: its own setup, cancelled.
frame_menu alt+o l
dialog=$(wait_window '^Portal Setup$' "$pid") || fail "Format > Portal opened no Portal Setup"
wait_count "^portal-setup open relationships 1 relation $relation rows 4 flags 0001$" 1 || fail "Format > Portal did not open on the portal's setup"
keys_to "$dialog" Escape
wait_count '^portal-setup result 2$' 1 || fail "Portal Setup was not cancelled"
xdotool mousemove --sync $((lx + (pl + pr) / 2)) $((ly + pb4 - 8)) click --repeat 2 --delay 80 1
dialog=$(wait_window '^Portal Setup$' "$pid") || fail "a double click on the portal opened no Portal Setup"
wait_count "^portal-setup open relationships 1 relation $relation rows 4 flags 0001$" 2 || fail "the double click did not open the portal's setup"
keys_to "$dialog" Escape
wait_count '^portal-setup result 2$' 2 || fail "the second Portal Setup was not cancelled"
# Format > Portal again: 3 rows, one step for Undo, which gives the 4 back.
frame_menu alt+o l
dialog=$(wait_window '^Portal Setup$' "$pid") || fail "Format > Portal opened no Portal Setup the third time"
keys_to "$dialog" alt+w End BackSpace BackSpace BackSpace BackSpace 3 Return
pb3=$(python3 -c 'import sys; t, b = map(int, sys.argv[1:]); row = (b - t - 2 - 3) // 4; print(t + 2 + 3 * row + 2)' "$pt" "$pb4")
wait_line "^layout portal $portal rows 3 flags 0001 relation $relation bounds $pt $pl $pb3 $pr defaults 1$" >/dev/null ||
  fail "Format > Portal did not give 3 rows down to $pb3: $(grep '^layout portal' "$log" | tail -1)"
undos=$(grep -c '^layout undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^layout undo ' $((undos + 1)) || fail "Undo did not take the 3 rows back"
wait_line "^layout undo selected 1 bounds $pt $pl $pb4 $pr " >/dev/null ||
  fail "Undo did not give the portal its 4 rows back: $(grep '^layout undo' "$log" | tail -1)"
# The related field dragged so that its corner lands in the first row.
click $((lx + 375)) $((ly + 268))
wait_line '^layout click selected 1 bounds 260 300 276 450 ' >/dev/null || fail "the click did not select the related field"
drags=$(grep -c '^layout moved by ' "$log")
joined=$(grep -c "^layout portal member [0-9]* portal $portal\$" "$log")
read -r dh dv < <(TESTS_DIR=$here python3 - "$pt" "$pl" <<'EOF'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
top, left = map(int, sys.argv[1:])
# Aimed 5 points below the portal's top and 10 right of its left: a grid of
# up to 6 points still leaves the corner inside the first row.
print(left + 10 - 300, top + 5 - 260)
EOF
)
mouse_drag $((lx + 375)) $((ly + 268)) $((lx + 375 + dh)) $((ly + 268 + dv))
wait_count '^layout moved by ' $((drags + 1)) || fail "the related field was not dragged"
read -r mh mv < <(wait_line '^layout moved by ' | awk '{ print $4, $5 }')
ft=$((260 + mv)) fl=$((300 + mh))
python3 -c '
import sys
t, l, pt, pl, pb4 = map(int, sys.argv[1:])
row = (pb4 - pt - 2 - 3) // 4
sys.exit(0 if pt + 1 <= t < pt + 1 + row and pl + 1 <= l else 1)' "$ft" "$fl" "$pt" "$pl" "$pb4" ||
  fail "the field at $ft $fl did not land in the portal's first row"
wait_count "^layout portal member [0-9]* portal $portal\$" $((joined + 1)) ||
  fail "the field dragged into the first row did not join the portal at once"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout with the portal"
read -r x y w h < <(wait_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "browse did not draw the record"
shown=""
for _ in $(seq 10); do
  import -window root "$work/portal.png" &&
    shown=$(read_region "$work/portal.png" "$((pr - pl - 20)) $((pb4 - pt - 4)) $((x + pl + 2)) $((y + pt + 2))" 300 |
      tr 'A-Z' 'a-z' | tr -cs 'a-z' ' ' | xargs)
  [ "$shown" = "$related" ] && break
  sleep 0.3
done
[ "$shown" = "$related" ] || fail "the portal reads [$shown], not the related names [$related]"
quit_program
tqdb layouts "$(winpath "$portals")" >"$work/portals-after.txt" || fail "tqdb lists no layouts of the file with a portal"
python3 - "$work/portals-after.txt" "$pt $pl $pb4 $pr" "$ft $fl" "$relation" <<'EOF' || fail "the stored portal and its member differ from the expected"
import sys
path, box, corner, relation = sys.argv[1:]
lines = [l.rstrip("\n") for l in open(path)]
objects = {}
current = None
for line in lines:
    words = line.split()
    if words[:1] == ["object"]:
        current = int(words[1])
        objects[current] = {"line": " ".join(words[2:]), "more": []}
    elif current is not None and line.startswith("    "):
        objects[current]["more"].append(line.strip())
portals = [n for n, o in objects.items() if o["line"].startswith("type 11 bounds " + box)]
assert len(portals) == 1, objects
portal = portals[0]
assert "portal rows 4 flags 0001 relation " + relation in objects[portal]["more"], objects[portal]
t, l = corner.split()
members = [n for n, o in objects.items() if o["line"].startswith(f"type 0 bounds {t} {l} ")]
assert len(members) == 1, objects
assert f"in portal {portal}" in objects[members[0]]["more"], objects[members[0]]
others = [n for n, o in objects.items() if n not in members and any(m.startswith("in portal") for m in o["more"])]
assert not others, others
EOF
echo "$test_name: the portal reads [$shown] in 4 rows down to $pb4"
echo "$test_name: passed"
