#!/usr/bin/env bash
# File > Import Records in the program under Wine on the display, driven with
# xdotool: a merge file Python's csv module writes in Windows-1252 (a header
# naming the fields in another order and one column no field is named for;
# quotes, a comma and a return inside values, accented names, numbers) is
# chosen in the open dialog under "All Files" (its type found from the
# ".mer" extension). The field mapping dialog opens on the stored order (the
# fields in creation order) and the source's names; Next and Previous step
# through the records (a record shown again is not read again); "matching
# names" puts each field against its column; the Note row is moved down two
# rows with Ctrl+Down (against the column no field is named for, the Name
# field now against the Note column) and the Amount row's mark is cleared
# with the space bar; OK imports into a file tqdb built with one record,
# its progress window counting up to the source's count.
# `tqdb records` then equals Python's csv reading of the file by that
# mapping (text as Macintosh Roman, Amount left empty), the found set is
# exactly the new records in file order (`tqdb lists`), the import order
# stored under [11] and the setting under [2][14] read by Python hold the
# rows and action chosen, and `tqdb check` finds the file sound. A second
# Import Records opens the dialog on that stored order, refuses OK with
# every mark cleared (409), and its Cancel imports and stores nothing.
# Then, in a second session on another file, a database file tqdb built is
# chosen under "All Files": found as this program's own file, opened in the
# background for the import (every privilege: it has no passwords) and
# closed after it; Next shows its first record as read through its
# document, "matching names" maps its fields, and OK adds its records:
# `tqdb records` of the target then holds the source's records as `tqdb
# records` reads them there, its container field's objects included (each
# as the fixture put it into the source), they are the found set, and the
# file is sound. In that session the target chosen as its own source gives
# alert 300 and a source whose password may not export (typed into the
# password dialog its open asks with) alert 200, a DIF file of version 2,
# a SYLK file without its ID and worksheets cut in the middle of a record,
# of version 0x0407 and without a range alert 700, each traced and read on the screen
# with tesseract, importing nothing: the target's records afterwards
# are exactly the old one and the source's.
# Last, the sample a new user sees takes a comma-separated file LibreOffice
# writes in Windows-1252 from Python's rows (quotes, a return inside a value,
# accented names, numbers, dates, a header naming the sample's fields, two
# in other letter cases and with "_" for a blank, and one column no field is
# named for), chosen as merge text: "matching names" maps it, the unnamed
# column ignored, the rows of the calculation, the summary and the container
# dimmed (grey on a screenshot); the Tags row dragged by its handle to the
# end gives a custom order; OK in update mode without a match field is refused with
# 2018 (traced, read with tesseract) before adding is chosen again. The
# sample's records are then as before, the new ones equal Python's csv
# reading of the file (numbers by decimal, dates by datetime), the found set
# is the new records in file order and the file is sound.
# Last, a file tqdb built with a stored calculation (Key, from Code and
# Name): "matching names" leaves its row out while adding; in update mode
# the space bar on it makes it the match field, and OK updates exactly the
# records whose stored Key a source row names (`tqdb records` against a
# Python model, the others untouched, Key computed again), the file sound.
# usage: import_command_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4 sample=$5
test_name=import_command_test
source "$here/../../tests/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }
# Whether the trace holds a line matching the pattern. grep reads it to the
# end: a grep -q leaving early would fail the pipe (pipefail).
log_has() { tr -d '\r' <"$log" | grep -- "$1" >/dev/null; }
# File > Import Records of the program $pid's $frame, the file $1 typed into
# its open dialog; $mapping is then the field mapping dialog ($2 says which
# import failed).
# The program started on the file $1 (a name in the work folder) with its
# trace in $2; pid and frame are set once the file is open and the frame shows.
start_on() {
  log=$2
  env TABULO_EVENT_LOG="$(winpath "$log")" "$wine_run" "$program" "$(winpath "$work/$1")" &
  pid=$!
  wait_line "$log" "^open ${1//./\\.} " || fail "$1 did not open"
  frame=$(program_window frame) || fail "no frame for $1"
}
import_file() {
  local dialog
  keys_to "$frame" alt+f i
  dialog=$(wait_window '^Import Records from$' "$pid") || fail "File > Import Records shows no open dialog $2"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
  mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "no mapping dialog after the open dialog $2"
}

