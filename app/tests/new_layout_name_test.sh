#!/usr/bin/env bash
# Layouts > New Layout under Wine on the display, on a copy of the sample in
# layout mode: the assistant's first page opens with the proposed name
# selected, so that a name typed straight away (xdotool) replaces it, and
# Next takes exactly the typed name (the program's trace), not the
# proposal with the typing added. Cancel then leaves the layouts as they were.
# usage: new_layout_name_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=new_layout_name_test
source "$here/browse_helpers.sh"

file=$work/Named.TQ5
cp "$sample" "$file" || fail "no sample database"
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
frame_menu alt+l n
sheet=$(wait_window '^New Layout$' "$pid") || fail "Layouts > New Layout showed no assistant: $(describe_windows)"
wait_count '^assistant page first kind 1 buttons 1$' 1 || fail "the first page did not offer Next for a form"
wait_line '^assistant name edit at ' >/dev/null || fail "the name edit was not placed"
xdotool windowfocus --sync "$sheet" 2>/dev/null
xdotool type --delay 40 "Mine"
keys_to "$sheet" Return
line=$(wait_line '^assistant name \[') || fail "Next did not take a name"
[ "$line" = "assistant name [Mine] menu 1" ] || fail "the typed name did not replace the proposed one: $line"
keys_to "$sheet" Escape
quit_program
exit 0
