#!/usr/bin/env bash
# The program under Wine on the shared display, driven with xdotool:
#  - started on the sample database it shows a maximised frame with menu bar,
#    tool bar, status bar and the document window "Sample.TQ5" (pixels of
#    the screenshot); the Edit menu opened with Alt+E shows Undo greyed
#    (nothing to undo) where the File menu shows New enabled: the text of
#    the highlighted first item is white only when enabled; File > Exit
#    typed as Alt+F, X ends it with code 0 and
#    the tool bar layout is in the registry ("Toolbars\Summary");
#  - a stored placement "10 20 5000 300" gives a frame cut to the screen,
#    with the bars of the saved layout in their places;
#  - without QVRSRC.DLL it ends without any window;
#  - without the speller a message box names the speller's file (its text
#    from Wine's message box trace);
#  - of 51 documents the 51st is refused with an alert and the others stay.
# usage: program_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../../tools/tests/test_helpers.sh"
root='HKCU\Software\Tabulo\Tabulo Pro\5.0'
reg() { "$wine_run" reg "$@" 2>/dev/null | tr -d '\r'; }
winpath() { echo "Z:${1//\//\\}"; }

# Waits up to 60 s for a visible window whose name matches; prints its id.
wait_window() {
  local pattern=$1 pid=$2
  for _ in $(seq 300); do
    local id
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits up to 30 s for a process of this shell to end; its exit code goes to $code.
wait_exit() {
  local pid=$1
  for _ in $(seq 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      return 0
    fi
    sleep 0.2
  done
  return 1
}
# Number of pixels of one colour in a region of the screenshot.
count_colour() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:
}
exit_with_keys() {
  local id=$1
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
}

sample_copy="$work/Sample.TQ5"
cp "$sample" "$sample_copy" || fail "no sample database"
reg delete "$root" /f >/dev/null

# 1. The sample database in a maximised frame.
"$wine_run" "$program" "$(winpath "$sample_copy")" &
pid=$!
pids+=("$pid")
id=$(wait_window '^Tabulo Pro - Sample\.TQ5$' "$pid") || fail "no frame showing Sample.TQ5 appeared"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
shot="$work/frame.png"
# Takes a screenshot of the frame and checks it; 0 when every part is there.
check_frame() {
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -ge $((screen_w - 16)) ] && [ "$HEIGHT" -ge $((screen_h - 40)) ] || { why="the frame is not maximised"; return 1; }
  import -window root "$shot"
  check_bars || return 1
  white=$(count_colour "$shot" "${WIDTH}x$((HEIGHT - 200))+${X}+$((Y + 120))" "rgb(255,255,255)")
  [ "$white" -gt 100000 ] || { why="no document window content"; return 1; }
}
# The menu bar, the tool bar and the status bar in the screenshot of the frame.
check_bars() {
  # The sky blue of the browse, find and preview buttons' pictures.
  mode_blue=$(count_colour "$shot" "${WIDTH}x120+${X}+${Y}" "rgb(120,168,232)")
  [ "$mode_blue" -gt 60 ] || { why="no tool bar with the mode buttons ($mode_blue sky blue pixels)"; return 1; }
  menu_dark=$(convert "$shot" -crop "${WIDTH}x60+${X}+${Y}" +repage -colorspace Gray -threshold 30% -negate \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$menu_dark" -gt 50 ] || { why="no menu bar text"; return 1; }
  status_light=$(convert "$shot" -crop "${WIDTH}x24+${X}+$((Y + HEIGHT - 24))" +repage -colorspace Gray \
    -format '%[fx:mean]' info:)
  awk -v g="$status_light" 'BEGIN { exit !(g > 0.5) }' || { why="no status bar at the bottom"; return 1; }
  # Between the tool bar and the status bar lies the MDI client, darker
  # than any bar (its background shows right of the document window).
  client_grey=$(convert "$shot" -crop "200x16+$((X + WIDTH - 260))+$((Y + HEIGHT - 48))" +repage -colorspace Gray \
    -format '%[fx:mean]' info:)
  awk -v g="$client_grey" 'BEGIN { exit !(g < 0.6) }' || { why="no MDI client above the status bar"; return 1; }
}
# The frame paints in steps after it appears: wait for the whole picture.
deadline=$((SECONDS + 30))
until check_frame; do
  [ "$SECONDS" -lt "$deadline" ] || fail "$why"
  sleep 0.2
done
echo "frame ${WIDTH}x${HEIGHT}+${X}+${Y} on ${screen_w}x${screen_h}; tool bar blue $mode_blue," \
  "status bar grey $status_light, document white $white"

# The highlighted first item of a menu opened by its key: prints the number
# of white (enabled text) and of other (greyed text) pixels in its row.
first_item_pixels() {
  local key=$1 picture="$work/menu.png" xs x0 x1 rows y0 y1
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --clearmodifiers "$key"
  for _ in $(seq 100); do
    import -window root "$picture"
    rows=$(convert "$picture" -crop 1x200+150+20 +repage txt:- | awk -F'[,:]' '/#3096FA/ { print $2 + 20 }')
    [ -n "$rows" ] && break
    sleep 0.1
  done
  xdotool key Escape Escape
  [ -n "$rows" ] || return 1
  y0=$(echo "$rows" | head -1) y1=$(echo "$rows" | tail -1)
  xs=$(convert "$picture" -crop 400x1+0+$(((y0 + y1) / 2)) +repage txt:- | awk -F'[,:]' '/#3096FA/ { print $1 }')
  x0=$(echo "$xs" | head -1) x1=$(echo "$xs" | tail -1)
  convert "$picture" -crop $((x1 - x0 + 1))x$((y1 - y0 + 1))+$x0+$y0 +repage txt:- |
    awk '/^#/ { next } /#FFFFFF/ { white++; next } !/#3096FA/ { other++ } END { print white + 0, other + 0 }'
}
read -r file_white file_other < <(first_item_pixels alt+f) || fail "the File menu did not open"
read -r edit_white edit_other < <(first_item_pixels alt+e) || fail "the Edit menu did not open"
echo "File > New: $file_white white, $file_other grey; Edit > Undo: $edit_white white, $edit_other grey"
[ "$file_white" -gt 50 ] && [ "$file_other" -lt 10 ] || fail "File > New is not shown enabled"
[ "$edit_white" -lt 10 ] && [ "$edit_other" -gt 50 ] || fail "Edit > Undo is not greyed"

exit_with_keys "$id"
wait_exit "$pid" || fail "File > Exit did not end the program"
[ "$code" = 0 ] || fail "the program ended with code $code"
reg query "$root\\Toolbars\\Summary" | grep -q "Bars" || fail "no Toolbars\\Summary in the registry"
reg query "$root\\Toolbars\\Bar0" | grep -q "BarID" || fail "no Toolbars\\Bar0 in the registry"
[ -z "$(reg query "$root\\Preferences" /v Window | awk '/Window/ { print $3 }')" ] ||
  fail "a maximised frame stored a placement"

# 2. A stored placement wider than the screen is cut to it.
reg add "$root\\Preferences" /v Window /d "10 20 5000 300" /f >/dev/null
"$wine_run" "$program" "$(winpath "$sample_copy")" &
pid=$!
pids+=("$pid")
id=$(wait_window '^Tabulo Pro - Sample\.TQ5$' "$pid") || fail "no frame with the stored placement"
placed() {
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" = "$screen_w" ] && [ "$X" = 0 ] && [ "$Y" = 20 ] && [ "$HEIGHT" = 300 ]
}
deadline=$((SECONDS + 30))
until placed; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the stored placement was not cut to the screen (${WIDTH}x${HEIGHT}+${X}+${Y})"
  sleep 0.2
done
echo "placed frame ${WIDTH}x${HEIGHT}+${X}+${Y}"
# The tool bar layout saved by the first run is loaded: the bars are where
# they were, the status bar still at the bottom.
deadline=$((SECONDS + 30))
until import -window root "$shot" && check_bars; do
  [ "$SECONDS" -lt "$deadline" ] || fail "with the saved tool bar layout: $why"
  sleep 0.2
done
exit_with_keys "$id"
wait_exit "$pid" || fail "File > Exit did not end the placed program"
[ "$code" = 0 ] || fail "the placed program ended with code $code"
reg delete "$root" /f >/dev/null

# Windows of that name shown now, one id a line.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sort; }
program_folder=$(dirname "$program")
# Waits up to 60 s for a message box in a Wine +msgbox trace; prints its text.
message_box_text() {
  local trace=$1 pid=$2
  for _ in $(seq 300); do
    grep -q MSGBOX_OnInit "$trace" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  local text
  text=$(grep MSGBOX_OnInit "$trace")
  echo "${text#*MSGBOX_OnInit }"
}
# Presses Return in the program's message box, the window named as the
# program that is narrower than the screen; 1 when there is none.
close_message_box() {
  local box="" candidate
  for _ in $(seq 50); do
    for candidate in $(windows_named '^Tabulo Pro$'); do
      eval "$(xdotool getwindowgeometry --shell "$candidate")"
      [ "$WIDTH" -lt "$screen_w" ] && box=$candidate
    done
    [ -n "$box" ] && break
    sleep 0.2
  done
  [ -n "$box" ] || return 1
  xdotool windowfocus "$box"
  xdotool key Return
}

# 3. Without the resource library: no window at all.
folder="$work/no-resources"
mkdir -p "$folder"
cp "$program" "$program_folder"/QVSPELL.* "$folder/" || fail "cannot copy the program"
before=$(windows_named '^Tabulo Pro')
"$wine_run" "$folder/$(basename "$program")" &
pid=$!
pids+=("$pid")
wait_exit "$pid" || fail "the program without its resource library did not end"
[ "$code" != 0 ] || fail "the program without its resource library reported success"
[ "$(windows_named '^Tabulo Pro')" = "$before" ] || fail "a window appeared without the resource library"

# 4. Without the speller: a message box names it (its text from Wine's
# message box trace), and start-up stops once it is closed.
folder="$work/no-speller"
mkdir -p "$folder"
cp "$program" "$program_folder"/QVRSRC.* "$folder/" || fail "cannot copy the program"
TABULO_WINEDEBUG=+msgbox "$wine_run" "$folder/$(basename "$program")" 2>"$work/trace.txt" &
pid=$!
pids+=("$pid")
text=$(message_box_text "$work/trace.txt" "$pid")
echo "message box: $text"
[[ "$text" == *QVSPELL.DLL* ]] || fail "no message box naming the speller"
close_message_box || fail "the message box is not on the screen"
wait_exit "$pid" || fail "the program without its speller did not end"
[ "$code" != 0 ] || fail "the program without its speller reported success"

# 5. Fifty-one documents: the 51st finds no free window slot and is refused
# with an alert; the fifty open ones stay (the last is in front) and close
# with the program.
folder="$work/fifty-one"
mkdir -p "$folder"
documents=()
for n in $(seq -w 1 51); do
  cp "$sample" "$folder/S$n.TQ5" || fail "cannot copy the sample database"
  documents+=("$(winpath "$folder/S$n.TQ5")")
done
TABULO_WINEDEBUG=+msgbox "$wine_run" "$program" "${documents[@]}" 2>"$work/trace51.txt" &
pid=$!
pids+=("$pid")
text=$(message_box_text "$work/trace51.txt" "$pid")
echo "message box: $text"
[[ "$text" == *"All 50 document windows are in use"* ]] || fail "no alert for the 51st document"
close_message_box || fail "the alert is not on the screen"
id=$(wait_window '^Tabulo Pro - S50\.TQ5$' "$pid") || fail "the fiftieth document is not in front after the alert"
exit_with_keys "$id"
wait_exit "$pid" || fail "File > Exit did not end the program with fifty documents"
[ "$code" = 0 ] || fail "the program with fifty documents ended with code $code"
reg delete "$root" /f >/dev/null

echo "program_test: all checks passed"
