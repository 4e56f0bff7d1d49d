#!/usr/bin/env bash
# Preview's sheet scrolled in a window smaller than the page, under Wine on
# the display: a layout (stored by `tqdb build`) with a header text at the
# page's top and a footer text at its bottom, the page 612 x 792 points
# (the sheet every document has without a printer).
#  1. In preview the bars range over the paper less the content shown:
#     their maxima, from the trace, are the paper's size less the pages
#     the trace gives; tesseract reads the header's words and not the
#     footer's.
#  2. End scrolls the sheet to its bottom: the footer's words show, the
#     header's do not; Home scrolls back to the top.
#  3. Page Down scrolls by the content's height (or to the bottom); a click
#     on the vertical bar's down arrow scrolls 24 pixels more, one on the
#     horizontal bar's right arrow 24 across.
# usage: preview_scroll_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=preview_scroll_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"

paper_width=612 paper_height=792 line=24
cat >"$work/sheet.txt" <<'DESCRIPTION'
field Name text
record Somebody
layout Sheet
part header 60
text 10 20 40 400 size 18 bold | Opening header words
part body 100
field Name 70 20 100 300 size 18
part footer 60
text 180 20 210 400 size 18 bold | Closing footer words
DESCRIPTION
tqdb build "$(winpath "$work/Sheet.TQ5")" "$(winpath "$work/sheet.txt")" >/dev/null || fail "tqdb build failed"

start_program "$(winpath "$work/Sheet.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"
keys ctrl+u
drawn=$(last_log_line '^preview drawn page 1 ') || fail "preview did not show page 1"
read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
read -r across_max across_page down_max down_page < <(last_log_line '^preview scroll bars ' |
  awk '{ print $5, $7, $9, $11 }') || fail "the preview's bars were not set"

# 1. The ranges: the paper at 100 % less the content shown.
[ "$down_max" = $((paper_height - down_page)) ] || fail "the vertical range is $down_max, not $paper_height - $down_page"
[ "$across_max" = $((paper_width - across_page)) ] ||
  fail "the horizontal range is $across_max, not $paper_width - $across_page"
[ "$down_max" -gt 0 ] && [ "$across_max" -gt 0 ] || fail "the window shows the whole page: nothing to scroll"
area="$across_page $down_page $x $y"
# Waits until tesseract reads the words $1 on the content and not the words $2.
reads() {
  local text=""
  for _ in $(seq 20); do
    import -window root "$work/shot.png" || fail "no screenshot"
    text=$(read_region "$work/shot.png" "$area" 200 | tr -s ' \n' ' ')
    grep -q -- "$1" <<<"$text" && ! grep -q -- "$2" <<<"$text" && return 0
    sleep 0.3
  done
  echo "read [$text]" >&2
  return 1
}
reads "Opening header words" "footer" || fail "the top of the page does not show the header alone"

# The sheet's origin after the next scroll, once it is more than $1 scrolls.
scrolled_to() {
  wait_more '^preview scrolled to ' "$1" || fail "the sheet did not scroll ($2)"
  last_log_line '^preview scrolled to ' | awk '{ print $4, $5 }'
}

# 2. To the bottom and back.
keys End
read -r h v < <(scrolled_to 0 End)
[ "$h $v" = "0 $down_max" ] || fail "End scrolled to $h $v, not 0 $down_max"
reads "Closing footer words" "header" || fail "the page's bottom does not show the footer alone"
keys Home
read -r h v < <(scrolled_to 1 Home)
[ "$h $v" = "0 0" ] || fail "Home scrolled to $h $v, not the top"
reads "Opening header words" "footer" || fail "back at the top the header does not show"

# 3. A page, then a line down by the bar's arrow and a line across.
keys Next
read -r h v < <(scrolled_to 2 "Page Down")
expected=$((down_page < down_max ? down_page : down_max))
[ "$h $v" = "0 $expected" ] || fail "Page Down scrolled to $h $v, not 0 $expected"
before=$v
click $((x + across_page + 7)) $((y + down_page - 6))
read -r h v < <(scrolled_to 3 "the down arrow")
expected=$((before + line < down_max ? before + line : down_max))
[ "$h $v" = "0 $expected" ] || fail "the down arrow scrolled to $h $v, not 0 $expected"
click $((x + across_page - 6)) $((y + down_page + 7))
read -r h v < <(scrolled_to 4 "the right arrow")
[ "$h $v" = "$line $expected" ] || fail "the right arrow scrolled to $h $v, not $line $expected"
quit_program
exit 0
