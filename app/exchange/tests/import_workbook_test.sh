#!/usr/bin/env bash
# File > Import Records of a workbook in the program under Wine on the
# display, driven with xdotool: a three-sheet workbook written by xlwt and
# saved again by LibreOffice (BIFF8) is chosen under "All Files" (its type
# found from the ".xls" extension among the SYSTEM folder's filter modules).
# The spreadsheet module asks for the sheet (its dialog lists the three
# sheets, tesseract reads "Sales"); End and Return choose the third; it asks
# about the first row (tesseract reads the sheet's name in the question) and
# Return keeps "Field names"; the field mapping dialog opens on the source's
# four names (the headers its source column is filled with, traced); Return
# imports. The module's profile is stored under [2][21]
# (58 4C 53 20 00 01 00 00 00 07 02 02 00 05 "Sales"); `tqdb import
# --stored` of an xlwt copy whose sheets were reordered takes Sales by its
# name. `tqdb records` then equals xlrd's reading of the sheet twice,
# formatted as the module formats cells (dates month/day/year in Wine's
# locale, 15 digits, "1" for TRUE), and `tqdb check` finds the file sound.
# Then File > Open of a CSV under "All Files", of the workbook under its
# module's type and of a trace script under the trace module's each make a
# new database (the script's with a layout of field, text and picture
# objects and a header part, a validation range and an auto-entered text
# of the module's, read back by `tqdb layouts` and `tqdb fields`, its
# picture drawn by browse mode on its rectangle), and a dBASE file
# under "All Files" gives alert 802 (below).
# usage: import_workbook_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=import_workbook_test
source "$here/../../tests/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }

# The four text fields of the workbook's Sales sheet.
cp "$here/sales_fields.txt" "$work/sales.txt"
tq build "$(winpath "$work/Sales.TQ5")" "$(winpath "$work/sales.txt")" >/dev/null || fail "tqdb build failed"
/usr/bin/python3 - "$work/source.xls" "$work/reordered.xls" <<'PY' || fail "xlwt could not write the workbooks"
import sys
import xlwt


def write_sales(sheet):
    for column, name in enumerate(["Name", "Born", "Amount", "Paid"]):
        sheet.write(0, column, name)
    date = xlwt.easyxf(num_format_str="d-mmm-yy")
    rows = [("Ann", 36526, 1234.5, True), ("Bo\u00e9", 36800.5, 12.34, False), ("Cy", 1, -0.000123, True)]
    for number, (name, born, amount, paid) in enumerate(rows, start=1):
        sheet.write(number, 0, name)
        sheet.write(number, 1, born, date)
        sheet.write(number, 2, amount)
        sheet.write(number, 3, paid)


for path, order in ((sys.argv[1], ["One", "Two", "Sales"]), (sys.argv[2], ["Sales", "One", "Two"])):
    book = xlwt.Workbook(encoding="utf-8")
    sheets = {name: book.add_sheet(name) for name in order}
    sheets["One"].write(0, 0, "first")
    sheets["Two"].write(0, 0, "second")
    write_sales(sheets["Sales"])
    book.save(path)
PY
HOME="$work" soffice --headless --convert-to xls --outdir "$work/lo" "$work/source.xls" >/dev/null 2>&1
[ -f "$work/lo/source.xls" ] || fail "LibreOffice wrote no workbook"
cp "$work/lo/source.xls" "$work/Sales book.xls"

log="$work/import.log"
env TABULO_EVENT_LOG="$(winpath "$log")" TABULO_TRACE_MODULE_LOG="$(winpath "$work/calls.trace")" "$wine_run" "$program" "$(winpath "$work/Sales.TQ5")" &
pid=$!
wait_line "$log" '^open Sales\.TQ5 ' || fail "Sales.TQ5 did not open"
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f i
dialog=$(wait_window '^Import Records from$' "$pid") || fail "File > Import Records shows no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/Sales book.xls")"
xdotool key Return
sheets=$(wait_window '^Select Worksheet$' "$pid") || fail "the module asked for no sheet"
tr -d '\r' <"$log" | grep -q '^import type XLS $' || fail "the type was not found as the module's: $(grep '^import type' "$log")"
# The list's band of the dialog read on its own: the selected name (white
# on blue) reads only once the selection has moved on.
list_reads() {
  local window=$1 text=$2 base=$work/$3
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if import -window "$window" "$base.png"; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      convert "$base.png" -crop "$((WIDTH * 9 / 10))x$((HEIGHT * 47 / 100))+$((WIDTH / 20))+$((HEIGHT / 4))" +repage \
        -colorspace Gray -resize 400% "$base-big.png" &&
        tesseract "$base-big.png" "$base" --psm 6 >/dev/null 2>&1 && grep -qF -- "$text" "$base.txt" && return 0
    fi
    sleep 0.5
  done
  return 1
}
list_reads "$sheets" "Two" sheets && grep -qF "Sales" "$work/sheets.txt" ||
  fail "the sheet list does not read Two and Sales: $(cat "$work/sheets.txt")"
