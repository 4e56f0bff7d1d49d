#!/usr/bin/env bash
# The style page's sample of a theme with patterned fills and an effect,
# under Wine on the display: the program started from a folder of its own
# (links to the test program's files) whose themes file holds one theme,
# its header filled dark grey (pattern 6), its body grey (7) and its
# footer light grey (8), each in a colour of its own, and its body field
# embossed on a solid fill. Layouts > New Layout, Standard form, Move All,
# Next: the theme is the style page's first theme row, chosen; on the
# screenshot every pixel of the three bands that no sample object covers
# is the fill's colour where the pattern's 8 x 8 bits (counted from the
# sample's top left) are set and white where they are not, and the field
# has white upper and left edges and dark grey lower and right ones around
# its fill, where the sample's rules put the field.
# usage: theme_sample_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=theme_sample_test
source "$here/browse_helpers.sh"

# The program's folder with a themes folder of the test's own.
folder=$work/program
mkdir -p "$folder/Themes" || fail "no program folder"
for entry in "$(dirname "$program")"/*; do
  [ "$(basename "$entry")" = Themes ] || ln -s "$entry" "$folder/" || fail "no link to $entry"
done
cat >"$folder/Themes/Themes.xml" <<'THEMES'
<?xml version="1.0" encoding="UTF-8"?>
<QVTHEMES>
  <QVTHEME>
    <THEMENAME>Patterns</THEMENAME>
    <VERSION>1.0</VERSION>
    <THEMEDEFAULT>STANDARD</THEMEDEFAULT>
    <HEADERPART>
      <FILL PATTERN="DKGRAY" COLOR="#1F3F7F"/>
    </HEADERPART>
    <BODYPART>
      <FILL PATTERN="GRAY" COLOR="#2F6F2F"/>
      <FIELD>
        <EFFECT>EMBOSS</EFFECT>
        <FILL PATTERN="SOLID" COLOR="#C0C0C0"/>
      </FIELD>
    </BODYPART>
    <FOOTERPART>
      <FILL PATTERN="LTGRAY" COLOR="#7F1F1F"/>
    </FOOTERPART>
  </QVTHEME>
</QVTHEMES>
THEMES
program=$folder/$(basename "$program")

file=$work/Themes.TQ5
cp "$sample" "$file" || fail "no sample database"
new_layout_on "$file"
standard_form_next
keys_to "$sheet" alt+a
wait_line '^assistant fields \[Customer' >/dev/null || fail "Move All did not choose the fields"
keys_to "$sheet" Return
wait_line '^assistant page style kind 1 buttons 6$' >/dev/null || fail "Next did not show the theme page"
wait_line '^assistant themes 3 chosen 2$' >/dev/null || fail "the theme page does not list the one theme: $(grep '^assistant themes' "$log")"
read -r left top right bottom < <(wait_line '^assistant style sample row 2 painted at ' | awk '{ print $8, $9, $10, $11 }')
[ -n "${bottom:-}" ] || fail "the theme sample was not painted"
import -window root "$work/theme.png" || fail "no screenshot"
convert "$work/theme.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -depth 8 "rgb:$work/theme.rgb" ||
  fail "no crop"
python3 - "$work/theme.rgb" $((right - left)) $((bottom - top)) <<'PY' || fail "the sample's pixels differ ($work/theme.png)"
import sys
pixels = open(sys.argv[1], "rb").read()
width, height = int(sys.argv[2]), int(sys.argv[3])
assert len(pixels) == width * height * 3, (len(pixels), width, height)
def at(x, y):
    return tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
dark, grey, light = [0xDD, 0x77] * 4, [0xAA, 0x55] * 4, [0x88, 0x22] * 4
body_top, footer_top = height - 129, height - 29
# Each band where no sample object stands: the header and the body below
# their objects (40 high from 1 below the band's top), the footer right of
# its text (100 wide from 1 in).
regions = [("header", 42, body_top, 0, width, dark, rgb("#1F3F7F")),
           ("body", body_top + 42, footer_top, 0, width, grey, rgb("#2F6F2F")),
           ("footer", footer_top, height, 102, width, light, rgb("#7F1F1F"))]
wrong = []
for name, y0, y1, x0, x1, rows, colour in regions:
    assert y1 > y0 and x1 > x0, (name, y0, y1, x0, x1)
    for y in range(y0, y1):
        for x in range(x0, x1):
            want = colour if (rows[y % 8] >> (7 - x % 8)) & 1 else (255, 255, 255)
            if at(x, y) != want:
                wrong.append((name, x, y, at(x, y), want))
assert not wrong, (len(wrong), wrong[:5])
# The field from (91, 1) to (196, 41) on the body, its fill 7 across and 9
# down inside: emboss edges one pixel wide around the solid fill.
left, top, right, bottom = 91 + 7, body_top + 1 + 9, 196 - 7, body_top + 41 - 9
white, shade, fill = (255, 255, 255), (0x40, 0x40, 0x40), (0xC0, 0xC0, 0xC0)
mid_x, mid_y = (left + right) // 2, (top + bottom) // 2
edges = {"top": (at(mid_x, top), white), "left": (at(left, mid_y), white),
         "bottom": (at(mid_x, bottom - 1), shade), "right": (at(right - 1, mid_y), shade),
         "fill": (at(right - 4, bottom - 4), fill)}
assert all(got == want for got, want in edges.values()), edges
print("bands patterned bit for bit; the field embossed")
PY
keys_to "$sheet" Escape
wait_line '^assistant cancelled$' >/dev/null || fail "Cancel did not end the assistant"
quit_program
echo "$test_name: passed"