# A layout, without which the window shows no records.
cat >"$work/people.txt" <<'FIXTURE'
field Name text
field Amount number
field Note text
record Old|1|kept
layout People
part body 100
field Name 10 100 26 300
field Amount 40 100 56 300
FIXTURE
tq build "$(winpath "$work/People.TQ5")" "$(winpath "$work/people.txt")" >/dev/null || fail "tqdb build failed"
python3 - "$work/people.mer" <<'PY'
import csv, sys
rows = [["Note", "Name", "Ignored", "Amount"],
        ["x, \"y\"", "Zo\u00eb \u00c5ngstr\u00f6m", "skip", "12.50"],
        ["line1\r\nline2", "M\u00fcller", "skip", "-7"],
        ["", "Fa\u00e7ade", "", "0.125"]]
with open(sys.argv[1], "w", newline="", encoding="cp1252") as out:
    csv.writer(out).writerows(rows)
PY

start_on People.TQ5 "$work/import.log"
import_file "$work/people.mer" "the first time"
log_has '^import-dialog entry 1$' || fail "the dialog did not open on All Files"
log_has '^import type MRGE$' || fail "the type was not found as merge text"
wait_line "$log" '^import-mapping opened rows 4 position 0$' || fail "the dialog did not open on the source's names"
log_has '^import-mapping rows Name:1,Amount:1,Note:1,- arrangement 2$' ||
  fail "the stored (default) order is not shown: $(grep '^import-mapping rows' "$log")"
# Stepping: names, record 1, record 2, back to record 1 from the kept values.
# The count is of lines (the return inside a value makes a fourth).
keys_to "$mapping" alt+x
wait_line "$log" '^import-mapping record 1 of 4 read 1 values x, "y"$' || fail "Next did not show record 1"
keys_to "$mapping" alt+x
wait_line "$log" '^import-mapping record 2 of 4 read 2 values line1' || fail "Next did not show record 2"
keys_to "$mapping" alt+p
wait_line "$log" '^import-mapping record 1 of 4 read 2 ' || fail "Previous read the source again or showed no record 1"
keys_to "$mapping" alt+r
xdotool type --delay 40 m
wait_line "$log" '^import-mapping rows Note:1,Name:1,-,Amount:1 arrangement 1$' ||
  fail "matching names did not place the fields: $(grep '^import-mapping rows' "$log" | tail -1)"
# The Note row two rows down, by Ctrl+Down on the target list.
keys_to "$mapping" alt+t
xdotool type --delay 40 Note
xdotool keydown ctrl key Down key Down keyup ctrl
wait_line "$log" '^import-mapping rows Name:1,-,Note:1,Amount:1 arrangement 6$' ||
  fail "the moved row did not make a custom order: $(grep '^import-mapping rows' "$log" | tail -1)"
sleep 1  # the type-ahead of "Note" is forgotten before "Amount" is typed
xdotool type --delay 40 Amount
xdotool key space
wait_line "$log" '^import-mapping rows Name:1,-,Note:1,Amount:0 arrangement 6$' ||
  fail "the space bar did not clear the Amount mark: $(grep '^import-mapping rows' "$log" | tail -1)"
xdotool key Return
wait_line "$log" '^import records ' || fail "the import did not run"
log_has '^import-mapping ok action 0 rows Name:1,-,Note:1,Amount:0$' || fail "OK did not take the rows"
log_has '^import records 3 added 3 ' || fail "not 3 records added: $(grep '^import ' "$log")"
log_has '^import-progress 2300 of 4$' || fail "the pass showed no progress up to the count"

