#!/usr/bin/env bash
# A report through Layouts > New Layout from the program's menus under Wine
# on the display (xdotool, waiting on the program's trace), on a copy of the
# sample: named "Print by city", the report row, grouped with sub-totals and
# grand totals; Customer, City and Amount chosen; grouped by City (the
# grouping sample's bars on the screen where Python's cell grid puts them,
# in its colours); the sort
# page shows City as a group row and Amount is added descending below it;
# Total Amount by City trailing and a trailing grand total; the page number
# top left, the date top right and a custom footer text "Thank you" typed in
# the text dialog; the script "Print by city"; Finish. After File > Exit,
# as Python reads `tqdb layouts --contents`, `tqdb scripts` and `tqdb walk`:
# the parts header, leading and trailing sub-summaries by City, body,
# trailing grand summary and footer; Total Amount under the Amount column in
# both summaries, a rule over it in the grand summary; the header's "##" at
# the left and "//" at the right, the footer's text; the file's sort
# City ascending then Amount descending (struct); the script's steps 6, 39
# (0x60), 41 (0x20), 55, 6 with the report's name in the first. Then labels
# through the labels row: the set-up page's custom measures as they start (3
# across of 2.5 in, 1 in high: pitch 72 and 180 in the trace), Customer and
# City put in on the contents page: a header and a body of 72 holding the text.
# usage: report_assistant_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=report_assistant_test
source "$here/browse_helpers.sh"

file=$work/Report.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode

frame_menu alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "Layouts > New Layout showed no assistant: $(describe_windows)"
wait_count '^assistant page first kind 1 buttons 1$' 1 || fail "the first page did not open"
read -r left top right bottom < <(wait_line '^assistant name edit at ' | awk '{ print $5, $6, $7, $8 }')
click $(((left + right) / 2)) $(((top + bottom) / 2))
keys_to "$sheet" End shift+Home
xdotool type --delay 40 "Print by city"
read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
click $((left + 30)) $((top + 2 + row_height + row_height / 2))
wait_line '^assistant page first kind 2 buttons 1$' >/dev/null || fail "the report row offers no Next: $(grep '^assistant page' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant page report-layout kind 8 buttons 3$' >/dev/null || fail "Next did not show the report kind page"
keys_to "$sheet" alt+g alt+s alt+r
wait_line '^assistant report kind 13$' >/dev/null || fail "the kind is not 13: $(grep '^assistant report kind' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant page fields kind 13 buttons 3$' >/dev/null || fail "Next did not show the field page"
keys_to "$sheet" alt+f Tab Home shift+Down shift+Down alt+m
wait_line '^assistant fields \[Customer[|]City[|]Amount\]$' >/dev/null || fail "the fields: $(grep '^assistant fields' "$log" | tail -1)"
keys_to "$sheet" alt+f Return
wait_line '^assistant page group kind 13 buttons 3$' >/dev/null || fail "Next did not show the grouping page"
keys_to "$sheet" alt+l Home Down alt+m
wait_line '^assistant groups \[City\]$' >/dev/null || fail "the groups: $(grep '^assistant groups' "$log" | tail -1)"
# The sample of one group with its level selected, pixel by pixel as Python draws the cells.
read -r sl st sr sb < <(wait_line '^assistant group sample levels 1 selected 1 at ' | awk '{ print $9, $10, $11, $12 }')
[ -n "${sb:-}" ] || fail "no sample of one group: $(grep '^assistant group sample' "$log" | tail -1)"
import -window root "$work/sample.png" || fail "no screenshot"
convert "$work/sample.png" -crop "$((sr - sl))x$((sb - st))+$sl+$st" +repage -depth 8 "rgb:$work/sample.rgb" ||
  fail "no crop"
python3 - "$work/sample.rgb" "$here/../assistant/tests" $((sr - sl)) $((sb - st)) <<'PY' || fail "the sample's pixels ($work/sample.png)"
import sys
sys.path.insert(0, sys.argv[2])
from group_sample_test import sample  # noqa: E402
# Raw bytes, three a pixel, row after row.
pixels = open(sys.argv[1], "rb").read()
width, height = int(sys.argv[3]), int(sys.argv[4])
assert len(pixels) == width * height * 3, (len(pixels), width, height)
rows = sample(1, 1)[1:]
x0, y0 = (width - 75) // 2, (height - 92) // 2
colours = {"0": (255, 255, 255), "1": (0xC0, 0xC0, 0xC0), "2": (0, 0, 255)}
wrong = []
for i, row in enumerate(rows):
    for j, cell in enumerate(row):
        x, y = x0 + 13 * j + 5, y0 + 6 * i + 1
        got = tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
        if got != colours[cell]:
            wrong.append((i + 1, j + 1, cell, got))
