# A printer for a test in the test prefix: Wine's PostScript driver printing
# into a Unix file, made the default printer (qvpro50_test_printer), and
# removed again when the test ends. Sourced after program_test_helpers.sh
# with `test_printer` set to the helper program.
#   printer_up NAME FILE   sets the printer up; FILE receives every job
#   printer_down           removes it (also done by the test's cleanup)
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