# Again: the dialog shows the order stored; Cancel imports nothing.
import_file "$work/people.mer" "the second time"
wait_line "$log" '^import-mapping rows Name:1,-,Note:1,Amount:0 arrangement 2$' || fail "the stored order is not shown again"
# The rows are traced while the dialog is made, before it is shown: keys
# wait for its second opening to be over.
wait_lines "$log" '^import-mapping opened rows 4 position 0$' 2 || fail "the dialog did not open again"
# Every mark cleared: OK refuses with 409 and the dialog stays.
keys_to "$mapping" alt+t
xdotool type --delay 40 Name
xdotool key space
wait_line "$log" '^import-mapping rows Name:0,-,Note:1,Amount:0 arrangement 2$' ||
  fail "the space bar did not clear the Name mark: $(grep '^import-mapping rows' "$log" | tail -1)"
sleep 1  # the type-ahead of "Name" is forgotten before "Note" is typed
xdotool type --delay 40 Note
xdotool key space
wait_line "$log" '^import-mapping rows Name:0,-,Note:0,Amount:0 arrangement 2$' || fail "the marks were not cleared"
xdotool key Return
wait_line "$log" '^import-mapping refused 409$' || fail "OK with nothing marked was not refused"
alert=$(program_window alert) || fail "no alert 409"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 409 stayed"
keys_to "$mapping" Escape
wait_line "$log" '^import cancelled in the mapping$' || fail "Cancel was not taken"
[ "$(tr -d '\r' <"$log" | grep -c '^import records ')" = 1 ] || fail "the cancelled import ran"
quit_program

tq records "$(winpath "$work/People.TQ5")" >"$work/records.txt"
tq lists "$(winpath "$work/People.TQ5")" >"$work/lists.txt"
tq keys "$(winpath "$work/People.TQ5")" >"$work/keys.txt"
tq fields "$(winpath "$work/People.TQ5")" >"$work/fields.txt"
tq check "$(winpath "$work/People.TQ5")" | grep -q sound || fail "the file is not sound"
python3 - "$work/people.mer" "$work/records.txt" "$work/lists.txt" "$work/keys.txt" "$work/fields.txt" "$here" <<'PY' || fail "the stored records or order differ from Python's reading"
import csv, re, struct, sys
sys.path.insert(0, sys.argv[6])
from tqdb_records import read_records
with open(sys.argv[1], newline="", encoding="cp1252") as source:
    header, *rows = list(csv.reader(source))

records = read_records(sys.argv[2])
old, new = records[0], records[1:]
assert old["Name"] == "Old" and old["Note"] == "kept", old
assert len(new) == len(rows), (new, rows)
# The mapping chosen: the Note column into Name, the unnamed column into
# Note; the Name column and the Amount field not imported.
for record, row in zip(new, rows):
    values = dict(zip(header, row))
    assert record.get("Name", "") == values["Note"].replace("\r\n", "\r"), (record, values)
    assert record.get("Note", "") == values["Ignored"], (record, values)
    assert record.get("Amount", "") == "", (record, values)
lines = open(sys.argv[3]).read().split()
count = int(lines[1])
assert lines[2:2 + count] == [record["id"] for record in new], (lines, new)

# The fields' keys, then the import order [11] and the setting [2][14].
keys = {}
for line in open(sys.argv[5]):
    match = re.match(r"\d+ ([0-9A-F]+) (\S+) kind=", line)
    if match:
        keys[bytes.fromhex(match.group(1))] = match.group(2)
order, setting = [], None
for line in open(sys.argv[4]):
    match = re.match(r"\[11\]\[[^]]*\](?: = ([0-9A-F]*))?$", line.strip())
    if match:
        value = bytes.fromhex(match.group(1) or "")
        mode, = struct.unpack_from("B", value)
        order.append((mode, keys.get(value[1:], "") if len(value) > 1 else ""))
    if line.startswith("[2][14] = "):
        setting = bytes.fromhex(line.split(" = ")[1].strip())
assert order == [(1, "Name"), (0, ""), (1, "Note"), (0, "Amount")], order
length, action = struct.unpack_from("BB", setting)
assert (length, action, setting[2:6]) == (7, 0, b"MRGE"), setting
print("imported %d records match Python's reading; order %s" % (len(new), order))
PY

