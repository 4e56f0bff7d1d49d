#!/usr/bin/env bash
# The Insert Picture and Insert Movie steps' files chosen in the script
# editor, in a file `tqdb build` makes (a container field Photo):
#  - the script "Pictures" is created and Insert Picture added; its file
#    option opens the Insert Picture dialog, where "Store only a reference"
#    is checked and a GIF ImageMagick made (one colour) is chosen; the step
#    takes the file; its "perform without dialog" is ticked too. Insert
#    Movie is added after it and its file option opens the Insert Movie
#    dialog, which chooses clip.mov;
#  - OK stores both: `tqdb scripts` reads Insert Picture (56) with the
#    file, no-dialog and store-reference flags (0x08, 0x20, 0x800) and a
#    file reference at byte 22, Insert Movie (59) with the file flag and a
#    reference, without 0x800;
#  - with Photo selected by a click, Scripts > Pictures inserts the GIF
#    into Photo without a dialog, as a reference to its file (its items
#    'FPTH' and 'PTFR', read back with `tqdb items`, the path the GIF's);
#    Photo then shows the GIF's colour on a screenshot. Insert Movie, with
#    no movie player on this machine, is not enabled (result 3).
# usage: picture_step_file_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4 generator=$5
test_name=picture_step_file_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
source "$here/script_editor_helpers.sh"

description=$work/Pictures.description
cat >"$description" <<'TXT'
field Name text
field Photo container
record First|
layout Pictures
part body 200
field Name 4 20 22 200
field Photo 30 20 150 200
TXT
build_test_file Pictures
gif=$work/red.gif
convert -size 60x40 xc:'#C82828' "$gif" || fail "ImageMagick made no GIF"
: >"$work/clip.mov"

start "$work/Pictures.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
new_script Pictures

add_step "Insert Picture"
wait_count '^script editor moved rows 1' 1 "Insert Picture was not added"
tick
dialog=$(wait_window '^Insert Picture$' "$pid") || fail "the file option opened no Insert Picture dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key --clearmodifiers alt+s
sleep 0.3
xdotool key --clearmodifiers alt+n
sleep 0.3
xdotool type --delay 20 "$(winpath "$gif")"
xdotool key Return
wait_line "$log" '^script editor chose file of step 56 .*red\.gif$' || fail "the step did not take red.gif"
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers Tab space
wait_count '^script editor row 0 reads Insert Picture \[Perform without dialog, .red\.gif.\]$' 1 \
  "the step's line does not read its option and file: $(trace_lines 'editor row 0 reads')"

add_step "Insert Movie"
wait_count '^script editor moved rows 2' 1 "Insert Movie was not added"
tick
movie=$(wait_window '^Insert Movie' "$pid") || fail "the file option opened no Insert Movie dialog"
xdotool windowfocus --sync "$movie" 2>/dev/null || xdotool windowfocus "$movie"
xdotool type --delay 20 "$(winpath "$work/clip.mov")"
xdotool key Return
wait_line "$log" '^script editor chose file of step 59 .*clip\.mov$' || fail "Insert Movie did not take clip.mov"
store_script 2

# Photo selected (layout points are pixels at 100 %), then the script.
read -r x y _ _ < <(drawn_record_at 1) || fail "record 1 was not drawn"
xdotool mousemove --sync $((x + 110)) $((y + 90)) click 1
wait_line "$log" '^browse container [0-9]* repetition 1 selected' || fail "the click did not select Photo"
perform_from_menu Pictures
wait_line "$log" '^script state running 0 paused 0' || fail "Pictures did not end"
trace_has '^insert picture by script step naming its file$' || fail "the step did not insert its own file"
trace_has '^insert picture reference code 0 items FPTH PTFR$' ||
  fail "the picture was not stored by reference: $(trace_lines '^insert picture')"
[ "$(count '^picture-dialog open')" = 1 ] || fail "the step showed the Insert Picture dialog"
[ "$(count '^script step [0-9]* code 56 result 0$')" = 1 ] || fail "Insert Picture failed: $(trace_lines '^script step ')"
[ "$(count '^script step [0-9]* code 59 result 3$')" = 1 ] || fail "Insert Movie ran: $(trace_lines '^script step ')"
# Photo's centre shows the GIF's colour once the window is drawn again.
drawn=$(count '^browse drawn record 1 ')
xdotool mousemove --sync $((x + 300)) $((y + 180)) click 1
wait_count '^browse drawn record 1 ' $((drawn + 1)) "the window was not drawn again"
sleep 0.5
import -window root "$work/shot.png" || fail "no screenshot"
colour=$(convert "$work/shot.png" -crop "1x1+$((x + 110))+$((y + 90))" +repage -format '%[hex:p{0,0}]' info:- | cut -c1-6)
[ "$colour" = C82828 ] || fail "Photo does not show the GIF: $colour"
exit_program

stored_step_records >"$work/steps.txt"
python3 - "$work/steps.txt" <<'PY' || fail "the stored steps are not the ones composed: $(cat "$work/steps.txt")"
import sys
records = [bytes.fromhex(step) for step in open(sys.argv[1]).read().split()]
# Each record after its length byte: code, four flag bytes, the option
# block, the file reference from byte 22.
assert [r[0] for r in records] == [56, 59], records
flags = [int.from_bytes(r[1:5], "big") for r in records]
assert flags[0] & 0x828 == 0x828, hex(flags[0])
assert flags[1] & 0x08 and not flags[1] & 0x800, hex(flags[1])
assert all(r[21] > 0 for r in records), [r.hex() for r in records]
PY
mkdir -p "$work/photo"
tq items "$tq_file" 1 Photo "$(winpath "$work/photo")" | tr -d '\r' >"$work/items.txt"
[ "$(awk '{ print $1 }' "$work/items.txt" | paste -sd' ')" = "FPTH PTFR" ] || fail "Photo holds: $(cat "$work/items.txt")"
[ "$(tr -d '\0' <"$work/photo/FPTH")" = "$(winpath "$gif")" ] || fail "Photo's reference names $(cat "$work/photo/FPTH")"
