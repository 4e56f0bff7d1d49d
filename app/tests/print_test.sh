#!/usr/bin/env bash
# File > Print and File > Print Setup under Wine on the display, driven with
# xdotool, onto a test printer: Wine's PostScript driver writing each job into
# a file (printer_helpers.sh). A seeded file of 14 records (print_oracle.py,
# stored by `tqdb build`) has a layout of a header, 200-point bodies and a
# footer; the printer's A4 page (595 x 842 points, 18-point margins) holds
# three bodies:
#  1. `tqdb pages` on the printer's page composes what Python works out;
#  2. Print Setup, accepted: the printer entry stored in the registry;
#  3. Print, accepted: one job whose pages (pdfinfo) and words (pdftotext)
#     equal Python's pages of `tqdb records`, the parts placed (pdftotext
#     -bbox) where the header and body heights put them below the margin;
#  4. pages 2 to 3 numbered from 5 (letters refused first): those two
#     pages only, numbered 6 and 7;
#  5. two copies, collated: the pages twice in one job; not collated: the
#     driver is asked to make them (SETCOPYCOUNT) and, as it makes one, the
#     run prints them twice in one job;
#     the options of the last print are stored with the file (`tqdb get`,
#     Python's struct);
#  6. Cancel in the abort dialog mid-job: the job is aborted, not ended, and
#     nothing is printed;
#  7. a file without records: Print gives the alert that nothing can be
#     printed, and no dialog;
#  8. a layout whose header and footer leave no room for a body: alert 601,
#     and no job;
#  9. on a system before the 95 shell (Wine telling the program it runs on
#     NT 3.51): Print Setup and Print show the program's older templates
#     ("PRNSETUPDLG", "NewPrintDlg") and the job is as in 3;
# 10. the field definitions chosen in the dialog: each printed page's words
#     (pdftotext -bbox) hold the column titles, each field's name, type and
#     options in their columns in the fields' order, continuing on the next
#     page, and the footer's file name and page number
#     (definitions_oracle.py, from the seeded description); then the
#     scripts: each script's steps as lines of text with their options and
#     notes, indented by their blocks, a script to a page
#     (scripts_oracle.py); then one script chosen alone;
# 11. one script printed from Define Scripts' Print: the print dialog opens
#     on the scripts with it chosen, and the job is its page alone;
# 12. print options kept with a script: the seeded file again with a script
#     whose Page Setup step restores the landscape options kept with it and
#     whose Print step follows, both without their dialogs, performed by
#     Ctrl+1: no dialog, one job, its pages landscape (pdfinfo).
# usage: print_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=print_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
app_defaults="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$program")"
cleanup_more() {
  printer_down >/dev/null 2>&1
  "$wine_run" reg delete "$app_defaults" /v Version /f >/dev/null 2>&1
  forget_program_settings
}
oracle() { PYTHONPATH=$here python3 "$here/print_oracle.py" "$@"; }
page_height=806  # 842 points less the two 18-point margins

job=$work/job.ps
printer_up TestPS "$job" || fail "the test printer could not be set up"
spool=$WINEPREFIX/drive_c/windows/system32/spool/printers
spool_files() { find "$spool" "$WINEPREFIX/drive_c/windows/temp" -type f 2>/dev/null | sort; }

oracle make 14 11 "$work/print.txt"
tqdb build "$(winpath "$work/Print.TQ5")" "$(winpath "$work/print.txt")" >/dev/null
tqdb records "$(winpath "$work/Print.TQ5")" >"$work/records.txt"

# 1. The composition on the printer's page.
tqdb pages "$(winpath "$work/Print.TQ5")" --width 559 --height $page_height >"$work/listing.txt"
pages=$(PYTHONPATH=$here python3 "$here/preview_oracle.py" check "$work/print.txt" "$work/records.txt" \
  "$work/listing.txt" $page_height) || fail "tqdb pages differ from Python's"
