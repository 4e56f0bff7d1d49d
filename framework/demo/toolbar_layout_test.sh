#!/usr/bin/env bash
# The saved toolbar layout across starts of the menu demonstration. A first
# run floats the Tools toolbar at (300, 250) and closes, which saves the
# layout; `wine reg query` must then show the summary (with the screen's
# size, from xdotool) and the Tools record floating at that place. A record
# naming a bar the frame lacks is added by hand. The second run, started
# without floating anything, must float Tools where the first left it (its
# window geometry from xdotool equal to the first run's), and its own save
# must have dropped the foreign record.
# usage: toolbar_layout_test.sh <wine-run> <menu-demo.exe> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
key='HKCU\Software\Tabulo\Tabulo Pro\5.0\Toolbars'

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4 run=$5
  shift 5
  out="$work/$run.txt"
  rm -f "$work/stop"
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" "$@" >"$out" 2>"$work/$run-stderr.txt" &
  pid=$!
  for _ in $(seq 1 150); do
    grep -q '^ready' "$out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  grep -q '^ready' "$out" || { cat "$work/$run-stderr.txt" >&2; touch "$work/stop"; wait "$pid" || true; exit 1; }
  window=$(xdotool search --name '^Tools$' | head -1)
  xdotool getwindowgeometry "$window" | grep -v '^Window' | tr -d ' ' >"$work/$run-geometry.txt"
  xdotool getdisplaygeometry >"$work/screen.txt"
  touch "$work/stop"
  wait "$pid"
  exit 0
fi

wine_run=$1 demo=$2 work=$3/toolbar-layout
rm -rf "$work"
mkdir -p "$work"
reg() { "$wine_run" reg "$@" 2>/dev/null | tr -d '\r'; }
value() {  # a REG_DWORD value as a decimal number
  local hex
  hex=$(reg query "$key\\$1" /v "$2" | awk -v name="$2" '$1 == name { print $3 }')
  [ -n "$hex" ] && echo $((hex))
}

reg delete "$key" /f >/dev/null || true
"$here/../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work" first --float-toolbar 300 250
read -r screen_width screen_height <"$work/screen.txt"
bars=$(value Summary Bars)
echo "summary: $bars bars, screen $(value Summary ScreenCX)x$(value Summary ScreenCY) (display ${screen_width}x${screen_height})"
[ "$(value Summary ScreenCX)" = "$screen_width" ] && [ "$(value Summary ScreenCY)" = "$screen_height" ] ||
  { echo "the saved screen size is not the display's" >&2; exit 1; }
tools=""
for n in $(seq 0 $((bars - 1))); do
  [ "$(value "Bar$n" BarID)" = $((0xE802)) ] && tools=$n
done
[ -n "$tools" ] || { echo "no record of the Tools toolbar" >&2; exit 1; }
reg query "$key\\Bar$tools"
[ "$(value "Bar$tools" Floating)" = 1 ] && [ "$(value "Bar$tools" XPos)" = 300 ] &&
  [ "$(value "Bar$tools" YPos)" = 250 ] || { echo "Tools is not saved floating at 300, 250" >&2; exit 1; }

# A record of a bar this frame does not have.
reg add "$key\\Bar$bars" /v BarID /t REG_DWORD /d $((0x7777)) /f >/dev/null
reg add "$key\\Summary" /v Bars /t REG_DWORD /d $((bars + 1)) /f >/dev/null

"$here/../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work" second
echo "first run: $(cat "$work/first-geometry.txt")"
echo "second run: $(cat "$work/second-geometry.txt")"
cmp -s "$work/first-geometry.txt" "$work/second-geometry.txt" ||
  { echo "Tools does not float where the first run left it" >&2; exit 1; }
[ "$(value Summary Bars)" = "$bars" ] || { echo "the foreign record was not dropped" >&2; exit 1; }
for n in $(seq 0 $((bars - 1))); do
  [ "$(value "Bar$n" BarID)" != $((0x7777)) ] || { echo "the foreign record was saved again" >&2; exit 1; }
done
echo "toolbar layout checked"
