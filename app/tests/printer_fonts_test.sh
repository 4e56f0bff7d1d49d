#!/usr/bin/env bash
# The default printer's standard fonts on the screen, under Wine with its
# PostScript driver as the default printer (qvpro50_test_printer), which
# lists "Times", "Helvetica" and "Courier" without a family: the face the
# screen draws for each, asked for as the toolbox's ports ask, is of the
# family's own kind. ImageMagick draws an "I" in each face the screen chose
# (through fontconfig, not the program) and Python measures it: the serif
# face's "I" stands on a foot at least half again as wide as its stem, the
# sans and fixed faces' "I" on no foot wider than the stem (Courier's serifs
# aside, its face must be a fixed-pitch one, as fontconfig reports it).
# usage: printer_fonts_test.sh <wine-run> <qvpro50_font_map.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 font_map=$3 test_printer=$4
build_dir=$(cd "$(dirname "$font_map")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
fail() { echo "printer_fonts_test: $*" >&2; exit 1; }
work=$(mktemp -d)
printer=FontsPS
trap '"$wine_run" "$test_printer" remove "$printer" >/dev/null 2>&1; rm -rf "$work"' EXIT
"$wine_run" "$test_printer" add "$printer" "$work/job.ps" >/dev/null 2>&1 || fail "the test printer could not be set up"

faces=$("$wine_run" "$font_map" --screen Times --screen Helvetica --screen Courier 2>/dev/null | tr -d '\r')
echo "$faces"
face_of() { sed -n "s/^$1 screen //p" <<<"$faces"; }
serif=$(face_of Times) sans=$(face_of Helvetica) fixed=$(face_of Courier)
[ -n "$serif" ] && [ -n "$sans" ] && [ -n "$fixed" ] || fail "the screen chose no face for a printer font"
fc-list --format '%{spacing}\n' ":family=$fixed" | grep -qx 100 || fail "Courier is drawn in $fixed, not a fixed-pitch face"

for kind in serif sans; do
  convert -background white -fill black -family "${!kind}" -pointsize 120 label:I -threshold 50% "$work/$kind.png" ||
    fail "ImageMagick could not draw in ${!kind}"
done
python3 - "$here" "$work/serif.png" "$work/sans.png" "$serif" "$sans" <<'PY' || fail "the faces are not of their families' kinds"
import sys
sys.path.insert(0, sys.argv[1])
from screen_pixels import picture

def foot_and_stem(path):
    """The widest black run of the glyph's lowest rows and of its middle row."""
    width, height, pixels = picture(path)
    rows = [y for y in range(height) if any(pixels[y * width + x] == (0, 0, 0) for x in range(width))]
    def run(y):
        xs = [x for x in range(width) if pixels[y * width + x] == (0, 0, 0)]
        return max(xs) - min(xs) + 1 if xs else 0
    return max(run(y) for y in rows[-3:]), run(rows[len(rows) // 2])

for path, face, serifed in ((sys.argv[2], sys.argv[4], True), (sys.argv[3], sys.argv[5], False)):
    foot, stem = foot_and_stem(path)
    print(f"{face}: foot {foot}, stem {stem}", file=sys.stderr)
    if serifed and foot < stem * 1.5:
        sys.exit(f"Times is drawn in {face}, whose I has no serifs (foot {foot}, stem {stem})")
    if not serifed and foot > stem + 2:
        sys.exit(f"Helvetica is drawn in {face}, whose I has serifs (foot {foot}, stem {stem})")
PY
echo "printer_fonts_test: Times in $serif, Helvetica in $sans, Courier in $fixed"
