#!/usr/bin/env bash
# Layouts and quitting in browse mode under Wine on the display, driven with
# xdotool, waiting on the program's trace (TABULO_EVENT_LOG):
#  1. a click enters the Customer field and the first Ctrl+Q ends the program
#     (the key that follows a click into a field is not lost);
#  2. F2 pops up the layouts menu: tesseract reads in it the names of the
#     layouts the sample's description gives (app/sample/Sample.txt), the
#     current one checked; choosing the second shows it, in list view with
#     the marker band at row 1; the window's scroll bar, stopping above the
#     grow box in the client area's corner, scrolls it by a row (its arrow)
#     and by a page (its track); dragging the grow box sizes the window
#     (Wine's size box draws no grip glyph, so the grip is not looked for);
#  3. closing stores that layout as the one shown last: `tqdb get` reads its
#     key (as `tqdb layouts` lists it) at 2/1, and the file reopens in it;
#     going back to the first layout by the menu shows the form again;
#  4. Copy with no field being edited copies record 1 as text, read with xclip;
#  5. Copy with Shift held copies every record of the found set, from the
#     layout's fields the first copy cached (no layout object walked again);
#  6. on a file tqdb builds from app/browse/tests/copy_text_fixture.py (a
#     return and a tab inside values, a repeating field holding x, nothing
#     and z, a container, a portal of three rows over the records of the
#     same region), Copy of the current record and of every record equals,
#     read with xclip, the text Python builds there from the fixture's values
#     (the portal's further related records on lines of their own, the
#     record's own fields left empty there); a copy of every
#     record stopped with Escape while it walks (each record slowed down
#     through TABULO_TEST_EXPORT_PACE) leaves the clipboard as it was.
# usage: browse_layouts_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=browse_layouts_test
source "$here/browse_helpers.sh"

file=$work/Layouts.TQ5
cp "$sample" "$file" || fail "no sample database"
# A layout line is "layout NAME [list]": the name is one word.
mapfile -t names < <(awk '$1 == "layout" { print $2 }' "$description")
[ "${#names[@]}" -ge 2 ] || fail "the description names fewer than two layouts"
second_key=$(tqdb layouts "$(winpath "$file")" | awk '$1 == "layout" && $2 == 2 { print $4 }')
[ -n "$second_key" ] || fail "tqdb lists no second layout"

# 1. The first Ctrl+Q after a click into a field ends the program.
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
click $((x + 200)) $((y + 70))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
xdotool key --clearmodifiers ctrl+q
wait_end || fail "the first Ctrl+Q after a click into a field did not end the program"
grep -q '^browse layout 1 stored as the last shown' "$log" || fail "closing did not store the layout shown"

# 2. F2 and the layouts menu.
start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn again"
grep -q '^browse record 1 of 25 view form' "$log" || fail "the sample did not open in its form"
before=$(xdotool search --onlyvisible --classname '^qvpro50\.exe$' | sort)
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup F2 || fail "F2 did not pop up the layouts menu"
wait_line "^browse layout menu ${#names[@]} items current 1\$" >/dev/null || fail "the menu does not list every layout"
menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --classname '^qvpro50\.exe$' | sort) | head -1)
eval "$(xdotool getwindowgeometry --shell "$menu")"
shot=$work/menu.png
import -window root "$shot" || fail "no screenshot"
text=$(read_region "$shot" "$WIDTH $HEIGHT $X $Y") || fail "tesseract failed"
for name in "${names[@]}"; do
  grep -qF "$name" <<<"$text" || fail "the layouts menu does not show '$name': $text"
done
# The first item is checked: its check mark darkens the item's left margin.
dark=$(convert "$shot" -crop "14x$((HEIGHT / ${#names[@]}))+$((X + 2))+$Y" +repage -colorspace Gray -threshold 50% \
  -negate -format '%[fx:mean*w*h]' info:)
