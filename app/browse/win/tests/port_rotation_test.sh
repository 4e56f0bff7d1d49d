#!/usr/bin/env bash
# Rotated objects as the Windows build draws them (app_port_rotation_tests
# under Wine, onto a memory port through the port canvas's offscreen DIB
# sections): for a filled field, text and picture, the rectangle turned by
# 900, 1800 and 2700 equals ImageMagick's `convert -rotate` of the same
# object drawn unrotated (`compare -metric AE`, 2 % fuzz: no pixel apart).
# usage: port_rotation_test.sh <wine-run> <app_port_rotation_tests.exe>
set -uo pipefail
wine_run=$1 tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "port_rotation_test: $*" >&2; exit 1; }

TABULO_ROTATION_PNGS="Z:${work//\//\\}" "$wine_run" "$tests" --gtest_filter='PortRotationTest.*' >"$work/run.txt" 2>&1 ||
  { cat "$work/run.txt"; fail "the drawing test failed"; }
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
echo "port_rotation_test: ok"
