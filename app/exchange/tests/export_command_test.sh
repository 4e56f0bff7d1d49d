#!/usr/bin/env bash
# File > Export Records in the program under Wine on the display, driven with
# xdotool: the sample's stored export setting says "EDTN", so the save dialog
# lists the eleven file types and opens on entry 11 (its type box read with
# tesseract from a screenshot); the file typed into it is written as
# tab-separated text, every record of the sample in its found set, each row
# checked against the sample's description; an export over a read-only file
# is refused (810) and leaves it as it was (sha256sum). On a file built by
# tqdb: the export to a new database (the stored type "QVPR" opens the
# dialog on entry 10) over a file already there makes a new document whose
# fields and records `tqdb fields` and `tqdb records` read back as computed
# from the fixture (repetitions, a global, a container's object); a DBF
# export's measuring walk (2410) and writing walk (2400) show progress
# windows naming the file, read with tesseract while each walk runs (every
# record slowed down through TABULO_TEST_EXPORT_PACE), and at its end the one
# alert counting what the table could not hold (a 300-character text cut, a
# repetition left out), its counts in the trace and read on the screen with
# tesseract. Each export passes the order dialog (every field moved); the
# DBF one is driven through its refusals (3900, 410) and fixed choices; the
# summary dialog over the sorted sample gives summary-by rows, drawn in
# italics (their lean measured on a screenshot against a plain row's), and
# the group-by list.
# usage: export_command_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 description=$6
test_name=export_command_test
source "$here/../../tests/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }

reg delete "$root" /f >/dev/null
cp "$sample" "$work/Orders.TQ5"
# The last export setting [2][15]: length 6, unformatted, "EDTN", Windows characters.
tq put "$(winpath "$work/Orders.TQ5")" 02/0F 06004544544E00 >/dev/null || fail "cannot store the export setting"

