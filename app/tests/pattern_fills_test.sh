#!/usr/bin/env bash
# Fills in patterns other than solid on shapes and fields, in browse mode
# under Wine on the display: a layout (pattern_fills_oracle.py, stored by
# `tqdb build`) of a rectangle in the grey standard pattern, a rounded
# rectangle in the dark grey one, an oval in the light grey one and a field
# in pattern 11 (the pattern palette's diagonal lines), a rectangle whose
# 4-point pen is in the grey pattern, a falling line whose 6-point pen is in
# the grey pattern and a rising one in pattern 11, and an embossed
# rectangle filled in the grey pattern. On a screenshot (ImageMagick) the
# inside of each fill, the pen's top and left strips, the middle of each
# line's band and the embossed rectangle's top and bottom bevel strips
# (inside its pen) are their pattern exactly, its set bits in the fill's or
# pen's colour (the bevels' the fill lightened and darkened by 0x4444 a
# 16-bit channel) and its clear bits white, as Python makes the patterns
# (the palette's read with pefile from the resource library), and all of
# them repeat from one origin.
# usage: pattern_fills_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=pattern_fills_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
# pefile is Debian's, beside the system's Python.
oracle() { /usr/bin/python3 "$here/pattern_fills_oracle.py" "$@"; }

oracle layout >"$work/patterns.txt"
tqdb build "$(winpath "$work/Patterns.TQ5")" "$(winpath "$work/patterns.txt")" >/dev/null || fail "tqdb build failed"

start_program "$(winpath "$work/Patterns.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "record 1 was not drawn"
# The window reaches the screen at its next repaint: the check is tried until it holds.
held=""
for _ in $(seq 30); do
  import -window root "$work/shot.png" || fail "no screenshot"
  oracle check "$work/shot.png" "$x" "$y" "$(dirname "$program")/QVRSRC.dll" >"$work/check.txt" 2>&1 && held=1 && break
  sleep 0.3
done
[ -n "$held" ] || fail "the pattern fills differ: $(tr '\n' ';' <"$work/check.txt")"
quit_program
exit 0
