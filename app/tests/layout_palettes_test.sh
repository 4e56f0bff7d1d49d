#!/usr/bin/env bash
# Layout mode's status strip from the program, under Wine on the display,
# driven with xdotool and waiting on the program's trace (TABULO_EVENT_LOG),
# on a copy of the sample; the strip's buttons are found from the geometry
# resource's rectangles (status_resources.rc) at the scale the trace names:
#  - View > Layout: a key typed after a click on an empty place, taken
#    back by Backspace, leaves an empty text without pen or fill, which
#    goes when Enter ends it;
#  - View > Layout with nothing selected: a fill colour from the fill
#    colour button's pop-up becomes the document's default fill, solid
#    (its pattern was none);
#  - a double click on the text tool button keeps it chosen (the strip
#    shows it so: in the screenshot its button is sunken, its top edge
#    dark, and lit inside, as the pointer's was before); a press on the
#    pointer button released outside it changes nothing; the kept tool
#    still looks so after drawing a text with it; chosen by one click
#    (after the pointer) it looks sunken but not lit (the buttons' places
#    from the program's trace of them);
#  - the kept text tool clicked on an empty place starts a text with a
#    caret (a dark column of the screenshot, light past it); "Total #x"
#    typed reaches it, Backspace takes the x back; with the graphic and
#    text rulers shown, a click in the text ruler's tab band over it adds a
#    stop (the tab stops dialog, opened by a double click on it, shows it
#    where Python puts the click), one more dragged below the band goes
#    unapplied, a double click on the indent marker opens the paragraph
#    dialog, the first stop dragged off takes the paragraph back, the left
#    indent marker dragged moves the caret by as much and back; "#" and
#    keypad Enter end it with the symbols flag and the 138-byte style;
#  - Arrange > Tools > Rectangle, then a drag on an empty place: the new
#    rectangle has the default fill and a solid black 1-point pen; the
#    tool is the pointer again;
#  - the field tool dragged onto the layout opens the field choice, City
#    chosen with its label: the new field shows City, its label ends 11
#    points left of it;
#  - a right click on the rectangle selects it and opens its context
#    menu (format dialogs, the six palette menus, Arrange); Effects >
#    Embossed embosses it as the effect palette would, defaults unchanged;
#    one on the empty layout opens the background's menu (Select All,
#    Layout Setup, Part Setup, the palettes' menus); in the screenshots
#    the pen and fill samples show the rectangle alone (not blank), and
#    are blank after Edit > Select All (the layout's formats mixed);
#    the pen colour button with Ctrl held opens the text colours (181);
#    the status line is locked while the effects' button's menu is open
#    and let go, its text cleared, once it closes;
#  - the field clicked, Format > Align Text > Centre centres it alone
#    (code 18; its stored style's paragraph flags read by Python's
#    struct), the defaults unchanged; Format > Text Colour then gives it
#    the colour chosen (code 21; its stored style's colour read by
#    struct), the default text staying black;
#  - "<<City>>" typed after a click on an empty place is a text with
#    symbols; the file asking for a beep on a questionable word (its
#    stored spelling settings), "teh " typed into a text beeps once, "cat "
#    not; File > Spelling > Check Record in layout mode checks the layout's
#    texts: "teh" is offered in that text and Replace stores the speller's
#    "the" in it; Insert > Picture of a 40 x 20 GIF (ImageMagick) after a click
#    on an empty place makes a picture object centred on the click, one
#    use of its stored picture; Arrange > Duplicate copies it sharing the
#    picture (2 uses); a 9000-point wide GIF gives alert 3411 and no object;
#  - View > Browse commits the layout and shows "Total ?" (tesseract: the
#    page number is "?" outside printing) and the first record's city
#    where "<<City>>" was typed; after File > Exit, `tqdb
#    layouts` shows the rectangle's pen and embossed fill, the field's key and
#    label text, the checked text "the cat", the typed text "Total ##" with flags 0008 and a
#    138-byte style whose character style (Python's struct) is the
#    default text's; `tqdb defaults` the record whose fill Python reads
#    with struct at offset 418 (pattern, effect, red, green, blue); the
#    merge text holds City's value key (a letter for each half byte,
#    decoded by Python); the two picture objects at the traced bounds,
#    and `tqdb walk` one new stored picture, the small GIF, with 2 uses
#    (Python's struct).
# usage: layout_palettes_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <status_resources.rc>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 geometry_rc=$6
test_name=layout_palettes_test
source "$here/browse_helpers.sh"

file=$work/Palettes.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb defaults "$(winpath "$file")" | grep -q '^defaults none$' || fail "the sample already holds default formats"
# The stored pictures' entries (their ids' one segment, then 01).
stored_pictures() { tqdb walk "$(winpath "$file")" | tr -d '\r' | grep -E '^1F/05/[0-9A-F]+/01 '; }
stored_pictures >"$work/walk_before.txt" || fail "tqdb finds no stored picture in the sample"

# The file's spelling settings ask for a beep on a questionable word
# typed (check 6; the dialog's place not kept, 9); they name no
# dictionaries, so the program's are taken.
python3 - "$work/spell-settings.bin" <<'EOF'
import struct, sys
v = bytearray(1570)
v[0:12] = struct.pack(">4hhh", -1, -1, -1, -1, 6, 9)
open(sys.argv[1], "wb").write(v)
EOF
tqdb putfile "$(winpath "$file")" 02/0B "$(winpath "$work/spell-settings.bin")" || fail "tqdb putfile failed"

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
wait_line '^spelling setup check 6$' >/dev/null || fail "the file's beep on questionable words was not set up: $(grep '^spelling' "$log")"
enter_layout_mode
read -r wx wy < <(wait_line '^status drawn mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }') ||
  fail "the strip was not drawn in layout mode"
