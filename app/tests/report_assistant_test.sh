#!/usr/bin/env bash
# A report through Layouts > New Layout from the program's menus under Wine
# on the display (xdotool, waiting on the program's trace), on a copy of the
# sample: named "Print by city", the report row, grouped with sub-totals and
# grand totals (the report kind page's picture of the kind on the screen as
# the build drew it); Customer, City and Amount chosen; grouped by City (the
# grouping sample's bars on the screen where Python's cell grid puts them,
# in its colours); the sort
# page shows City as a group row and Amount is added descending below it;
# Total Amount by City trailing and a trailing grand total; the page number
# top left, the date top right and a custom footer text "Thank you" typed in
# the text dialog; a GIF chosen in the picture dialog at the footer's left,
# a second footer picture refused (alert 3420, its place emptied); the
# script "Print by city"; Finish. After File > Exit,
# as Python reads `tqdb layouts --contents`, `tqdb scripts` and `tqdb walk`:
# the parts header, leading and trailing sub-summaries by City, body,
# trailing grand summary and footer; Total Amount under the Amount column in
# both summaries, a rule over it in the grand summary; the header's "##" at
# the left and "//" at the right, the footer's text, the footer's picture
# at the footer's top left in the GIF's size; the file's sort
# City ascending then Amount descending (struct); the script's steps 6, 39
# (0x60), 41 (0x20), 55, 6 with the report's name in the first. Scripts >
# Print by city sorts and ends on the report, printed onto the test printer
# (A4, printable 18 points in): pdftotext reads on every page the page number
# and today's date over the column titles and "Thank you" at the foot, and
# between them each city, its orders and its sub-total and at the end the
# grand total, as Python sums the sample (decimal). Then labels through the
# labels row: the set-up page's custom measures as they start (3 across the
# printable width, 1 in high: pitch 72 and 186 in the trace), Customer and
# City put in on the contents page: a header and a body of 72 holding the
# text, Customer's value key first; printed, pdftotext -bbox finds each
# record's name in the label Python's pitches give it in the report's order
# (the columns filled as the layout's flags say), its city on the line
# below, the two lines centred in the label's text box.
# usage: report_assistant_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <qvpro50_test_printer.exe> <Sample.txt> <pictures folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 test_printer=$6 sample_text=$7 pictures=$8
test_name=report_assistant_test
# The strip helpers first, for their waits on counts and keys; the browse
# helpers' own tqdb and click stay.
source "$here/status_test_helpers.sh"
source "$here/browse_helpers.sh"
source "$here/printer_helpers.sh"
cleanup_more() { printer_down >/dev/null 2>&1; forget_program_settings; }
job=$work/job.ps
printer_up ReportPS "$job" || fail "the test printer could not be set up"

file=$work/Report.TQ5
cp "$sample" "$file" || fail "no sample database"
new_layout_on "$file"
wait_count '^assistant page first kind 1 buttons 1$' 1 || fail "the first page did not open"
read -r left top right bottom < <(wait_line '^assistant name edit at ' | awk '{ print $5, $6, $7, $8 }')
click $(((left + right) / 2)) $(((top + bottom) / 2))
keys_to "$sheet" End shift+Home
xdotool type --delay 40 "Print by city"
report_row_next
keys_to "$sheet" alt+g alt+s alt+r
wait_line '^assistant report kind 13$' >/dev/null || fail "the kind is not 13: $(grep '^assistant report kind' "$log" | tail -1)"
# The page's picture of the kind at its sample's top left: the columnar
# report's first, then the grouped report's with both totals.
for number in 154 153; do
  read -r left top < <(wait_line "^assistant report kind picture $number painted at " | awk '{ print $8, $9 }')
  [ -n "$left" ] || fail "picture $number was not painted: $(grep '^assistant report kind picture' "$log" | tail -1)"
done
import -window root "$work/kind153.png" || fail "no screenshot"
python3 "$here/assistant_samples_check.py" kind "$work/kind153.png" "$pictures/kind153.bmp" \
  "$pictures/kind150.bmp" "$left" "$top" || fail "the report kind page does not show picture 153"
