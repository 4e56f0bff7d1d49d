#!/usr/bin/env bash
# Layout mode's text ruler item strip from the program under Wine on the
# display, driven with xdotool and waiting on the program's trace
# (TABULO_EVENT_LOG), on a copy of the sample; the items' places and
# images are read with pefile from the resource library the program loads
# (ruler_items_oracle.py under the system's Python, which has pefile:
# FILLRECTDATA 400 and bitmap 1400):
#  - Layouts > Graphic Rulers, then Text Ruler: the strip shows above the
#    content, its buttons without a typed text drawn neither plain nor
#    pressed (greyed); its unit box's menu turns the rulers to
#    centimetres and back to inches all the same;
#  - a text started with the text tool: every button shows its own image
#    of the image list, pixel for pixel, plain (bold, italic, underline
#    off) or pressed (one alignment; the left tab kind, the window's
#    first);
#  - the centre tab-kind button clicked: it shows pressed, the left one
#    plain; a click in the ruler's tab band adds a stop; the
#    alignment-character button clicked, another click adds a second stop;
#    each stop drawn with its kind's marker (bitmaps 1420 + kind, pefile);
#    the centre alignment button clicked centres the text; the last word
#    selected by Shift and the arrows and made bold by the bold button
#    shows it pressed;
#  - after keypad Enter, View > Browse and File > Exit, `tqdb layouts`
#    gives the text a paragraph item (read by Python's struct) with the two
#    stops, of kinds centre (2) and alignment character (3), both on the
#    decimal separator ".", at the points Python makes of the clicks'
#    pixels from the text's left edge (the rulers' inch in pixels from the
#    trace), its runs a bold one where the word starts; its stored style
#    (struct) is centred, and `tqdb defaults` gives the document's default
#    text that style (font, size, face, paragraph flags): a text just made
#    gives the defaults its style.
# usage: layout_ruler_items_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=layout_ruler_items_test
source "$here/browse_helpers.sh"
source "$here/ruler_items_helpers.sh"

file=$work/RulerItems.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

frame_menu alt+l g
wait_line '^rulers unit ' >/dev/null || fail "Graphic Rulers drew no rulers"
frame_menu alt+l x
read -r sx sy < <(wait_line '^text-ruler strip at [0-9-]+ [0-9-]+ disabled ' | awk '{ print $4, $5 }') ||
  fail "Text Ruler showed no item strip"
inch=$(wait_line '^rulers unit 0 zoom 100 ' | awk '{ print $9 }')
layout_corner || fail "the layout was not drawn below the strip"

wait_looks "$disabled_looks" >"$work/looks.txt" || fail "without a typed text the buttons are not greyed: $(cat "$work/looks.txt")"
# The unit box answers without a typed text: its menu turns the rulers to
# centimetres, and back to inches.
for unit in c:1 i:0; do
  drawn=$(grep -c "^rulers unit ${unit#*:} " "$log")
  menus=$(grep -c '^text-ruler menu 31 at ' "$log")
  strip_click 2
  wait_count '^text-ruler menu 31 at ' $((menus + 1)) || fail "the unit box opened no units menu"
  xdotool key --clearmodifiers "${unit%:*}"
  wait_count "^rulers unit ${unit#*:} " $((drawn + 1)) ||
    fail "the units menu did not turn the rulers to unit ${unit#*:}: $(wait_line '^rulers unit ')"
done

# A text started with the text tool on an empty place of the layout.
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t t
wait_line '^layout tool 2$' >/dev/null || fail "Arrange > Tools > Text did not choose the text tool"
news=$(grep -cE '^layout text [0-9]+ new bounds ' "$log")
click $((lx + 260)) $((ly + 165))
wait_count '^layout text [0-9]+ new bounds ' $((news + 1)) || fail "the text tool's click made no text"
read -r typed < <(grep -E '^layout text [0-9]+ new bounds ' "$log" | tail -1 | awk '{ print $3 }')
xdotool type --delay 60 "Total of all the orders"
wait_line "^layout text $typed typed \\[Total of all the orders\\]$" >/dev/null || fail "the keys did not reach the text"
wait_line '^text-ruler strip at .* enabled style 0x000 alignment [0-9-]+ tab kind 0$' >/dev/null ||
  fail "the strip does not follow the typed text: $(grep '^text-ruler strip' "$log" | tail -1)"
wait_looks "normal normal normal $one_alignment pressed normal normal normal" >"$work/looks.txt" ||
  fail "the typed text's strip does not show the images: $(cat "$work/looks.txt")"

band=$(wait_line '^layout text-ruler band at ') || fail "the text ruler shows no band over the typed text"
read -r bx by bw < <(echo "$band" | awk '{ print $5, $6, $8 }')
[ "$bw" -gt 80 ] || fail "the typed text is too narrow for two stops: $band"
applied=$(grep -c '^text-ruler applied mode 0x8080 done$' "$log")
strip_click 16
wait_line '^text-ruler tab kind 2$' >/dev/null || fail "the centre tab-kind button chose no centre stops"
wait_looks "normal normal normal $one_alignment normal pressed normal normal" >"$work/looks.txt" ||
  fail "the centre tab-kind button does not show pressed: $(cat "$work/looks.txt")"