keys_to "$sheets" End
list_reads "$sheets" "One" sheets-chosen || fail "the sheet list does not read One: $(cat "$work/sheets-chosen.txt")"
keys_to "$sheets" Return
question=$(wait_window '^First Row Option$' "$pid") || fail "the module asked nothing about the first row"
window_reads "$question" '"Sales"' question || fail "the question does not name the sheet: $(cat "$work/question.txt")"
keys_to "$question" Return
mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "no mapping dialog after the module's questions"
wait_line "$log" '^import-mapping opened ' || fail "the mapping dialog did not open"
tr -d '\r' <"$log" | grep -q '^import-mapping names Name|Born|Amount|Paid$' ||
  fail "the mapping dialog does not show the sheet's headers: $(grep '^import-mapping names' "$log")"
keys_to "$mapping" Return
wait_line "$log" '^import records ' || fail "the import did not run"
tr -d '\r' <"$log" | grep -q '^import records 3 added 3 ' || fail "not 3 records added: $(grep '^import ' "$log")"

# File > Open under "All Files" of a comma-separated "a.b.csv": the save
# dialog proposes "a.TQ5" beside it, Return takes it; the new file has the
# generic fields f1 to f3 and opens on its generated layout showing record
# 1 (tesseract reads its first value).
/usr/bin/python3 - "$work/a.b.csv" <<'PY' || fail "Python could not write the CSV"
import csv
import sys

rows = [["Quokka", "12", "North"], ["Wombat", "7,5", 'say "hi"']]
with open(sys.argv[1], "w", newline="", encoding="cp1252") as out:
    csv.writer(out, lineterminator="\r\n").writerows(rows)
PY
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
keys_to "$dialog" alt+t
xdotool key Home  # the pop-up's first type, "All Files"
keys_to "$dialog" alt+n
xdotool type --delay 20 "$(winpath "$work/a.b.csv")"
xdotool key Return
named=$(wait_window '^Create a new file named:$' "$pid") || fail "opening a.b.csv asked no name for the new file"
wait_line "$log" '^foreign-open proposed .*\\a\.TQ5$' || fail "a.TQ5 was not proposed: $(grep '^foreign-open' "$log")"
keys_to "$named" Return
wait_line "$log" '^foreign-open made ' || fail "no new file was made"
tr -d '\r' <"$log" | grep -q '^foreign-open made .*\\a\.TQ5 records 2 error 0 fields f1 f2 f3$' ||
  fail "a.TQ5 was not made with f1 to f3 and 2 records: $(grep '^foreign-open' "$log")"
wait_line "$log" '^open a\.TQ5 ' || fail "a.TQ5 did not open"
frame=$(program_window frame) || fail "no frame"
window_reads "$frame" "Quokka" converted || fail "the new file's layout does not show record 1: $(cat "$work/converted.txt")"

# The workbook under its module's type (the pop-up's entry before the trace
# module's, the last, as the modules' files sort by name): the module
# asks for the sheet and the first row again, and the new file takes the
# sheet's header names and its three records.
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog the second time"
keys_to "$dialog" alt+t
xdotool key End Up  # the spreadsheet module's type, after the built-in ones
keys_to "$dialog" alt+n
xdotool type --delay 20 "$(winpath "$work/Sales book.xls")"
xdotool key Return
sheets=$(wait_window '^Select Worksheet$' "$pid") || fail "opening the workbook asked for no sheet"
keys_to "$sheets" End Return
question=$(wait_window '^First Row Option$' "$pid") || fail "opening the workbook asked nothing about the first row"
keys_to "$question" Return
named=$(wait_window '^Create a new file named:$' "$pid") || fail "opening the workbook asked no name for the new file"
keys_to "$named" Return
wait_lines "$log" '^foreign-open made ' 2 || fail "no new file was made of the workbook"
tr -d '\r' <"$log" | grep -q '^foreign-open type XLS $' || fail "the workbook was not read by its module"
made=$(tr -d '\r' <"$log" | grep '^foreign-open made ' | tail -1)
[[ "$made" == *" records 3 error 0 fields Name Born Amount Paid" ]] ||
  fail "the workbook's new file lacks the sheet's names or records: $made"
