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
  for _ in $(seq 1 300); do  # a minute: the start on a busy machine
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
# The values of every record, as "Sub-key Name decimal" lines.
records() {
  reg query "$key" /s | python3 -c '
import sys
sub_key = ""
for line in sys.stdin:
    if line.startswith("HKEY"):
        sub_key = line.strip().split("\\")[-1]
    words = line.split()
    if len(words) == 3 and words[1] == "REG_DWORD":
        number = int(words[2], 16)
        print(sub_key, words[0], number - (1 << 32) if number >> 31 else number)'
}
value() { awk -v k="$2" -v n="$3" '$1 == k && $2 == n { print $3 }' "$1"; }

reg delete "$key" /f >/dev/null || true
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work" first --float-toolbar 300 250
read -r screen_width screen_height <"$work/screen.txt"
records >"$work/first-records.txt"
saved="$work/first-records.txt"
bars=$(value "$saved" Summary Bars)
echo "summary: $bars bars, screen $(value "$saved" Summary ScreenCX)x$(value "$saved" Summary ScreenCY)" \
  "(display ${screen_width}x${screen_height})"
[ "$(value "$saved" Summary ScreenCX)" = "$screen_width" ] && [ "$(value "$saved" Summary ScreenCY)" = "$screen_height" ] ||
  { echo "the saved screen size is not the display's" >&2; exit 1; }
tools=$(awk -v id=$((0xE802)) '$2 == "BarID" && $3 == id { print $1 }' "$saved")
[ -n "$tools" ] || { echo "no record of the Tools toolbar" >&2; exit 1; }
grep "^$tools " "$saved"
[ "$(value "$saved" "$tools" Floating)" = 1 ] && [ "$(value "$saved" "$tools" XPos)" = 300 ] &&
  [ "$(value "$saved" "$tools" YPos)" = 250 ] || { echo "Tools is not saved floating at 300, 250" >&2; exit 1; }

# A record of a bar this frame does not have, added by the registry editor.
winkey='HKEY_CURRENT_USER\Software\Tabulo\Tabulo Pro\5.0\Toolbars'
printf 'REGEDIT4\r\n\r\n[%s\\Summary]\r\n"Bars"=dword:%08x\r\n\r\n[%s\\Bar%d]\r\n"BarID"=dword:00007777\r\n' \
  "$winkey" $((bars + 1)) "$winkey" "$bars" >"$work/foreign.reg"
"$wine_run" regedit /s "Z:${work//\//\\}\\foreign.reg" >/dev/null 2>&1

"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work" second
echo "first run: $(tr '\n' ' ' <"$work/first-geometry.txt")"
echo "second run: $(tr '\n' ' ' <"$work/second-geometry.txt")"
cmp -s "$work/first-geometry.txt" "$work/second-geometry.txt" ||
  { echo "Tools does not float where the first run left it" >&2; exit 1; }
records >"$work/second-records.txt"
[ "$(value "$work/second-records.txt" "Bar$bars" BarID)" = $((0x7777)) ] ||
  { echo "the foreign record was not in place for the second run" >&2; exit 1; }
[ "$(value "$work/second-records.txt" Summary Bars)" = "$bars" ] || { echo "the foreign record was not dropped" >&2; exit 1; }
echo "toolbar layout checked"
