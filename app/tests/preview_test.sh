#!/usr/bin/env bash
# Preview mode under Wine on the display, driven with xdotool, with the
# program's trace to wait on. A seeded file of 40 records (preview_oracle.py,
# stored by `tqdb build`) has a layout whose body fills a page once:
#  1. `tqdb pages` composes the pages Python works out from the part heights;
#  2. View > Preview (Ctrl+U) composes page 1 only: the strip's book offers
#     page 2 and its count reads "?", its pop-up the layout's name; tesseract reads record 1's name and
#     amount on the page as `tqdb records` prints them;
#  3. the book's lower page goes forward a page at a time, each composed at
#     its turn, up to the last: then the count is exact and equals Python's
#     page count, read off the strip; a further click stays on the last page;
#  4. the upper page goes back: the page before the last shows its record;
#     the page is tracked as a button (the trace): pressed, released with
#     the mouse moved off it, and let go there it does not turn;
#  5. back in browse (Ctrl+B) and into preview again, the pages start anew;
#     the strip's number goes to page 30, composed in one batch, and to page
#     999, which ends on the last page; the mouse over the number shows the
#     I-beam while it is typed, the arrow after (the trace, and the cursor
#     the X server shows, read with XFixes);
#  6. sorted by Name while in preview (Records > Sort on the last page), the
#     pages are composed anew in that order from page 1; Unsort in preview
#     starts them anew in the file's order;
#  7. a record deleted while its page is composed: pages 1 to 3 composed,
#     File > Open opens a second file whose portal, related by Name, shows
#     record 2; its row selected, Delete Record (confirmed) deletes it, and
#     the file is closed. Back in preview page 3 still shows record 3; the
#     upper page goes to page 2, which shows the deleted record: alert 3852
#     (its text in the trace is string 9 of list 1238 in alert_resources.rc),
#     and the preview starts again at page 1 (the trace, the strip's number
#     read by tesseract, record 1 on the page); after the program ends
#     `tqdb records` holds the other 39 records;
#  8. the page background (check_page_background.py, from the zoom and the
#     part heights): page 1 at 100 % and at 50 % lies on light grey margins
#     inside a dotted edge, the sheet edged in black on the dark fill; in
#     layout mode at 50 % the window fitted to its content is as large as
#     the page's width and the layout's height, minimising it leaves no
#     front document, and at 25 % the dark fill starts at the layout's bottom.
# usage: preview_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=preview_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
oracle() { python3 "$here/preview_oracle.py" "$@"; }
resources=$here/../../platform/resources

oracle make 40 7 "$work/pages.txt"
tqdb build "$(winpath "$work/Pages.TQ5")" "$(winpath "$work/pages.txt")" >/dev/null
tqdb records "$(winpath "$work/Pages.TQ5")" >"$work/records.txt"
total=$(grep -c '^record ' "$work/records.txt")
[ "$total" -eq 40 ] || fail "the file holds $total records, not 40"
# "Name Amount" of record $1 as `tqdb records` prints it.
values_of() {
  awk -v n="$1" '/^record /{ on = ($2 == n) } on && / = /{ v[$1] = $3 } END { print v["Name"], v["Amount"] }' \
    "$work/records.txt"
}

# 1. The composition against Python's.
tqdb pages "$(winpath "$work/Pages.TQ5")" >"$work/listing.txt"
expected_pages=$(oracle check "$work/pages.txt" "$work/records.txt" "$work/listing.txt") || fail "tqdb pages differ from Python's"
[ "$expected_pages" -eq 40 ] || fail "Python makes $expected_pages pages, not 40"
# The second file, related to this one, whose portal shows record 2.
read -r deleted_name _ <<<"$(values_of 2)"
oracle deleting "$work/deleting.txt" "$deleted_name"
tqdb build "$(winpath "$work/Deleting.TQ5")" "$(winpath "$work/deleting.txt")" >/dev/null

: >"$log"
TABULO_TEST_WINDOW_STEPS=$(winpath "$work/steps") "$wine_run" "$program" "$(winpath "$work/Pages.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"

# The page as shown: the record's name and amount read with tesseract from
# where the body part puts them (page top 36 pixels into the content at 100 %,
# the body below the 40-point header).
read_page() {
  local drawn x y
  drawn=$(last_log_line "^preview drawn page $1 ") || return 1
  read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
  import -window root "$work/page.png" || return 1
  read_region "$work/page.png" "400 90 $((x + 36 + 30)) $((y + 36 + 40 + 14))" | tr -s ' \n' ' '
}
expect_record_on_page() {
  local page=$1 record=$2 name amount text
  read -r name amount <<<"$(values_of "$record")"
  for _ in $(seq 10); do
    text=$(read_page "$page")
    grep -qw -- "$name" <<<"$text" && grep -qw -- "$amount" <<<"$text" && return 0
    sleep 0.2
  done
  echo "page $page read [$text], expected [$name $amount]" >&2
  return 1
}

