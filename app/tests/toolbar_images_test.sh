#!/usr/bin/env bash
# The tool bar's button pictures on the screen: started on the sample, the
# browse mode bar shows each enabled command's picture as the resource
# library's strip holds it (pixels, with the tool bar's own button colours
# for face, black, grey and white), in the bar's order on one row; on a
# screen of 144 pixels an inch the same bar shows the 24-pixel strip.
# That the pictures are drawings rather than tiles, and each its own, is
# checked on the strips by the toolbar_images test.
# usage: toolbar_images_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
test_name=toolbar_images_test
source "$here/program_test_helpers.sh"
images=$here/../../platform/resources/images
cp "$sample" "$work/Sample.TQ5" || fail "no sample database"
# The browse mode bar's commands in its order; Cut, Copy, Paste and Undo
# start disabled (nothing selected, nothing to undo) and are drawn greyed.
commands=$(sed -n '/^1020 TOOLBAR/,/^END/p' "$here/../../platform/resources/app_resources.rc" |
  awk '/BUTTON/ { printf "%s%s", sep, $2; sep = "," }')
required=57600,57601,57607,49155,49158,49156,49157,50157,50158,50196,50164,57669

# Starts the program on the sample and looks for the strip's pictures in the
# top rows of the screen until they are all drawn (the frame paints in steps).
bar_shows() {
  local strip=$1
  "$wine_run" "$program" "$(winpath "$work/Sample.TQ5")" &
  pid=$!
  pids+=("$pid")
  frame=$(program_window frame) || fail "no frame appeared"
  for _ in $(seq 50); do
    import -window root "$work/shot.png" &&
      python3 "$here/find_toolbar_images.py" "$work/shot.png" "$strip" 160 "$commands" "$required" \
        >"$work/found.txt" 2>"$work/why.txt" && break
    sleep 0.2
  done
  [ -s "$work/found.txt" ] && [ ! -s "$work/why.txt" ] || fail "$strip: $(cat "$work/why.txt")"
  quit_program
}

bar_shows "$images/toolbar1020.bmp"
echo "16-pixel pictures at: $(tr '\n' ' ' <"$work/found.txt")"
stop_wine
# Wine's screen resolution setting, as its configuration program stores it.
reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
bar_shows "$images/toolbar1020_24.bmp"
echo "24-pixel pictures at: $(tr '\n' ' ' <"$work/found.txt")"
echo "toolbar_images_test: all checks passed"