[ "$pages" -eq 5 ] || fail "Python makes $pages pages, not 5"

start_program "$(winpath "$work/Print.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1"

expect_job() {  # first last copies
  local printed
  printed=$(one_printed_job "$work/printed.txt") || fail "the run gave no whole job"
  oracle check "$work/print.txt" "$work/records.txt" "$work/printed.txt" $page_height "$@" >"$work/expected" ||
    fail "the printed pages differ from Python's ($*)"
  [ "$printed" -eq "$(cat "$work/expected")" ] || fail "pdfinfo counts $printed pages, Python $(cat "$work/expected")"
}

# 2. Print Setup: the default printer accepted and kept in the registry.
setups=$(count_of '^print setup dialog shown')
frame_menu alt+f u
wait_more '^print setup dialog shown' "$setups" || fail "File > Print Setup showed no dialog"
setup=$(wait_window '^Print Setup$' "$pid") || fail "the print setup dialog is not on the screen"
keys_to "$setup" Return
last_log_line '^print setup accepted' >/dev/null || fail "Print Setup was not accepted"
stored=$(reg query "$root\\Preferences" /v Printer | awk '/Printer/ { $1 = $2 = ""; sub(/^ +/, ""); print }')
[ "$stored" = "TestPS,wineps.drv,$job" ] || fail "the registry's printer entry is [$stored]"
last_log_line '^print page 559 x 806 margins 18 18 18 18$' >/dev/null || fail "the printer's page is not A4 with 18-point margins"

# 3. All pages.
print_with
last_log_line '^print run scale 417 postscript 1 copies 1$' >/dev/null || fail "the run did not draw at 300 dpi on PostScript"
expect_job 1 "$pages" 1
pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
oracle bbox "$work/print.txt" "$work/records.txt" "$work/bbox.html" $page_height 18 >/dev/null ||
  fail "the printed parts are not where the page's geometry puts them"

# 4. Pages 2 to 3, numbered from 5: letters as the first number keep the
# dialog open.
print_with alt+g alt+f ctrl+a type:2 alt+t ctrl+a type:3 alt+u ctrl+a type:x Return ctrl+a type:5
last_log_line '^print dialog refused number from \[x\]$' >/dev/null || fail "the dialog took letters as the first page number"
last_log_line '^print dialog accepted kind 1 pages 2 to 3 copies 1 collate [01] number from 5$' >/dev/null ||
  fail "the dialog did not give pages 2 to 3 numbered from 5"
last_log_line '^print drew page 3 shown 7 ' >/dev/null || fail "page 3 is not numbered 7"
expect_job 2 3 1

# 5. Two copies: collated, the run prints them into one job; not collated,
# the driver is asked for them.
print_with alt+a alt+c ctrl+a type:2
last_log_line '^print dialog accepted kind 1 pages 1 to 9999 copies 2 collate 1 ' >/dev/null ||
  fail "the dialog did not give two collated copies"
expect_job 1 "$pages" 2
print_with alt+c ctrl+a type:2 alt+o
last_log_line '^print dialog accepted kind 1 pages 1 to 9999 copies 2 collate 0 ' >/dev/null ||
  fail "the dialog did not give two copies uncollated"
# (Wine's PostScript driver answers that it makes one: the run makes both.)
last_log_line '^print copies asked 2 driver makes 1$' >/dev/null || fail "the driver was not asked for the copies"
expect_job 1 "$pages" 2
quit_program

# The options the last print stored with the file: their first 24 bytes
# big-endian; the page setup's page (the printable area) and the printer's
# device settings beside them.
options=$(tqdb get "$(winpath "$work/Print.TQ5")" 02/07/03) || fail "no print options are stored"
tqdb getfile "$(winpath "$work/Print.TQ5")" 02/07/02 "$(winpath "$work/setup.bin")" >/dev/null ||
  fail "no page setup is stored"
