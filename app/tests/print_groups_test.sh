#!/usr/bin/env bash
# File > Print under Wine on the display, driven with xdotool, onto the test
# printer (printer_helpers.sh), for layouts `tqdb build` describes
# (print_groups_oracle.py):
#  1. a report sorted by Group (Records > Sort): title header on page 1, a
#     header after, each group's leading sub-summary and its trailing one
#     with the group's total, a page break after every third body, numbered
#     from 5: the pages' words (pdftotext) and count (pdfinfo) against
#     Python's composition of `tqdb records` and its totals per group, and
#     the numbers each page was given;
#  2. the current record alone: one page with the title header and its body;
#  3. a blank record: one page with the title header and no values, its
#     fields drawn as formatted, then boxed (Ghostscript's picture); preview
#     shows the report's pages with the words printed on them (tesseract
#     against pdftotext), the first group's total on the page Python puts it;
#  4. two columns across, on facing pages within fixed margins: each name
#     where Python puts it (pdftotext -bbox): its column and row, odd pages
#     from the layout's left margin, even ones from its right margin;
#  5. the same filled down first;
#  6. a sliding body: Amount moved left to the end of Name's text, Group
#     moved up by what Notes leaves free, each body shrunk by it: the words'
#     places (pdftotext -bbox) against Python's slides and page breaks; the
#     first preview page read with tesseract's word boxes against the same;
#  7. the report's groups ordered by their totals (Total, a summary field,
#     added to the sort order): the pages' words against Python's pages with
#     the groups in the order of their totals;
#  8. an EPS picture in a container field: the job carries the wrapper
#     lines around the picture's code, placing its bounding box on the
#     picture fitted into the field (Python's fitting, the printer's 300 dpi),
#     and Ghostscript's box of the page is that fitted picture, cut at the
#     field's edge;
#  9. columns with a body taller than the page: alert 602 and no job; preview
#     gives the same alert and draws no page; the layout, taller than 32,000
#     dots at 300 dpi, has the printer reset to print quality 300 first.
# usage: print_groups_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=print_groups_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() { printer_down >/dev/null 2>&1; forget_program_settings; }
oracle() { PYTHONPATH=$here python3 "$here/print_groups_oracle.py" "$@"; }
page_height=806  # A4's 842 points less the printer's two 18-point margins

job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"

# A file of a layout KIND: its description, the file, its records.
make_file() {
  oracle make "$1" 13 "$work/$1.txt"
  tqdb build "$(winpath "$work/$1.TQ5")" "$(winpath "$work/$1.txt")" >/dev/null || fail "tqdb build refused the $1 layout"
  tqdb records "$(winpath "$work/$1.TQ5")" >"$work/$1.records"
}
open_file() {
  start_program "$(winpath "$work/$1.TQ5")"
  last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1 of $1"
}

# 1. The report, sorted by Group, numbered from 5.
make_file report
open_file report
keys ctrl+s
sort_dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog"
xdotool windowfocus --sync "$sort_dialog" 2>/dev/null || xdotool windowfocus "$sort_dialog"
xdotool key --clearmodifiers --delay 150 alt+f Up Up Up alt+m Return
last_log_line '^browse records reordered' >/dev/null || fail "Sort did not reorder the records"
print_with alt+u ctrl+a type:5
last_log_line '^print run kind 1 records 11 ' >/dev/null || fail "the run did not print the 11 records being browsed"
printed=$(one_printed_job "$work/printed.txt") || fail "the report gave no whole job"
pages=$(oracle report "$work/report.records" "$work/printed.txt" $page_height) ||
  fail "the printed report differs from Python's pages"
[ "$printed" -eq "$pages" ] || fail "pdfinfo counts $printed pages, Python $pages"
for n in $(seq "$pages"); do
  grep -q "^print drew page $n shown $((n + 4)) " "$log" || fail "page $n was not numbered $((n + 4))"
done
cp "$work/printed.txt" "$work/report.printed"

# 2. The current record (the first of the sort) alone.
print_with alt+r Down
last_log_line '^print run kind 2 records 1 ' >/dev/null || fail "the run did not print the current record alone"
one_printed_job "$work/printed.txt" >/dev/null || fail "the current record gave no whole job"
oracle current "$work/report.records" "$work/printed.txt" "$(oracle first "$work/report.records")" >/dev/null ||
  fail "the current record's page differs from Python's"

