# What the browse tests under Wine on the display share: the work folder,
# the program's trace (TABULO_EVENT_LOG) and the waits on it, starting the
# program on a file and ending it, keys and clicks through xdotool, and
# reading colours and text off screenshots.
# Sourced after `wine_run`, `program`, `tqdb_exe` and `test_name` are set.
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
work=$(mktemp -d)
log=$work/events.txt
export TABULO_EVENT_LOG=$log
root='HKCU\Software\Tabulo\Tabulo Pro\5.0'
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$wine_run" reg delete "$root" /f >/dev/null 2>&1
  WINEPREFIX=$build_dir/wineprefix wineserver -k 2>/dev/null
  WINEPREFIX=$build_dir/wineprefix wineserver -w 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$test_name: $*" >&2
  echo "--- trace:" >&2
  cat "$log" >&2 2>/dev/null
  exit 1
}
winpath() { echo "Z:${1//\//\\}"; }
tqdb() { "$wine_run" "$tqdb_exe" "$@" 2>/dev/null | tr -d '\r'; }
# The last trace line matching $1, once there is one.
wait_line() {
  for _ in $(seq 300); do
    local line
    line=$(grep -E "$1" "$log" 2>/dev/null | tail -1) && [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits until the trace holds at least $2 lines matching $1.
wait_count() {
  for _ in $(seq 300); do
    [ "$(grep -cE "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
frame_window() { xdotool search --onlyvisible --name '^Tabulo Pro' 2>/dev/null | head -1; }
start_program() {
  : >"$log"
  "$wine_run" "$program" "$@" &
  pid=$!
  for _ in $(seq 300); do
    frame=$(frame_window)
    [ -n "$frame" ] && return 0
    sleep 0.2
  done
  fail "no frame appeared"
}
# Waits for the program to end by itself; its exit code is returned.
wait_end() {
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; local code=$?; pid=""; return "$code"; }
    sleep 0.2
  done
  return 124
}
visible_windows() { xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null | wc -l; }
# Sends keys and waits until one more window of the program shows (a menu).
open_popup() {
  local before
  before=$(visible_windows)
  xdotool key --clearmodifiers "$@"
  for _ in $(seq 50); do
    [ "$(visible_windows)" -gt "$before" ] && return 0
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove --sync "$1" "$2" click 1; }
colour_at() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info:- | cut -c1-6; }
# The drawn content: "x y width height" of the last drawing of record $1.
content_at() { wait_line "^browse drawn record $1 " | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }'; }
# Text tesseract reads in a region "width height x y" of screenshot $1, enlarged.
read_region() {
  local width height left top
  read -r width height left top <<<"$2"
  convert "$1" -crop "${width}x${height}+${left}+${top}" +repage -colorspace Gray -resize 400% \
    -bordercolor white -border 20 "$work/region.png"
  tesseract "$work/region.png" "$work/region" --psm 6 >/dev/null 2>&1 && cat "$work/region.txt"
}