# 2. Into preview: page 1 only.
keys ctrl+u
last_log_line '^preview drawn page 1 of 1 end 0 ' >/dev/null || fail "preview did not show page 1 of 1 composed"
read_strip_geometry "3 record 1 of 2 " || fail "the strip does not offer page 2 of page 1"
wait_read counters Pages '?' || fail "the strip does not read an open page count"
# The strip's pop-up names the layout being previewed.
wait_read R0 Pages || fail "the strip's layout pop-up does not read the layout's name"
expect_record_on_page 1 1 || fail "page 1 does not show record 1"

# 3. Forward to the last page, one composed at each turn.
click_rect R15
last_log_line '^preview page 2 of 2$' >/dev/null || fail "the lower page did not compose page 2"
expect_record_on_page 2 2 || fail "page 2 does not show record 2"
read -r top left bottom right <<<"$(geometry R15)"
forward_x=$((wx + (left + right) / 2)) forward_y=$((wy + (top + bottom) / 2))
for page in $(seq 3 60); do
  grep -qE '^preview composed [0-9]+ to [0-9]+ end 1$' "$log" && break
  click "$forward_x" "$forward_y"
  last_log_line "^preview page $page of $page\$" >/dev/null || fail "the lower page did not compose page $page"
done
composed=$(last_log_line '^preview composed [0-9]+ to [0-9]+ end 1$' | awk '{ print $5 }') ||
  fail "the last page was never composed"
[ "$composed" -eq "$expected_pages" ] || fail "preview composed $composed pages, Python $expected_pages"
last_log_line "^status drawn mode 3 record $composed of $composed " >/dev/null ||
  fail "the strip does not show page $composed of $composed"
wait_read counters Pages "$composed" || fail "the strip does not read the page count $composed"
expect_record_on_page "$composed" "$total" || fail "the last page does not show the last record"
moves=$(count_of '^preview page ')
click_rect R15
# A click that must move nothing leaves no trace line to wait for.
sleep 0.5
[ "$(count_of '^preview page ')" -eq "$moves" ] || fail "the lower page went past the last page"

# 4. Back a page. A press on the upper page is tracked: pressed, released
# with the mouse moved off it, and let go there it does nothing.
read -r top left bottom right <<<"$(geometry R14)"
presses=$(count_of '^track pressed$') releases=$(count_of '^track released$') outside=$(count_of '^track ended inside 0$')
xdotool mousemove 0 0 mousemove --sync $((wx + (left + right) / 2)) $((wy + (top + bottom) / 2)) mousedown 1
wait_more '^track pressed$' "$presses" || fail "a press on the upper page was not tracked"
xdotool mousemove --sync $((wx + right + 80)) $((wy + (top + bottom) / 2))
wait_more '^track released$' "$releases" || fail "the upper page stayed pressed with the mouse off it"
xdotool mouseup 1
wait_more '^track ended inside 0$' "$outside" || fail "the press released off the upper page did not end outside"
insides=$(count_of '^track ended inside 1$')
click_rect R14
last_log_line "^preview page $((composed - 1)) of $composed\$" >/dev/null || fail "the upper page did not go back"
[ "$(count_of '^track ended inside 1$')" -gt "$insides" ] || fail "the click on the upper page was not released inside"
# One page back in all: the press released off the page turned none.
[ "$(count_of '^preview page ')" -eq $((moves + 1)) ] || fail "the upper page released off it went back a page"
expect_record_on_page $((composed - 1)) $((total - 1)) || fail "the page before the last does not show its record"

# 5. Browse and preview again: page 1 anew.
entries=$(count_of '^preview entered$')
keys ctrl+b
last_log_line '^browse drawn record ' >/dev/null || fail "Ctrl+B did not return to browse mode"
keys ctrl+u
wait_more '^preview entered$' "$entries" || fail "Ctrl+U did not enter preview again"
last_log_line '^preview drawn page 1 of 1 end 0 ' >/dev/null || fail "preview did not start again at page 1"

