#!/usr/bin/env bash
# Runs the demonstration program on a display, takes a screenshot of the whole
# screen with ImageMagick's import, and checks that the frame and its menu bar
# were drawn: the menu bar holds light and dark pixels (background and text),
# and the frame is not black. The screenshot stays as the test's artifact.
# usage: screenshot_test.sh <wine-run> <demo.exe> <screenshot.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# On the display: start the program, wait for its layout report, take the
# screenshot, ask the program to stop.
if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 shot=$4 work=$5
  "$wine_run" "$demo" --own-desktop --stop-file "Z:${work//\//\\}\\stop" >"$work/layout.txt" 2>"$work/stderr.txt" &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q '^ready' "$work/layout.txt" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if ! grep -q '^ready' "$work/layout.txt"; then
    echo "the demonstration program did not show its frame" >&2
    cat "$work/stderr.txt" >&2
    touch "$work/stop"
    wait "$pid" || true
    exit 1
  fi
  import -window root "$shot"
  touch "$work/stop"
  wait "$pid"
  exit 0
fi

wine_run=$1 demo=$2 shot=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$shot" "$work"
layout="$work/layout.txt"
sed -i "s/\r$//" "$layout"  # the program writes Windows line ends

read -r _ mx my mw mh < <(grep '^menubar' "$layout")
read -r _ cx cy cw ch < <(grep '^client' "$layout")
echo "menu bar ${mw}x${mh}+${mx}+${my}, client ${cw}x${ch}+${cx}+${cy}"
[ "$mw" -gt 100 ] && [ "$mh" -gt 10 ] || { echo "menu bar has no size" >&2; exit 1; }

# Per region: number of colours, darkest and lightest grey level (0..1).
measure() { convert "$shot" -crop "$1" +repage -colorspace Gray -format '%k %[fx:minima] %[fx:maxima]' info:; echo; }
read -r colours darkest lightest < <(measure "${mw}x${mh}+${mx}+${my}")
echo "menu bar: $colours colours, grey $darkest..$lightest"
awk -v c="$colours" -v d="$darkest" -v l="$lightest" 'BEGIN { exit !(c >= 2 && l > 0.6 && d < 0.4) }' ||
  { echo "the menu bar is not drawn (no text on a light bar)" >&2; exit 1; }
read -r colours darkest lightest < <(measure "${cw}x${ch}+${cx}+${cy}")
echo "client: $colours colours, grey $darkest..$lightest"
awk -v l="$lightest" 'BEGIN { exit !(l > 0.2) }' || { echo "the frame's client area is black" >&2; exit 1; }
grep -q '^document' "$layout" || { echo "the New command opened no document window" >&2; exit 1; }
read -r _ dx dy dw dh < <(grep '^document' "$layout")
read -r colours darkest lightest < <(measure "${dw}x${dh}+${dx}+${dy}")
echo "document: $colours colours, grey $darkest..$lightest"
awk -v c="$colours" -v d="$darkest" 'BEGIN { exit !(c == 1 && d > 0.5) }' ||
  { echo "the document window is not painted" >&2; exit 1; }
