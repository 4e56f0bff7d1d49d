#!/usr/bin/env bash
# Runs a windowed dialog test program under Wine with its typed keys and
# clicks made on the display by xdotool: the program appends each one to a
# request file (dialog_script.h, TABULO_INPUT_REQUESTS) and goes on waiting
# for its effect; this script reads the new lines as they come and types or
# clicks them. The program's own result is the test's.
#
#   xdotool_input.sh WINE PROGRAM [PROGRAM ARGUMENTS...]
set -u
wine_run=$1
program=$2
shift 2
command -v xdotool >/dev/null || { echo "xdotool_input: xdotool is missing" >&2; exit 1; }
requests=$(mktemp)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  rm -f "$requests"
}
trap cleanup EXIT
export TABULO_INPUT_REQUESTS="Z:${requests//\//\\}"

"$wine_run" "$program" "$@" &
pid=$!
done_lines=0
serve() {
  local total line
  total=$(wc -l <"$requests")
  while [ "$done_lines" -lt "$total" ]; do
    done_lines=$((done_lines + 1))
    line=$(sed -n "${done_lines}p" "$requests" | tr -d '\r')
    # shellcheck disable=SC2086
    set -- $line
    case "$1" in
      key)
        [ "$2" != 0 ] && { timeout 5 xdotool windowfocus --sync "$2" 2>/dev/null || xdotool windowfocus "$2"; }
        shift 2
        xdotool key --clearmodifiers --delay 30 "$@"
        ;;
      click)
        xdotool mousemove --sync "$2" "$3"
        xdotool click --repeat "$4" --delay 80 "$5"
        ;;
      *) echo "xdotool_input: unknown request: $line" >&2 ;;
    esac
    echo "xdotool_input: $line"
  done
}
while kill -0 "$pid" 2>/dev/null; do
  serve
  sleep 0.05
done
wait "$pid"
status=$?
pid=""
exit "$status"