read -r scale < <(wait_line '^status palettes tool 1 sticky 1 scale ' | awk '{ print $NF }') ||
  fail "the strip shows no palettes with the pointer chosen"
centre() { strip_centre "$1"; }
tool_button() { centre $((36 + $1)); }
# Tool i's button (1 to 8), or the pen (9) or fill (10) sample, on the
# screen from the strip's last trace of them: left top right bottom.
strip_rect() { grep '^status palettes rects ' "$log" | tail -1 | awk -v i="$1" '{ b = 4 + (i - 1) * 4; print $b, $(b+1), $(b+2), $(b+3) }'; }
# The grey mean of a part of a screenshot (<png> <left> <top> <width>
# <height>), after a threshold when one is given.
grey_mean() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray ${6:+-threshold $6} -format '%[fx:mean]' info:-; }
# A tool button's look in a screenshot: normal (its top edge lit), pressed
# (the edge dark, the face colour inside) or sticky (pressed, lit
# inside: the highlight is white, lighter than the face).
tool_look() {
  local l t r b edge lit
  read -r l t r b < <(strip_rect "$2")
  edge=$(grey_mean "$1" $((l + 1)) "$t" $((r - l - 2)) 1)
  lit=$(grey_mean "$1" $((l + 2)) $((t + 2)) $((r - l - 3)) $((b - t - 3)) 97%)
  python3 -c 'import sys; e, s = map(float, sys.argv[1:]); print("normal" if e > 0.9 else "sticky" if e < 0.7 and s > 0.5 else "pressed" if e < 0.7 and s < 0.1 else "unclear %.2f %.2f" % (e, s))' "$edge" "$lit"
}
# A sample's inside in a screenshot: blank when every pixel is white.
sample_look() {
  local l t r b
  read -r l t r b < <(strip_rect "$2")
  convert "$1" -crop "$((r - l - 2))x$((b - t - 2))+$((l + 1))+$((t + 1))" +repage -colorspace Gray \
    -format '%[fx:minima == 1]' info:- | sed 's/^1$/blank/; s/^0$/drawn/'
}
# Waits until a window of the program shows that was not among $1 (a menu).
wait_new_window() {
  for _ in $(seq 50); do
    [ -n "$(comm -13 <(echo "$1") <(visible_windows | sort))" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_line '^status palettes rects ' >/dev/null || fail "the strip did not trace its buttons' places"
import -window root "$work/tools-start.png"
[ "$(tool_look "$work/tools-start.png" 1)" = sticky ] && [ "$(tool_look "$work/tools-start.png" 2)" = normal ] ||
  fail "the pointer does not look kept and the text tool normal: $(tool_look "$work/tools-start.png" 1), $(tool_look "$work/tools-start.png" 2)"

# An empty text without pen or fill goes when its editing ends (before a
# default fill is chosen, which new texts would take).
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 470)) $((ly + 150))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place was not taken"
xdotool type --delay 60 "x"
read -r gone < <(wait_line '^layout text [0-9]+ typed \[x\]$' | awk '{ print $3 }') || fail "the key started no text"
xdotool key --clearmodifiers BackSpace
wait_line "^layout text $gone typed \\[\\]$" >/dev/null || fail "Backspace did not empty the text"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $gone removed$" >/dev/null || fail "the empty text was kept: $(grep '^layout text' "$log" | tail -1)"

# A fill colour with nothing selected: the menu's fourth cell of its first row.
read -r fx fy < <(centre 2)
click "$fx" "$fy"
read -r mx my < <(wait_line '^layout palette 2 menu 182 at ' | awk '{ print $(NF-1), $NF }') || fail "the fill colour pop-up did not open"
# The third cell of the first row (the cells run down the columns).
sleep 0.3
xdotool key Down Right Right Return
read -r chosen < <(wait_line '^layout palette code 9 value ' | awk '{ print $NF }') || fail "no fill colour was chosen"
wait_line "^layout defaults 9 saved 1 fill 2 $chosen pen 2 1 000000$" >/dev/null ||
  fail "the fill did not become the default: $(grep '^layout defaults' "$log" | tail -1)"

# A double click keeps the text tool (the window is tall enough for the
# first row of tools); a press on the pointer released outside it changes nothing.
read -r ox oy < <(tool_button 2)
xdotool mousemove --sync "$ox" "$oy" click --repeat 2 --delay 80 1
wait_line '^layout tool 2$' >/dev/null || fail "the text tool button did not choose the text tool"
wait_line '^layout tool sticky 1$' >/dev/null || fail "a double click did not keep the text tool"
wait_line '^status palettes tool 2 sticky 1 ' >/dev/null || fail "the strip does not show the text tool kept"
import -window root "$work/tools-kept.png"
[ "$(tool_look "$work/tools-kept.png" 2)" = sticky ] && [ "$(tool_look "$work/tools-kept.png" 1)" = normal ] ||
  fail "the kept text tool does not look so: $(tool_look "$work/tools-kept.png" 2), the pointer $(tool_look "$work/tools-kept.png" 1)"