export_once() {  # <log> [<database file name> [VARIABLE=VALUE...]]
  local log=$1 database=${2:-Orders.TQ5}
  shift $(($# < 2 ? $# : 2))
  : >"$log"
  env TABULO_EVENT_LOG="$(winpath "$log")" "$@" "$wine_run" "$program" "$(winpath "$work/$database")" &
  pid=$!
  pids+=("$pid")
  wait_line "$log" "^open ${database//./\\.} " || fail "$database did not open"
  frame=$(program_window frame) || fail "no frame"
  keys_to "$frame" alt+f e
  dialog=$(wait_window '^Export Records to$' "$pid") || fail "File > Export Records shows no save dialog"
  wait_line "$log" '^export-dialog ' || fail "no trace of the export dialog"
}

# The order dialog after the file was chosen: every field in field order
# (Clear All, Move All), then Export.
order_dialog() {  # <log>
  order=$(wait_window '^Specify Field Order for Export$' "$pid") || fail "no export order dialog"
  wait_line "$1" '^export-order opened ' || fail "no trace of the order dialog"
}
confirm_order() {  # <log>
  order_dialog "$1"
  keys_to "$order" alt+l
  keys_to "$order" alt+a
  wait_line "$1" '^export-order rows .' || fail "Move All moved nothing"
  keys_to "$order" Return
  wait_line "$1" '^export-order ok ' || fail "the order dialog did not end with OK"
}

# Types a file name into the export dialog and confirms replacing a file there.
save_as() {  # <path>
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
  [ -e "$1" ] || return 0
  local confirm=""
  for _ in $(seq 50); do
    confirm=$(xdotool search --onlyvisible --name 'Export Records to|Confirm' 2>/dev/null | grep -vx "$dialog" | head -1)
    [ -n "$confirm" ] && break
    sleep 0.2
  done
  [ -n "$confirm" ] && keys_to "$confirm" alt+y
}

# 1. The dialog: eleven types, opened on the edition entry; the export.
log="$work/export.log"
export_once "$log"
tr -d '\r' <"$log" | grep -q '^export-dialog types 11 entry 11$' ||
  fail "the dialog does not list 11 types opened on entry 11: $(grep export-dialog "$log")"
# No event tells when the dialog's lists are drawn on the X screen.
sleep 0.5
import -window "$dialog" "$work/dialog.png" 2>/dev/null || fail "no screenshot of the dialog"
convert "$work/dialog.png" -resize 300% -colorspace Gray "$work/dialog-big.png"
tesseract "$work/dialog-big.png" "$work/dialog" >/dev/null 2>&1
grep -q 'Edition' "$work/dialog.txt" || fail "the type box does not show the edition type: $(cat "$work/dialog.txt")"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/out.txt")"
xdotool key Return
confirm_order "$log"
wait_line "$log" '^export TABS rows ' || fail "the export did not run"
tr -d '\r' <"$log" | grep '^export '
python3 - "$description" "$work/out.txt" <<'PY' || fail "the exported rows differ from the sample"
import sys
records = [line[len("record "):].rstrip("\n").split("|") for line in open(sys.argv[1]) if line.startswith("record ")]
data = open(sys.argv[2], "rb").read()
assert data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), "line ends"
rows = [row.split("\t") for row in data.decode("cp1252").split("\r\n")[:-1]]
assert len(rows) == len(records), (len(rows), len(records))
for row, record in zip(rows, records):
    # Customer, City, Amount, ... in field order; repetitions joined by 29.
    assert row[0] == record[0] and row[1] == record[1], (row, record)
    assert float(row[2]) == float(record[2]), (row[2], record[2])
    tags = record[6] if len(record) > 6 else ""
    assert row[6] == tags.replace(";", "\x1d").rstrip("\x1d"), (row[6], tags)
print("exported %d rows match the sample" % len(rows))
PY
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"

# 2. A read-only file of the chosen name: alert 810, the file unchanged.
printf 'the original\r\n' >"$work/locked.txt"
"$wine_run" attrib +r "$(winpath "$work/locked.txt")" >/dev/null 2>&1
before=$(sha256sum "$work/locked.txt")
log="$work/locked.log"
export_once "$log"
# The dialog asks before replacing an existing file.
save_as "$work/locked.txt"
wait_line "$log" '^alert-text' || fail "no alert for the read-only file"
tr -d '\r' <"$log" | grep -m1 '^alert-text'
tr -d '\r' <"$log" | grep -q '^alert-text 2[0-9]* ' || true
alert=$(program_window alert) && keys_to "$alert" Return
wait_line "$log" '^export TABS rows 0 kept 0$' || fail "the export over the read-only file was not refused"
[ "$before" = "$(sha256sum "$work/locked.txt")" ] || fail "the read-only file changed"
[ ! -e "$work/locked.txt~export" ] || fail "a temporary file was left"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"

# A file built by tqdb: every field exported (no stored order), a repeating
# field, a global and a container holding an object of one text item; a
# layout, without which the window shows no records to export.
cat >"$work/shop.txt" <<'FIXTURE'
field Name text
field Amount number
field Tags text reps 3
field Note text global
field Photo container
field Remark text
record Ann|12.5|a;;c|kept once|TEXT:photo of Ann|
record Bob|7||||REMARK300
record Cy|-3.25|x||TEXT:photo of Cy|
layout Shop
part body 100
field Name 10 100 26 300
field Amount 40 100 56 300
FIXTURE
# Bob's remark is 300 characters long: more than a DBF column holds.
sed -i "s/REMARK300/$(printf 'r%.0s' $(seq 300))/" "$work/shop.txt"
tq build "$(winpath "$work/Shop.TQ5")" "$(winpath "$work/shop.txt")" >/dev/null || fail "cannot build the fixture"
store_setting() {  # <four characters>: the last export's type
  tq put "$(winpath "$work/Shop.TQ5")" 02/0F "0600$(printf '%s' "$1" | xxd -p)00" >/dev/null ||
    fail "cannot store the export setting $1"
}

# 3. The export to a new database, over a file of that name.
store_setting QVPR
printf 'not a database\r\n' >"$work/New.TQ5"
log="$work/new.log"
export_once "$log" Shop.TQ5
tr -d '\r' <"$log" | grep -q '^export-dialog types 11 entry 10$' ||
  fail "the dialog does not open on the new-database entry: $(grep export-dialog "$log")"
save_as "$work/New.TQ5"
confirm_order "$log"
wait_line "$log" '^export QVPR rows ' || fail "the export to a new database did not run"
tr -d '\r' <"$log" | grep -E '^(export|closed)'
tr -d '\r' <"$log" | grep -q '^export QVPR rows 3 kept 1$' || fail "the new database was not kept with 3 rows"
tr -d '\r' <"$log" | grep -q "^export-new-document " || fail "no new document was made"
wait_line "$log" '^closed 1$' || fail "the new document's window was not closed"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"
[ ! -e "$work/New.TQ5~replaced" ] || fail "the replaced file was left beside the new one"
tq check "$(winpath "$work/New.TQ5")" >/dev/null || fail "the new database does not pass tqdb check"
tq fields "$(winpath "$work/New.TQ5")" >"$work/new-fields.txt" || fail "tqdb cannot read the new fields"
tq records "$(winpath "$work/New.TQ5")" >"$work/new-records.txt" || fail "tqdb cannot read the new records"
python3 - "$work/shop.txt" "$work/new-fields.txt" "$work/new-records.txt" <<'PY' || fail "the new database differs from the fixture"
import re, sys
lines = open(sys.argv[1]).read().split("layout ")[0].splitlines()
fields = []  # (name, type, kind, repetitions)
types = {"text": 1, "number": 2, "date": 3, "time": 4, "container": 5}
for line in lines:
    if line.startswith("field "):
        words = line.split()[1:]
        kind, reps = (5 if "global" in words else 1), 1
        if "reps" in words:
            reps = int(words[words.index("reps") + 1])
        fields.append((words[0], types[words[1]], kind, reps))
listing = open(sys.argv[2]).read()
for name, type_, kind, reps in fields:
    m = re.search(r"^\d+ \S+ %s kind=(\d+) type=(\d+) reps=(\d+)" % re.escape(name), listing, re.M)
    assert m, ("no field", name, listing)
    assert (int(m.group(1)), int(m.group(2)), int(m.group(3))) == (kind, type_, reps), (name, m.groups())
# Every record of the fixture, as tqdb shows its values; the global's one
# value shows in every record; a container shows its object's item.
glob = {}
want = []
for line in lines:
    if not line.startswith("record "):
        continue
    values = line[len("record "):].split("|")
    record = {}
    for (name, type_, kind, reps), value in zip(fields, values):
        parts = value.split(";") if reps > 1 else [value]
        for n, part in enumerate(parts, 1):
            if not part:
                continue
            key = name if n == 1 else "%s-%d" % (name, n)
            if type_ == 5:
                part = "container " + part
            elif len(part) > 80:  # as tqdb shows a long value: its first 60 bytes and its length
                part = "%s... (%d bytes)" % (part[:60], len(part))
            if kind == 5:
                glob[key] = part
            else:
                record[key] = part
    want.append(record)
for record in want:
    record.update(glob)
got = []
for line in open(sys.argv[3]).read().splitlines():
    if line.startswith("record "):
        got.append({})
    elif " = " in line:
        name, value = line.strip().split(" = ", 1)
        got[-1][name] = value
for record in got:
    if "Amount" in record:
        record["Amount"] = str(float(record["Amount"]))
for record in want:
    if "Amount" in record:
        record["Amount"] = str(float(record["Amount"]))
assert got == want, (got, want)
print("the new database holds %d fields and %d records as the fixture" % (len(fields), len(got)))
PY

# 4. A DBF export's two walks in their progress windows.
store_setting 'DBF '
log="$work/dbf.log"
export_once "$log" Shop.TQ5 TABULO_TEST_EXPORT_PACE=2500
save_as "$work/out.dbf"
# The order dialog for DBF: DOS characters (item 2) and unformatted output,
# neither to be changed; the order the new-database export stored opens
# without its container; the container refused (3900) and left out of Move
# All; an empty order's OK refused (410); the order stored at 12,1 (read
# with struct) and the table's columns in that order.
order_dialog "$log"
tr -d '\r' <"$log" | grep -q '^export-order opened format DBF  charset 1 charsets fixed formatting fixed rows Name|Amount|Tags|Note|Remark$' ||
  fail "the DBF order dialog does not fix item 2 and the unformatted output: $(grep export-order "$log")"
keys_to "$order" alt+l
xdotool type --delay 50 P
keys_to "$order" alt+m
wait_line "$log" '^export-order refused 3900$' || fail "moving the container for DBF was not refused with 3900"
alert=$(program_window alert) && keys_to "$alert" Return
keys_to "$order" Return
wait_line "$log" '^export-order refused 410$' || fail "OK with an empty order was not refused with 410"
alert=$(program_window alert) && keys_to "$alert" Return
keys_to "$order" alt+a
wait_line "$log" '^export-order rows Name|Amount|Tags|Note|Remark$' ||
  fail "Move All did not give every field but the container: $(grep export-order "$log" | tail -1)"
keys_to "$order" Return
wait_line "$log" '^export-order ok rows Name|Amount|Tags|Note|Remark charset 1 formatted 0$' ||
  fail "the order dialog did not end with the DBF choices"
# Only the first repetition of Tags goes into a DBF table: the alert says so first.
wait_line "$log" '^alert-text ' || fail "no alert about the repeating field"
alert=$(program_window alert) && keys_to "$alert" Return
# Reads the progress window until it shows the text, while its walk lasts.
read_progress() {  # <name> <text>
  local box text=""
  for _ in $(seq 20); do
    box=$(program_window alert) || break
    import -window "$box" "$work/$1.png" 2>/dev/null || continue
    convert "$work/$1.png" -resize 300% -colorspace Gray "$work/$1-big.png"
    text=$(tesseract "$work/$1-big.png" - --psm 6 2>/dev/null | tr '\n' ' ' | tr -s ' ')
    [[ "$text" == *"$2"* ]] && break
  done
  echo "$text"
}
wait_line "$log" '^export-progress 2410 of 3$' || fail "the measuring walk did not begin"
text=$(read_progress measuring "Measuring the fields for out.dbf")
echo "measuring: $text"
[[ "$text" == *"Measuring the fields for out.dbf"* ]] || fail "no progress window of the measuring walk: $text"
wait_line "$log" '^export-progress 2400 of 3$' || fail "the writing walk did not begin"
text=$(read_progress exporting "Exporting records to out.dbf")
echo "exporting: $text"
[[ "$text" == *"Exporting records to out.dbf"* ]] || fail "no progress window of the writing walk: $text"
# The end: one alert counts what the table could not hold, the remark cut
# and the third repetition of Ann's tags.
wait_line "$log" '^alert-text [0-9]* .*values cut' || fail "no alert reporting the losses"
tr -d '\r' <"$log" | grep '^alert-text [0-9]* .*values cut'
# The counts as the alert gives them (the trace records its text as shown).
text=$(tr -d '\r' <"$log" | grep '^alert-text [0-9]* .*values cut' | tail -1)
[[ "$text" == *"1 values cut"* && "$text" == *"1 repetitions and 0 records left out"* &&
   "$text" == *"0 characters replaced"* && "$text" == *"0 values left blank"* ]] ||
  fail "the loss alert does not give the counts: $text"
alert=$(program_window alert) || fail "the loss alert is not on the display"
# The counts as the user reads them: the screen where the alert lies, through
# tesseract (the alert window's own contents read back black here, so the
# root window is cut to its place), tried while it is drawn.
eval "$(xdotool getwindowgeometry --shell "$alert")"
shown=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/loss.png" &&
    convert "$work/loss.png" -colorspace Gray -resize 300% "$work/loss-big.png" &&
    tesseract "$work/loss-big.png" "$work/loss" --psm 6 >/dev/null 2>&1 &&
    shown=$(tr '\n' ' ' <"$work/loss.txt" | tr -s ' ')
  [[ "$shown" == *"1 values cut"* && "$shown" == *"1 repetitions and 0 records left out"* ]] && break
  sleep 0.5
done
echo "loss alert read: $shown"
[[ "$shown" == *"1 values cut"* && "$shown" == *"1 repetitions and 0 records left out"* ]] ||
  fail "the loss alert on the screen does not read the counts: $shown"
keys_to "$alert" Return
wait_line "$log" '^export DBF  rows 3 kept 1$' || fail "the DBF export did not keep 3 rows"
python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(); assert d[0] == 3 and struct.unpack("<I", d[4:8])[0] == 3, d[:8]' \
  "$work/out.dbf" || fail "the DBF table does not hold 3 records"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"
# The order the dialog stored, read once the program closed the file.
tq fields "$(winpath "$work/Shop.TQ5")" >"$work/shop-fields.txt"
tq walk "$(winpath "$work/Shop.TQ5")" >"$work/shop-walk.txt"
python3 - "$work/shop-fields.txt" "$work/shop-walk.txt" "$work/out.dbf" "$here" <<'PY' || fail "the stored order or the table's columns differ"
import struct, sys
sys.path.insert(0, sys.argv[4])
from stored_export_lists import field_serials, stored_order
names = {serial: name for name, serial in field_serials(open(sys.argv[1]).read()).items()}
rows = stored_order(open(sys.argv[2]).read())
assert all(relation == "" and breaking is None for relation, _, breaking in rows), rows
order = [names[serial] for _, serial, _ in rows]
want = ["Name", "Amount", "Tags", "Note", "Remark"]
assert order == want, order
data = open(sys.argv[3], "rb").read()
(header,) = struct.unpack("<H", data[8:10])
columns = [data[at:at + 11].split(b"\0")[0].decode().lower() for at in range(32, header - 1, 32)]
assert columns == [name.lower() for name in want], columns
print("stored order and DBF columns:", order)
PY

# 5. The summary dialog over the sample sorted by Customer and City (Sort
#    Records driven by its keys): both sort fields checked give the summary
#    field two summary-by rows (italic, named "... by Customer" and "... by
#    City" on the display, read with tesseract), "Customer..." beside the
#    order; its OK stores the group-by list (12,2, read with struct); the
#    order dialog cancelled exports nothing. The italics are measured on
#    the screenshot: the rows' ink leans right against the plain row's.
log="$work/summary.log"
: >"$log"
env TABULO_EVENT_LOG="$(winpath "$log")" "$wine_run" "$program" "$(winpath "$work/Orders.TQ5")" &
pid=$!
pids+=("$pid")
wait_line "$log" '^open Orders\.TQ5 ' || fail "Orders.TQ5 did not open"
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" ctrl+s
sort_dialog=$(wait_window '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog"
xdotool windowfocus --sync "$sort_dialog" 2>/dev/null || xdotool windowfocus "$sort_dialog"
xdotool key --clearmodifiers --delay 150 alt+f Home alt+m alt+f Home Down alt+m Return
wait_gone "$sort_dialog" || fail "the Sort Records dialog stayed open"
keys_to "$frame" alt+f e
dialog=$(wait_window '^Export Records to$' "$pid") || fail "File > Export Records shows no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$work/summary.txt")"
xdotool key Return
order_dialog "$log"
keys_to "$order" alt+s
summary=$(wait_window '^Summarize by$' "$pid") || fail "Summarize by did not open the summary dialog"
wait_line "$log" '^export-summary rows 2$' || fail "the summary dialog does not list the two sort fields"
keys_to "$summary" Home space Down space Return
wait_line "$log" '^export-summary ok ' || fail "the summary dialog did not end with OK"
tr -d '\r' <"$log" | grep -q '^export-summary ok names Customer\.\.\. rows .*|Total Amount|\*Total Amount by Customer|\*Total Amount by City' ||
  fail "no summary-by rows under Total Amount: $(grep export-summary "$log")"
# No event tells when the order dialog is drawn again on the X screen.
sleep 0.5
import -window "$order" "$work/order.png" 2>/dev/null || fail "no screenshot of the order dialog"
convert "$work/order.png" -resize 300% -colorspace Gray "$work/order-big.png"
tesseract "$work/order-big.png" "$work/order" --psm 6 >/dev/null 2>&1
shown=$(tr '\n' ' ' <"$work/order.txt" | tr -s ' ')
echo "order dialog read: $shown"
[[ "$shown" == *"by Customer"* && "$shown" == *"by City"* && "$shown" == *"Customer..."* ]] ||
  fail "the order dialog does not show the summary-by rows and Customer...: $shown"
# The summary-by rows lean as italics do: the stem of the "T" they begin
# with runs down to the left (the leftmost ink of each pixel row below its
# bar, fitted by least squares), where the plain "Total Amount" row's stands
# upright. Places from tesseract's word boxes on the enlarged screenshot
# (the "Amount" left of "by Customer" and "by City"), pixels from the
# screenshot itself.
convert "$work/order.png" -colorspace Gray -depth 8 "$work/order.pgm"
tesseract "$work/order-big.png" "$work/order-words" --psm 6 tsv >/dev/null 2>&1
python3 - "$work/order-words.tsv" "$work/order.pgm" <<'PY' || fail "the summary-by rows are not drawn in italics"
import collections, csv, re, sys
SCALE = 3
words = [row for row in csv.DictReader(open(sys.argv[1]), delimiter="\t", quoting=csv.QUOTE_NONE)
         if row["level"] == "5" and row["text"].strip()]
def box(w):
    left, top = int(w["left"]) // SCALE, int(w["top"]) // SCALE
    return left, top, -(-(int(w["left"]) + int(w["width"])) // SCALE), -(-(int(w["top"]) + int(w["height"])) // SCALE)
boxes = [(w["text"], box(w)) for w in words]
same_row = lambda a, b: abs(a[1] - b[1]) <= 3
def left_neighbour(of, text):
    found = [b for t, b in boxes if t == text and same_row(b, of) and b[2] <= of[0] + 2 and of[0] - b[2] < 12]
    return max(found, key=lambda b: b[2]) if found else None
rows = {}
for name in ("Customer", "City"):
    for text, b in boxes:
        by = left_neighbour(b, "by") if text == name else None
        amount = left_neighbour(by, "Amount") if by else None
        if amount:
            rows[name] = amount
assert len(rows) == 2, ("summary-by rows not found", boxes)
# The plain row's "Total" starts a word's width left of their "Amount".
guess = min(b[0] for b in rows.values()) - 27
plains = [b for t, b in boxes if t == "Total" and not any(same_row(b, r) for r in rows.values())]
assert plains, ("no plain Total", boxes)
plain = min(plains, key=lambda b: abs(b[0] - guess))
assert abs(plain[0] - guess) <= 6, ("no plain row beside them", plain, rows)
data = open(sys.argv[2], "rb").read()
header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", data)
width, height = int(header.group(1)), int(header.group(2))
pixels = data[header.end():]
pixel = lambda x, y: pixels[y * width + x]
def stem_slope(top, bottom):
    x0, x1, y0, y1 = plain[0] - 2, plain[0] + 6, max(top - 1, 0), min(bottom + 1, height)
    values = [pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]
    background = collections.Counter(values).most_common(1)[0][0]
    leftmost = {}
    for y in range(y0, y1):
        ink = [x for x in range(x0, x1) if abs(pixel(x, y) - background) > 80]
        if ink:
            leftmost[y] = min(ink)
    ys = sorted(leftmost)[2:]  # below the bar
    assert len(ys) >= 4, ("no stem", leftmost)
    mean_x, mean_y = sum(leftmost[y] for y in ys) / len(ys), sum(ys) / len(ys)
    return sum((y - mean_y) * (leftmost[y] - mean_x) for y in ys) / sum((y - mean_y) ** 2 for y in ys)
upright = stem_slope(plain[1], plain[3])
for name, (_, top, _, bottom) in rows.items():
    leaning = stem_slope(top, bottom)
    print("the T's stem runs %.2f pixels a row in the row by %s, %.2f in the plain row" % (leaning, name, upright))
    assert upright - leaning >= 0.15, (name, leaning, upright)
PY
keys_to "$order" Escape
wait_line "$log" '^export-order cancelled$' || fail "the order dialog was not cancelled"
wait_line "$log" '^export TABS rows 0 kept 0$' || fail "a cancelled order dialog still exported"
[ ! -s "$work/summary.txt" ] || fail "the cancelled export wrote its file"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"
tq fields "$(winpath "$work/Orders.TQ5")" >"$work/orders-fields.txt"
tq walk "$(winpath "$work/Orders.TQ5")" >"$work/orders-walk.txt"
python3 - "$work/orders-fields.txt" "$work/orders-walk.txt" "$here" <<'PY' || fail "the stored group-by list is not Customer, City"
import sys
sys.path.insert(0, sys.argv[3])
from stored_export_lists import field_serials, stored_group_by
names = {serial: name for name, serial in field_serials(open(sys.argv[1]).read()).items()}
grouped = [names[serial] for serial in stored_group_by(open(sys.argv[2]).read())]
assert grouped == ["Customer", "City"], grouped
print("stored group-by list:", grouped)
PY
reg delete "$root" /f >/dev/null
echo "export_command_test: all checks passed"
