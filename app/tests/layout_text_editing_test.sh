#!/usr/bin/env bash
# A text object edited in place in layout mode through the text engine,
# from the program under Wine on the display, driven with xdotool and
# waiting on the program's trace (TABULO_EVENT_LOG), on a copy of the
# sample:
#  - the text tool clicked at the left of the sample's "Order book" title
#    takes it up with the caret before its first letter; six Right arrows
#    move the caret to the middle (offset 6, before "book"), "new " typed
#    there makes "Order new book";
#  - Edit > Undo takes the typing back ("Order book"), a second Undo brings
#    it again;
#  - a double click on "book" (found where the caret's trace put offset
#    10 after the typing) selects the word (offsets 10 to 14), Format > Style > Italic makes
#    it italic within the title, which is bold throughout;
#  - Format > Align Text > Centre while typing centres the title as a
#    whole, its editor laying it out again;
#  - keypad Enter ends the edit; View > Browse shows "Order new book",
#    read by tesseract in the title's place;
#  - after File > Exit `tqdb layouts` holds the new text with two style
#    runs: the title's bold from 0 and bold italic from where Python finds
#    "book", in the title's size and colour as the sample describes them,
#    and its stored style (read by Python's struct) is centred.
# usage: layout_text_editing_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=layout_text_editing_test
source "$here/browse_helpers.sh"

file=$work/TextEditing.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

# The title's box, as the sample describes it: "text TOP LEFT BOTTOM RIGHT ... | Order book".
read -r tt tl tb tr < <(awk -F'|' '/^text .*\| Order book$/ { split($1, w, " "); print w[2], w[3], w[4], w[5]; exit }' "$description")
[ -n "$tr" ] || fail "the sample describes no Order book title"

xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t t
wait_line '^layout tool 2$' >/dev/null || fail "Arrange > Tools > Text did not choose the text tool"
click $((lx + tl + 3)) $((ly + (tt + tb) / 2))
read -r text < <(wait_line '^layout text [0-9]+ taken up$' | awk '{ print $3 }') || fail "the title was not taken up"
wait_line "^layout text $text selection 0 0$" >/dev/null ||
  fail "the click did not put the caret before the first letter: $(grep "^layout text $text selection" "$log" | tail -1)"

# The caret moved to the middle by the arrows, text typed there.
xdotool key --clearmodifiers --delay 80 Right Right Right Right Right Right
wait_line "^layout text $text selection 6 6$" >/dev/null || fail "the arrows did not move the caret to offset 6"
xdotool type --delay 80 "new "
wait_line "^layout text $text typed \\[Order new book\\]$" >/dev/null ||
  fail "the typing did not go into the middle: $(grep "^layout text $text typed" "$log" | tail -1)"

# The caret after "new " stands before "book": where a double click goes.
read -r bh ctop cbottom < <(wait_line "^layout text $text caret 10 at " | awk '{ print $(NF-2), $(NF-1), $NF }') ||
  fail "the caret at offset 10 is not traced"

# Undo takes the typing back, and again brings it.
undos=$(grep -c "^layout text $text undo$" "$log")
plain=$(grep -c "^layout text $text typed \\[Order book\\]$" "$log")
typed=$(grep -c "^layout text $text typed \\[Order new book\\]$" "$log")
frame_menu alt+e Return
wait_count "^layout text $text undo$" $((undos + 1)) || fail "Edit > Undo did not reach the typed text"
wait_count "^layout text $text typed \\[Order book\\]$" $((plain + 1)) || fail "Undo did not take the typing back"
frame_menu alt+e Return
wait_count "^layout text $text undo$" $((undos + 2)) || fail "the second Undo did not reach the typed text"
wait_count "^layout text $text typed \\[Order new book\\]$" $((typed + 1)) ||
  fail "the second Undo did not bring the typing again: $(grep "^layout text $text typed" "$log" | tail -1)"

# A double click inside "book" selects the word, made italic.
xdotool mousemove --sync $((lx + bh + 8)) $((ly + (ctop + cbottom) / 2)) click --repeat 2 --delay 80 1
wait_line "^layout text $text selection 10 14$" >/dev/null ||
  fail "the double click did not select book: $(grep "^layout text $text selection" "$log" | tail -1)"
frame_menu alt+o y i
wait_line "^layout text $text menu 0xC02F styled$" >/dev/null ||
  fail "Format > Style > Italic did not reach the selection: $(grep -E '^layout text .* menu ' "$log" | tail -1)"

# A paragraph item while typing reaches the text as a whole: centred.
frame_menu alt+o a c
wait_line "^layout text $text menu 0xC03D applied$" >/dev/null ||
  fail "Format > Align Text > Centre did not reach the typed text: $(grep -E '^layout text .* menu ' "$log" | tail -1)"
wait_line "^layout text $text paragraph again$" >/dev/null || fail "the editor did not take the centring"

xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $text ended " >/dev/null || fail "keypad Enter did not end the edit"
wait_line "^layout text $text stored runs 2$" >/dev/null ||
  fail "the text did not store two runs: $(grep "^layout text $text stored runs" "$log" | tail -1)"

# Browse: the new title read in its place.
frame_menu alt+v b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
wait_count '^browse drawn record 1 ' 2 || fail "browse mode did not draw record 1 again"
read -r x y _ _ < <(content_at 1)
read_ok=""
for _ in 1 2 3 4 5; do
  import -window root "$work/browse.png"
  read_region "$work/browse.png" "$((tr - tl)) $((tb - tt)) $((x + tl)) $((y + tt))" 200 | grep -q "Order new book" && {
    read_ok=1
    break
  }
  sleep 0.5
done
[ -n "$read_ok" ] || fail "the new title is not read in browse mode: [$(cat "$work/region.txt" 2>/dev/null)]"
quit_program

tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts after"
tqdb layouts "$(winpath "$file")" --styles >"$work/styles.txt" || fail "tqdb lists no styles after"
python3 - "$work/after.txt" "$description" "$work/styles.txt" <<'EOF' || fail "the stored title is not the edited one"
import re, struct, sys
lines = [l.rstrip("\n") for l in open(sys.argv[1])]
described = next(l for l in open(sys.argv[2]) if l.rstrip("\n").endswith("| Order book"))
words = described.split("|")[0].split()
size, colour = words[words.index("size") + 1], words[words.index("colour") + 1].upper()
at = next(i for i, l in enumerate(lines) if l == "    text Order new book")
runs = next(l for l in lines[at + 1:] if l.startswith("    runs ") or l.startswith("  object "))
assert runs.startswith("    runs "), ("no runs after the text", runs)
text = "Order new book"
expected = "0:b:%s:%s,%d:bi:%s:%s" % (size, colour, text.index("book"), size, colour)
assert runs.split()[2] == expected, (runs, expected)
# Its style (memory order, `struct`) is centred: paragraph flag 0x02 of the three alignments.
head = next(lines[i] for i in range(at, -1, -1) if lines[i].startswith("  object "))
styles = [l.rstrip("\n") for l in open(sys.argv[3])]
# The same object, its index, type and bounds, in the styles' listing.
first = next(i for i, l in enumerate(styles) if l.startswith("  object ") and l.split()[:8] == head.split()[:8])
style = next(l for l in styles[first + 1:] if l.startswith("    style ") or l.startswith("  object "))
assert style.startswith("    style "), ("no style after", head, style)
flags = struct.unpack_from("<H", bytes.fromhex(style.split()[2]), 8)[0]
assert flags & 0x07 == 0x02, hex(flags)
EOF
echo "$test_name: passed"