customer_city_amount_by_city 13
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
# The footer's left place shows a picture chosen in the picture dialog; a
# second picture in the footer is refused with 3420 and its place emptied.
convert -size 40x12 xc:'#2848C8' "gif:$work/logo.gif" || fail "no GIF made"
keys_to "$sheet" alt+e p p
dialog=$(wait_window '^Insert Picture$' "$pid") || fail "the picture place shows no Insert Picture dialog: $(describe_windows)"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers alt+n
xdotool type --delay 20 "$(winpath "$work/logo.gif")"
xdotool key Return
wait_line '^assistant picture 3 \[.*logo[.]gif\] reference 0$' >/dev/null ||
  fail "the picture was not chosen: $(grep '^assistant picture' "$log" | tail -1)"
wait_line '^assistant item 3 kind 6 \[\]$' >/dev/null || fail "the footer picture: $(grep '^assistant item' "$log" | tail -1)"
keys_to "$sheet" alt+i p p
wait_line '^assistant alert 3420$' >/dev/null || fail "a second footer picture was not refused"
alert=$(program_window alert) || fail "no alert 3420: $(describe_windows)"
keys_to "$alert" Return
wait_line '^assistant item 5 kind 0 \[\]$' >/dev/null || fail "the refused place: $(grep '^assistant item' "$log" | tail -1)"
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

# Printed: Scripts > Print by city sorts the records, shows them in preview
# and comes back to the report's layout in browse, from where they print
# onto the test printer.
ends=$(count_of '^script state running 0 paused 0')
sorts=$(count_of '^browse records reordered')
keys_to "$frame" alt+s
read -r scripts < <(wait_line '^scripts menu items [0-9]+$' | awk '{ print $4 }')
xdotool key --clearmodifiers --delay 150 $(printf 'Down %.0s' $(seq "$scripts")) Return
wait_line '^script performed from the menu "Print by city"' >/dev/null || fail "the Scripts menu did not perform Print by city"
wait_more '^script state running 0 paused 0' "$ends" || fail "Print by city did not end: $(grep '^script' "$log" | tail -3)"
grep -q '^script alert' "$log" && fail "a step failed: $(grep '^script alert' "$log")"
wait_more '^browse records reordered' "$sorts" || fail "Print by city did not sort the records"
print_with
one_printed_job "$work/report.txt" >/dev/null || fail "the report gave no whole job"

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
wait_line "^assistant labels accepted alert 0 pitch 72 $(((595 - 36) / 3)) columns 3\$" >/dev/null ||
  fail "the labels' measures: $(grep '^assistant labels' "$log" | tail -1)"
wait_line '^assistant page label-content kind 5 buttons 3$' >/dev/null || fail "Next did not show the label contents page"
merge_customer_over_city
keys_to "$sheet" alt+f Return
wait_line '^assistant page finish kind 5 buttons 6$' >/dev/null || fail "Next did not show the labels' finish page"
keys_to "$sheet" Return
wait_line '^assistant finished kind 5 generation 5 theme 0 generated$' >/dev/null ||
  fail "the labels were not made: $(grep '^assistant' "$log" | tail -2)"
print_with
one_printed_job "$work/labels.txt" >/dev/null || fail "the labels gave no whole job"
pdftotext -bbox "$job.pdf" "$work/labels.html" || fail "the labels' words could not be placed"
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
assert [o.get("text") for o in footer if o["type"] == 1] == ["Thank you"], footer
# The footer's picture at its left, at the footer's top, the GIF's size.
footer_top = [p[1] for p in parts if p[0] == 7][0]
assert [o["bounds"] for o in footer if o["type"] == 2] == [[footer_top, 0, footer_top + 12, 40]], footer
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
# The merge text holds Customer's value key first (a letter a half byte).
customer = "<<\x01" + "".join(chr(65 + (b >> 4)) + chr(65 + (b & 15)) for b in ids["CUSTOMER"]) + ">>"
assert len(label_texts) == 1 and label_texts[0].startswith(customer), labels
print("report as expected:", parts, "labels", labels["parts"])
PY