# 3. A blank record: the fields show no values.
print_with alt+r Down
last_log_line '^print run kind 3 records 1 flags .*2000$' >/dev/null || fail "the run did not print a blank record"
one_printed_job "$work/printed.txt" >/dev/null || fail "the blank record gave no whole job"
oracle blank "$work/report.records" "$work/printed.txt" >/dev/null || fail "the blank record's page shows more than its title"
gs -q -sDEVICE=pgmraw -r72 -o "$work/page.pgm" "$job.pdf" || fail "Ghostscript could not draw the blank record"
oracle frames "$work/page.pgm" 18 plain >/dev/null || fail "the blank record's fields are framed as formatted"
# The second style: every field boxed.
print_with alt+r Tab Down
last_log_line '^print run kind 3 records 1 flags .*6000$' >/dev/null || fail "the run did not print a boxed blank record"
one_printed_job "$work/printed.txt" >/dev/null || fail "the boxed blank record gave no whole job"
oracle blank "$work/report.records" "$work/printed.txt" >/dev/null || fail "the boxed blank record shows more than its title"
gs -q -sDEVICE=pgmraw -r72 -o "$work/page.pgm" "$job.pdf" || fail "Ghostscript could not draw the boxed blank record"
oracle frames "$work/page.pgm" 18 boxed >/dev/null || fail "the boxed blank record's fields are not framed"

# Preview shows the report's pages as printed: each page, read whole with
# tesseract as far as the window shows it, has the words pdftotext read off the
# printed page of that number (page numbers aside, the pages are the same);
# the first group's total in its trailing sub-summary is on the page Python
# puts it on.
read -r total_page total < <(oracle first-total "$work/report.records" $page_height)
keys ctrl+u
last_log_line '^preview drawn page 1 of ' >/dev/null || fail "preview did not show page 1"
read_strip_geometry "3 record 1 of " || fail "the strip's geometry is not in the trace"
# The window's client area (the strip on its left), from the strip's trace line.
client_width=$(awk '{ print $(NF-1) }' <<<"$drawn")
for n in $(seq "$pages"); do
  if [ "$n" -gt 1 ]; then
    moves=$(count_of "^preview page $n of ")
    click_rect R15
    wait_more "^preview page $n of " "$moves" || fail "the lower page did not go to preview page $n"
  fi
  # Each try reads at another enlargement: a name tesseract misreads at one
  # ("Beri" for "Bemi") it reads right at another.
  for scale in 400 300 500 350 450 400 300 500 350 450; do
    drawn=$(last_log_line "^preview drawn page $n ") || fail "preview page $n was not drawn"
    read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
    # The sheet at 100 % (595 x 842 points) as far as the client area shows it
    # above the bottom bar and left of the vertical scroll bar.
    shown_width=$((wx + client_width - bar_height + 1 - x)) shown_height=$((wy + client_height - bar_height - y))
    [ "$shown_width" -gt 595 ] && shown_width=595
    [ "$shown_height" -gt 842 ] && shown_height=842
    import -window root "$work/page.png" || fail "no screenshot"
    # Only the printable area (inside the 18-point margins): its dotted edge
    # and the grey margins around it are no words of the page.
    inner_width=$(( (shown_width < 577 ? shown_width : 577) - 19 ))
    inner_height=$(( (shown_height < 824 ? shown_height : 824) - 19 ))
    read_region "$work/page.png" "$inner_width $inner_height $((x + 19)) $((y + 19))" "$scale" >"$work/page.ocr"
    oracle same-page "$work/report.printed" "$n" "$work/page.ocr" >/dev/null 2>"$work/same.err" && break
  done
  [ -s "$work/same.err" ] && fail "$(cat "$work/same.err")"
  if [ "$n" -eq "$total_page" ]; then
    grep -qw "Total $total" <(tr -s ' \n' ' ' <"$work/page.ocr") ||
      fail "preview page $total_page reads [$(cat "$work/page.ocr")], not the group's Total $total"
  fi
done
keys ctrl+b

# 7. The groups in the order of their totals: the sort dialog shows summary
# fields, Total (the fourth field) goes to the end of the sort order.
sorts=$(count_of '^browse records reordered')
keys ctrl+s
sort_dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog again"
xdotool windowfocus --sync "$sort_dialog" 2>/dev/null || xdotool windowfocus "$sort_dialog"
xdotool key --clearmodifiers --delay 150 alt+i alt+f Up Up Up Down Down Down alt+m Return
wait_more '^browse records reordered' "$sorts" || fail "Sort by Group and Total did not reorder the records"
print_with alt+r Home
last_log_line '^print groups by summary level 1$' >/dev/null || fail "the run did not order the groups by their totals"
printed=$(one_printed_job "$work/printed.txt") || fail "the report by totals gave no whole job"
pages=$(oracle report "$work/report.records" "$work/printed.txt" $page_height by-total) ||
  fail "the report by totals differs from Python's pages"
[ "$printed" -eq "$pages" ] || fail "pdfinfo counts $printed pages of the report by totals, Python $pages"
quit_program