cat >"$work/sales.txt" <<'FIXTURE'
field Name text
field Amount number
field Note text
field Photo container
record Old|1|kept|TEXT:the old picture
layout Sales
part body 100
field Name 10 100 26 300
FIXTURE
cat >"$work/source.txt" <<'FIXTURE'
field Note text
field Name text
field Amount number
field Photo container
record first|Ann|2.5|TEXT:a picture of Ann
record second, "quoted"|Bo|-3|
FIXTURE
# Exports nothing: its only password lacks the export privilege.
cat >"$work/closed.txt" <<'FIXTURE'
field Name text
record Hidden
password viewer 0003
FIXTURE
tq build "$(winpath "$work/Sales.TQ5")" "$(winpath "$work/sales.txt")" >/dev/null || fail "tqdb build of Sales failed"
tq build "$(winpath "$work/Source.TQ5")" "$(winpath "$work/source.txt")" >/dev/null || fail "tqdb build of Source failed"
tq build "$(winpath "$work/Closed.TQ5")" "$(winpath "$work/closed.txt")" >/dev/null || fail "tqdb build of Closed failed"
tq records "$(winpath "$work/Source.TQ5")" >"$work/source-records.txt"
# The alert on the display read with tesseract until it shows the text (the
# root window cut to the alert's place: its own contents read back black),
# then answered with Return.
read_alert() {  # <alert> <text shown>
  local alert shown=""
  alert=$(program_window alert) || fail "alert $1 is not on the display"
  eval "$(xdotool getwindowgeometry --shell "$alert")"
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/alert$1.png" &&
      convert "$work/alert$1.png" -colorspace Gray -resize 300% "$work/alert$1-big.png" &&
      shown=$(tesseract "$work/alert$1-big.png" - --psm 6 2>/dev/null | tr '\n' ' ' | tr -s ' ')
    [[ "$shown" == *"$2"* ]] && break
    sleep 0.5
  done
  echo "alert $1 read: $shown"
  [[ "$shown" == *"$2"* ]] || fail "alert $1 does not read \"$2\": $shown"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "alert $1 stayed"
}
# A refused source: its alert traced, then read on the screen.
refused_source() {  # <file> <alert> <text shown> [<password>]
  local dialog before
  before=$(tr -d '\r' <"$log" | grep -c "^import-alert $2\$")
  keys_to "$frame" alt+f i
  dialog=$(wait_window '^Import Records from$' "$pid") || fail "no open dialog for $1"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$work/$1")"
  xdotool key Return
  if [ -n "${4:-}" ]; then
    local password
    password=$(wait_window '^Password$' "$pid") || fail "no password dialog for $1"
    xdotool windowfocus --sync "$password" 2>/dev/null || xdotool windowfocus "$password"
    xdotool type --delay 20 "$4"
    xdotool key Return
  fi
  wait_lines "$log" "^import-alert $2\$" $((before + 1)) || fail "$1 as the source gave no alert $2: $(grep '^import-alert' "$log")"
  read_alert "$2" "$3"
}
start_on Sales.TQ5 "$work/database.log"
# Damaged sources first, chosen under "All Files" (a refused import stores
# no type): a DIF file of version 2, a SYLK file without its ID record.
printf 'TABLE\r\n0,2\r\n""\r\nVECTORS\r\n0,1\r\n""\r\nTUPLES\r\n0,1\r\n""\r\nDATA\r\n0,0\r\n""\r\n' >"$work/Version2.dif"
printf 'C;X1;Y1;K1\r\nE\r\n' >"$work/NoId.slk"
refused_source Version2.dif 700 "could not be read: it is damaged"
refused_source NoId.slk 700 "could not be read: it is damaged"
# Worksheets (found by the ".wk1" extension) the readers' test builds with
# struct: cut in the middle of a record, of version 0x0407, without a range.
python3 "$here/wks_sheets.py" "$work" || fail "the worksheets were not written"
for sheet in cut.wk1 newer.wk1 norange.wk1; do
  refused_source "$sheet" 700 "could not be read: it is damaged"
