# What the program's dialog tests that follow the program's trace share:
# the trace file (TABULO_EVENT_LOG), an end that forgets the program's
# settings and leaves no wineserver running, tqdb under Wine, and starting
# the program on a file until its frame shows, and File > Exit.
# Sourced after program_test_helpers.sh, with `tqdb` set.
log=$work/events.txt
export TABULO_EVENT_LOG=$log
cleanup_more() { forget_program_settings; }
# The number of trace lines matching the pattern.
trace_count() { tr -d '\r' <"$log" | grep -c -- "$1"; }
# Whether the trace holds a line matching the pattern; grep reads it to the
# end (a grep -q leaving early would fail the pipe under pipefail).
trace_has() { tr -d '\r' <"$log" | grep -- "$1" >/dev/null; }
# tqdb under Wine, its stderr dropped, a failed Wine start tried again.
tq() { wine_tool_quiet "$tqdb" "$@"; }
start() {
  : >"$log"
  "$wine_run" "$program" "$(winpath "$1")" &
  pid=$!
  pids+=("$pid")
  frame=$(program_window frame) || fail "no frame appeared"
}
# A copy of the program's folder whose SYSTEM folder holds the plug-in $1
# as its only plug-in; `program` then names the copy's program.
program_with_plugin() {
  mkdir -p "$work/program/SYSTEM"
  cp "$program" "$(dirname "$program")"/*.dll "$work/program/"
  cp "$1" "$work/program/SYSTEM/"
  program=$work/program/$(basename "$program")
}
# "x y width height" of the last drawing of record $1.
drawn_record_at() {
  wait_line "$log" "^browse drawn record $1 " || return 1
  grep "^browse drawn record $1 " "$log" | tail -1 | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }'
}
# File > Exit, waiting for the program's end.
exit_program() {
  frame_menu alt+f x
  wait_exit "$pid" || fail "File > Exit did not end the program"
}
# The open dialog a definition dialog shows for another file: the file's
# path typed in, and the dialog's end waited for (the keys that follow go to
# the dialog it gives back).
choose_file() {
  local dialog
  dialog=$(wait_window '^(Open|Choose the file)' "$pid") || fail "no open dialog for the other file"
  xdotool windowraise "$dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
  wait_gone "$dialog" || fail "the open dialog did not take $1"
}
# The selected row of a list in a window dragged with the mouse onto the
# row above it: the row is found on a screenshot as the first run of a
# highlight colour in a column at $2 percent of the window's width, from $3
# percent of its height over $4 percent; the row below it is then dragged up
# by small steps and dropped on it.
drag_row_below_selected_up() {
  local window=$1 column=$2 from=$3 span=$4 rowx rowy rowh
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$work/drag.png" || fail "no screenshot"
  read -r rowx rowy rowh < <(python3 - "$work/drag.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$column" "$from" "$span" <<'PY'
import subprocess, sys
png, x, y, w, h, column, start, span = sys.argv[1], *map(int, sys.argv[2:])
col, top = x + w * column // 100, y + h * start // 100
out = subprocess.run(["convert", png, "-crop", f"1x{h * span // 100}+{col}+{top}", "+repage", "txt:-"],
                     capture_output=True, text=True).stdout.splitlines()[1:]
pixels = [tuple(int(line.split("#")[1][i:i + 2], 16) for i in (0, 2, 4)) for line in out]
# The selected row: the first run of a saturated colour (the highlight).
first = next(i for i, p in enumerate(pixels) if max(p) - min(p) > 60)
end = first
while end < len(pixels) and max(pixels[end]) - min(pixels[end]) > 60:
    end += 1
print(col, top + first, end - first)
PY
  ) || fail "the selected row was not found on the screen"
  [ "${rowh:-0}" -ge 8 ] || fail "the selected row is too small: $rowh"
  xdotool mousemove "$rowx" $((rowy + rowh + rowh / 2)) mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5; do xdotool mousemove "$rowx" $((rowy + rowh + rowh / 2 - step * rowh / 5)); sleep 0.1; done
  xdotool mousemove "$rowx" $((rowy + rowh / 2)); sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}