# Going to a page through the strip's number: 30 composes pages 2 to 30 in
# one batch; 999 ends on the last page with the end known.
go_to_page() {
  local moves
  local begun
  moves=$(count_of '^status number entry go ')
  begun=$(count_of '^status number entry begun ')
  click_rect R13
  wait_more '^status number entry begun ' "$begun" || fail "the strip's number did not start its entry"
  [ -z "${2:-}" ] || number_box_cursor xterm 1
  xdotool type --delay 60 "$1"
  xdotool key Return
  wait_more '^status number entry go ' "$moves" || fail "the typed number did not end with a page"
  [ -z "${2:-}" ] || number_box_cursor left_ptr 0
}
# The mouse moved a pixel over the strip's number box shows the I-beam while
# the number is typed, else the arrow: X cursor $1, kind $2 in the trace.
number_box_cursor() {
  local kinds
  kinds=$(count_of "^cursor Pages\\.TQ5 $2\$")
  xdotool mousemove_relative --sync -- "$((2 * $2 - 1))" 0
  wait_more "^cursor Pages\\.TQ5 $2\$" "$kinds" || fail "the mouse over the number box did not choose cursor $2"
  wait_x_cursor "$1" || fail "the mouse over the number box does not show $1"
}
go_to_page 30 cursors
last_log_line '^preview page 30 of 30$' >/dev/null || fail "going to page 30 did not reach it"
[ "$(last_log_line '^preview composed ')" = "preview composed 2 to 30 end 0" ] ||
  fail "page 30 was not composed in one batch: $(last_log_line '^preview composed ')"
expect_record_on_page 30 30 || fail "page 30 does not show record 30"
go_to_page 999
last_log_line "^preview page $composed of $composed\$" >/dev/null || fail "page 999 did not end on the last page"
[ "$(last_log_line '^preview composed ')" = "preview composed 31 to $composed end 1" ] ||
  fail "page 999 did not compose the rest: $(last_log_line '^preview composed ')"

# 6. Sorted by Name while in preview (Records > Sort, still on the last
# page): the pages are thrown away and composed anew in that order, page 1
# and page 2 showing the first two names of Python's sort.
read -r first second < <(awk '/^record /{ n = $2 } $1 == "Name" { print $3, n }' "$work/records.txt" | sort |
  awk 'NR <= 2 { printf "%s ", $2 }')
[ "$first" != 1 ] || fail "the seeded names sort record 1 first; the reset could not be told from the file's order"
sort_in_preview() {
  local resets sort_dialog
  resets=$(count_of '^preview reset$')
  firsts=$(count_of '^preview drawn page 1 of 1 end 0 ')
  keys ctrl+s
  sort_dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog in preview"
  xdotool windowfocus --sync "$sort_dialog" 2>/dev/null || xdotool windowfocus "$sort_dialog"
  xdotool key --clearmodifiers --delay 150 "$@"
  wait_more '^preview reset$' "$resets" || fail "sorting in preview did not start the pages anew"
  last_log_line '^browse records reordered' >/dev/null || fail "Sort did not reorder the records"
}
sort_in_preview alt+f Up Up Up alt+m Return
wait_more '^preview drawn page 1 of 1 end 0 ' "$firsts" || fail "preview did not show page 1 of 1 after sorting"
[ "$(last_log_line '^preview composed ')" = "preview composed 1 to 1 end 0" ] ||
  fail "the sorted pages were not composed anew from page 1: $(last_log_line '^preview composed ')"
expect_record_on_page 1 "$first" || fail "page 1 of the sorted records does not show the first name"
moves=$(count_of '^preview page 2 of 2$')
click_rect R15
wait_more '^preview page 2 of 2$' "$moves" || fail "the lower page did not compose page 2 of the sorted records"
expect_record_on_page 2 "$second" || fail "page 2 of the sorted records does not show the second name"
# Unsort from page 2: page 1 again, the file's first record on it.
sort_in_preview alt+u
wait_more '^preview drawn page 1 of 1 end 0 ' "$firsts" || fail "preview did not show page 1 of 1 after unsorting"
expect_record_on_page 1 1 || fail "page 1 of the unsorted records does not show record 1"

# 7. Record 2 deleted through another file's portal while pages 1 to 3 are
# composed; page 3 is drawn again with its record, page 2 cannot be.
for page in 2 3; do
  click_rect R15
  last_log_line "^preview page $page of $page\$" >/dev/null || fail "the lower page did not compose page $page"
