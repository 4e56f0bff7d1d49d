# What the tests of the status strip share: the program's trace, keys and
# clicks into its frame, the strip's rectangles from Python's reading of the
# geometry resource (status_geometry.py) and tesseract's reading of them.
# Sourced after program_test_helpers.sh; the test sets `log`, `frame`, `pid`,
# and, once the strip is drawn, `line_height`, `client_height`,
# `bar_height` and the client's corner `wx` `wy`.
cleanup_more() { forget_program_settings; }
tqdb() { wine_tool_quiet "$tqdb_exe" "$@"; }
count_of() { grep -cE "$1" "$log" 2>/dev/null; }
# Waits until the trace holds more than $2 lines matching $1.
wait_more() {
  for _ in $(seq 300); do
    [ "$(count_of "$1")" -gt "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
keys() {
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  xdotool key --clearmodifiers "$@"
}
# (A move to where the pointer already is would wait for an event that never comes.)
click() { xdotool mousemove 0 0 mousemove --sync "$1" "$2" click 1; }
# Clicks the centre of rectangle $1 of the geometry (window coordinates).
click_rect() {
  local top left bottom right
  read -r top left bottom right <<<"$(geometry $1)"
  click $((wx + (left + right) / 2)) $((wy + (top + bottom) / 2))
}
# The scaled rectangle $1 ("R13", "bar R24") as "top left bottom right".
geometry() { python3 "$here/status_geometry.py" "$line_height" "$client_height" "$bar_height" "$@"; }
# OCR of rectangle $1 of a fresh screenshot, enlarged $2 percent (400 unless given).
read_rect() {
  local top left bottom right scale=${2:-400}
  read -r top left bottom right <<<"$(geometry $1)"
  import -window root "$work/shot.png" || return 1
  convert "$work/shot.png" -crop "$((right - left - 2))x$((bottom - top))+$((wx + left + 1))+$((wy + top))" +repage \
    -colorspace Gray -resize "$scale%" -bordercolor white -border 20 "$work/part.png"
  tesseract "$work/part.png" "$work/part" --psm 6 >/dev/null 2>&1 && tr -s ' \n' ' ' <"$work/part.txt"
}
# Waits until OCR of rectangle $1 holds every word after it. Tesseract can
# misread small digits the same way on every shot at one scale ("88" as
# "838"), so the tries change the enlargement.
wait_read() {
  local text rect=$1 word missing scale
  shift
  for scale in 400 300 500 350 450 400 300 500 350 450; do
    text=$(read_rect "$rect" "$scale")
    missing=""
    for word in "$@"; do grep -qw -- "$word" <<<"$text" || missing=$word; done
    [ -z "$missing" ] && return 0
    sleep 0.2
  done
  echo "read [$text]" >&2
  return 1
}
# The strip's geometry and the window's corner from the trace, once the
# strip shows `$1` (the rest of a "status drawn" line after "mode ").
read_strip_geometry() {
  read -r line_height width bar_height < <(last_log_line '^status geometry ' | awk '{ print $4, $8, $10 }') ||
    return 1
  drawn=$(last_log_line "^status drawn mode $1") || return 1
  read -r wx wy client_height < <(awk '{ print $(NF-4), $(NF-3), $NF }' <<<"$drawn")
}
# File > Exit; waits for the program's end and stops Wine.
quit_program() {
  frame_menu alt+f x
  wait_exit "$pid" || fail "the program did not end"
  pid=""
  stop_wine
}