python3 - "$options" "$work/setup.bin" <<'PY' || fail "the stored print options are not those of the last print"
import struct, sys
stored = struct.unpack(">iBB6shhhhBBBB", bytes.fromhex(sys.argv[1]))
# numbering from 5, records being browsed, blank style 1, all scripts,
# pages 1-9999, two copies, 100 %, portrait, all pages, not to a file, not collated
expected = (4, 1, 1, bytes(6), 1, 9999, 2, 100, 1, 1, 0, 0)
assert stored == expected, f"stored {stored}, expected {expected}"
setup = open(sys.argv[2], "rb").read()
assert struct.unpack(">B4h", setup[:9]) == (0, 0, 0, 806, 559), setup[:9]
assert setup[26:32] == b"TestPS", setup[26:58]
PY

# 6. Cancel while page 2 is made.
before=$(spool_files)
export TABULO_TEST_PRINT_HOLD=2
start_program "$(winpath "$work/Print.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1 again"
rm -f "$job"
keys ctrl+p
last_log_line '^print dialog shown ' >/dev/null || fail "Ctrl+P showed no print dialog"
dialog=$(wait_window '^Print$' "$pid") || fail "the print dialog is not on the screen"
keys_to "$dialog" Return
last_log_line '^print holding at page 2$' >/dev/null || fail "the run did not reach page 2"
abort=$(wait_window '^Printing$' "$pid") || fail "no abort dialog"
keys_to "$abort" Escape
last_log_line '^print run done error 128 alert 1 ' >/dev/null || fail "Cancel did not stop the run as cancelled"
last_log_line '^print job aborted$' >/dev/null || fail "the cancelled job was not aborted"
grep -q '^print job ended$' "$log" && fail "the cancelled job was ended as printed"
[ -e "$job" ] && fail "the cancelled job left an output file"
# (Wine 8's spooler keeps the spool file of an aborted job: its AbortPrinter
# does nothing. What it kept ends page 1 only, the page cancelled while it
# was made is not ended, and nothing of it was printed.)
left=$(comm -13 <(echo "$before") <(spool_files))
for file in $left; do
  [ "$(grep -c 'showpage' "$file")" -le 1 ] || fail "the cancelled job's spool file $file ends more than page 1"
  rm -f "$file"
done
unset TABULO_TEST_PRINT_HOLD
quit_program

# 7. No records: nothing to print.
printf 'field Name text\nlayout Empty\npart body 100\nfield Name 10 10 30 200\n' >"$work/empty.txt"
tqdb build "$(winpath "$work/Empty.TQ5")" "$(winpath "$work/empty.txt")" >/dev/null
start_program "$(winpath "$work/Empty.TQ5")"
last_log_line '^browse drawn' >/dev/null || fail "browse mode did not show the empty file"
keys ctrl+p
last_log_line '^print nothing to print$' >/dev/null || fail "Print on no records did not refuse"
last_log_line '^alert-text [0-9]+ There are no records to print\.$' >/dev/null || fail "no alert says there is nothing to print"
grep -q '^print dialog shown' "$log" && fail "a print dialog was shown for no records"
alert=$(program_window alert) || fail "the alert is not on the screen"
keys_to "$alert" Return
quit_program

# 8. A header and footer that leave no room for a body on the page: the run
# is refused before a job starts.
printf 'field Name text
record One
layout Tall
part header 500
part body 100
field Name 510 10 530 200
part footer 400
' \
  >"$work/tall.txt"
tqdb build "$(winpath "$work/Tall.TQ5")" "$(winpath "$work/tall.txt")" >/dev/null
start_program "$(winpath "$work/Tall.TQ5")"
last_log_line '^browse drawn' >/dev/null || fail "browse mode did not show the tall layout"
print_refused 601 'The page is too small for the header, footer and a body'
quit_program