read -r px py < <(tool_button 1)
mouse_drag "$px" "$py" $((px + 150)) "$py"
wait_line '^layout tool button 1 released outside$' >/dev/null || fail "the pointer press was not tracked"
[ "$(grep -E '^layout tool [0-9]+$' "$log" | tail -1)" = "layout tool 2" ] || fail "a release outside changed the tool"

# The kept text tool: a click on an empty place starts a text with its
# caret, the keys go into it (a wrong key taken back by Backspace), the
# caret follows the text, Enter on the keypad ends it with its symbols.
# (The empty text above was new too, and drew its caret.)
news=$(grep -cE '^layout text [0-9]+ new bounds ' "$log")
carets=$(grep -cE '^layout text [0-9]+ caret 0 at ' "$log")
click $((lx + 260)) $((ly + 165))
wait_count '^layout text [0-9]+ new bounds ' $((news + 1)) || fail "the text tool's click made no text"
read -r typed < <(grep -E '^layout text [0-9]+ new bounds ' "$log" | tail -1 | awk '{ print $3 }')
wait_count "^layout text [0-9]+ caret 0 at " $((carets + 1)) && grep -E "^layout text [0-9]+ caret 0 at " "$log" | tail -1 | grep -q "^layout text $typed " ||
  fail "the new text shows no caret"
xdotool type --delay 60 "Total #x"
wait_line "^layout text $typed typed \\[Total #x\\]$" >/dev/null || fail "the keys did not reach the text: $(grep '^layout text' "$log" | tail -1)"
read -r ch ctop cbottom < <(wait_line "^layout text $typed caret 8 at " | awk '{ print $(NF-2), $(NF-1), $NF }') ||
  fail "the caret did not follow the typed text"
# The caret's column is dark from its top to its bottom, the column past it
# light. The caret blinks: a screenshot taken while it is off is taken again,
# for a few of its blinks.
for _ in 1 2 3 4 5 6 7 8; do
  import -window root "$work/typing.png"
  dark=$(convert "$work/typing.png" -crop "1x$((cbottom - ctop))+$((lx + ch))+$((ly + ctop))" +repage -colorspace Gray \
    -threshold 50% -format '%[fx:round((1-mean)*h)]' info:-)
  after=$(convert "$work/typing.png" -crop "1x$((cbottom - ctop))+$((lx + ch + 2))+$((ly + ctop))" +repage -colorspace Gray \
    -threshold 50% -format '%[fx:round((1-mean)*h)]' info:-)
  [ "$dark" -eq 0 ] && [ "$after" -eq 0 ] || break
done
[ "$dark" -eq $((cbottom - ctop)) ] && [ "$after" -eq 0 ] ||
  fail "no caret at $ch: $dark of $((cbottom - ctop)) pixels dark there, $after past it"
[ "$(tool_look "$work/typing.png" 2)" = sticky ] || fail "the text tool does not look kept while its text is typed: $(tool_look "$work/typing.png" 2)"
xdotool key --clearmodifiers BackSpace
wait_line "^layout text $typed typed \\[Total #\\]$" >/dev/null || fail "Backspace did not take the x back"
# The text ruler over the typed text (Layouts > Graphic Rulers, then Text
# Ruler): a click in its tab band adds a stop there, which the text keeps
# as its own paragraph (the tab stops dialog, opened by a double click on
# the stop, shows it where Python puts the click in inches); a second stop
# dragged below the band goes unapplied; the first dragged off takes the
# paragraph back to none. The rulers go again after.
layouts_command() { frame_menu alt+l "$@"; }
layouts_command g
wait_line '^rulers unit ' >/dev/null || fail "Graphic Rulers drew no rulers"
layouts_command x
band=$(wait_line '^layout text-ruler band at ') || fail "the text ruler shows no band over the typed text"
read -r bx by bw bh < <(echo "$band" | awk '{ print $5, $6, $8, $10 }')
echo "$band" | grep -qE ' first 0 left 0 right '"$((bw - 1))"' tabs 0$' || fail "the band shows no default paragraph: $band"
# The rulers are in inches: their spacing is the pixels of an inch at this zoom.
inch=$(wait_line '^rulers unit 0 zoom 100 ' | awk '{ print $9 }')
applied=$(grep -c '^text-ruler applied mode 0x8080 done$' "$log")
click $((bx + 16)) $((by + 7))
wait_line '^text-ruler tab 0 placed$' >/dev/null || fail "a click in the tab band made no stop"
wait_count '^text-ruler applied mode 0x8080 done$' $((applied + 1)) || fail "the new stop was not applied to the text"
wait_line '^layout text-ruler band at .* tabs 1 16$' >/dev/null ||
  fail "the band does not show the stop at 16 pixels: $(grep '^layout text-ruler band' "$log" | tail -1)"
