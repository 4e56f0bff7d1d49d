#!/usr/bin/env bash
# The program's menu bars per mode, its alerts and its progress window under
# Wine on the display, driven with xdotool:
#  - on the sample database (one run for all but the missing file), browse
#    mode, then find (Ctrl+F), browse (Ctrl+B),
#    find, layout (Ctrl+L) and browse again install bars 1, 1002, 1, 1002,
#    1001, 1: the program dumps the installed menu tree at each switch
#    (TABULO_MENU_DUMP), every pop-up updated by the enabling rules, and
#    check_menu_dump.py compares each dump with the resource library's menus
#    and with the expected enabling table (menu_expected.txt); the find-mode
#    bar is made once and every bar holds the same scripts menu; File >
#    Open Recent lists the recent files the File menu lists above Exit, the
#    sample first, and Edit > Object (no object selected) holds no verbs;
#  - alert 4051 shows its list text in the alert template (tesseract reads
#    the dialog), and Return closes it;
#  - a context menu made from the browse bar's edit commands, two link
#    items and the format submenus shows the bar's texts and states, the
#    Size and Style submenus with their menus' commands (check_context_menu.py);
#  - a database file that does not exist gives the operating system's
#    "file not found" as the program's alert;
#  - an operation of a minute shows its progress window only after 240 ticks,
#    with the document's name in its title line and the value as its number,
#    and Escape cancels it.
# usage: menus_alerts_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
source_dir=$(cd "$here/../.." && pwd)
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
winpath() { echo "Z:${1//\//\\}"; }
# The frame opens maximised, as it does for a user who never placed it.
"$wine_run" reg delete 'HKCU\Software\Tabulo\Tabulo Pro\5.0\Preferences' /v Window /f >/dev/null 2>&1
cp "$sample" "$work/Sample.TQ5" || fail "no sample database"
read -r screen_w _ < <(xdotool getdisplaygeometry)