# 9. The older templates.
"$wine_run" reg add "$app_defaults" /v Version /d nt351 /f >/dev/null 2>&1 || fail "Wine's version could not be set"
start_program "$(winpath "$work/Print.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show record 1 as on NT 3.51"
setups=$(count_of '^print setup dialog shown')
frame_menu alt+f u
wait_more '^print setup dialog shown' "$setups" || fail "File > Print Setup showed no dialog on NT 3.51"
last_log_line '^print setup template PRNSETUPDLG$' >/dev/null || fail "Print Setup did not use the older template"
setup=$(wait_window '^Print Setup$' "$pid") || fail "the older print setup dialog is not on the screen"
keys_to "$setup" Return
last_log_line '^print setup accepted' >/dev/null || fail "the older Print Setup was not accepted"
# (The last print kept two copies: one is asked for.)
print_with alt+c ctrl+a type:1
last_log_line '^print dialog template NewPrintDlg$' >/dev/null || fail "Print did not use the older template"
expect_job 1 "$pages" 1
quit_program
"$wine_run" reg delete "$app_defaults" /v Version /f >/dev/null 2>&1

# 10. Field definitions: 64 fields of every kind, more than a page holds.
definitions() { PYTHONPATH=$here python3 "$here/definitions_oracle.py" "$@"; }
definitions make 7 "$work/definitions.txt"
scripts() { python3 "$here/scripts_oracle.py" "$@"; }
first_field=$(grep -m1 '^field ' "$work/definitions.txt" | cut -d' ' -f2)
scripts make "$first_field" "$work/definitions.txt"
tqdb build "$(winpath "$work/Defs.TQ5")" "$(winpath "$work/definitions.txt")" >/dev/null
start_program "$(winpath "$work/Defs.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show the definitions file"
print_with alt+r Down Down Down
last_log_line '^print dialog accepted kind 5 pages 1 to 9999 copies 1 ' >/dev/null ||
  fail "the dialog did not give the field definitions"
report=$(last_log_line '^print report kind 5 pages ') || fail "no field definitions were composed"
title=$(sed -E 's/.*file \[(.*)\]$/\1/' <<<"$report")
printed=$(one_printed_job "$work/definitions_printed.txt") || fail "the definitions gave no whole job"
pdftotext -bbox "$job.pdf" "$work/definitions.html" || fail "the definitions' words could not be placed"
composed=$(definitions check 7 "$work/definitions.txt" "$work/definitions.html" "$title" 18) ||
  fail "the printed field definitions differ from the fields defined"
[ "$printed" -eq "$composed" ] || fail "pdfinfo counts $printed pages, the words $composed"
[ "$composed" -ge 2 ] || fail "the fields fit on one page: nothing went on to a next page"
# The scripts, one more item down: each on a page of its own.
print_with alt+r Down Down Down Down
last_log_line '^print dialog accepted kind 4 pages 1 to 9999 copies 1 ' >/dev/null ||
  fail "the dialog did not give the scripts"
last_log_line '^print report kind 4 pages ' >/dev/null || fail "no scripts were composed"
printed=$(one_printed_job "$work/scripts_printed.txt") || fail "the scripts gave no whole job"
pdftotext -bbox "$job.pdf" "$work/scripts.html" || fail "the scripts' words could not be placed"
composed=$(scripts check "$first_field" "$work/scripts.html" "$title" 18) ||
  fail "the printed scripts differ from the steps stored"
[ "$printed" -eq "$composed" ] || fail "pdfinfo counts $printed pages of scripts, the words $composed"
# The job just printed is Tidy's page alone: the $1-th script composed, its
# words where Python puts them (files named after $2, failures naming $3).
tidy_printed_alone() {
  [ "$(count_of '^print script \[')" -eq "$1" ] &&
    last_log_line '^print script \[' | grep -qx 'print script \[Tidy\] pages 1' ||
    fail "$3 was not composed alone"
  printed=$(one_printed_job "$work/$2_printed.txt") || fail "$3 gave no whole job"
  pdftotext -bbox "$job.pdf" "$work/$2.html" || fail "the words of $3 could not be placed"
  composed=$(scripts check "$first_field" "$work/$2.html" "$title" 18 Tidy) || fail "$3 differs from its steps"
  [ "$printed" -eq 1 ] && [ "$composed" -eq 1 ] || fail "$3 printed $printed pages, not 1"
}
# One script chosen in the list beside the kinds (all scripts, Monthly, Tidy).
composed_scripts=$(count_of '^print script \[')
print_with alt+r Down Down Down Down Tab Down Down
last_log_line '^print dialog accepted kind 4 pages 1 to 9999 copies 1 ' >/dev/null ||
  fail "the dialog did not give the chosen script"