# The printed report and labels against Python's reading of the sample:
# the records sorted by City, then Amount descending (Decimal).
python3 - "$sample_text" "$work/report.txt" "$work/labels.html" "$work/after.txt" <<'PY' ||
import datetime
import html
import re
import sys
from decimal import Decimal
sample, report, boxes, listing = sys.argv[1:5]
orders = [line[len("record "):].rstrip("\n").split("|")[:3] for line in open(sample) if line.startswith("record ")]
orders = [(name, city, Decimal(amount)) for name, city, amount in orders]
orders.sort(key=lambda o: (o[1], -o[2]))
cities = sorted({o[1] for o in orders})

def number(word):
    # Totals are written with thousands separators, as Amount's format on the sample's layouts says.
    if not re.fullmatch(r"-?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?", word):
        return None
    return Decimal(word.replace(",", ""))

# The report's pages: the page number left and today's date right over the
# column titles, "Thank you" at the foot; between them each city, its
# orders (name and amount) and its sub-total, and after the last the grand
# total, in that order.
today = datetime.date.today()
pages = open(report).read().replace("\u00ad", "-").split("\f")
pages = [p for p in pages if p.strip()]
rows = []
for n, page in enumerate(pages, 1):
    lines = [re.split(r"\s{2,}", line.strip()) for line in page.splitlines() if line.strip()]
    assert lines[0] == [str(n), f"{today.month}/{today.day}/{today.year}"], (n, lines[0])
    assert lines[1] == ["Customer", "Amount"], (n, lines[1])
    assert lines[-1] == ["Thank you"], (n, lines[-1])
    rows += lines[2:-1]
want = []
for city in cities:
    mine = [o for o in orders if o[1] == city]
    want += [[city]] + [[o[0], o[2]] for o in mine] + [[city, sum(o[2] for o in mine)]]
want.append([sum(o[2] for o in orders)])
got = [[number(w) if number(w) is not None else w for w in row] for row in rows]
assert got == want, next((g, w) for g, w in zip(got + [None] * len(want), want + [None] * len(got)) if g != w)

# The labels: three across at the pitch the set-up page gave, one record a
# label in the report's order, the name at the text's place in its label
# and the city on the line under it.
label = {}
inside = False
flags = 0
for line in open(listing):
    if line.startswith("layout "):
        flags = int(line.split()[-1], 16)
    elif line.startswith("  counter "):
        inside = line.rstrip("\n").endswith(" name Layout #4")
        if inside:
            label["flags"] = flags
    elif inside and line.startswith("  part 1 "):
        label["header"] = int(line.split()[5])
    elif inside and line.startswith("  part 4 "):
        label["pitch"] = int(line.split()[5])
    elif inside and line.startswith("  object "):
        label["top"], label["left"], label["bottom"] = map(int, line.split()[5:8])
words = [(float(x), float(y), html.unescape(w)) for x, y, w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', open(boxes).read())]
# A4 printable 18 points in: the labels' rows a page below the header;
# the layout's columns filled down first (0x0100) or across.
across, edge = (595 - 36) // 3, 18
rows = (842 - 2 * edge - label["header"]) // label["pitch"]
assert rows * 3 >= len(orders), rows
for i, (name, city, _) in enumerate(orders):
    column, row = (i // rows, i % rows) if label["flags"] & 0x0100 else (i % 3, i // 3)
    x = edge + column * across + label["left"]
    y = edge + label["top"] + row * label["pitch"]
    box = label["bottom"] - label["top"]
    first = name.split()[0]
    at = [wy for wx, wy, w in words if w == first and x <= wx <= x + 4 and y <= wy < y + box]
    assert len(at) == 1, (name, x, y, [(wx, wy) for wx, wy, w in words if w == first])
    under = [wy for wx, wy, w in words if w == city.split()[0] and x <= wx <= x + 4 and at[0] + 8 <= wy <= at[0] + 20]
    assert under, (city, x, at[0], [(wx, wy) for wx, wy, w in words if w == city.split()[0]])
    # The two lines centred as a block in the text's box.
    step = under[0] - at[0]
    assert abs((at[0] - y) - (y + box - (at[0] + 2 * step))) <= 6, (name, y, at[0], step)
print(f"printed: {len(pages)} report pages, {len(cities)} cities, total {want[-1][0]}; {len(orders)} labels")
PY
  fail "the printed report or labels differ from Python's (texts in $work)"
echo "$test_name: passed"