done
import_file "$work/Source.TQ5" "for the database source"
log_has '^import type QVPR$' || fail "Source.TQ5 was not found as a database file"
log_has '^import-source .*Source\.TQ5 opened 07ff$' ||
  fail "the source was not opened for the import with every privilege: $(grep '^import-source' "$log")"
wait_line "$log" '^import-mapping opened rows 4 position 0$' || fail "the dialog did not open on the source's four fields"
keys_to "$mapping" alt+x
wait_line "$log" '^import-mapping record 1 of 2 read 1 values first$' || fail "Next did not show the source's first record"
keys_to "$mapping" alt+r
xdotool type --delay 40 m
wait_line "$log" '^import-mapping rows Note:1,Name:1,Amount:1,Photo:1 arrangement 1$' ||
  fail "matching names did not place the fields: $(grep '^import-mapping rows' "$log" | tail -1)"
xdotool key Return
wait_line "$log" '^import records ' || fail "the database import did not run"
log_has '^import records 2 added 2 ' || fail "not 2 records added: $(grep '^import ' "$log")"
wait_line "$log" '^document-closed Source\.TQ5$' || fail "the source opened for the import stayed open"
log_has '^document-closed Sales\.TQ5$' && fail "the target was closed with the source"
# The texts of 300 and 200 in the resource library.
refused_source Sales.TQ5 300 "being changed by another user"
refused_source Closed.TQ5 200 "privileges to do this" viewer
[ "$(tr -d '\r' <"$log" | grep -c '^import records ')" = 1 ] || fail "a refused source was imported"
quit_program
tq records "$(winpath "$work/Sales.TQ5")" >"$work/sales-records.txt"
tq lists "$(winpath "$work/Sales.TQ5")" >"$work/sales-lists.txt"
tq check "$(winpath "$work/Sales.TQ5")" | grep -q sound || fail "Sales.TQ5 is not sound"
python3 - "$work/source-records.txt" "$work/sales-records.txt" "$work/sales-lists.txt" "$here" <<'PY' || fail "the records from the database differ from its own"
import sys
sys.path.insert(0, sys.argv[4])
from tqdb_records import read_records

source, target = read_records(sys.argv[1]), read_records(sys.argv[2])
values = lambda record: {name: record.get(name, "") for name in ("Name", "Amount", "Note", "Photo")}
assert values(target[0]) == {"Name": "Old", "Amount": "1", "Note": "kept", "Photo": "container TEXT:the old picture"}, target[0]
# Exactly the old record and the source's: the refused sources added nothing.
assert [values(r) for r in target[1:]] == [values(r) for r in source], (target, source)
# Each container holds the object the fixture gave the source.
assert [r.get("Photo", "") for r in target[1:]] == ["container TEXT:a picture of Ann", ""], target
lines = open(sys.argv[3]).read().split()
count = int(lines[1])
assert lines[2:2 + count] == [record["id"] for record in target[1:]], lines
print("the database source's %d records came in as its own" % len(source))
PY

# The sample and a file LibreOffice writes. The cells are read as text, so
# that LibreOffice writes them as Python gave them.
cp "$sample" "$work/Book.TQ5"
python3 - "$work/orders.csv" <<'PY'
import csv, sys
# "CITY" and "order_date" name City and Order Date as matching names reads them.
rows = [["Customer", "CITY", "Amount", "order_date", "Extra"],
        ["Zo\u00eb \u00c5ngstr\u00f6m", "x, \"y\"", "12.50", "10/28/1995", "skip"],
        ["M\u00fcller", "line1\r\nline2", "-7", "1/1/2000", "skip"],
        ["Fa\u00e7ade", "", "0.125", "12/31/1999", ""]]
with open(sys.argv[1], "w", newline="", encoding="utf-8") as out:
    csv.writer(out).writerows(rows)
PY
soffice -env:UserInstallation="file://$work/libreoffice" --headless --infilter="CSV:44,34,76,1,1/2/2/2/3/2/4/2/5/2" \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,1252' --outdir "$work/written" "$work/orders.csv" >/dev/null 2>&1 ||
  fail "LibreOffice did not write the file"
