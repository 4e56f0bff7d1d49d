#!/usr/bin/env bash
# Rotated objects as the Windows build draws them (app_port_rotation_tests
# under Wine, onto a memory port through the port canvas's offscreen DIB
# sections): for a filled field, text and picture, the rectangle turned by
# 900, 1800 and 2700 equals ImageMagick's `convert -rotate` of the same
# object drawn unrotated (`compare -metric AE`, 2 % fuzz: no pixel apart).
# A text turned by 900 printed on a test printer (Wine's PostScript driver
# writing into a file) stays text: pdftotext reads "Turned" from the job,
# and its box (pdftotext -bbox) stands upright, taller than wide, where the
# layout puts it (40 to 80 points from the left, from 40 points down).
# usage: port_rotation_test.sh <wine-run> <app_port_rotation_tests.exe> <qvpro50_test_printer.exe>
set -uo pipefail
# One sandbox (display and Wine prefix) for the printer and the drawing.
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 tests=$3 test_printer=$4
work=$(mktemp -d)
printer=TurnedPS$$
trap '"$wine_run" "$test_printer" remove "$printer" >/dev/null 2>&1; rm -rf "$work"' EXIT
. "$(dirname "$0")/../../../../tools/tests/test_helpers.sh"

"$wine_run" "$test_printer" add "$printer" "$work/job.ps" || fail "the test printer could not be set up"
TABULO_ROTATION_PNGS="Z:${work//\//\\}" TABULO_ROTATION_PRINTER=$printer \
  "$wine_run" "$tests" --gtest_filter='PortRotationTest.*' >"$work/run.txt" 2>&1 ||
  { cat "$work/run.txt"; fail "the drawing test failed"; }
grep -q 'SKIPPED' "$work/run.txt" && { cat "$work/run.txt"; fail "the printing test was skipped"; }
# Unturned 80 x 30 at (20, 10); turned across 30 x 80 at the same corner.
for type in 0 1 2; do
  [ -f "$work/$type-0-2.png" ] || fail "no drawing of type $type"
  convert "$work/$type-0-2.png" -crop 80x30+20+10 +repage "$work/flat.png"
  for turn in "900 90 30x80+20+10" "1800 180 80x30+20+10" "2700 270 30x80+20+10"; do
    set -- $turn
    convert "$work/flat.png" -rotate "$2" "$work/want.png"
    convert "$work/$type-$1-2.png" -crop "$3" +repage "$work/got.png"
    ae=$(compare -metric AE -fuzz 2% "$work/want.png" "$work/got.png" null: 2>&1)
    [ "$ae" = 0 ] || fail "type $type at $1: $ae pixels differ from convert -rotate $2"
  done
done

# The printed job: the turned text read back as text, standing upright.
[ -s "$work/job.ps" ] || fail "the printer received no job"
ps2pdf "$work/job.ps" "$work/job.pdf" || fail "ps2pdf could not read the job"
pdftotext "$work/job.pdf" - | grep -q 'Turned' || fail "pdftotext finds no Turned in the job"
pdftotext -bbox "$work/job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
python3 - "$work/bbox.html" <<'PYEOF' || fail "the printed word is not turned where the layout puts it"
import re, sys
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                   open(sys.argv[1]).read())
boxes = [tuple(map(float, w[:4])) for w in words if w[4] == "Turned"]
if len(boxes) != 1:
    sys.exit(f"words {words}")
left, top, right, bottom = boxes[0]
# Upright (taller than wide), inside the object's 40 x 200 points at (40,
# 40) on the page, give or take the printer's unprintable margin.
if not (bottom - top > 2 * (right - left) and 30 <= left and right <= 100 and 30 <= top and bottom <= 260):
    sys.exit(f"box {boxes[0]}")
print(f"Turned at {boxes[0]}")
PYEOF
echo "port_rotation_test: ok"
