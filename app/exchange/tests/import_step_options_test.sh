#!/usr/bin/env bash
# An Import Records step's own import options made in the script editor,
# driven with xdotool: in a file tqdb built (Name, Born, Amount, Paid, no
# record), Define Scripts creates "Load sales", its default steps cleared
# and Import Records added. Its "specify file" box opens the import's open
# dialog; a three-sheet workbook xlwt wrote is chosen under "All Files"
# (the spreadsheet module's type found from ".xls"), and the module asks
# its own questions there: the sheet (End and Return choose the third,
# "Sales") and the first row (Return keeps "Field names"). "Perform without
# dialog" is ticked and OK stores the script. The step then refers to the
# workbook with the type "XLS " in its option block, and its script keeps
# the module's profile under [17][5][id][2][21] naming "Sales" (`tqdb keys`
# read by Python); the document keeps none of its own. Opened again, Ctrl+1
# performs the script: no dialog shows (neither the module's nor the
# mapping) but the import's alert (3909), which counts the two characters
# of "Wu \u4e2d\u6587" the stored set lacks (tesseract reads "2 characters"; "\u00eb"
# and "\u2260" are held). `tqdb records` then equals xlrd's reading of the
# Sales sheet below its header row, each character Macintosh Roman lacks
# a "?"; `tqdb check` finds the file sound.
# usage: import_step_options_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4 generator=$5
test_name=import_step_options_test
source "$here/../../tests/program_test_helpers.sh"
source "$here/../../tests/traced_program_helpers.sh"
source "$here/../../tests/script_editor_helpers.sh"

# The four text fields of the workbook's Sales sheet.
cp "$here/sales_fields.txt" "$work/sales.txt"
(cd "$work" && tq build Sales.TQ5 "$(winpath "$work/sales.txt")" >"$work/build.txt") ||
  fail "tqdb build failed: $(cat "$work/build.txt")"
/usr/bin/python3 - "$work/Book.xls" <<'PY' || fail "xlwt could not write the workbook"
import sys
import xlwt

book = xlwt.Workbook(encoding="utf-8")
for name in ("One", "Two"):
    book.add_sheet(name).write(0, 0, name.lower())
sales = book.add_sheet("Sales")
rows = [["Name", "Born", "Amount", "Paid"], ["Zo\u00eb", "1990", "12.5", "yes"], ["Wu \u4e2d\u6587", "1985", "7", "no"],
        ["Cy \u2260", "2001", "-3", "yes"]]
for number, row in enumerate(rows):
    for column, text in enumerate(row):
        sales.write(number, column, text)
book.save(sys.argv[1])
PY

start "$work/Sales.TQ5"
wait_line "$log" '^open Sales\.TQ5 ' || fail "Sales.TQ5 did not open"
new_script "Load sales"
add_step "Import Records"
wait_line "$log" '^script editor moved rows 1' || fail "Import Records was not added"

# The step's first option box, past Move, Clear All and Duplicate, is its
# file: the import's open dialog, then the module's own questions.
tick
dialog=$(wait_window '^Import Records from$' "$pid") || fail "the file box showed no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/Book.xls")"
xdotool key Return
sheets=$(wait_window '^Select Worksheet$' "$pid") || fail "the module asked for no sheet"
keys_to "$sheets" End Return
question=$(wait_window '^First Row Option$' "$pid") || fail "the module asked nothing about the first row"
keys_to "$question" Return
wait_line "$log" '^script editor import file .*Book\.xls type XLS $' ||
  fail "the step did not take the workbook: $(grep '^script editor' "$log" | tail -3)"
trace_has '^script editor import options asked type XLS $' || fail "the module's options were not asked"
# The next box: perform without dialog.
xdotool windowfocus --sync "$editor" 2>/dev/null || xdotool windowfocus "$editor"
xdotool key --clearmodifiers Tab space
wait_lines "$log" '^script editor row 0 reads ' 2 || fail "the second box changed nothing"
xdotool key --clearmodifiers Return
wait_line "$log" '^script editor stored rows 1' || fail "OK did not store the script"
trace_has '^script editor stored the step profile error 0$' || fail "the step's profile was not stored"
list=$(wait_window '^Define Scripts for' "$pid") || fail "the Define Scripts window did not come back"
keys_to "$list" Escape
wait_line "$log" '^scripts dialog closed ' || fail "Define Scripts did not close"
quit_program

tq keys "$(winpath "$work/Sales.TQ5")" >"$work/keys.txt" || fail "tqdb keys failed"
python3 - "$work/keys.txt" <<'PY' || fail "the script does not keep the module's profile naming Sales: $(grep '\[2\]\[21\]' "$work/keys.txt")"
import sys
lines = open(sys.argv[1]).read().splitlines()
kept = [line for line in lines if line.startswith("[17][5][") and "][2][21] = " in line]
assert len(kept) == 1, kept
profile = bytes.fromhex(kept[0].split(" = ")[1].strip())
assert profile[:4] == b"XLS ", profile
assert profile.endswith(b"\x05Sales"), profile
assert not any(line.startswith("[2][21] = ") for line in lines), "the document got the step's profile"
PY

# Performed without dialogs: the workbook's Sales sheet through the step's
# profile; the two characters the stored set lacks are told in the import's alert.
start "$work/Sales.TQ5"
wait_line "$log" '^open Sales\.TQ5 ' || fail "Sales.TQ5 did not open again"
keys_to "$frame" ctrl+1
wait_line "$log" '^import-alert 3909$' || fail "the import did not tell what it changed: $(grep '^import' "$log")"
alert=$(program_window alert) || fail "no alert of the import's changes"
window_reads "$alert" 'cannot hold' changes || fail "tesseract does not read the alert: $(cat "$work/changes.txt")"
python3 - "$work/changes.txt" <<'PY' || fail "the alert does not count 2 characters: $(cat "$work/changes.txt")"
import re, sys
text = " ".join(open(sys.argv[1]).read().split()).lower()
assert re.search(r"\b0 cut\b", text) and re.search(r"\b0 joined\b", text), text
assert re.search(r"\b2 characters the file cannot hold", text), text
PY
keys_to "$alert" Return
wait_line "$log" '^script import ran error 0' || fail "the step did not import: $(grep '^script\|^import' "$log" | tail -5)"
trace_has '^import records 3 added 3 updated 0 cut 0 joined 0 replaced 2$' ||
  fail "the sheet's three records were not added with 2 characters replaced: $(grep '^import records' "$log")"
[ "$(trace_count '^import-mapping opened')" -eq 0 ] || fail "the step without dialogs showed the mapping dialog"
quit_program

tq records "$(winpath "$work/Sales.TQ5")" >"$work/records.txt" || fail "tqdb records failed: $(cat "$work/records.txt")"
tq check "$(winpath "$work/Sales.TQ5")" | grep -q sound || fail "the file is not sound"
/usr/bin/python3 - "$work/Book.xls" "$work/records.txt" "$here" <<'PY' || fail "the records differ from the sheet"
import sys
import xlrd
sys.path.insert(0, sys.argv[3])
from tqdb_records import read_records
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name("Sales")
names = sheet.row_values(0)
# What the stored set (Macintosh Roman) lacks is "?".
stored = lambda text: text.encode("mac_roman", errors="replace").decode("mac_roman")
want = [dict(zip(names, map(stored, sheet.row_values(row)))) for row in range(1, sheet.nrows)]
got = [{name: record.get(name, "") for name in names} for record in read_records(sys.argv[2])]
assert got == want, (got, want)
print("records as the Sales sheet reads:", len(got))
PY
echo "$test_name: passed"