done
drawn=$(count_of '^browse drawn record 1 ')
keys ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog in preview"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 20 "$(winpath "$work/Deleting.TQ5")"
xdotool key Return
wait_more '^browse drawn record 1 ' "$drawn" || fail "the second file was not drawn"
read -r x y < <(last_log_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3) }')
read -r h v <<<"$(oracle beside-row)"
click $((x + h)) $((y + v))
last_log_line '^browse portal 0 row 1 selected' >/dev/null || fail "the click did not select the portal's row"
keys ctrl+e
last_log_line '^alert-text [0-9]+ Delete this related record' >/dev/null || fail "Delete Record did not ask about the related record"
alert=$(program_window alert) || fail "no alert window for Delete Record"
keys_to "$alert" Return
last_log_line '^portal 0 row 1 deleted code 0$' >/dev/null || fail "OK did not delete record 2 through the portal"
closed=$(count_of '^closed ') pages=$(count_of '^preview drawn page 3 of 3 ')
keys ctrl+w
wait_more '^closed ' "$closed" || fail "Ctrl+W did not close the second file"
wait_more '^preview drawn page 3 of 3 ' "$pages" || fail "page 3 was not drawn again"
expect_record_on_page 3 3 || fail "page 3 does not show record 3 after record 2 was deleted"
missing=$(oracle alert-text "$resources/alert_resources.rc" 1238 9)
firsts=$(count_of '^preview drawn page 1 of 1 end 0 ') texts=$(count_of '^alert-text ')
click_rect R14
last_log_line '^preview page 2 record missing$' >/dev/null || fail "page 2 did not miss the deleted record"
wait_more '^alert-text ' "$texts" || fail "no alert for the missing record"
text=$(last_log_line '^alert-text [0-9]+ ')
[ "${text#alert-text * }" = "$missing" ] || fail "the alert reads [${text#alert-text * }], not [$missing]"
alert=$(program_window alert) || fail "no alert window for the missing record"
keys_to "$alert" Return
wait_more '^preview drawn page 1 of 1 end 0 ' "$firsts" || fail "preview did not start again at page 1"
read_strip_geometry "3 record 1 of 2 " || fail "the strip does not show page 1 of the pages composed anew"
wait_read R13 1 || fail "the strip's number does not read page 1"
expect_record_on_page 1 1 || fail "page 1 does not show record 1 after the reset"

# 8. The page background, checked on a screenshot once the line of mode $1
# at zoom $2 is traced.
check_background() {
  local line
  line=$(last_log_line "^page-background mode $1 .* zoom $2\$") || fail "no page background in mode $1 at $2 %"
  import -window root "$work/background.png" || fail "no screenshot"
  python3 "$here/check_page_background.py" "$work/background.png" "$line" "$work/pages.txt" ||
    fail "the page background in mode $1 at $2 % is not as expected"
}
# One step of the bottom bar's zoom-out button, from the strip drawn in mode $1 last.
zoom_out() {
  read_strip_geometry "$1 " || fail "no strip in mode $1"
  click_rect "bar R25"
}
check_background 3 100
zoom_out 3
last_log_line '^page-background mode 3 .* zoom 75$' >/dev/null || fail "the zoom-out button did not zoom to 75 %"
zoom_out 3
check_background 3 50
keys ctrl+l
last_log_line '^page-background mode 2 .* zoom 50$' >/dev/null || fail "Ctrl+L did not draw the layout's page"
# Fitted to the content at 50 %: 540 points of page and 680 of parts (Python's heights) become 270 x 340 pixels.
drawn=$(count_of '^status drawn mode 2 ')
: >"$work/steps"
last_log_line '^window steps done$' >/dev/null || fail "the window steps did not run"
fitted=$(last_log_line '^fitted ')
echo "$fitted"
parts=$(python3 -c "import sys; sys.path.insert(0, '$here'); from preview_oracle import heights; print(sum(heights('$work/pages.txt').values()))")
[[ "$fitted" == "fitted Pages.TQ5 extent 540 $parts zoom 50 limit "*" content 270 $((parts / 2))" ]] ||
  fail "the window was not fitted to its content: $fitted"
[ "$(last_log_line '^minimized ')" = "minimized Pages.TQ5 next -" ] || fail "minimising did not leave no front document"
wait_more '^status drawn mode 2 ' "$drawn" || fail "the restored window did not draw its strip"
zoom_out 2
check_background 2 25

quit_program
tqdb records "$(winpath "$work/Pages.TQ5")" >"$work/records.txt"
[ "$(grep -c '^record ' "$work/records.txt")" -eq 39 ] || fail "the file does not hold 39 records after the deletion"
grep -qw -- "$deleted_name" "$work/records.txt" && fail "the deleted record $deleted_name is still stored"
exit 0