mv "$work/written/orders.csv" "$work/orders.mer" || fail "LibreOffice wrote no file"
tq records "$(winpath "$work/Book.TQ5")" >"$work/book-before.txt"
start_on Book.TQ5 "$work/book.log"
import_file "$work/orders.mer" "into the sample"
log_has '^import type MRGE$' || fail "LibreOffice's file was not found as merge text"
# A row for each of the sample's eleven fields (more than the five columns).
wait_line "$log" '^import-mapping opened rows 11 position 0$' || fail "the dialog did not open on the sample's fields"
keys_to "$mapping" alt+r
xdotool type --delay 40 m
wait_line "$log" '^import-mapping rows Customer:1,City:1,Amount:1,Order Date:1,-,.* arrangement 1$' ||
  fail "matching names did not place the sample's fields: $(grep '^import-mapping rows' "$log" | tail -1)"
# Rows whose field takes nothing from text are dimmed: the calculation
# Gross, the summary Total Amount and the container Photo drawn in grey
# (their darkest pixel), Order Time in black. Places from tesseract's word
# boxes on the enlarged screenshot, pixels from the screenshot itself.
# Read until drawn, for about five seconds: the rows traced are drawn in
# that order (a screenshot taken before the repaint shows the rows below the
# new gap one row higher, and the drag would take the row above Tags).
matched=$(tr -d '\r' <"$log" | sed -n 's/^import-mapping rows \(.*\) arrangement 1$/\1/p' | tail -1)
dimmed=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  import -window "$mapping" "$work/mapping.png" || continue
  convert "$work/mapping.png" -colorspace Gray -depth 8 "$work/mapping.pgm"
  convert "$work/mapping.png" -colorspace Gray -resize 300% "$work/mapping-big.png"
  tesseract "$work/mapping-big.png" "$work/mapping-words" --psm 6 tsv >/dev/null 2>&1
  python3 - "$work/mapping-words.tsv" "$work/mapping.pgm" "$work/drag.txt" "$matched" <<'PY' && dimmed=yes && break
