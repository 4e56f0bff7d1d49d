#!/usr/bin/env bash
# Drags between two windows of the drag program with the mouse, driven by
# xdotool (press in the source window, move into the target window, release),
# and compares what the program printed with the expected sequence: the
# target's tracking messages, the flavours its receive handler read (the
# text as offered, the private flavour rendered on request, a missing
# flavour refused, a metafile and a bitmap rendered on request and carried
# as the system's handles) and the drag's result. ImageMagick reads the
# bitmap received, whose pixels are computed here.
# usage: drag_test.sh <wine-run> <drag_demo.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=display_wait.sh
. "$here/display_wait.sh"

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" >"$work/out.txt" 2>"$work/stderr.txt" &
  pid=$!
  give_up() {
    echo "$1" >&2
    cat "$work/out.txt" "$work/stderr.txt" >&2
    xdotool mouseup 1 || true
    touch "$work/stop"
    wait "$pid" || true
    exit 1
  }
  wait_for '^ready' "$work/out.txt" "$pid" || give_up "the program did not get ready"
  read -r _ sx sy sw sh < <(grep '^source ' "$work/out.txt" | tr -d '\r')
  read -r _ tx ty tw th < <(grep '^target ' "$work/out.txt" | tr -d '\r')
  from_x=$((sx + sw / 2)) from_y=$((sy + sh / 2)) to_x=$((tx + tw / 2)) to_y=$((ty + th / 2))
  xdotool mousemove "$from_x" "$from_y"
  xdotool mousedown 1
  wait_for '^drag-started' "$work/out.txt" "$pid" || give_up "the drag did not start"
  # Move across in steps, so that the drag loop sees the mouse travel.
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
  done
  wait_for '^tracking 3' "$work/out.txt" "$pid" || give_up "the target saw no drag"
  xdotool mousemove $((to_x + 2)) $((to_y + 2))
  xdotool mouseup 1
  wait_for '^drag-finished' "$work/out.txt" "$pid" || give_up "the drag did not finish"
  touch "$work/stop"
  wait "$pid"
  exit 0
fi

wine_run=$1 demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"
sed -i "s/\r$//" "$work/out.txt"

expected="drag-started
tracking 2 target same-drag
tracking 3 target same-drag
received TEXT 0 16 16 Tabulo drag text
render TQrc
received TQrc 0 6 6 010203fe007f
received NONE -1852
render META
received META 0 as sent draws 2040e0
render BIT 
received BIT  0 written
attributes 3
tracking 4 target same-drag
track-result 0 flag 1
drag-finished"
actual=$(sed -n '/^drag-started/,$p' "$work/out.txt")
if [ "$actual" != "$expected" ]; then
  printf 'the drag went differently:\n%s\nexpected:\n%s\n' "$actual" "$expected" >&2
  exit 1
fi
# The sample bitmap: 6 by 4, rows from the bottom, pixel n = row * 6 + column
# + 1 having blue, green and red full where bits 0, 1 and 2 of n are set.
expected_pixels=$(python3 -c '
for top in range(4):
    for x in range(6):
        n = (3 - top) * 6 + x + 1
        print("%d,%d: %d,%d,%d" % (x, top, 255 * (n >> 2 & 1), 255 * (n >> 1 & 1), 255 * (n & 1)))')
actual_pixels=$(convert "$work/received.bmp" -depth 8 txt:- |
  sed -n 's/^\([0-9]*,[0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1: \2,\3,\4/p')
if [ "$actual_pixels" != "$expected_pixels" ]; then
  printf 'the bitmap received differs:\n%s\nexpected:\n%s\n' "$actual_pixels" "$expected_pixels" >&2
  exit 1
fi
echo "the target received the flavours and their data"
