#!/usr/bin/env bash
# Layouts > New Layout's assistant from the program's menus under Wine on
# the display (xdotool, waiting on the program's trace), on a copy of the
# sample: named "Quick form", Standard form, Next, Move All, Customer
# cleared with Delete and Amount moved first with Ctrl+Up, Next to the theme
# page (None, Standard and the themes of the shipped themes file beside the
# program, as Python counts them, the first of those chosen), Finish: the layout is shown as layout 3 of 3 and View > Browse shows its
# labels (tesseract). A second New Layout finishes on a double click on the
# blank layout's row; a third is cancelled after Move All. After File >
# Exit `tqdb layouts` holds four layouts and, as Python
# reads it from the sample's own field list: "Quick form" with a header, a
# body and a footer filled as the first shipped theme says, its fields in the chosen order, each label right
# aligned before its field in the field's row; "Layout #4" with the parts
# 19, 234 and 18 and no objects. A fourth makes an envelope: its row
# clicked, Next, Customer put in by Move, Return typed at the text's end, City put in, Next,
# Finish (shown in preview): "Layout #5" with the parts 160 and 240 and one
# text at (284, 285) down to 400 and across to the paper's right edge the
# generation was given, holding Customer's merge field, a carriage return
# and City's, each stored by its field's value key (`tqdb walk`; read from
# the listing's bytes, the console's line ends kept).
# The samples by their pixels (assistant_samples_check.py): the first page
# shows picture 144 of the standard form, as the build drew it, and picture
# 149 once the envelope's row is chosen; the theme page's sample of the
# first shipped theme has its header, body, footer and field fills where
# the sample's rules put them, in the file's colours.
# usage: layout_assistant_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt> <Themes.xml> <pictures folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 described=$6 themes=$7 pictures=$8
test_name=layout_assistant_test
source "$here/browse_helpers.sh"

file=$work/Assistant.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

# The assistant's sheet, from Layouts > New Layout.
open_assistant() {
  frame_menu alt+l n
  sheet=$(wait_window '^New Layout$' "$pid") || fail "Layouts > New Layout showed no assistant: $(describe_windows)"
  wait_count '^assistant page first kind 1 buttons 1$' "$1" || fail "the first page did not offer Next for a form"
}
open_assistant 1
# The kind picture at the sample control's top left, against the picture
# file and another kind's.
check_kind_picture() {
  local number=$1 other=$2 left top
  read -r left top < <(wait_line "^assistant kind picture $number painted at " | awk '{ print $7, $8 }')
  [ -n "$left" ] || fail "picture $number was not painted: $(grep '^assistant kind picture' "$log" | tail -1)"
  import -window root "$work/kind$number.png" || fail "no screenshot"
  python3 "$here/assistant_samples_check.py" kind "$work/kind$number.png" "$pictures/kind$number.bmp" \
    "$pictures/kind$other.bmp" "$left" "$top" || fail "the first page does not show picture $number"
}
check_kind_picture 144 149
read -r left top right bottom < <(wait_line '^assistant name edit at ' | awk '{ print $5, $6, $7, $8 }')
click $(((left + right) / 2)) $(((top + bottom) / 2))
keys_to "$sheet" End shift+Home
xdotool type --delay 40 "Quick form"
keys_to "$sheet" alt+t Return
wait_line '^assistant page fields kind 1 buttons 3$' >/dev/null || fail "Next did not show the field page"
wait_line '^assistant name \[Quick form\] menu 1$' >/dev/null || fail "the name was not taken: $(grep '^assistant name' "$log")"
keys_to "$sheet" alt+a
wait_line '^assistant fields \[Customer\|City\|Amount' >/dev/null || fail "Move All did not choose the fields"
keys_to "$sheet" alt+y Home Delete
wait_line '^assistant fields \[City\|Amount' >/dev/null ||
  fail "Delete did not clear Customer: $(grep '^assistant fields' "$log" | tail -1)"
keys_to "$sheet" Home Down ctrl+Up
wait_line '^assistant fields \[Amount\|City\|Order Date' >/dev/null ||
  fail "Ctrl+Up did not move Amount first: $(grep '^assistant fields' "$log" | tail -1)"
chosen=$(wait_line '^assistant fields ' | sed 's/^assistant fields \[//; s/\]$//')
keys_to "$sheet" Return
wait_line '^assistant page style kind 1 buttons 6$' >/dev/null || fail "Next did not show the theme page"
# The shipped themes after None and Standard, the first of them chosen.
shipped=$(python3 -c 'import sys, xml.etree.ElementTree as ET; print(len(ET.parse(sys.argv[1]).getroot().findall("QVTHEME")))' "$themes")
wait_line "^assistant themes $((shipped + 2)) chosen 2$" >/dev/null ||
  fail "the theme page does not list the $shipped shipped themes: $(grep '^assistant themes' "$log")"
