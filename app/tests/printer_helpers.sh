# A printer for a test in the test prefix: Wine's PostScript driver printing
# into a Unix file, made the default printer (qvpro50_test_printer), and
# removed again when the test ends. Sourced after program_test_helpers.sh
# and browse_helpers.sh with `test_printer` set to the helper program.
#   printer_up NAME FILE   sets the printer up; FILE receives every job
#   printer_down           removes it (also done by the test's cleanup)
#   print_with KEYS...     Ctrl+P, the keys to the print dialog, Return, and
#                          waits for the run (keys "type:TEXT" are typed)
#   one_printed_job OUT    the run ended well with one whole job in FILE:
#                          its page texts into OUT, its page count printed
#   print_refused CODE TEXT  Ctrl+P and Return end the run with alert CODE,
#                          whose text starts with TEXT, before any job
printer_name=""
printer_up() {
  printer_name=$1
  "$wine_run" "$test_printer" add "$1" "$2" || return 1
}
printer_down() {
  [ -n "$printer_name" ] || return 0
  "$wine_run" "$test_printer" remove "$printer_name"
  printer_name=""
}
# The pages of a PostScript job as text, one form feed after each page.
job_pages() { ps2pdf "$1" "$1.pdf" && pdftotext -layout "$1.pdf" -; }
job_page_count() { ps2pdf "$1" "$1.pdf" && pdfinfo "$1.pdf" | awk '/^Pages:/ { print $2 }'; }

# Runs the print dialog (Ctrl+P), gives it the keys, and waits for the run.
print_with() {
  local runs dialogs dialog
  runs=$(count_of '^print run done ')
  rm -f "$job" "$job.pdf"
  dialogs=$(count_of '^print dialog shown ')
  keys ctrl+p
  wait_more '^print dialog shown ' "$dialogs" || fail "Ctrl+P showed no print dialog"
  dialog=$(wait_window '^Print$' "$pid") || fail "the print dialog is not on the screen"
  for k in "$@"; do
    case $k in
      type:*) xdotool type --delay 20 "${k#type:}" ;;
      *) keys_to "$dialog" "$k" ;;
    esac
  done
  keys_to "$dialog" Return
  wait_more '^print run done ' "$runs" || fail "the print run did not end"
}
one_printed_job() {
  local done_line
  done_line=$(last_log_line '^print run done ')
  [[ $done_line == "print run done error 0 alert 0 "* ]] || { echo "the run ended with [$done_line]" >&2; return 1; }
  for _ in $(seq 50); do [ -s "$job" ] && grep -q '%%EOF' "$job" && break; sleep 0.2; done
  [ "$(grep -c '^%!PS-Adobe' "$job")" -eq 1 ] || { echo "the output is not one job" >&2; return 1; }
  job_pages "$job" >"$1" || { echo "the job could not be read" >&2; return 1; }
  pdfinfo "$job.pdf" | awk '/^Pages:/ { print $2 }'
}
print_refused() {
  local runs dialog alert
  runs=$(count_of '^print run done ')
  keys ctrl+p
  dialog=$(wait_window '^Print$' "$pid") || fail "the print dialog is not on the screen"
  keys_to "$dialog" Return
  wait_more '^print run done ' "$runs" || fail "the print run did not end"
  last_log_line "^print run done error $1 alert $1 pages 0\$" >/dev/null || fail "the run was not refused with $1"
  last_log_line "^alert-text [0-9]+ $2" >/dev/null || fail "no alert says: $2"
  grep -q '^print job started' "$log" && fail "a job was started though the run was refused with $1"
  alert=$(program_window alert) || fail "the alert is not on the screen"
  keys_to "$alert" Return
}
