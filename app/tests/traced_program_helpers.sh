# What the program's dialog tests that follow the program's trace share:
# the trace file (TABULO_EVENT_LOG), an end that forgets the program's
# settings and leaves no wineserver running, tqdb under Wine, and starting
# the program on a file until its frame shows, and File > Exit.
# Sourced after program_test_helpers.sh, with `tqdb` set.
log=$work/events.txt
export TABULO_EVENT_LOG=$log
cleanup_more() { forget_program_settings; }
tq() { "$wine_run" "$tqdb" "$@" 2>/dev/null | tr -d '\r'; }
start() {
  : >"$log"
  "$wine_run" "$program" "$(winpath "$1")" &
  pid=$!
  pids+=("$pid")
  frame=$(program_window frame) || fail "no frame appeared"
}
# File > Exit, waiting for the program's end.
exit_program() {
  keys_to "$frame" alt+f
  sleep 0.5
  xdotool key x
  wait_exit "$pid" || fail "File > Exit did not end the program"
}
# The open dialog a definition dialog shows for another file: the file's
# path typed in.
choose_file() {
  local dialog
  dialog=$(wait_window '^(Open|Choose the file)' "$pid") || fail "no open dialog for the other file"
  xdotool windowraise "$dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
}