import csv, re, sys
SCALE = 3
words = {}
for row in csv.DictReader(open(sys.argv[1]), delimiter="\t", quoting=csv.QUOTE_NONE):
    if row["level"] == "5" and row["text"].strip():
        words.setdefault(row["text"].strip(), [int(row[k]) // SCALE for k in ("left", "top", "width", "height")])
data = open(sys.argv[2], "rb").read()
header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", data)
width, pixels = int(header.group(1)), data[header.end():]
def darkest(word):
    assert word in words, (word, sorted(words))
    left, top, w, h = words[word]
    return min(pixels[y * width + x] for y in range(top, top + h + 1) for x in range(left, left + w + 1))
shades = {word: darkest(word) for word in ("Gross", "Photo", "Time")}
print("darkest pixels:", shades)
assert shades["Time"] <= 60 and shades["Gross"] >= 90 and shades["Photo"] >= 90, shades
# Each row's place below Date's, in rows measured from City's to Date's,
# is its place in the order traced ("Order Date" read as its word "Date";
# the field column's words, as the data column shows CITY and order_date).
order = [row.split(":")[0].split(" ")[-1] for row in sys.argv[4].split(",")]
row_height = (words["Date"][1] - words["City"][1]) / (order.index("Date") - order.index("City"))
assert row_height > 0, (words["City"], words["Date"])
drawn = {word: round((words[word][1] - words["Date"][1]) / row_height) for word in ("Time", "Notes", "Tags", "Gross")}
assert all(drawn[word] == order.index(word) - order.index("Date") for word in drawn), ("drawn", drawn, "traced", order)
# Where the Tags row's handle is (the column of 12 pixels left of the text)
# and where the Gross row is, for the drag below.
(tags_left, tags_top, _, tags_height), (_, gross_top, _, gross_height) = words["Tags"], words["Gross"]
open(sys.argv[3], "w").write("%d %d %d\n" % (tags_left - 6, tags_top + tags_height // 2, gross_top + gross_height // 2))
PY
  sleep 0.5
done
[ -n "$dimmed" ] || fail "the rows that take nothing are not dimmed"
# The Tags row dragged by its handle onto the last row (Gross): moved there, a
# custom order.
read -r handle_x tags_y gross_y <"$work/drag.txt"
eval "$(xdotool getwindowgeometry --shell "$mapping")"
xdotool mousemove --sync $((X + handle_x)) $((Y + tags_y)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((X + handle_x)) $((Y + tags_y + (gross_y - tags_y) * step / 6))
done
xdotool mouseup 1
wait_line "$log" '^import-mapping rows Customer:1,City:1,Amount:1,Order Date:1,-,Order Time:1,Notes:1,Photo:0,Currency:1,Total Amount:0,Gross:0,Tags:1 arrangement 6$' ||
  fail "dragging the Tags row made no custom order: $(grep '^import-mapping rows' "$log" | tail -1)"
tr -d '\r' <"$log" | grep "^import-mapping rows" | tail -1
# Updating without a match field is refused (2018); then back to adding.
keys_to "$mapping" alt+u
wait_line "$log" '^import-mapping action 2$' || fail "the update action was not chosen"
keys_to "$mapping" Return
wait_line "$log" '^import-mapping refused 2018$' || fail "OK without a match field was not refused"
read_alert 2018 "Choose a match field"
keys_to "$mapping" alt+a
wait_line "$log" '^import-mapping action 0$' || fail "the add action was not chosen again"
keys_to "$mapping" Return
# The sample's fields with entry options (Notes' range) bring the options dialog first.
for _ in $(seq 300); do
  log_has '^import records ' && break
  if log_has '^import-options shown '; then
    options=$(wait_window '^Import Options$' "$pid") || fail "no options dialog"
    keys_to "$options" Return
    wait_line "$log" '^import records ' || fail "the import into the sample did not run"
    break
  fi
  sleep 0.2
done
log_has '^import records 3 added 3 ' || fail "not 3 records added to the sample: $(grep '^import' "$log" | tail -3)"
quit_program
tq records "$(winpath "$work/Book.TQ5")" >"$work/book-records.txt"
tq lists "$(winpath "$work/Book.TQ5")" >"$work/book-lists.txt"
tq check "$(winpath "$work/Book.TQ5")" | grep -q sound || fail "the sample is not sound after the import"
python3 - "$work/orders.mer" "$work/book-before.txt" "$work/book-records.txt" "$work/book-lists.txt" "$here" <<'PY' ||
import csv, datetime, decimal, re, sys
sys.path.insert(0, sys.argv[5])
from tqdb_records import read_records
with open(sys.argv[1], newline="", encoding="cp1252") as source:
    header, *rows = list(csv.reader(source))

before, after = read_records(sys.argv[2]), read_records(sys.argv[3])
assert after[:len(before)] == before, "the sample's own records changed"
new = after[len(before):]
assert len(new) == len(rows), (len(new), rows)
date = lambda text: datetime.datetime.strptime(text, "%m/%d/%Y").date()
fields = ["Customer", "City", "Amount", "Order Date", "Extra"]
assert [name.replace("_", " ").lower() for name in header] == [name.lower() for name in fields], header
for record, row in zip(new, rows):
    values = dict(zip(fields, row))
    for name in ("Customer", "City"):
        # A line end inside a value is stored as a return.
        assert record.get(name, "") == re.sub(r"\r\n|\n", "\r", values[name]), (name, record, values)
    assert decimal.Decimal(record["Amount"]) == decimal.Decimal(values["Amount"]), (record, values)
    assert date(record["Order Date"]) == date(values["Order Date"]), (record, values)
    assert "Extra" not in record and not any(v == "skip" for v in record.values()), record
lines = open(sys.argv[4]).read().split()
count = int(lines[1])
assert lines[2:2 + count] == [record["id"] for record in new], (lines, new)
print("the sample's %d new records match Python's reading of LibreOffice's file" % len(new))
PY
  fail "the sample's new records differ from Python's reading of LibreOffice's file"

# A target with a stored calculation (Key, from Code and Name): dimmed in
# adding, it is offered as the match field in update mode.
cat >"$work/keys.txt" <<'FIXTURE'
field Name text
field Code text
calc Key text stored = Code & "-" & Name
record Ann|a1
record Bob|b2
record Cy|a1
layout Keys
part body 100
field Name 10 100 26 300
FIXTURE
tq build "$(winpath "$work/Keys.TQ5")" "$(winpath "$work/keys.txt")" >/dev/null || fail "tqdb build of Keys failed"
tq fields "$(winpath "$work/Keys.TQ5")" | grep -q ' Key kind=2 ' || fail "Key is not a stored calculation"
python3 - "$work/keys.mer" <<'PY'
import csv, sys
rows = [["Key", "Name", "Code"], ["b2-Bob", "Robert", "b2"], ["a1-Cy", "Cyrus", "c3"], ["zz", "None", "z"]]
with open(sys.argv[1], "w", newline="", encoding="cp1252") as out:
    csv.writer(out).writerows(rows)
PY
tq records "$(winpath "$work/Keys.TQ5")" >"$work/keys-before.txt"
start_on Keys.TQ5 "$work/keys.log"
import_file "$work/keys.mer" "into the file with a stored calculation"
wait_line "$log" '^import-mapping opened rows 3 position 0$' || fail "the dialog did not open on the three fields"
keys_to "$mapping" alt+r
xdotool type --delay 40 m
wait_line "$log" '^import-mapping rows Key:0,Name:1,Code:1 arrangement 1$' ||
  fail "in adding the calculation is not left out: $(grep '^import-mapping rows' "$log" | tail -1)"
keys_to "$mapping" alt+u
wait_line "$log" '^import-mapping action 2$' || fail "the update action was not chosen"
# The space bar on the calculation's row: taken (the row is enabled) as a match field.
keys_to "$mapping" alt+t
xdotool type --delay 40 Key
xdotool key space
wait_line "$log" '^import-mapping rows Key:2,Name:1,Code:1 arrangement 1$' ||
  fail "the stored calculation was not taken as the match field: $(grep '^import-mapping rows' "$log" | tail -1)"
xdotool key Return
wait_line "$log" '^import records ' || fail "the update did not run"
log_has '^import-mapping ok action 2 rows Key:2,Name:1,Code:1$' || fail "OK did not take the match field"
log_has '^import records 3 added 0 updated 2 ' || fail "not 2 records updated: $(grep '^import ' "$log")"
quit_program
tq records "$(winpath "$work/Keys.TQ5")" >"$work/keys-after.txt"
tq check "$(winpath "$work/Keys.TQ5")" | grep -q sound || fail "Keys.TQ5 is not sound"
python3 - "$work/keys.mer" "$work/keys-before.txt" "$work/keys-after.txt" "$here" <<'PY' ||
import csv, sys
sys.path.insert(0, sys.argv[4])
from tqdb_records import read_records
with open(sys.argv[1], newline="", encoding="cp1252") as source:
    header, *rows = list(csv.reader(source))
before, after = read_records(sys.argv[2]), read_records(sys.argv[3])
assert [r["Key"] for r in before] == [r["Code"] + "-" + r["Name"] for r in before], before
# The model: a record whose stored Key equals a row's Key takes its Name and
# Code, and its Key is computed again from them; Ann shares Cy's Code but
# not its Key, so she is left alone.
expected = []
for record in before:
    record = dict(record)
    for row in rows:
        values = dict(zip(header, row))
        if record.get("Key", "") == values["Key"]:
            record["Name"], record["Code"] = values["Name"], values["Code"]
            record["Key"] = values["Code"] + "-" + values["Name"]
    expected.append(record)
assert after == expected, (after, expected)
print("updated by the stored calculation as the model: %s" % [r["Key"] for r in after])
PY
  fail "the update matched on the stored calculation differs from the model"
echo "$test_name: passed"
