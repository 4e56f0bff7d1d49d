#!/usr/bin/env bash
# The application preferences sheet of the running program, driven with
# xdotool on the display:
#  - File > Preferences > Application opens the sheet on its General page;
#  - checking "Keep the chosen tool selected" on the Layout page and
#    confirming writes that one value ("1") into the application's section
#    and nothing else (`wine reg query` before and after);
#  - reopened, changing the box again and cancelling writes nothing.
# usage: preferences_sheet_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
prefs='HKCU\Software\Tabulo\Tabulo Pro\5.0\Preferences'
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$wine_run" reg delete "$prefs" /v "Keep Tool Selected" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../../../tools/tests/test_helpers.sh"
winpath() { echo "Z:${1//\//\\}"; }
query() {
  "$wine_run" reg query "$prefs" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \(.*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2|\3/p' | sort
}
window_named() {  # a visible window of that exact name, waited for
  for _ in $(seq 300); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
gone() {  # waits until no visible window has that name
  for _ in $(seq 150); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  return 1
}
open_sheet() {
  local frame
  frame=$(window_named 'Tabulo Pro - Sample\.TQ5') || fail "no program window"
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  xdotool key --clearmodifiers alt+f f a
  window_named Preferences || fail "the Preferences sheet did not open"
}
# The sheet takes keys once it was clicked: the Layout tab is clicked (it
# stands second in the row of tabs below the title bar), then the box is
# pressed with its key.
layout_page() {
  xdotool mousemove --window "$1" 91 37 click 1
  sleep 0.5  # the page switch is shown before the box is pressed
}

"$wine_run" reg delete "$prefs" /v "Keep Tool Selected" /f >/dev/null 2>&1
cp "$sample" "$work/Sample.TQ5" || fail "no sample database"

"$wine_run" "$program" "$(winpath "$work/Sample.TQ5")" >/dev/null 2>&1 &
pid=$!
# The baseline is taken once the program is up: what its start-up keeps
# (the dictionaries it found, for one) is not the sheet's doing.
window_named 'Tabulo Pro - Sample\.TQ5' >/dev/null || fail "no program window"
before=$(query)
sheet=$(open_sheet)
layout_page "$sheet"
xdotool key --clearmodifiers alt+k Return
gone Preferences || fail "OK did not close the sheet"
after=$(query)
added=$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | sed -n 's/^> //p')
removed=$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | sed -n 's/^< //p')
[ "$added" = "Keep Tool Selected|REG_SZ|1" ] && [ -z "$removed" ] ||
  fail "confirming the Layout page wrote: [$added], removed: [$removed]"
echo "ok: the Layout page wrote only: $added"

# Reopened: Cancel writes nothing.
sheet=$(open_sheet)
layout_page "$sheet"
xdotool key --clearmodifiers alt+k Escape
gone Preferences || fail "Escape did not close the sheet"
[ "$(query)" = "$after" ] || fail "Cancel changed the registry"
echo "ok: Cancel wrote nothing"

frame=$(window_named 'Tabulo Pro - Sample\.TQ5') || fail "no program window"
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid" 2>/dev/null
pid=
echo "preferences_sheet_test: all cases passed"