mouse_drag $((bx + 26)) $((by + 7)) $((bx + 26)) $((by + bh + 20))
wait_line '^text-ruler tab 1 removed$' >/dev/null || fail "the second stop dragged off the band did not go"
[ "$(grep -c '^text-ruler applied mode 0x8080 done$' "$log")" -eq $((applied + 1)) ] || fail "a new stop dragged off was applied"
xdotool mousemove --sync $((bx + 16)) $((by + 11)) click --repeat 2 --delay 80 1
rows=$(wait_line '^tabs-dialog open ') || fail "a double click on the stop did not open the tab stops dialog"
python3 - "$rows" "$inch" <<'PY' || fail "the dialog shows the stop elsewhere: $rows"
import sys
words, inch = sys.argv[1].split(), int(sys.argv[2])
shown = float(words[words.index("rows") + 1])
expected = 16 / inch  # 16 pixels from the text's edge, in inches
assert abs(shown - expected) < 0.0015, (shown, expected)
PY
xdotool key --clearmodifiers Escape
wait_line '^text-ruler dialog tabs ' >/dev/null || fail "the tab stops dialog did not come back to the ruler"
# A double click on the left indent marker opens the paragraph dialog over the text.
xdotool mousemove --sync "$bx" $((by + 10)) click --repeat 2 --delay 80 1
wait_line '^paragraph-dialog open ' >/dev/null || fail "a double click on the indent marker did not open the paragraph dialog"
xdotool key --clearmodifiers Escape
wait_line '^text-ruler dialog paragraph ' >/dev/null || fail "the paragraph dialog did not come back to the ruler"
mouse_drag $((bx + 16)) $((by + 7)) $((bx + 16)) $((by + bh + 20))
wait_line '^text-ruler tab 0 removed$' >/dev/null || fail "the stop dragged off the band did not go"
wait_count '^text-ruler applied mode 0x8080 done$' $((applied + 2)) || fail "the stop's removal was not applied"
wait_line '^layout text-ruler band at .* tabs 0$' >/dev/null || fail "the band still shows a stop"
# The left indent marker dragged 18 pixels right takes the first line along:
# the caret moves by as many points as Python makes of them; dragged back,
# the text has no paragraph of its own again.
read -r h0 < <(wait_line "^layout text $typed caret 7 at " | awk '{ print $(NF-2) }')
carets=$(grep -c "^layout text $typed caret 7 at " "$log")
indents=$(grep -c '^text-ruler applied mode 0x0050 done$' "$log")
mouse_drag "$bx" $((by + 10)) $((bx + 18)) $((by + 10))
wait_count '^text-ruler applied mode 0x0050 done$' $((indents + 1)) || fail "the indent drag was not applied"
wait_line '^layout text-ruler band at .* first 18 left 18 right ' >/dev/null ||
  fail "the band does not show the indents 18 pixels in: $(grep '^layout text-ruler band' "$log" | tail -1)"
wait_count "^layout text $typed caret 7 at " $((carets + 1)) || fail "the caret was not drawn again"
h1=$(wait_line "^layout text $typed caret 7 at " | awk '{ print $(NF-2) }')
[ "$h1" = "$(python3 -c "print($h0 + round(18 * 72 / $inch))")" ] || fail "the caret moved from $h0 to $h1"
mouse_drag $((bx + 18)) $((by + 10)) "$bx" $((by + 10))
wait_count '^text-ruler applied mode 0x0050 done$' $((indents + 2)) || fail "the indent drag back was not applied"
wait_line '^layout text-ruler band at .* first 0 left 0 right ' >/dev/null || fail "the indents did not come back"
layouts_command x
layouts_command g
xdotool type --delay 60 "#"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $typed ended flags 0008 style 138$" >/dev/null ||
  fail "the text did not end with its symbols: $(grep '^layout text' "$log" | tail -1)"
read -r textBox < <(wait_line '^layout text selected 1 bounds ' | awk '{ print $6, $7, $8, $9 }') || fail "the ended text was not selected"

# The text tool chosen again by one click (after the pointer's button):
# for one use, sunken but not lit. (The window shows the first row of
# tools only.)
strip_click() { local l t r b; read -r l t r b < <(strip_rect "$1"); click $(((l + r) / 2)) $(((t + b) / 2)); }
drawn=$(grep -c '^status palettes tool 1 sticky 1 ' "$log")
strip_click 1
wait_count '^status palettes tool 1 sticky 1 ' $((drawn + 1)) || fail "the pointer's button did not choose the pointer"
drawn=$(grep -c '^status palettes tool 2 sticky 0 ' "$log")
strip_click 2
wait_count '^status palettes tool 2 sticky 0 ' $((drawn + 1)) || fail "one click on the text tool did not choose it for one use"
import -window root "$work/tools-once.png"
[ "$(tool_look "$work/tools-once.png" 2)" = pressed ] && [ "$(tool_look "$work/tools-once.png" 1)" = normal ] ||
  fail "the text tool does not look chosen once: $(tool_look "$work/tools-once.png" 2), the pointer $(tool_look "$work/tools-once.png" 1)"

# The rectangle tool (Arrange > Tools), used once; a rectangle below Photo, right of Notes.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+a || fail "the Arrange menu did not open"
xdotool key t r
wait_line '^layout tool 4$' >/dev/null || fail "Arrange > Tools > Rectangle did not choose the rectangle"
mouse_drag $((lx + 410)) $((ly + 206)) $((lx + 440)) $((ly + 226))
read -r rt rl rb rr < <(wait_line '^layout new object [0-9]* type 5 ' | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }') ||
  fail "no rectangle was made"
wait_line "^layout new object pen 2 1 000000 fill 2 0 $chosen$" >/dev/null ||
  fail "the rectangle did not take the defaults: $(grep '^layout new object pen' "$log" | tail -1)"
wait_line '^layout tool 1$' >/dev/null || fail "the tool did not turn back into the pointer"