# Waits up to 60 s for a line matching a pattern in a file.
wait_line() {
  local file=$1 pattern=$2 count=${3:-1}
  local found
  for _ in $(seq 300); do
    found=$(tr -d '\r' <"$file" 2>/dev/null | grep -c -- "$pattern")
    [ "${found:-0}" -ge "$count" ] && return 0
    sleep 0.2
  done
  return 1
}
# The program's frame showing the sample.
frame_window() {
  for _ in $(seq 300); do
    local id
    id=$(xdotool search --onlyvisible --name '^Tabulo Pro - Sample\.TQ5$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
# A dialog of the program: a window named as the program narrower than the screen.
dialog_window() {
  for _ in $(seq 150); do
    local candidate
    for candidate in $(xdotool search --onlyvisible --name '^Tabulo Pro$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$candidate")"
      [ "$WIDTH" -lt "$screen_w" ] && { echo "$candidate"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# The text of a window as tesseract reads it, on one line; its picture is
# taken now.
read_window() {
  local id=$1 name=$2
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root "$work/$name.png"
  convert "$work/$name.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize 300% "$work/$name-big.png"
}
ocr() { OMP_THREAD_LIMIT=1 tesseract "$work/$1-big.png" - --psm 6 2>/dev/null | tr '\n' ' ' | tr -s ' '; }
quit_program() {
  local pid=$1 id
  id=$(frame_window) || return 1
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || { wait "$pid"; return 0; }; sleep 0.2; done
  return 1
}

# 1. One run: the start-up bar, an alert, a progress window, then the
# mode switches.
dump="$work/menus.txt" log="$work/log.txt"
# The File menu lists the recent files (checked with --recent below).
"$wine_run" reg add 'HKCU\Software\Tabulo\Tabulo Pro\5.0\Preferences' /v "List Recent Files" /d 1 /f >/dev/null 2>&1 ||
  fail "the preference listing recent files was not set"
TABULO_MENU_DUMP=$(winpath "$dump") TABULO_TEST_LOG=$(winpath "$log") TABULO_TEST_ALERT=4051 \
  TABULO_TEST_CONTEXT_MENU=1 TABULO_TEST_PROGRESS=60 "$wine_run" "$program" "$(winpath "$work/Sample.TQ5")" &
pid=$!
pids+=("$pid")
wait_line "$dump" '^end' 1 || fail "no menu dump after start-up"

# An alert of a list text, closed with Return.
wait_line "$log" '^alert 4051' || fail "the alert was not asked for"
box=$(dialog_window) || fail "no alert dialog"
read_window "$box" alert
xdotool windowfocus "$box"
xdotool key Return
wait_line "$log" '^alert closed' || fail "Return did not close the alert"
text=$(ocr alert)
echo "alert 4051: $text"
[[ "$text" == *"The find request is not valid."* ]] || fail "alert 4051 does not show item 2 of list 1239"

# The context menu, made before the progress starts.
wait_line "$log" '^context-menu end' || fail "no context menu was made"
python3 "$here/check_context_menu.py" "$source_dir/platform/resources/app_menus.rc" \
  "$source_dir/platform/resources/app_resources.rc" "$here/menu_expected.txt" "$log" ||
  fail "the context menu differs from the menu bar's items"

# A progress window after 240 ticks, cancelled with Escape.
wait_line "$log" '^progress window' || fail "no progress window"
opened=$(tr -d '\r' <"$log" | awk '/^progress window/ { print $3 }')
# The count starts after the progress record does, so it may read one tick
# below the 241 the window waits for.
[ "$opened" -ge 240 ] || fail "the progress window opened at tick $opened, before 240"
box=$(dialog_window) || fail "the progress window is not on the screen"
# Until the window shows its title line and a value (it repaints as it goes).
for _ in $(seq 20); do
  read_window "$box" progress
  text=$(ocr progress)
  number=$(echo "$text" | grep -o '\b[0-9]\{3,4\}\b' | head -1)
  [[ "$text" == *"Compacting Sample.T"* ]] && [ -n "$number" ] && break
done
xdotool windowfocus "$box"
xdotool key Escape
wait_line "$log" '^progress \(cancelled\|finished\)' || fail "the operation did not end"
grep -q '^progress cancelled' "$log" || fail "Escape did not cancel the operation"
echo "progress: $text (opened at tick $opened; $(tail -1 "$log" | tr -d '\r'))"
[[ "$text" == *"Compacting Sample.T"* ]] || fail "the progress window does not name the document"
[ -n "$number" ] && [ "$number" -ge "$opened" ] || fail "the progress window shows no value from $opened on"

# The menu bar of each mode. The bar is rebuilt at start-up and again when
# the document's window comes to the front: the last of those dumps is the
# browse bar the switches start from.
id=$(frame_window) || fail "no frame showing Sample.TQ5"
count=$(tr -d '\r' <"$dump" | grep -c '^end')
first=$count
for key in ctrl+f ctrl+b ctrl+f ctrl+l ctrl+b; do
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --clearmodifiers "$key"
  count=$((count + 1))
  wait_line "$dump" '^end' "$count" || fail "no menu dump after $key"
done
quit_program "$pid" || fail "the program did not end after the mode switches"
tr -d '\r' <"$dump" | awk -v skip=$((first - 1)) 'ends >= skip { print } /^end/ { ends++ }' >"$work/switches.txt"
python3 "$here/check_menu_dump.py" --recent Sample "$source_dir/platform/resources/app_menus.rc" \
  "$here/menu_expected.txt" "$work/switches.txt" 1 1002 1 1002 1001 1 || fail "the menu bars differ from the expected ones"
# Nothing has set up the font menus in this fresh prefix: Format > Font
# lists the installed faces, among them those fontconfig names DejaVu Sans
# and Liberation Sans (both come with the project's packages).
python3 - "$work/switches.txt" <<'PY' || fail "Format > Font does not list the installed faces"
import re, subprocess, sys
families = {name.strip() for line in subprocess.run(["fc-list", ":", "family"], capture_output=True,
                                                     text=True).stdout.splitlines() for name in line.split(",")}
wanted = {"DejaVu Sans", "Liberation Sans"}
assert wanted <= families, sorted(families)
faces, inside = [], False
for line in open(sys.argv[1]).read().splitlines():
    if re.match(r"^1 popup \S+ \S+ &Font$", line):
        if faces:
            break
        inside = True
    elif inside and line.startswith("2 "):
        faces.append(line.split(" ", 4)[4])
    elif inside:
        inside = False
print("Format > Font:", len(faces), "faces")
assert wanted <= set(faces), faces
PY

# 2. A database file that is not there.
"$wine_run" "$program" "$(winpath "$work/Missing.TQ5")" &
pid=$!
pids+=("$pid")
box=$(dialog_window) || fail "no alert for a missing file"
read_window "$box" missing
text=$(ocr missing)
echo "missing file: $text"
[[ "$text" == *"The file is missing."* ]] || fail "the missing file does not give the alert of code 805"
xdotool windowfocus "$box"
xdotool key Return
# The frame keeps the place a user gave it, so it is told from the alert by
# its window, not by its size.
for _ in $(seq 150); do
  id=$(xdotool search --onlyvisible --name '^Tabulo Pro$' 2>/dev/null | while read -r w; do
    [ "$w" != "$box" ] && echo "$w"; done | head -1)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || fail "no frame after the missing file's alert"
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the missing file"

echo "menus_alerts_test: all checks passed"