read -r left top right bottom < <(wait_line '^assistant style sample row 2 painted at ' | awk '{ print $8, $9, $10, $11 }')
[ -n "$left" ] || fail "the theme sample was not painted: $(grep '^assistant style sample' "$log" | tail -1)"
import -window root "$work/theme.png" || fail "no screenshot"
python3 "$here/assistant_samples_check.py" style "$work/theme.png" "$themes" 0 "$left" "$top" "$right" "$bottom" ||
  fail "the theme sample does not show the first theme's fills"
keys_to "$sheet" Return
first_theme=$(python3 -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().find("QVTHEME/THEMENAME").text)' "$themes")
wait_line "^assistant finished kind 1 generation 1 theme 2 $first_theme generated$" >/dev/null ||
  fail "Finish did not generate: $(grep '^assistant' "$log" | tail -3)"
wait_line '^layout new 0 now 3 of 3 Quick form$' >/dev/null || fail "the new layout is not shown: $(grep '^layout new' "$log")"

# Browse mode shows the labels.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open"
xdotool key b
wait_line '^browse drawn record 1 ' >/dev/null || fail "browse mode drew nothing"
seen=""
for _ in 1 2 3 4 5; do
  import -window "$frame" "$work/browse.png" || fail "no screenshot"
  convert "$work/browse.png" -colorspace Gray -resize 300% "$work/browse-big.png"
  tesseract "$work/browse-big.png" "$work/browse" --psm 11 >/dev/null 2>&1
  seen=$(tr '\n' ' ' <"$work/browse.txt")
  grep -q 'Amount' "$work/browse.txt" && grep -q 'Order Date' "$work/browse.txt" && grep -q 'Currency' "$work/browse.txt" && break
  sleep 0.5
done
for label in Amount City 'Order Date' Notes Currency; do
  grep -q "$label" "$work/browse.txt" || fail "browse mode does not show the label $label: $seen"
done
grep -q 'Customer' "$work/browse.txt" && fail "the cleared Customer shows: $seen"

# The blank layout by a double click on its row.
enter_layout_mode
open_assistant 2
read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
xdotool mousemove --sync $((left + 30)) $((top + 2 + 5 * row_height + row_height / 2)) click --repeat 2 --delay 80 1
wait_line '^assistant double click row 5 finish$' >/dev/null || fail "the double click: $(grep '^assistant' "$log" | tail -2)"
wait_line '^assistant finished kind 4 generation 2 theme 0 generated$' >/dev/null ||
  fail "the blank layout was not made: $(grep '^assistant' "$log" | tail -2)"
wait_line '^layout new 0 now 4 of 4 Layout #4$' >/dev/null || fail "the blank layout is not shown: $(grep '^layout new' "$log")"
# Cancel after choosing fields makes nothing.
open_assistant 3
keys_to "$sheet" alt+t Return
wait_count '^assistant page fields kind 1 buttons 3$' 2 || fail "the third opening did not reach the field page"
keys_to "$sheet" alt+a
wait_count '^assistant fields \[Customer\|' 2 || fail "the third Move All chose nothing"
keys_to "$sheet" Escape
wait_line '^assistant cancelled$' >/dev/null || fail "Cancel did not end the assistant"

# An envelope of two merge fields on two lines.
open_assistant 4
read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
click $((left + 30)) $((top + 2 + 4 * row_height + row_height / 2))
wait_line '^assistant page first kind 6 buttons 1$' >/dev/null || fail "the envelope row offers no Next: $(grep '^assistant page' "$log" | tail -1)"
check_kind_picture 149 144
keys_to "$sheet" alt+t Return
wait_line '^assistant page content kind 6 buttons 3$' >/dev/null || fail "Next did not show the envelope's text page"
merge_customer_over_city
keys_to "$sheet" alt+f Return
wait_line '^assistant page finish kind 6 buttons 6$' >/dev/null || fail "Next did not show the finish page"
wait_line '^assistant content \[<<Customer>>[|]<<City>>\]$' >/dev/null ||
  fail "the envelope's text was not taken: $(grep -a '^assistant content' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant finished kind 6 generation 6 theme 0 generated$' >/dev/null ||
  fail "the envelope was not made: $(grep '^assistant' "$log" | tail -2)"
wait_line '^layout new 0 now 5 of 5 Layout #5$' >/dev/null || fail "the envelope is not shown: $(grep '^layout new' "$log")"
paper=$(wait_line '^assistant paper ' | awk '{ print $3, $4, $5, $6 }')
quit_program

tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts"
# The same listing with the console's line ends kept, so a text's own carriage returns stay.
"$wine_run" "$tqdb_exe" layouts "$(winpath "$file")" --contents >"$work/raw.txt" 2>/dev/null || fail "tqdb lists no layouts"
tqdb walk "$(winpath "$file")" >"$work/walk.txt" || fail "tqdb walks nothing"
python3 - "$work/after.txt" "$described" "$chosen" "$themes" "$paper" "$work/raw.txt" "$work/walk.txt" <<'PY' || fail "the stored layouts (listing in $work/after.txt)"
import sys
import xml.etree.ElementTree as ET
listing, described, chosen, themes = sys.argv[1], sys.argv[2], sys.argv[3].split("|"), sys.argv[4]
paper_right = int(sys.argv[5].split()[3])
# The sample's fields in creation order, as its description lists them.
names = []
for line in open(described):
    words = line.split()
    # The definitions come first; the layouts' own field lines follow.
    if words and words[0] == "layout":
        break
    if words and words[0] in ("field", "summary", "calc"):
        # The name runs up to the type (fields) or the next keyword.
        rest = words[1:]
        stop = {"text", "number", "date", "time", "container"} if words[0] == "field" else {"1", "number", "="}
        # A definition names its type after the name; the layouts' field
        # lines give places instead.
        name = []
        for word in rest:
            if word in stop:
                names.append(" ".join(name))
                break
            name.append(word)
expected = [name for name in names if name != "Customer"]
expected.remove("Amount")
expected.insert(0, "Amount")
assert chosen == expected, (chosen, expected)
layouts, current = {}, None
for line in open(listing):
    words = line.split()
    if line.startswith("layout "):
        current = layouts.setdefault(int(words[1]), {"parts": [], "objects": [], "name": None})
    elif current is None:
        continue
    elif line.startswith("  counter "):
        current["name"] = line.split(" name ", 1)[1].rstrip("\n")
    elif line.startswith("  part "):
        current["parts"].append((int(words[1]), int(words[5])))
        current.setdefault("fills", []).append(words[8])
    elif line.startswith("  object "):
        current["objects"].append({"type": int(words[3]), "bounds": [int(w) for w in words[5:9]]})
    elif line.startswith("    text "):
        current["objects"][-1]["text"] = line[len("    text "):].rstrip("\n")
form, blank = layouts[3], layouts[4]
assert form["name"] == "Quick form", form["name"]
assert [kind for kind, _ in form["parts"]] == [1, 4, 7], form["parts"]
# The first shipped theme's part fills, "#RRGGBB" in the file, listed as BBGGRR.
theme = ET.parse(themes).getroot().findall("QVTHEME")[0]
fills = [theme.find(part + "/FILL").get("COLOR")[1:] for part in ("HEADERPART", "BODYPART", "FOOTERPART")]
assert form["fills"] == [f[4:6] + f[2:4] + f[0:2] for f in fills], (form["fills"], fills)
fields_placed = [o for o in form["objects"] if o["type"] == 0]
labels = [o for o in form["objects"] if o["type"] == 1]
assert [o["text"] for o in labels] == expected, [o["text"] for o in labels]
assert len(fields_placed) == len(expected), len(fields_placed)
tops = [o["bounds"][0] for o in fields_placed]
assert tops == sorted(tops) and len(set(tops)) == len(tops), tops
for field, label in zip(fields_placed, labels):
    top, left, bottom, right = label["bounds"]
    assert right < field["bounds"][1] and field["bounds"][0] <= top < field["bounds"][2], (label, field)
assert sorted(layouts) == [1, 2, 3, 4, 5], sorted(layouts)
envelope = layouts[5]
assert envelope["name"] == "Layout #5", envelope["name"]
assert envelope["parts"] == [(1, 160), (4, 240)], envelope["parts"]
assert [o["bounds"] for o in envelope["objects"]] == [[284, 285, 400, paper_right]], envelope["objects"]
# The text's carriage return is a line end to a text reading: the bytes tell.
texts = [line for line in open(sys.argv[6], "rb").read().split(b"\r\n") if line.startswith(b"    text ")]
# Each merge field holds its field's value key, a letter a half byte after 0x01.
keys = {}
for line in open(sys.argv[7]):
    words = line.split()
    if len(words) == 2 and words[0].startswith("03/01/") and len(words[0]) > 6:
        keys[bytes.fromhex(words[0][6:]).decode("latin-1")] = bytes.fromhex(words[1])
merge = lambda name: b"<<\x01" + bytes(c for b in keys[name] for c in (65 + (b >> 4), 65 + (b & 15))) + b">>"
assert texts[-1] == b"    text " + merge("CUSTOMER") + b"\r" + merge("CITY"), texts[-1]
assert blank["name"] == "Layout #4", blank["name"]
assert blank["parts"] == [(1, 19), (4, 234), (7, 18)] and not blank["objects"], blank
print("layouts as expected:", form["parts"], len(fields_placed), "fields;", blank["parts"], envelope["parts"])
PY
echo "$test_name: passed"