# The field tool dragged onto the layout: City with its label.
read -r dx dy < <(centre 19)
mouse_drag "$dx" "$dy" $((lx + 300)) $((ly + 290))
wait_line '^layout field dialog relationship 0 fields ' >/dev/null || fail "the field choice did not open"
dialog=$(wait_window "Specify Field" "$pid") || fail "no field choice dialog"
keys_to "$dialog" Down Return
wait_line '^layout field dialog chose City label 1$' >/dev/null || fail "City was not chosen: $(grep '^layout field dialog' "$log" | tail -1)"
read -r ft fl fb fr < <(wait_line '^layout new object [0-9]* type 0 ' | awk '{ print $(NF-3), $(NF-2), $(NF-1), $NF }')
read -r labelRight < <(wait_line '^layout field label ' | awk '{ print $NF }') || fail "no label was made"
[ "$labelRight" = $((fl - 11)) ] || fail "the label ends at $labelRight, not 11 points left of $fl"

# A right click on the rectangle (the field is selected) makes it the
# selection and opens its menu: the bar's format dialogs that are enabled,
# every palette menu of a rectangle, the Arrange menu; Effects > Embossed applies effect
# 1 to the rectangle alone, as the palette's command (the defaults stay).
shown=$(visible_windows | sort)
xdotool mousemove 0 0 mousemove --sync $((lx + 425)) $((ly + 216)) click 3
wait_line '^layout context menu kind 1 selected 1 types 0x20$' >/dev/null ||
  fail "the right click did not open the rectangle's menu: $(grep '^layout context menu' "$log" | tail -1)"
read -r items < <(wait_line '^context menu layout items ') || fail "the layout menu was not shown"
for want in '0xC804\[Te&xt Format...\] ' '\[Fill &Colour\]' '\[&Pattern\]' '\[&Effects\]' '\[Pen &Colour\]' \
  '\[Pen &Pattern\]' '\[Line &Width\]' '- 0xFFFFFFFF\[&Arrange\]$'; do
  echo "$items" | grep -q -- "$want" || fail "the rectangle's menu lacks $want: $items"
done
# Only what may be done now is offered: no Paste with an empty clipboard,
# no field's or picture's dialog for a rectangle, nothing greyed.
if echo "$items" | grep -q -e 'Paste\]' -e 'Graphic Format' -e 'F&ield Format' -e '\]off'; then
  fail "the rectangle's menu offers what cannot be done: $items"
fi
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$shown") <(visible_windows | sort))" ] && break
  sleep 0.1
done
xdotool key e e
wait_line '^context menu layout chose 0xA701$' >/dev/null || fail "Effects > Embossed was not chosen: $(grep '^context menu layout chose' "$log" | tail -1)"
wait_line '^layout palette code 44 value 000001$' >/dev/null || fail "the choice did not reach the effect's command"
wait_line '^layout format 44 objects 1$' >/dev/null || fail "the effect was not applied to the rectangle"
# The rectangle alone: both samples show its pen and fill (the fill
# chosen above is no white).
wait_line '^status palettes rects .* mixed pen 0 fill 0$' >/dev/null || fail "the strip shows mixed formats for the rectangle alone"
import -window root "$work/samples-one.png"
[ "$chosen" = FFFFFF ] || [ "$(sample_look "$work/samples-one.png" 10)" = drawn ] || fail "the fill sample is blank for the rectangle"
[ "$(sample_look "$work/samples-one.png" 9)" = drawn ] || fail "the pen sample is blank for the rectangle"
# Edit > Select All takes every object of the layout, whose pens and
# fills differ: both samples are left blank.
selected_all=$(grep -c '^layout select all ' "$log")
frame_menu alt+e a
wait_count '^layout select all [1-9]' $((selected_all + 1)) || fail "Edit > Select All selected nothing in layout mode"
wait_line '^status palettes rects .* mixed pen 1 fill 1$' >/dev/null || fail "the strip does not show the whole layout's formats as mixed"
import -window root "$work/samples-mixed.png"
[ "$(sample_look "$work/samples-mixed.png" 9)" = blank ] || fail "the pen sample is drawn for a mixed selection"
[ "$(sample_look "$work/samples-mixed.png" 10)" = blank ] || fail "the fill sample is drawn for a mixed selection"
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 460)) $((ly + 216))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place did not end the rectangle's selection"
# The pen colour button with Ctrl held: the text colours' menu (181);
# Escape closes it choosing nothing.
read -r cx cy < <(centre 5)
shown=$(visible_windows | sort)
xdotool mousemove --sync "$cx" "$cy" keydown ctrl click 1 keyup ctrl
wait_line '^layout palette 5 menu 181 at ' >/dev/null || fail "Ctrl with the pen colour button did not open the text colours: $(grep '^layout palette 5 menu' "$log" | tail -1)"
wait_new_window "$shown" || fail "the text colours' menu did not show"
xdotool key Escape
wait_line '^layout palette 5 chose 0x0$' >/dev/null || fail "Escape did not close the text colours' menu"
# The effects' button: the status line locked while its menu is open, let
# go with its text cleared after (None chosen with nothing selected).
locks=$(grep -c '^layout palette 4 status line locked 0$' "$log")
read -r ex ey < <(centre 4)
shown=$(visible_windows | sort)
click "$ex" "$ey"
wait_line '^layout palette 4 menu 68 at ' >/dev/null || fail "the effects' button opened no menu"
grep -A1 '^layout palette 4 status line locked 1$' "$log" | tail -1 | grep -q '^layout palette 4 menu 68 at ' ||
  fail "the status line was not locked as the effects' menu opened"
