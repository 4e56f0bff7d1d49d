# What the program's dialog tests that follow the program's trace share:
# the trace file (TABULO_EVENT_LOG), the end that leaves no wineserver
# running, tqdb under Wine, a failure that prints the trace, and starting
# the program on a file until its frame shows.
# Sourced after program_test_helpers.sh, with `tqdb` set.
log=$work/events.txt
export TABULO_EVENT_LOG=$log
stop_wine() { WINEPREFIX=$build_dir/wineprefix wineserver -k 2>/dev/null; WINEPREFIX=$build_dir/wineprefix wineserver -w 2>/dev/null; }
trap 'cleanup; reg delete "$root" /f >/dev/null 2>&1; stop_wine' EXIT
tq() { "$wine_run" "$tqdb" "$@" 2>/dev/null | tr -d '\r'; }
fail() {
  echo "$test_name: $*" >&2
  echo "--- trace:" >&2
  cat "$log" >&2 2>/dev/null
  exit 1
}
start() {
  : >"$log"
  "$wine_run" "$program" "$(winpath "$1")" &
  pid=$!
  pids+=("$pid")
  frame=$(program_window frame) || fail "no frame appeared"
}
