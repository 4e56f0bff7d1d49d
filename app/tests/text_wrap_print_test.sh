#!/usr/bin/env bash
# A long text object without returns wraps in browse mode and on paper, in
# the program under Wine on the display (xdotool, waits on the trace): a
# layout `tqdb build` makes holds one text of many words in a box 200
# points wide.
#  1. browse mode: tesseract reads the text's letters, in order, on more
#     than two lines of the screenshot of its box;
#  2. File > Print onto the test printer (Wine's PostScript driver writing
#     into a file): pdftotext -bbox places the words on more than two
#     lines, in the text's order; Python's word wrap over the printed
#     widths says each line ends where the next word no longer fits in the
#     box (the line, the gap between words and the next word wider than
#     the box) and no line runs past it.
# usage: text_wrap_print_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=text_wrap_print_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}

words="Every record of the harbour ledger keeps its cargo manifest together with the name of the ship and the date it sailed"
top=20 left=20 bottom=200 right=220
cat >"$work/wrapped.txt" <<EOF
field Name text
record Ada Lovelace
layout Wrapped
part body 300
text $top $left $bottom $right size 12 | $words
EOF
tqdb build "$(winpath "$work/Wrapped.TQ5")" "$(winpath "$work/wrapped.txt")" >/dev/null || fail "tqdb built no file"
job=$work/job.ps
printer_up WrappedPS "$job" || fail "the test printer could not be set up"

start_program "$(winpath "$work/Wrapped.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "record 1 was not drawn"
read_ok=""
for _ in 1 2 3 4 5; do
  import -window root "$work/browse.png"
  read_region "$work/browse.png" "$((right - left)) $((bottom - top)) $((x + left)) $((y + top))" 300 >/dev/null
  python3 - "$work/region.txt" "$words" <<'PY' && { read_ok=1; break; }
import sys
lines = [l.split() for l in open(sys.argv[1]) if l.strip()]
# Letters in order (tesseract may run two short words together).
read = "".join(w for l in lines for w in l)
sys.exit(0 if len(lines) > 2 and read == "".join(sys.argv[2].split()) else 1)
PY
  sleep 0.5
done
[ -n "$read_ok" ] || fail "browse mode does not show the text wrapped: [$(cat "$work/region.txt" 2>/dev/null)]"

print_with
printed=$(one_printed_job "$work/printed.txt") || fail "the run gave no whole job"
[ "$printed" -eq 1 ] || fail "the job has $printed pages"
pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
python3 - "$work/bbox.html" "$words" $((right - left)) <<'PY' || fail "the printed text does not wrap as its words fit"
import re, sys
found = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                   open(sys.argv[1]).read())
expected, width = sys.argv[2].split(), float(sys.argv[3])
boxes = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in found]
lines = []
for box in sorted(boxes, key=lambda b: (round(b[1]), b[0])):
    if lines and abs(lines[-1][0][1] - box[1]) < 2:
        lines[-1].append(box)
    else:
        lines.append([box])
assert [b[4] for l in lines for b in l] == expected, [b[4] for l in lines for b in l]
assert len(lines) > 2, len(lines)
# The box's room: from the first letters' edge (a pixel in) to its right, less a pixel each side.
edge = min(l[0][0] for l in lines)
gaps = [l[i + 1][0] - l[i][2] for l in lines for i in range(len(l) - 1)]
gap = sum(gaps) / len(gaps)
tolerance = 1.5
for n, line in enumerate(lines):
    assert line[-1][2] <= edge + width - 1 + tolerance, ("past the box", n, line[-1])
    if n + 1 < len(lines):
        following = lines[n + 1][0]
        wanted = line[-1][2] + gap + (following[2] - following[0])
        assert wanted > edge + width - 2 - tolerance, ("the next word would have fitted", n, following[4], wanted, edge + width)
PY
quit_program
echo "$test_name: passed"