wait_new_window "$shown" || fail "the effects' menu did not show"
xdotool key Down Return
wait_count '^layout palette 4 status line locked 0$' $((locks + 1)) || fail "the status line stayed locked after the effects' menu"
grep -B1 '^layout palette 4 status line locked 0$' "$log" | tail -2 | head -1 | grep -q '^status-text none bar \[\]$' ||
  fail "the status line's text was not cleared after the effects' menu: $(grep -B1 '^layout palette 4 status line locked 0$' "$log" | tail -2)"
# A right click on the empty layout beside it: nothing selected, the
# background's menu (Select All, Layout Setup, Part Setup, the palettes'
# menus); Escape closes it choosing nothing.
shown=$(visible_windows | sort)
xdotool mousemove --sync $((lx + 460)) $((ly + 216)) click 3
wait_line '^layout context menu kind 4 selected 0 types 0x0$' >/dev/null ||
  fail "the empty layout's right click gave no background menu: $(grep '^layout context menu' "$log" | tail -1)"
read -r items < <(wait_count '^context menu layout items ' 2 >/dev/null; grep '^context menu layout items ' "$log" | tail -1)
for want in '^context menu layout items 0xE12A\[Select &All\] - 0xC7DC\[Layout &Setup...\] 0xC7DD\[&Part Setup...\] ' \
  '\[Fill &Colour\]' '\[&Effects\]' '\[Line &Width\]$'; do
  echo "$items" | grep -q -- "$want" || fail "the background's menu lacks $want: $items"
done
for _ in $(seq 50); do
  [ -n "$(comm -13 <(echo "$shown") <(visible_windows | sort))" ] && break
  sleep 0.1
done
xdotool key Escape
wait_count '^context menu layout chose 0x0$' 1 || fail "Escape did not close the background's menu"

# The field clicked and Format > Align Text > Centre: code 18 reaches it
# alone, and no default changes (it is no new object any more).
click $((lx + (fl + fr) / 2)) $((ly + (ft + fb) / 2))
wait_line "^layout click selected 1 bounds $ft $fl $fb $fr " >/dev/null || fail "the click did not select the field"
frame_menu alt+o a c
wait_line '^layout format 18 objects 1$' >/dev/null ||
  fail "Align Text > Centre did not reach the field: $(grep -E '^layout (text menu|format) ' "$log" | tail -2)"
if grep -q '^layout defaults 18 ' "$log"; then fail "centring the selected field changed the defaults"; fi

# Still selected, the field takes Format > Text Colour's third cell (code
# 21) alone; its stored style's colour is read back below.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+o || fail "the Format menu did not open"
open_popup c || fail "Format > Text Colour did not open"
xdotool key Down Right Right Return
read -r textColour < <(wait_line '^layout text menu code 21 ' | awk '{ print $NF }') || fail "Format > Text Colour chose nothing"
wait_line '^layout format 21 objects 1$' >/dev/null ||
  fail "the text colour did not reach the field: $(grep -E '^layout (text menu|format) ' "$log" | tail -2)"
[ "$textColour" != 000000 ] || fail "the text colour chosen was the field's own black"

# A merge field typed after a click on an empty place right of City
# (nothing selected): the text holds symbols and is stored by City's value
# key.
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
ended=$(grep -c '^layout text selected 1 bounds ' "$log")
click $((lx + 310)) $((ly + 95))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place was not taken"
xdotool type --delay 60 "<<City>>"
read -r merged < <(wait_line '^layout text [0-9]+ typed \[<<City>>\]$' | awk '{ print $3 }') ||
  fail "the typed merge field did not reach a text: $(grep '^layout text' "$log" | tail -1)"
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $merged ended flags 0008 style 138$" >/dev/null ||
  fail "the merge text did not end with its symbols: $(grep '^layout text' "$log" | tail -1)"
wait_count '^layout text selected 1 bounds ' $((ended + 1)) || fail "the merge text was not selected"
read -r mergeBox < <(grep '^layout text selected 1 bounds ' "$log" | tail -1 | awk '{ print $6, $7, $8, $9 }')

# Checking as one types in a text: "teh " beeps once its space ends it,
# "cat " does not. File > Spelling > Check Record checks the layout's
# texts in layout mode: "teh" is offered in that text (any other word is
# ignored) and Replace stores the speller's first suggestion, "the".
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 470)) $((ly + 90))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click on an empty place was not taken"
xdotool type --delay 60 "teh "
read -r spelt < <(wait_line '^layout text [0-9]+ typed \[teh \]$' | awk '{ print $3 }') || fail "the keys started no text"
wait_line '^spelling typed word \[teh\]$' >/dev/null || fail "the typed \"teh\" was not found questionable"
wait_count '^spelling signal beep$' 1 || fail "the questionable word did not beep"
xdotool type --delay 60 "cat "
xdotool key --clearmodifiers KP_Enter
wait_line "^layout text $spelt ended " >/dev/null || fail "the checked text did not end: $(grep '^layout text' "$log" | tail -1)"
[ "$(grep -c '^spelling signal beep$' "$log")" = 1 ] || fail "a known word beeped: $(grep '^spelling typed' "$log")"
frame_menu alt+f l r
dialog=$(wait_window '^Spelling$' "$pid") || fail "Check Record in layout mode showed no spelling dialog"
offered=0
while :; do
  for _ in $(seq 150); do
    [ "$(grep -c '^spelling word \[' "$log")" -gt "$offered" ] && break
    grep -q '^spelling finished ' "$log" && break 2
    sleep 0.2
  done
  [ "$(grep -c '^spelling word \[' "$log")" -gt "$offered" ] || fail "the layout's check neither offered a word nor finished"
  offered=$((offered + 1))
  [ "$offered" -le 20 ] || fail "the layout's check offered more than 20 words"
  if [ "$(grep '^spelling word \[' "$log" | tail -1)" = "spelling word [teh]" ]; then
    wait_line "^spelling layout word object $spelt offset 0 length 3$" >/dev/null ||
      fail "teh was not shown in its text: $(grep '^spelling layout word' "$log" | tail -1)"
    keys_to "$dialog" Return
    wait_line '^spelling replace \[the\] code 0$' >/dev/null || fail "teh was not replaced in the text"
  else
    keys_to "$dialog" alt+i
  fi