assert not wrong, wrong[:5]
PY
keys_to "$sheet" alt+r Return
wait_line '^assistant page sort kind 13 buttons 3$' >/dev/null || fail "Next did not show the sort page"
wait_line '^assistant sort \[City [(]ascending, group[)]\]$' >/dev/null || fail "the group row: $(grep '^assistant sort' "$log" | tail -1)"
keys_to "$sheet" alt+d alt+l Home Down Down alt+m
wait_line '^assistant sort \[City [(]ascending, group[)][|]Amount [(]descending[)]\]$' >/dev/null ||
  fail "Amount was not sorted below City: $(grep '^assistant sort' "$log" | tail -1)"
keys_to "$sheet" alt+s Return
wait_count '^assistant page totals kind 13 buttons 3$' 1 || fail "Next did not show the sub-totals page"
keys_to "$sheet" alt+p Down alt+d
wait_line '^assistant subtotals \[Total Amount - City - Trailing\]$' >/dev/null ||
  fail "the sub-total: $(grep '^assistant subtotals' "$log" | tail -1)"
keys_to "$sheet" alt+p Return
wait_count '^assistant page totals kind 13 buttons 3$' 2 || fail "Next did not show the grand totals page"
keys_to "$sheet" alt+p Down alt+d
wait_line '^assistant grandtotals \[Total Amount - Trailing\]$' >/dev/null ||
  fail "the grand total: $(grep '^assistant grandtotals' "$log" | tail -1)"
keys_to "$sheet" alt+p Return
wait_line '^assistant page style kind 13 buttons 3$' >/dev/null || fail "Next did not show the theme page"
keys_to "$sheet" Return
wait_line '^assistant page header-footer kind 13 buttons 3$' >/dev/null || fail "Next did not show the header and footer page"
keys_to "$sheet" alt+l Down
wait_line '^assistant item 0 kind 1 \[\]$' >/dev/null || fail "the page number: $(grep '^assistant item' "$log" | tail -1)"
keys_to "$sheet" alt+r Down Down
wait_line '^assistant item 2 kind 2 \[\]$' >/dev/null || fail "the date: $(grep '^assistant item' "$log" | tail -1)"
keys_to "$sheet" alt+t c c
dialog=$(wait_window '^Custom Text$' "$pid") || fail "no text dialog: $(describe_windows)"
xdotool type --delay 40 "Thank you"
keys_to "$dialog" Return
wait_line '^assistant item 4 kind 5 \[Thank you\]$' >/dev/null || fail "the footer text: $(grep '^assistant item' "$log" | tail -1)"
keys_to "$sheet" alt+l Return
wait_line '^assistant page script kind 13 buttons 3$' >/dev/null || fail "Next did not show the script page"
keys_to "$sheet" alt+c alt+m
xdotool type --delay 40 "Print by city"
keys_to "$sheet" Return
wait_line '^assistant script name \[Print by city\]$' >/dev/null || fail "the script's name: $(grep '^assistant script' "$log" | tail -1)"
wait_line '^assistant page finish kind 13 buttons 6$' >/dev/null || fail "Next did not show the finish page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 13 generation 8 theme .* generated$' >/dev/null ||
  fail "Finish did not generate: $(grep '^assistant' "$log" | tail -3)"
wait_line '^assistant script \[Print by city\] alert 0' >/dev/null || fail "no script: $(grep '^assistant script' "$log" | tail -1)"

# Labels: the labels row, the set-up page's measures as they start (3
# across the printable width, 1 inch high), Customer over City.
enter_layout_mode
frame_menu alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "the second New Layout showed no assistant: $(describe_windows)"
read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
click $((left + 30)) $((top + 2 + 3 * row_height + row_height / 2))
wait_line '^assistant page first kind 5 buttons 1$' >/dev/null || fail "the labels row offers no Next: $(grep '^assistant page' "$log" | tail -1)"
keys_to "$sheet" Return
wait_line '^assistant page label-setup kind 5 buttons 3$' >/dev/null || fail "Next did not show the label set-up page"
keys_to "$sheet" alt+c alt+a Return
wait_line '^assistant labels accepted alert 0 pitch 72 180 columns 3$' >/dev/null ||
  fail "the labels' measures: $(grep '^assistant labels' "$log" | tail -1)"