tidy_printed_alone $((composed_scripts + 1)) script "the chosen script"
# 11. Print from Scripts > Define Scripts: Tidy chosen in its list, Print
# opens the print dialog on the scripts with Tidy chosen, and the job is
# Tidy's page alone, its words where Python puts them; the dialog closes.
runs=$(count_of '^print run done ')
dialogs=$(count_of '^print dialog shown ')
rm -f "$job" "$job.pdf"
frame_menu alt+s d
last_log_line '^scripts dialog open rows 2$' >/dev/null || fail "Define Scripts did not open on the two scripts"
list=$(wait_window '^Define Scripts for' "$pid") || fail "no Define Scripts window"
keys_to "$list" shift+Tab Down alt+t
last_log_line '^scripts dialog print row 1$' >/dev/null ||
  fail "Print did not take Tidy's row: $(grep '^scripts dialog print' "$log" | tail -1)"
wait_more '^print dialog shown ' "$dialogs" || fail "Print in Define Scripts showed no print dialog"
dialog=$(wait_window '^Print$' "$pid") || fail "the print dialog is not on the screen"
keys_to "$dialog" Return
wait_more '^print run done ' "$runs" || fail "the print run did not end"
last_log_line '^print dialog accepted kind 4 pages 1 to 9999 copies 1 ' >/dev/null ||
  fail "the print dialog did not open on the scripts"
tidy_printed_alone $((composed_scripts + 2)) list_script "the script printed from Define Scripts"
last_log_line '^scripts dialog closed rows 2$' >/dev/null || fail "Define Scripts did not close after printing"
quit_program

# 12. The kept landscape options of a script's Page Setup, then its Print.
{ cat "$work/print.txt"; printf '%s\n' "script Wide" "step 42 0x60 pagesetup=80,landscape" "step 43 0x20"; } \
  >"$work/wide.txt"
tqdb build "$(winpath "$work/Wide.TQ5")" "$(winpath "$work/wide.txt")" >/dev/null
start_program "$(winpath "$work/Wide.TQ5")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not show Wide.TQ5's record 1"
rm -f "$job" "$job.pdf"
runs=$(count_of '^print run done ')
keys ctrl+1
wait_more '^print run done ' "$runs" || fail "the script's Print step did not print"
last_log_line '^script page setup kept 1 error 0$' >/dev/null || fail "Page Setup did not take the script's options"
last_log_line '^print setup without dialog portrait 0 scale 80 ' >/dev/null ||
  fail "Page Setup did not set up the kept landscape options: $(last_log_line '^print setup ')"
[ "$(count_of '^print dialog shown ')" -eq 0 ] || fail "the Print step without its dialog showed the print dialog"
printed=$(one_printed_job "$work/wide_printed.txt") || fail "the script's Print step gave no whole job"
[ "$printed" -ge 1 ] || fail "the script's Print step printed no page"
page=$(pdfinfo "$job.pdf" | grep -E '^Page (size|rot):')
grep -Eq '^Page size: +8[0-9]{2}(\.[0-9]+)? x 5[0-9]{2}' <<<"$page" || grep -Eq '^Page rot: +(90|270)' <<<"$page" ||
  fail "the script's job is not landscape: $page"
quit_program

printer_down || fail "the test printer could not be removed"
exit 0
