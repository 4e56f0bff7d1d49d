#!/usr/bin/env bash
# tools/run as a new user meets it, on this build with a run folder of the
# test's own, under Wine on the display, driven with xdotool and read with
# tesseract (the product build writes no trace):
#  1. on a prefix without a printer, the first run makes the user's copy of
#     the sample; a new Customer typed over record 1's (Tab, Ctrl+A) and
#     taken by Tab, which leaves the field, then File > Print: the job the
#     run's printer writes into the run folder reads, through ps2pdf and
#     pdftotext, the new Customer;
#  2. after File > Exit, `tqdb records` reads the new Customer in the copy;
#     a second run leaves CMake's cache as it was (no configure) and the
#     window shows the new Customer (tesseract), the copy kept; how long
#     each run took to show its window is printed (a configured build is not
#     configured again, so the second start is the quicker);
#  3. `tools/run --fresh` puts the built sample back: record 1's Customer is
#     the sample's again (`tqdb records`).
# usage: run_command_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <test printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 test_printer=$6
test_name=run_command_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
printer="Tabulo File Printer"
# The printer tools/run sets up stays in the user's prefix; the test's own,
# printing into its work folder, goes with the test.
cleanup_more() {
  "$wine_run" "$test_printer" remove "$printer" >/dev/null 2>&1
  forget_program_settings
}
run_dir=$work/run
copy=$run_dir/Sample.TQ5
customer_of_first() {
  tq records "$(winpath "$1")" | awk '/^record / { n = $2 } n == 1 && index($0, "  Customer = ") == 1 { print substr($0, 14) }'
}
# tools/run in the background; `pid` is the script's.
run_program() {
  started=$SECONDS
  start_tools_run "$@"
  echo "tools/run $*: the window after $((SECONDS - started)) s"
}

# A machine that never printed: no printer in the prefix.
"$wine_run" "$test_printer" remove "$printer" >/dev/null 2>&1
stop_wine
original=$(customer_of_first "$sample")
[ -n "$original" ] || fail "the sample has no Customer in record 1"
typed="Quokka Traders"
cache_time=$(stat -c %Y "$build_dir/CMakeCache.txt")

run_program
[ -f "$copy" ] || fail "the first run made no copy of the sample in the run folder"
window_reads "$frame" "$original" first || fail "record 1 was not drawn: $(cat "$work/first.txt")"
keys_to "$frame" Tab ctrl+a
xdotool type --delay 40 "$typed"
window_reads "$frame" "Quokka" typed || fail "the typed Customer is not shown: $(cat "$work/typed.txt")"
# Tab leaves the field, which takes its value into the record.
keys_to "$frame" Tab
keys_to "$frame" ctrl+p
dialog=$(wait_window '^Print$' "$pid") || fail "Ctrl+P showed no print dialog"
keys_to "$dialog" Return
job=$run_dir/Printed.ps
for _ in $(seq 100); do [ -s "$job" ] && grep -q '%%EOF' "$job" && break; sleep 0.2; done
[ -s "$job" ] || fail "the run's printer wrote no job into the run folder"
ps2pdf "$job" "$work/printed.pdf" && pdftotext -layout "$work/printed.pdf" "$work/printed.txt" ||
  fail "the printed job could not be read"
grep -qF "$typed" "$work/printed.txt" || fail "the printed pages do not read $typed: $(head -20 "$work/printed.txt")"
exit_program
[ "$code" = 0 ] || fail "tools/run ended with $code"
[ "$(customer_of_first "$copy")" = "$typed" ] || fail "the copy does not hold the typed Customer"

run_program
[ "$(stat -c %Y "$build_dir/CMakeCache.txt")" = "$cache_time" ] || fail "the second run configured the build again"
window_reads "$frame" "Quokka" second || fail "the second run does not show $typed: $(cat "$work/second.txt")"
exit_program
[ "$code" = 0 ] || fail "the second tools/run ended with $code"
[ "$(customer_of_first "$copy")" = "$typed" ] || fail "the second run lost the typed Customer"

run_program --fresh
exit_program
[ "$code" = 0 ] || fail "tools/run --fresh ended with $code"
[ "$(customer_of_first "$copy")" = "$original" ] || fail "--fresh did not put the sample's Customer back"
echo "run_command_test: passed" >&2