[ "${dark%.*}" -gt 3 ] || fail "the current layout's item carries no check mark"
xdotool key --clearmodifiers Down Down Return
wait_line '^browse layout 2 of 2 view changed$' >/dev/null || fail "choosing the second layout did not show it"
wait_line '^browse record 1 of 25 view list' >/dev/null || fail "the second layout is not shown in list view"
read -r x y w h < <(wait_line '^browse drawn record 1 view list ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
  fail "the list was not drawn"
import -window root "$shot"
[ "$(colour_at "$shot" $((x + 2)) $((y + 30 + 12)))" = 000000 ] || fail "no marker band at row 1 of the list"
header=$(read_region "$shot" "150 14 $((x + 8)) $((y + 9))")
grep -q "Customer" <<<"$header" || fail "the list's header does not read Customer: $header"
# The window's scroll bar along the right of its client area (the client
# area as the window opened, the scroll bar within it, beside the status
# strip and over the bottom bar): the down arrow scrolls a row, the track
# below the thumb a page of the rows that fit whole (the last page ends with
# record 25).
wait_line '^browse scroll bar 0 of [0-9]+ page [0-9]+$' >/dev/null || fail "the list has no scroll bar range"
read -r client_x client_y client_w client_h < <(grep -m1 '^open ' "$log" | awk '{ print $4, $5, $6, $7 }')
# The bar runs down the client area's right edge and stops above the grow box
# in its corner ("top left bottom right" in client pixels, from the trace).
controls() { last_log_line '^window controls vertical ' | awk '{ print $4, $5, $6, $7, $9, $10, $11, $12 }'; }
read -r vtop vleft vbottom vright gtop gleft gbottom gright < <(controls) || fail "the window has no bars and grow box"
bar=$((gbottom - gtop))
[ "$vright" = $((client_w + 1)) ] && [ "$gright" = $((client_w + 2)) ] && [ "$gbottom" = $((client_h + 2)) ] &&
  [ "$vbottom" = "$gtop" ] && [ $((vright - vleft)) = "$bar" ] && [ $((gright - gleft)) = "$bar" ] ||
  fail "the bar and the grow box are not in the client area's corner ($client_w x $client_h): $(controls)"
rows=$(( (h - 30 - 24) / 24 ))
click $((client_x + vleft + 8)) $((client_y + vbottom - 8))
wait_line '^browse record 1 of 25 view list first 2$' >/dev/null || fail "the scroll bar's down arrow did not scroll a row"
first=$((2 + rows))
[ "$first" -gt $((25 - rows + 1)) ] && first=$((25 - rows + 1))
click $((client_x + vleft + 8)) $((client_y + vbottom - 40))
wait_line "^browse record 1 of 25 view list first $first\$" >/dev/null ||
  fail "a click in the scroll bar's track did not scroll a page to row $first ($rows rows)"
# Dragging the grow box sizes the window: the bar and the box follow the corner.
xdotool mousemove --sync $((client_x + gleft + 6)) $((client_y + gtop + 6)) mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove_relative --sync 10 6; done
xdotool mouseup 1
for _ in $(seq 50); do
  read -r _ _ _ _ gtop2 gleft2 _ _ < <(controls)
  [ "$gleft2" -ge $((gleft + 50)) ] && [ "$gtop2" -ge $((gtop + 30)) ] && break
  sleep 0.2
done
[ "$gleft2" -ge $((gleft + 50)) ] && [ "$gtop2" -ge $((gtop + 30)) ] ||
  fail "dragging the grow box by 60 x 36 did not size the window: $(controls)"
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

# 3. The layout shown last is stored and opens again.
# `tqdb layouts` writes a key with its length byte first; the value at 2/1 holds the key's bytes.
stored=$(tqdb get "$(winpath "$file")" 02/01)
[ "${stored^^}" = "${second_key:2}" ] || fail "2/1 holds '$stored', not the second layout's key $second_key"
start_program "$(winpath "$file")"
wait_line '^browse drawn record 1 view list ' >/dev/null || fail "the file did not reopen in its list layout"
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup F2 || fail "F2 did not pop up the layouts menu in the list"
wait_line '^browse layout menu [0-9]+ items current 2$' >/dev/null || fail "the menu does not mark the list as current"
xdotool key --clearmodifiers Down Return
wait_line '^browse layout 1 of 2 view changed$' >/dev/null || fail "choosing the first layout did not show it"
wait_line '^browse drawn record 1 view form ' >/dev/null || fail "the form was not drawn again"

# 4. Copy with no field being edited puts record 1 on the clipboard as one
#    line: the form's fields in their order, separated by tabs, formatted as
#    shown (browse_expected.py), the three Tags repetitions joined by the
#    repetition separator (29).
xdotool key --clearmodifiers ctrl+c
wait_line '^browse copy record 1 done ' >/dev/null || fail "Copy did not copy the record"
# The open copy holds the sample's values; the sample itself is read.
tqdb records "$(winpath "$sample")" >"$work/records.txt"
tqdb layouts "$(winpath "$sample")" >"$work/layouts.txt"
python3 "$here/browse_expected.py" 1 "$work/layouts.txt" <"$work/records.txt" | cut -d'|' -f2 >"$work/expected.txt" ||
  fail "no expected values"
copied=""
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  [ -n "$copied" ] && break
  sleep 0.2
done
python3 - "$work/expected.txt" "$work/records.txt" "$copied" <<'PY' || fail "the copied record is not record 1 as the form shows it"
import sys
expected = open(sys.argv[1]).read().splitlines()
values, record = {}, None
for line in open(sys.argv[2]):
    if line.startswith("record "):
        record = int(line.split()[1])
    elif record == 1 and " = " in line:
        name, value = line.strip().split(" = ", 1)
        values[name] = value
pieces = sys.argv[3].split("\t")
tags = "\x1d".join(values.get(name, "") for name in ("Tags", "Tags-2", "Tags-3"))
wanted = expected + [tags, ""]
if pieces[:len(wanted)] != wanted or pieces[-1] != values["Currency"]:
    sys.exit(f"copied {pieces!r}, expected {wanted!r} ... {values['Currency']!r}")
PY

# 5. Edit > Copy chosen with Shift held copies every record of the found set,
#    a line each, as browse_expected.py computes them from `tqdb records`
#    (Gross as Amount * 1.2, the summary as the sum of all amounts).
python3 "$here/browse_expected.py" all "$work/layouts.txt" <"$work/records.txt" >"$work/expected-all.txt" ||
  fail "no expected records"
xdotool key --clearmodifiers alt+e
xdotool keydown shift
xdotool key c
wait_line '^browse copy found set [0-9]+ records done ' >/dev/null || { xdotool keyup shift; fail "Copy with Shift did not copy the found set"; }
xdotool keyup shift
# The second copy over the form read its fields from the cache the first
# made: no layout object was walked again (the first walked them).
walks=$(tr -d '\r' <"$log" | grep -E '^browse copy layout fields [0-9]+ walked [0-9]+$' | awk '{print $NF}' | tr '\n' ' ')
[[ "$walks" =~ ^[1-9][0-9]*\ 0\ $ ]] || fail "the copies walked these layout objects: $walks (expected some, then 0)"
all=""
for _ in $(seq 50); do
  all=$(xclip -o -selection clipboard 2>/dev/null)
  [ -n "$all" ] && [ "$all" != "$copied" ] && break
  sleep 0.2
done
python3 - "$work/expected-all.txt" "$all" <<'PY' || fail "the copied found set is not the records as the form shows them"
import ast, re, sys
expected = [ast.literal_eval(line) for line in open(sys.argv[1]).read().splitlines()]
copied = re.split(r"\r\n|\r|\n", sys.argv[2])
if copied != expected:
    wrong = next((i for i, (a, b) in enumerate(zip(copied, expected)) if a != b), min(len(copied), len(expected)))
    sys.exit(f"{len(copied)} lines copied, {len(expected)} expected; line {wrong + 1}: "
             f"{copied[wrong:wrong + 1]!r} against {expected[wrong:wrong + 1]!r}")
PY
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program"

# 6. Copy over a portal, through the X clipboard.
python3 - "$work" "$here/../browse/tests" <<'PY' || fail "the portal fixture was not written"
import os, sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from copy_text_fixture import RECORDS, description, expected_lines
open(os.path.join(work, "portal.txt"), "w").write(description())
for number, r in enumerate(RECORDS, 1):
    open(os.path.join(work, "notes%d.bin" % number), "wb").write(r["Notes"].encode("mac_roman"))
# One line a row: the clipboard's line ends are compared, not their bytes.
open(os.path.join(work, "portal-one.txt"), "w").write(repr(expected_lines(RECORDS[0])) + "\n")
open(os.path.join(work, "portal-all.txt"), "w").write(repr([l for r in RECORDS for l in expected_lines(r)]) + "\n")
PY
portal_file=$work/Portal.TQ5
tqdb build "$(winpath "$portal_file")" "$(winpath "$work/portal.txt")" >/dev/null || fail "the portal fixture was not built"
for number in 1 2 3; do
  tqdb set "$(winpath "$portal_file")" $number Notes "@$(winpath "$work/notes$number.bin")" >/dev/null ||
    fail "the notes of record $number were not set"
done
# The clipboard read until it holds the text expected ($1, a Python list of
# lines), for about ten seconds: under load the program's text reaches the
# X clipboard late.
clipboard_holds() {
  local expected=$1
  for _ in $(seq 50); do
    xclip -o -selection clipboard 2>/dev/null >"$work/clipboard.txt"
    python3 - "$expected" "$work/clipboard.txt" <<'PY' && return 0
import ast, re, sys
want = ast.literal_eval(open(sys.argv[1]).read())
got = re.split(r"\r\n|\r|\n", open(sys.argv[2], encoding="utf-8", errors="replace", newline="").read())
sys.exit(0 if got == want else 1)
PY
    sleep 0.2
  done
  python3 -c 'import sys; print("clipboard:", repr(open(sys.argv[1], newline="").read()))' "$work/clipboard.txt"
  return 1
}
TABULO_TEST_EXPORT_PACE=400 start_program "$(winpath "$portal_file")"
content_at 1 >/dev/null || fail "the portal fixture was not drawn"
xdotool key --clearmodifiers ctrl+c
wait_line '^browse copy record 1 done ' >/dev/null || fail "Copy did not copy the portal's record"
clipboard_holds "$work/portal-one.txt" || fail "the copied record with its portal rows is not Python's text"
xdotool key --clearmodifiers alt+e
xdotool keydown shift
xdotool key c
wait_line '^browse copy found set 3 records done ' >/dev/null || { xdotool keyup shift; fail "Copy with Shift did not copy the three records"; }
xdotool keyup shift
clipboard_holds "$work/portal-all.txt" || fail "the copied records with their portal rows are not Python's text"
# Stopped half way: the clipboard keeps the three records.
copies=$(grep -c '^browse copy layout fields ' "$log")
xdotool key --clearmodifiers alt+e
xdotool keydown shift
xdotool key c
xdotool keyup shift
ended=$(grep -cE '^browse copy (stopped after|found set)' "$log")
wait_count '^browse copy layout fields ' $((copies + 1)) || fail "the third copy did not begin"
xdotool key --clearmodifiers Escape
wait_count '^browse copy (stopped after|found set)' $((ended + 1)) || fail "the copy did not end"
grep -qE '^browse copy stopped after [0-2] records; the clipboard is unchanged' "$log" ||
  fail "Escape did not stop the copy: $(grep '^browse copy' "$log" | tail -1)"
clipboard_holds "$work/portal-all.txt" || fail "the stopped copy changed the clipboard"
xdotool key --clearmodifiers ctrl+q
wait_end || fail "Ctrl+Q did not end the program"
echo "$test_name: passed"