# 4 and 5. Columns across and down on facing pages.
for kind in across down; do
  make_file $kind
  open_file $kind
  print_with
  printed=$(one_printed_job "$work/printed.txt") || fail "the $kind columns gave no whole job"
  pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
  pages=$(oracle columns $kind "$work/$kind.records" "$work/bbox.html" $page_height 18) ||
    fail "the names printed in columns $kind are not where the layout puts them"
  [ "$printed" -eq "$pages" ] && [ "$pages" -ge 2 ] || fail "pdfinfo counts $printed pages, Python $pages"
  quit_program
done

# 6. Sliding objects, printed and in preview.
make_file slide
open_file slide
print_with
printed=$(one_printed_job "$work/printed.txt") || fail "the sliding layout gave no whole job"
pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
# Spread: the 417 % print scale (300 dpi is 416.67 %) drifts the words 0.08 % down the page.
placed=$(oracle slides "$work/slide.records" "$work/bbox.html" $page_height 18 10000 1) ||
  fail "the sliding objects are not where their slides put them"
read -r pages _ <<<"$placed"
[ "$printed" -eq "$pages" ] && [ "$pages" -ge 2 ] || fail "pdfinfo counts $printed pages, Python $pages"
keys ctrl+u
last_log_line '^preview drawn page 1 of ' >/dev/null || fail "preview did not show page 1 of the sliding layout"
read_strip_geometry "3 record 1 of " || fail "the strip's geometry is not in the trace"
client_width=$(awk '{ print $(NF-1) }' <<<"$drawn")
for try in 1 2 3; do
  drawn=$(last_log_line '^preview drawn page 1 ') || fail "preview page 1 was not drawn"
  read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
  shown_width=$((wx + client_width - bar_height + 1 - x)) shown_height=$((wy + client_height - bar_height - y))
  [ "$shown_width" -gt 595 ] && shown_width=595
  [ "$shown_height" -gt 842 ] && shown_height=842
  import -window root "$work/page.png" || fail "no screenshot"
  # Enlarged three or four times: tesseract's word boxes, in points from the sheet's corner (100 %).
  scale=$((try == 2 ? 3 : 4))
  convert "$work/page.png" -crop "${shown_width}x${shown_height}+$x+$y" +repage -colorspace Gray \
    -resize $((scale * 100))% -bordercolor white -border 20 "$work/sheet.png"
  tesseract "$work/sheet.png" "$work/sheet" --psm 6 tsv >/dev/null 2>&1 || fail "tesseract failed"
  oracle ocr-words "$work/sheet.tsv" 0 0 $scale 20 >"$work/sheet.words" || fail "tesseract's words could not be read"
  oracle slides "$work/slide.records" "$work/sheet.words" $page_height 18 "$shown_height" 3 >/dev/null \
    2>"$work/slides.err" && break
done
[ -s "$work/slides.err" ] && fail "preview: $(cat "$work/slides.err")"
keys ctrl+b
quit_program

# 8. An EPS picture: its code goes to the PostScript printer, placed on the
# picture fitted into the field.
make_file eps
oracle eps-items "$work"
tqdb setitems "$(winpath "$work/eps.TQ5")" 1 Picture "PICT=$(winpath "$work/pict")" "EPS_=$(winpath "$work/eps")" \
  >/dev/null || fail "tqdb could not store the EPS picture"
open_file eps
print_with
one_printed_job "$work/printed.txt" >/dev/null || fail "the EPS picture gave no whole job"
gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox "$job" 2>"$work/gsbox.txt" >/dev/null || fail "Ghostscript could not read the job"
oracle eps "$job" "$work/gsbox.txt" 18 >/dev/null || fail "the EPS code is not placed on the fitted picture"
quit_program

# 9. No room for a column's body.
make_file wide
open_file wide
print_refused 602 'The page is too small for the columns of this layout'
# Taller than 32,000 dots at the printer's 300 dpi: the printer is asked for
# print quality 300 and its device context reset, before the run is refused.
last_log_line "^print quality 300 for layout height $((40 + 7700)) reset 1 dpi 300\$" >/dev/null ||
  fail "the print quality was not reset for a layout $((40 + 7700)) points tall"
# Preview refuses them alike and shows no page.
alerts=$(count_of '^alert-text ')
keys ctrl+u
last_log_line '^preview refused 602$' >/dev/null || fail "preview did not refuse the wide columns"
wait_more '^alert-text [0-9]+ The page is too small for the columns' "$alerts" || fail "preview showed no alert for the columns"
alert=$(program_window alert) || fail "preview's alert is not on the screen"
keys_to "$alert" Return
last_log_line '^preview failed$' >/dev/null || fail "preview did not show its failed state"
grep -q '^preview drawn page' "$log" && fail "preview drew a page of the wide columns"
keys ctrl+b
quit_program

printer_down || fail "the test printer could not be removed"
exit 0