click $((bx + 30)) $((by + 7))
wait_count '^text-ruler applied mode 0x8080 done$' $((applied + 1)) || fail "the centre stop was not applied to the text"
strip_click 18
wait_line '^text-ruler tab kind 3$' >/dev/null || fail "the alignment-character button chose no such stops"
wait_looks "normal normal normal $one_alignment normal normal normal pressed" >"$work/looks.txt" ||
  fail "the alignment-character button does not show pressed: $(cat "$work/looks.txt")"
click $((bx + 70)) $((by + 7))
wait_count '^text-ruler applied mode 0x8080 done$' $((applied + 2)) || fail "the decimal stop was not applied to the text"
wait_line '^layout text-ruler band at .* tabs 2 30 70$' >/dev/null ||
  fail "the band does not show the two stops: $(grep '^layout text-ruler band' "$log" | tail -1)"
# Each stop drawn with its kind's marker.
for _ in $(seq 25); do
  import -window root "$work/marks.png" || break
  oracle marks "$work/marks.png" "$bx" "$by" "$library" 2:30 3:70 2>"$work/marks.txt" && marked=1 && break
  sleep 0.2
done
[ -n "${marked:-}" ] || fail "the stops are not drawn with their kinds' markers: $(tail -1 "$work/marks.txt")"
strip_click 12
wait_line '^text-ruler strip at .* enabled style 0x000 alignment 1 tab kind 3$' >/dev/null ||
  fail "the centre alignment button did not centre the text: $(grep '^text-ruler strip' "$log" | tail -1)"
wait_looks "normal normal normal normal pressed normal normal normal normal normal pressed" >"$work/looks.txt" ||
  fail "the centre alignment button does not show pressed: $(cat "$work/looks.txt")"
# "orders" selected by the keys and made bold from the strip: the
# selection's bold shows pressed.
xdotool key --clearmodifiers --delay 80 shift+Left shift+Left shift+Left shift+Left shift+Left shift+Left
wait_line "^layout text $typed selection 17 23$" >/dev/null ||
  fail "Shift and the arrows did not select the last word: $(grep "^layout text $typed selection" "$log" | tail -1)"
strip_click 8
wait_line "^layout text $typed menu 0xC02E styled$" >/dev/null ||
  fail "the bold button did not reach the selection: $(grep -E '^layout text .* menu ' "$log" | tail -1)"
wait_looks "pressed normal normal normal pressed normal normal normal normal normal pressed" >"$work/looks.txt" ||
  fail "the bold selection does not show the bold button pressed: $(cat "$work/looks.txt")"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $typed ended " >/dev/null || fail "keypad Enter did not end the text"
commit_layout_and_quit

tqdb layouts "$(winpath "$file")" --contents >"$work/contents.txt" || fail "tqdb layouts --contents failed"
tqdb layouts "$(winpath "$file")" --styles >"$work/styles.txt" || fail "tqdb layouts --styles failed"
tqdb defaults "$(winpath "$file")" >"$work/defaults.txt" || fail "tqdb defaults failed"
python3 - "$work/contents.txt" "$work/styles.txt" "$inch" "$work/defaults.txt" <<'PY' || fail "the stored paragraph or the defaults are not the strip's: $(grep -A3 ' type 1 ' "$work/styles.txt" | grep paragraph; grep '^text font' "$work/defaults.txt")"
import struct, sys
from fractions import Fraction

def objects(path):
    """Each object's lines by (layout line, object number)."""
    found, layout, number = {}, None, None
    for line in open(path).read().splitlines():
        line = line.rstrip("\r")
        if line.startswith("layout "):
            layout = line.split()[1]
        elif line.startswith("  object "):
            number = (layout, line.split()[1])
            found[number] = []
        elif line.startswith("    ") and number is not None:
            found[number].append(line.strip())
    return found

contents, styles = objects(sys.argv[1]), objects(sys.argv[2])
inch = int(sys.argv[3])
typed = [k for k, lines in contents.items() if "text Total of all the orders" in lines]
assert len(typed) == 1, typed
lines = styles[typed[0]]
item = bytes.fromhex(next(l.split()[1] for l in lines if l.startswith("paragraph ")))
tabs = struct.unpack_from(">h", item, 4 + 32)[0]
stops = [struct.unpack_from(">hhhhi", item, 38 + 12 * n) for n in range(tabs)]
# 30 and 70 pixels from the text's left edge, in 16.16 points.
want = [(2, 0, 46, 0, Fraction(30 * 72, inch)), (3, 0, 46, 0, Fraction(70 * 72, inch))]
assert len(stops) == 2, stops
for got, expected in zip(stops, want):
    assert got[:4] == expected[:4], (got, expected)
    assert abs(got[4] - expected[4] * 65536) <= 2, (got, float(expected[4]))
# The bold run from where "orders" starts.
runs = next(l.split()[2] for l in contents[typed[0]] if l.startswith("runs ")).split(",")
starts = {int(r.split(":")[0]): r.split(":")[1] for r in runs}
at = "Total of all the orders".index("orders")
assert "b" in starts.get(at, "") and "b" not in starts.get(0, ""), runs
style = bytes.fromhex(next(l.split()[2] for l in lines if l.startswith("style ")))
font, size, face = struct.unpack_from("<hhH", style, 0)
flags = struct.unpack_from("<H", style, 8)[0]
assert flags & 0x07 == 0x02, hex(flags)
# The new text's character style became the document's default.
words = next(l.split() for l in open(sys.argv[4]).read().splitlines() if l.startswith("text font "))
assert (int(words[2]), int(words[4]), int(words[6], 16), int(words[8], 16)) == (font, size, face, flags), (words, font, size, face, flags)
PY
exit 0
