#!/usr/bin/env bash
# Table view printed under Wine on the display, driven with xdotool, onto
# the test printer (printer_helpers.sh): a file of 40 records whose names
# hang below the baseline ("g", "j", "p", "y") and a layout of a header, a
# body with the names and amounts in 16-point type, and a footer, shown with
# View > Table and printed on A4 (806 printable points):
#  1. the job's pages (pdfinfo) are as few as the rows fit: Python divides
#     the printable height left by the header (its own height and the
#     column titles' row, the first object's size + 5) and the footer by the
#     row height `tqdb layouts` reads back from the variant, and every
#     record's name is printed once (pdftotext), in the file's order;
#  2. no descender is cut: each name's box as pdftotext -bbox measures it
#     from the font (ascent to descent) lies inside its row, each row the
#     row height below the one before it.
# usage: table_view_print_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=table_view_print_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}
page_height=806 margin=18 count=40

job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"

python3 - "$work/rows.txt" $count <<'PY'
import sys
words = ["Gypsy", "Jaggy", "Piggy", "Yoyo", "Quip", "Gulp"]
with open(sys.argv[1], "w") as f:
    f.write("field Name text\nfield Amount number\n")
    for i in range(int(sys.argv[2])):
        f.write(f"record {words[i % len(words)]}{i + 1:02d}|{100 + i}\n")
    f.write("layout Rows\npart header 30\npart body 60\n"
            "field Name 45 20 65 220 size 16\nfield Amount 45 240 65 320 size 16\n"
            "part footer 20\ntableview flags 0273\n")
PY
tqdb build "$(winpath "$work/Rows.TQ5")" "$(winpath "$work/rows.txt")" >/dev/null || fail "tqdb build failed"
tqdb layouts "$(winpath "$work/Rows.TQ5")" >"$work/layouts.txt" || fail "tqdb layouts failed"

start_program "$(winpath "$work/Rows.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open"
xdotool key e
last_log_line '^browse drawn record 1 view table ' >/dev/null || fail "View as Table did not draw the table"
print_with
printed=$(one_printed_job "$work/printed.txt") || fail "the table view gave no whole job"
pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
python3 - "$work/layouts.txt" "$work/rows.txt" "$work/printed.txt" "$work/bbox.html" $page_height $margin \
  "$printed" <<'PY' || fail "the printed table differs from Python's"
import html, math, re, sys
listing, description, text, bbox, height, margin, printed = sys.argv[1:8]
height, margin, printed = int(height), int(margin), int(printed)
# The variant's parts and row height as the file holds them.
lines = open(listing).read().splitlines()
table = lines[next(i for i, l in enumerate(lines) if l.strip().startswith("table counter ")):]
row = int(table[0].split("rowheight")[1].split()[0])
parts = {}
for l in table[1:]:
    w = l.split()
    if w[:1] == ["part"]:
        parts[int(w[1])] = int(w[5])
header, footer = parts.get(1, 0), parts.get(7, 0)
names = [l.split()[1].split("|")[0] for l in open(description) if l.startswith("record ")]
per_page = (height - header - footer) // row
want = math.ceil(len(names) / per_page)
if printed != want:
    sys.exit(f"pdfinfo counts {printed} pages; {len(names)} rows of {row} points, {per_page} to a page, make {want}")
shown = [w for w in open(text).read().split() if re.fullmatch(r"[A-Z][a-z]+\d\d", w)]
if shown != names:
    sys.exit(f"the pages show {shown}, not the records {names}")
# Each name inside its row: the row's top is the margin, the header and the
# rows above it on the page; the word's box reaches from the font's ascent
# to its descent.
pages = re.findall(r"<page .*?</page>", open(bbox).read(), re.S)
n = 0
for page in pages:
    words = [(float(a), float(b), html.unescape(t)) for a, b, t in
             re.findall(r'<word xMin="[^"]+" yMin="([^"]+)" xMax="[^"]+" yMax="([^"]+)">([^<]*)</word>', page)]
    rows = [w for w in words if re.fullmatch(r"[A-Z][a-z]+\d\d", w[2])]
    for k, (top, bottom, word) in enumerate(rows):
        row_top = margin + header + k * row
        if top < row_top - 0.5 or bottom > row_top + row + 0.5:
            sys.exit(f"{word} spans {top:.1f}-{bottom:.1f}, its row {row_top}-{row_top + row}")
        n += 1
if n != len(names):
    sys.exit(f"{n} names placed, not {len(names)}")
print(f"{len(names)} rows of {row} points, {per_page} to a page: {want} pages", file=sys.stderr)
PY
quit_program
printer_down || fail "the test printer could not be removed"
exit 0