done
wait_count '^spelling replace \[the\] code 0$' 1 || fail "the layout's check offered no teh"
keys_to "$dialog" Escape
wait_line '^spelling dialog closed ' >/dev/null || fail "Done did not close the layout's spelling dialog"
wait_line '^spelling layout texts changed 1$' >/dev/null || fail "the checked text was not changed"

# Insert > Picture after a click on an empty place at (480, 250) points:
# the picture centred there, selected; Arrange > Duplicate shares it.
convert -size 40x20 xc:'#3366CC' "$work/small.gif" && convert -size 9000x20 xc:'#3366CC' "$work/wide.gif" ||
  fail "ImageMagick made no pictures"
insert_picture() {
  frame_menu alt+i p
  choose_picture_file "$1" || fail "Insert > Picture shows no Insert Picture dialog in layout mode"
}
empty_clicks=$(grep -c '^layout marquee selected 0 ' "$log")
click $((lx + 480)) $((ly + 250))
wait_count '^layout marquee selected 0 ' $((empty_clicks + 1)) || fail "the click below the merge text was not taken"
insert_picture "$work/small.gif"
read -r pictureBox < <(wait_line '^layout insert picture [0-9]+ embedded bounds [-0-9 ]+ uses 1$' | awk '{ print $7, $8, $9, $10 }') ||
  fail "Insert > Picture placed no picture with one use: $(grep '^layout insert picture' "$log" | tail -1)"
[ "$pictureBox" = "240 460 260 500" ] || fail "the 40 x 20 picture is at $pictureBox, not centred on (480, 250)"
wait_line "^layout picture selected 1 bounds $pictureBox " >/dev/null || fail "the inserted picture is not selected alone"
arranged=$(grep -c '^layout arrange selected ' "$log")
frame_menu alt+a p
wait_line '^layout picture shared uses 2$' >/dev/null ||
  fail "Arrange > Duplicate did not share the picture: $(grep '^layout picture shared' "$log" | tail -1)"
wait_count '^layout arrange selected ' $((arranged + 1)) || fail "Arrange > Duplicate left no selection"
read -r copyBox < <(grep '^layout arrange selected 1 bounds ' "$log" | tail -1 | awk '{ print $6, $7, $8, $9 }')
[ -n "$copyBox" ] && [ "$copyBox" != "$pictureBox" ] || fail "the duplicate is not selected alone: $(grep '^layout arrange selected' "$log" | tail -1)"
# 9000 points wide: alert 3411 and nothing placed.
objects=$(grep -c '^layout insert picture [0-9]' "$log")
insert_picture "$work/wide.gif"
wait_line '^layout insert picture code 3411$' >/dev/null || fail "the wide picture gave no 3411: $(grep '^layout insert picture' "$log" | tail -1)"
wait_line '^alert-text 10001 The object is too large to fit in the layout\.$' >/dev/null ||
  fail "alert 3411 does not say the picture is too large: $(grep '^alert-text' "$log" | tail -1)"
alert=$(program_window alert) || fail "alert 3411 did not show"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 3411 stayed"
[ "$(grep -c '^layout insert picture [0-9]' "$log")" = "$objects" ] || fail "the wide picture was placed"

drawn=$(grep -c '^browse drawn record 1 ' "$log")
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
# Browse shows the typed text with its page-number symbol put in: "?"
# outside printing.
wait_count '^browse drawn record 1 ' $((drawn + 1)) || fail "View > Browse did not draw the record"
read -r x y _ _ < <(content_at 1)
import -window root "$work/browse.png"
shown=$(read_box "$work/browse.png" "$textBox")
[ "$(echo "$shown" | head -1)" = "Total ?" ] || fail "Browse shows [$shown] for the typed text, not Total ?"
shown=$(read_box "$work/browse.png" "$mergeBox")
[ "$(echo "$shown" | head -1)" = "London" ] || fail "Browse shows [$shown] for the typed merge field, not the first record's London"
quit_program
stored_pictures >"$work/walk.txt" || fail "tqdb finds no stored picture after"
python3 - "$work/walk_before.txt" "$work/walk.txt" "$(stat -c %s "$work/small.gif")" <<'EOF' || fail "the stored pictures' uses differ"
import struct, sys
before = set(open(sys.argv[1]).read().split("\n"))
new = [l.split() for l in open(sys.argv[2]).read().split("\n") if l and l not in before]
# An entry without its length byte: 0, checksum, uses, layout uses,
# changes, items, then each item's type and size.
entries = [struct.unpack_from(">BIIIHH4sI", bytes.fromhex(v)) for _, v in new]
assert len(entries) == 1, new
_, _, uses, _, _, count, tag, size = entries[0]
assert (uses, count, tag, size) == (2, 1, b"GIFf", int(sys.argv[3])), entries[0]
EOF

tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts after"
tqdb layouts "$(winpath "$file")" --styles >"$work/styles.txt" || fail "tqdb lists no styles after"
tqdb defaults "$(winpath "$file")" >"$work/defaults.txt" || fail "tqdb shows no defaults"
python3 - "$work/after.txt" "$work/defaults.txt" "$chosen" "$rt $rl $rb $rr" "$ft $fl $fb $fr" "$work/styles.txt" "$textBox" \
  "$mergeBox" "$pictureBox" "$copyBox" "$textColour" <<'EOF' || fail "the stored layout or defaults differ"
import struct, sys
after, defaults, chosen, rect, field, styles, text_box, merge_box, picture_box, copy_box, text_colour = sys.argv[1:]
# The program names colours as 0x00BBGGRR; the record keeps red, green, blue bytes.
bbggrr = int(chosen, 16)
want_rgb = (bbggrr & 0xFF, bbggrr >> 8 & 0xFF, bbggrr >> 16 & 0xFF)
hexes = [l.split()[1] for l in open(defaults) if l.startswith("bytes ")]
record = bytes.fromhex(hexes[0])
assert len(record) == 460, len(record)
pattern, effect, r, g, b, _ = struct.unpack_from(">BB4B", record, 418)
assert (pattern, effect, (r, g, b)) == (2, 0, want_rgb), ("default fill", pattern, effect, (r, g, b))
pen = struct.unpack_from(">BB4B", record, 412)
assert pen[:5] == (2, 1, 0, 0, 0), ("default pen", pen)
lines = []
for line in open(after):
    if line.startswith("layout 2 "):
        break
    lines.append(line.rstrip("\n"))
def following(bounds, count=2):
    for i, line in enumerate(lines):
        if line.startswith("  object ") and line.split()[5:9] == bounds.split():
            return lines[i + 1:i + 1 + count]
    sys.exit("no object at " + bounds)
pen_line = following(rect)[0].split()
# Embossed (effect 1) from the context menu.
assert pen_line == ["pen", "2", "1", "000000", "fill", "2", "1", chosen], pen_line
field_lines = following(field)
assert field_lines[1].split()[:2] == ["field", "020102"], field_lines  # City, the second field
texts = [l for l in lines if l.startswith("    text ")]
assert "    text City" in texts, texts
# The text checked in layout mode holds the replacement.
assert "    text the cat" in [t.rstrip() for t in texts] and not any("teh" in t for t in texts), texts
# The typed text: its flags say symbols (0x08), its style record is the
# 138-byte form whose character style is the default text's.
typed = following(text_box, 3)
assert typed[1:] == ["    textflags 0008", "    text Total ##"], typed
# The merge text: between its brackets 0x01 and a letter "A" + n for each
# half byte of City's value key, its field key 020102 without the length.
merge = following(merge_box, 3)
assert merge[1] == "    textflags 0008", merge
inner = merge[2][len("    text "):]
assert inner.startswith("<<\x01") and inner.endswith(">>"), merge
letters = inner[3:-2].encode()
key = bytes((letters[i] - 65) << 4 | (letters[i + 1] - 65) for i in range(0, len(letters), 2))
assert key == bytes.fromhex("0102"), (merge, key.hex())
# The inserted picture and its duplicate are picture objects.
objects = [l.split() for l in lines if l.startswith("  object ")]
for box in (picture_box, copy_box):
    assert [o[3] for o in objects if o[5:9] == box.split()] == ["2"], (box, objects)
style_lines = []
for line in open(styles):
    if line.startswith("layout 2 "):
        break
    style_lines.append(line.rstrip("\n"))
at = next(i for i, l in enumerate(style_lines) if l.startswith("  object ") and l.split()[5:9] == text_box.split())
style = bytes.fromhex(style_lines[at + 2].split()[2])
assert len(style) == 138, len(style)
font, size, face, _, paragraph = struct.unpack_from("<hhH2sH", style, 0)
default_text = next(l.split() for l in open(defaults) if l.startswith("text "))
assert [font, size, face, paragraph] == [int(default_text[2]), int(default_text[4]), int(default_text[6], 16),
                                         int(default_text[8], 16)], ("style", font, size, face, paragraph, default_text)
# The field centred by Align Text: its style's paragraph flags (offset 8)
# hold centre (0x0002) alone of the alignment bits; its size is the default's.
at = next(i for i, l in enumerate(style_lines) if l.startswith("  object ") and l.split()[5:9] == field.split())
own = next(l for l in style_lines[at + 1:] if l.startswith("    style ") or l.startswith("  object "))
field_style = bytes.fromhex(own.split()[2])
assert len(field_style) == 166, len(field_style)
_, field_size, _, _, field_paragraph = struct.unpack_from("<hhH2sH", field_style, 0)
assert field_paragraph & 0x0007 == 0x0002 and field_size == int(default_text[4]), ("field style", field_size, hex(field_paragraph))
# Its colour (offset 10: red, green, blue) is the one Text Colour chose,
# named 0x00BBGGRR by the program; the default text stays black.
v = int(text_colour, 16)
assert struct.unpack_from("3B", field_style, 10) == (v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF), ("field colour", field_style[10:13].hex(), text_colour)
assert default_text[9:11] == ["colour", "000000"], ("default text colour", default_text)
EOF
echo "$test_name: passed"
