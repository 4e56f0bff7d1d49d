#!/usr/bin/env bash
# A field's menu on the first right click: on the sample, a right click in
# the middle of record 1's Customer field, which is not being edited, enters
# the field and opens its menu at once (the program's trace); Escape closes
# it.
# usage: field_menu_click_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 description=$5 tqdb=""
test_name=field_menu_click_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
cp "$sample" "$work/Sample.TQ5" || fail "no sample database"
# The Customer field's box on the form, "top left bottom right" in pixels at 100 %.
read -r top left bottom right < <(awk '$1 == "field" && $2 == "Customer" && NF >= 6 { print $3, $4, $5, $6; exit }' \
  "$description")
[ -n "$right" ] || fail "no Customer field on the sample's form"

start "$work/Sample.TQ5"
read -r _ _ _ _ _ _ _ _ _ x y _ < <(last_log_line '^browse drawn record 1 view form first 1 at ') ||
  fail "record 1 was not drawn"
xdotool mousemove 0 0 mousemove --sync $((x + (left + right) / 2)) $((y + (top + bottom) / 2)) click 3
wait_line "$log" '^browse field menu [0-9][0-9]* symbols at ' || fail "the first right click on Customer opened no menu"
tr -d '\r' <"$log" | grep -Eq '^browse field [0-9]+ repetition 1 entered' || fail "the right click entered no field"
xdotool key Escape
wait_line "$log" '^browse field menu chose ' || fail "Escape did not close the field's menu"
exit_program
echo "field_menu_click_test: all checks passed"