wait_line '^assistant page label-content kind 5 buttons 3$' >/dev/null || fail "Next did not show the label contents page"
merge_customer_over_city
keys_to "$sheet" alt+f Return
wait_line '^assistant page finish kind 5 buttons 6$' >/dev/null || fail "Next did not show the labels' finish page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 5 generation 5 theme 0 generated$' >/dev/null ||
  fail "the labels were not made: $(grep '^assistant' "$log" | tail -2)"
quit_program

tqdb layouts "$(winpath "$file")" --contents >"$work/after.txt" || fail "tqdb lists no layouts"
tqdb scripts "$(winpath "$file")" >"$work/scripts.txt" || fail "tqdb lists no scripts"
tqdb walk "$(winpath "$file")" >"$work/walk.txt" || fail "tqdb walks nothing"
python3 - "$work/after.txt" "$work/scripts.txt" "$work/walk.txt" <<'PY' || fail "the stored report (listings in $work)"
import struct
import sys
listing, scripts, walk = sys.argv[1:4]
def read_layout(name):
    """The parts (type, top, height, break) and objects of the layout named."""
    found, inside = {"parts": [], "objects": []}, False
    for line in open(listing):
        words = line.split()
        if line.startswith("layout "):
            inside = False
        elif line.startswith("  counter "):
            inside = line.split(" name ", 1)[1].rstrip("\n") == name
        elif not inside:
            continue
        elif line.startswith("  part "):
            brk = " ".join(words[words.index("break") + 1:]) if "break" in words else None
            found["parts"].append((int(words[1]), int(words[3]), int(words[5]), brk))
        elif line.startswith("  object "):
            found["objects"].append({"type": int(words[3]), "bounds": [int(w) for w in words[5:9]]})
        elif line.startswith("    text "):
            found["objects"][-1]["text"] = line[len("    text "):].rstrip("\n")
        elif line.startswith("    field "):
            found["objects"][-1]["field"] = words[1]
    return found
layout = read_layout("Print by city")
parts = layout["parts"]
assert [p[0] for p in parts] == [1, 3, 4, 5, 6, 7], parts
assert [p[3] for p in parts if p[0] in (3, 5)] == ["City", "City"], parts
def within(kind):
    part = [p for p in parts if p[0] == kind][0]
    return [o for o in layout["objects"] if part[1] <= o["bounds"][0] < part[1] + part[2]]
texts = {o.get("text"): o["bounds"] for o in layout["objects"] if o["type"] == 1}
# Titles in the header name the columns; their left edges are the columns'.
columns = {name: texts[name][1] for name in ("Customer", "Amount")}
assert "City" not in texts, texts
body = sorted(o["bounds"][1] for o in within(4) if o["type"] == 0)
assert body == sorted(columns.values()), (body, columns)
for kind in (5, 6):
    lefts = sorted(o["bounds"][1] for o in within(kind) if o["type"] == 0)
    assert columns["Amount"] in lefts, (kind, lefts, columns)
rules = [o for o in layout["objects"] if o["type"] == 4]
assert len(rules) == 1 and rules[0]["bounds"][1] == columns["Amount"], rules
assert texts["##"][1] == 0 and texts["//"][1] > texts["##"][3] + 300, texts
footer = within(7)
assert [o.get("text") for o in footer] == ["Thank you"], footer
steps = [bytes.fromhex(line.split()[1]) for line in open(scripts) if line.startswith("  ")]
assert [(s[0], struct.unpack(">I", s[1:5])[0]) for s in steps] == [(6, 4), (39, 0x60), (41, 0x20), (55, 0), (6, 4)], steps
assert steps[0][5:] == bytes([13]) + b"Print by city", steps[0]
ids = {}
sort = []
for line in open(walk):
    words = line.split()
    if len(words) == 2 and words[0].startswith("03/01/"):
        ids[bytes.fromhex(words[0][6:]).decode("latin-1")] = bytes.fromhex(words[1])
    if len(words) == 2 and words[0].startswith("0A/"):
        sort.append(struct.unpack(">BB6s6s6s", bytes.fromhex(words[1]).ljust(20, b"\0")))
assert [(e[1], e[2][2]) for e in sort] == [(1, ids["CITY"][1]), (2, ids["AMOUNT"][1])], sort
# The labels: a header down to the first label, a body of the pitch, one text.
labels = read_layout("Layout #4")
label_texts = [o.get("text") for o in labels["objects"] if o["type"] == 1]
assert [p[0] for p in labels["parts"]] == [1, 4] and labels["parts"][1][2] == 72, labels
assert len(label_texts) == 1 and label_texts[0].startswith("<<Customer>>"), labels
print("report as expected:", parts, "labels", labels["parts"])
PY
echo "$test_name: passed"