book_file=${made#foreign-open made }
book_file=${book_file%% records *}

# The trace module's type, the pop-up's last entry: File > Open of its
# script makes a new database through the module (the calls it was given
# are read below), naming field 3 in a formula, giving Qty a value list
# (shown by its field object as a pop-up list), Item an auto-entered text,
# Price a validation range given upside down (9 to 1),
# a layout of its own (Item's and Qty's objects, a text, a picture of 40 by
# 20 points painted red and a header part 40 high) and the records 2 and 5
# as the found set.
red_picture=$(/usr/bin/python3 -c 'import struct
frame = struct.pack(">4h", 0, 0, 20, 40)
ops = struct.pack(">HHHh", 0x11, 0x2FF, 1, 10) + frame + struct.pack(">H3H", 0x1A, 0xFFFF, 0, 0)
body = frame + ops + struct.pack(">H", 0x31) + frame + struct.pack(">H", 0xFF)
print((struct.pack(">H", len(body) + 2) + body).hex())')
printf '%s\n' "field 1 1 Item" "text Made here" "options 4 0 0 0 0" "field 2 1 Price" "options 0 80 0 0 0" \
  "range 9|1" "field 2 1 Qty" "values 1|2|3" \
  "field 2 2 Total = {2} * {3}" "layout" "object 0 10 20 30 220 1" "object 0 40 20 60 120 3" \
  "object 1 70 20 90 220 From the module" "object 2 100 20 120 60 $red_picture" "part 1 40" \
  "record a|1|2" "record b|2|3" "record c|3|4" "record d|4|5" "record e|5|6" "found 2 5" >"$work/made.trc"
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog the third time"
keys_to "$dialog" alt+t
xdotool key End  # the trace module's type
keys_to "$dialog" alt+n
xdotool type --delay 20 "$(winpath "$work/made.trc")"
xdotool key Return
named=$(wait_window '^Create a new file named:$' "$pid") || fail "opening the script asked no name for the new file"
keys_to "$named" Return
wait_lines "$log" '^foreign-open made ' 3 || fail "no new file was made of the script"
tr -d '\r' <"$log" | grep -q '^foreign-open type TRCE$' || fail "the script was not read by the trace module"
made=$(tr -d '\r' <"$log" | grep '^foreign-open made ' | tail -1)
[[ "$made" == *"made.TQ5 records 5 error 0 fields Item Price Qty Total" ]] || fail "the script's new file: $made"
# Browse mode draws the new file's layout: the module's picture fills its
# 40 by 20 rectangle at (20, 100) from the drawn content's corner (layout
# points are pixels at 100%), red to its edges and not beyond them.
made_at=$(tr -d '\r' <"$log" | grep -n '^foreign-open made ' | tail -1 | cut -d: -f1)
drawn=""
for _ in $(seq 300); do
  drawn=$(tr -d '\r' <"$log" | tail -n +"$made_at" | grep '^browse drawn record ' | tail -1)
  [ -n "$drawn" ] && break
  sleep 0.2
done
[ -n "$drawn" ] || fail "the new file's window was not drawn"
read -r x y <<<"$(awk '{ print $(NF-4), $(NF-3) }' <<<"$drawn")"
import -window root -crop "42x22+$((x + 19))+$((y + 99))" +repage "$work/made-picture.png" || fail "no screenshot"
/usr/bin/python3 - "$work/made-picture.png" <<'PY' || fail "the module's picture is not drawn on its rectangle"
import subprocess
import sys

rgb = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
pixel = lambda x, y: tuple(rgb[(y * 42 + x) * 3:(y * 42 + x) * 3 + 3])
inside = [pixel(x, y) for y in range(1, 21) for x in range(1, 41)]
border = [pixel(x, y) for y in range(22) for x in range(42) if x in (0, 41) or y in (0, 21)]
assert len(rgb) == 42 * 22 * 3 and all(p == (255, 0, 0) for p in inside), sorted(set(inside))
assert not any(p == (255, 0, 0) for p in border), sorted(set(border))
PY
# A type detected under "All files" that no module reads (a dBASE file):
# File > Import Records shows alert 802 and imports nothing.
printf '\003\176\014\001\000\000\000\000\101\000\012\000' >"$work/old.dbf"
head -c 52 /dev/zero >>"$work/old.dbf"
keys_to "$frame" alt+f i
dialog=$(wait_window '^Import Records from$' "$pid") || fail "File > Import Records shows no open dialog the second time"
keys_to "$dialog" alt+t
xdotool key Home  # "All Files"
keys_to "$dialog" alt+n
xdotool type --delay 20 "$(winpath "$work/old.dbf")"
xdotool key Return
wait_line "$log" '^import-alert 802$' || fail "no alert 802 for the dBASE file: $(grep '^import' "$log" | tail -3)"
tr -d '\r' <"$log" | grep -q '^import type DBF $' || fail "the dBASE file was not detected: $(grep '^import type' "$log")"
alert=$(program_window alert) || fail "alert 802 is not on the display"
window_reads "$alert" "error occurred" no-module || fail "the alert does not read as 802's: $(cat "$work/no-module.txt")"
keys_to "$alert" Return
quit_program
/usr/bin/python3 - "$work/calls.trace" <<'PY' || fail "the trace module's calls were not as the program should make them"
import struct
import sys

# An entry: the 856-byte call record as the module got it, then its result.
calls = [(struct.unpack_from("<h", record)[0], record, result)
         for record, result in struct.iter_unpack("<856sh", open(sys.argv[1], "rb").read())]
order = [selector for selector, _, _ in calls]
assert order[:2] == [100, 200] and order[-1] == 203, order
opened = calls[1][1]
assert opened[307:307 + opened[306]] == b"made.trc" and opened[854] == 1, opened[300:320]
replies = [result for selector, _, result in calls if selector == 201]
assert replies == [302, 304, 304, 304, 304, 303, 305, 307, 307, 307, 307, 308, 306, 312, 350], replies
print("trace module: selectors", order)
PY
tq formula "$(winpath "$work/made.TQ5")" Total | grep -q '^text: Price \* Qty$' || fail "field 3 not named in the formula"
tq valuelists "$(winpath "$work/made.TQ5")" | grep -qP '^0\tQty\t.*\t310D320D330D$' || fail "Qty's value list was not made"
[ "$(tq layouts "$(winpath "$work/made.TQ5")" --contents | grep -c ' display 1 ')" = 1 ] ||
  fail "Qty's field object does not show its value list"
# The module's layout is the file's one layout, its objects where the
# module put them (the picture stored with all its bytes), the header
# above the body; Item auto-enters the module's text ([13]).
tq layouts "$(winpath "$work/made.TQ5")" --contents | tr -d '\r' >"$work/made-layouts.txt"
tq fields "$(winpath "$work/made.TQ5")" | tr -d '\r' >"$work/made-fields.txt"
/usr/bin/python3 - "$work/made-layouts.txt" "$work/made-fields.txt" $((${#red_picture} / 2)) <<'PY' ||
  fail "the module's layout or Item's text was not taken"
import sys

layouts, objects, parts, names, options = 0, [], [], {}, {}
for line in open(sys.argv[1]):
    words = line.split()
    if line.startswith("layout "):
        layouts += 1
    elif words[:1] == ["part"]:
        parts.append((int(words[1]), int(words[3]), int(words[5])))
    elif words[:1] == ["items"] and objects:
        objects[-1].append(words[1])
    elif words[:1] == ["object"]:
        objects.append([int(words[3])] + [int(w) for w in words[5:9]])
    elif words[:1] in (["field"], ["text"]) and objects:
        objects[-1].append(words[1] if words[0] == "field" else line.strip()[5:])
for line in open(sys.argv[2]):
    words = line.split()
    if len(words) >= 4 and words[3].startswith("kind="):
        field = words[2]
        names[words[1]] = field
        options[field] = words[-1]
    elif " = " in line and names:
        number, _, value = line.strip().partition(" = ")
        options[field + "/" + number] = bytes.fromhex(value)
keyed = [[o[0], *o[1:5], names.get(o[5], o[5])] if len(o) > 5 else o for o in objects]
assert layouts == 1 and keyed == [[0, 10, 20, 30, 220, "Item"], [0, 40, 20, 60, 120, "Qty"],
                                  [1, 70, 20, 90, 220, "From the module"],
                                  [2, 100, 20, 120, 60, "PICT:%d" % int(sys.argv[3])]], (layouts, keyed)
assert parts == [(1, 0, 40), (4, 40, 726)], parts
assert options.get("Item/13") == b"Made here" and options["Item"] == "flags=0004/0000", options
# Price's range [10] (after its length byte: 0, then the bounds at 1 and 65) from 1 to 9.
price = options.get("Price/10", b"")
assert options["Price"] == "flags=0000/0080" and price[2:2 + price[1]] == b"1" and price[66:66 + price[65]] == b"9", options
print("the module's layout and Item's text")
PY
tq records "$(winpath "$work/made.TQ5")" >"$work/made-records.txt"
tq keys "$(winpath "$work/made.TQ5")" >"$work/made-keys.txt"
/usr/bin/python3 - "$work/made-records.txt" "$work/made-keys.txt" <<'PY' || fail "the found set is not records 2 and 5"
import sys

ids = {}
for line in open(sys.argv[1]):
    words = line.split()
    if len(words) == 4 and words[0] == "record" and words[2] == "id":
        ids[int(words[1])] = bytes.fromhex(words[3])
found = []
for line in open(sys.argv[2]):
    line = line.rstrip("\n")
    if line.startswith("[7][") and line.endswith("]"):
        part = line[4:-1]
        found.append(bytes.fromhex(part) if " " in part else bytes([int(part)]))
assert len(ids) == 5 and found == [ids[2], ids[5]], (found, ids)
print("found set: records 2 and 5")
PY
tq records "$book_file" >"$work/book-records.txt"
tq check "$book_file" | grep -q sound || fail "the workbook's new file is not sound"
tq records "$(winpath "$work/a.TQ5")" >"$work/converted-records.txt"
tq check "$(winpath "$work/a.TQ5")" | grep -q sound || fail "the converted file is not sound"
/usr/bin/python3 - "$work/a.b.csv" "$work/converted-records.txt" "$here" <<'PY' || fail "the converted records differ from Python's csv reading"
import csv
import sys

sys.path.insert(0, sys.argv[3])
from tqdb_records import read_records

with open(sys.argv[1], newline="", encoding="cp1252") as source:
    rows = list(csv.reader(source))
stored = [[record.get(name, "") for name in ("f1", "f2", "f3")] for record in read_records(sys.argv[2])]
assert stored == rows, (stored, rows)
print("converted %d records equal Python's csv reading" % len(stored))
PY

# The module's choices kept with the file: type, version, flags, then field
# names (2), the third sheet (02 00) and its name.
tq keys "$(winpath "$work/Sales.TQ5")" >"$work/keys.txt"
grep -q '^\[2\]\[21\] = 584C53200001000000070202000553616C6573$' "$work/keys.txt" ||
  fail "the stored profile is not [2][21] = XLS, 1, 7, 2, 2, Sales: $(grep '^\[2\]\[21\]' "$work/keys.txt")"
# Imported again by those choices from a workbook whose sheets were
# reordered: the stored name finds Sales, now the first sheet.
tq import "$(winpath "$work/Sales.TQ5")" "$(winpath "$work/reordered.xls")" "XLS " --stored >"$work/again.txt"
grep -q '^added 3$' "$work/again.txt" || fail "tqdb import --stored did not add the three Sales records: $(cat "$work/again.txt")"
tq records "$(winpath "$work/Sales.TQ5")" >"$work/records.txt"
tq check "$(winpath "$work/Sales.TQ5")" | grep -q sound || fail "the file is not sound"
/usr/bin/python3 - "$work/Sales book.xls" "$work/records.txt" "$here/../../../importers/workbook/tests" \
  "$work/book-records.txt" "$here" <<'PY' ||
import re, sys
import xlrd
sys.path.insert(0, sys.argv[3])
sys.path.insert(0, sys.argv[5])
from workbook_oracle_test import expected_text
from tqdb_records import read_records

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_name("Sales")
fields = ["Name", "Born", "Amount", "Paid"]
expected = [{field: expected_text(book, sheet, row, column, True) for column, field in enumerate(fields)}
            for row in range(1, sheet.nrows)]

def unescape(shown):
    data = re.sub(r"\\x([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), shown).encode("latin-1")
    return data.decode("mac_roman")

records = []
for line in open(sys.argv[2]):
    line = line.rstrip("\n")
    if re.match(r"record \d+ id ", line):
        records.append({field: "" for field in fields})
    elif line.startswith("  ") and " = " in line:
        name, value = line[2:].split(" = ", 1)
        records[-1][name] = unescape(value)
assert records == expected + expected, (records, expected)
print("imported %d records equal xlrd's reading" % len(records))
converted = [{field: record.get(field, "") for field in fields} for record in read_records(sys.argv[4])]
assert converted == expected, (converted, expected)
print("the workbook's new file holds %d records equal to xlrd's reading" % len(converted))
PY
  fail "the stored records differ from xlrd's reading"
echo "$test_name: passed"
