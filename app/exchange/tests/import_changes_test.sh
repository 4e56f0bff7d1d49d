#!/usr/bin/env bash
# What an import changes on the way in, told after File > Import Records in
# the program under Wine on the display, driven with xdotool. Into a file
# tqdb built (Name, Tags repeating twice, Notes):
# - a tab-separated file Python writes in Windows-1252: values past their
#   field's repetitions (group separators), values over 64,000 bytes (a
#   letter the stored set lacks past the cut) and letters Macintosh Roman
#   lacks (S caron, one half, times, superscripts). Next steps the mapping
#   dialog through two records first (their samples read a cut value and
#   such letters), then OK imports. The import's alert (3909) is read with
#   tesseract: its counts of values cut, values joined and characters
#   replaced equal what Python counts in the file (each letter counted in
#   the part of its value that is kept), as does the trace's report.
# - a workbook xlwt writes, into a second file of the same fields (the
#   module's questions answered: the last sheet, names in the first row):
#   its second sheet, whose cells hold Chinese and
#   Cyrillic letters Macintosh Roman lacks (one text in two cells), under a
#   header row that holds one too; its first sheet holds more that are not
#   imported. The alert's count of characters replaced is Python's count of
#   such letters in the imported cells.
# `tqdb records` then holds each letter Macintosh Roman has as the file
# gave it, and in the place of each one it lacks a character Windows-1252
# lacks (the tab file) or "?" (the workbook); each cut value is its first
# 64,000 characters (its length as tqdb shows it). `tqdb check` finds the file sound.
# usage: import_changes_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb=$4
test_name=import_changes_test
source "$here/../../tests/program_test_helpers.sh"
source "$here/../../tests/traced_program_helpers.sh"

cat >"$work/people.txt" <<'FIXTURE'
field Name text
field Tags text reps 2
field Notes text
layout People
part body 100
field Name 10 100 26 300
FIXTURE
# The workbook goes into a file of its own, whose open dialog starts on "All
# Files" (the first file's starts on the tab type it was given).
for file in People Book; do
  tq build "$(winpath "$work/$file.TQ5")" "$(winpath "$work/people.txt")" >"$work/build.txt" ||
    fail "tqdb build failed: $(cat "$work/build.txt")"
done

# The sources and what Python counts in them, as "cut joined replaced".
/usr/bin/python3 - "$work" <<'PY' || fail "Python could not write the sources"
import sys
import xlwt

work = sys.argv[1]
GS = "\x1d"
REPETITIONS = [1, 2, 1]
tab_rows = [
    ["\u0160\u00e1rka \u00bd", "a" + GS + "b" + GS + "c", "x" * 70000 + "\u017d"],
    ["Zo\u00eb \u00d7 \u00d0", "p", "n1" + GS + "n2"],
    ["plain", "1" + GS + "2" + GS + "3" + GS + "4", "y" * 65000],
    ["M\u00fcller \u00b2\u00b3", "", "caf\u00e9 \u00bc"],
]


def lacking(text):
    return sum(1 for c in text if not c.encode("mac_roman", errors="ignore"))


cut = joined = replaced = 0
for row in tab_rows:
    for value, repetitions in zip(row, REPETITIONS):
        parts = value.split(GS)
        joined += max(0, len(parts) - repetitions)
        for part in parts:
            cut += len(part.encode("cp1252")) > 64000
            replaced += lacking(part[:64000])
with open(f"{work}/people.tab", "w", encoding="cp1252", newline="") as out:
    out.write("".join("\t".join(row) + "\r\n" for row in tab_rows))
open(f"{work}/tab_counts.txt", "w").write(f"{cut} {joined} {replaced}\n")

book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("Other").write(0, 0, "\u4e0d\u7528 \u0416\u0416\u0416")
sheet = book.add_sheet("People")
book_rows = [["Name\u4e2d", "Tags", "Notes"], ["Wu \u4e2d\u6587", "\u0416", "ok \u2260"], ["Li", "\u0416", "\u03a9 \u0161"]]
for number, row in enumerate(book_rows):
    for column, text in enumerate(row):
        sheet.write(number, column, text)
book.save(f"{work}/people.xls")
open(f"{work}/book_counts.txt", "w").write(f"0 0 {sum(lacking(text) for row in book_rows[1:] for text in row)}\n")
PY

# The alert of what the import changed: tesseract's counts against Python's
# ($1 names the counts' file, $2 the import).
alert_counts() {
  local alert expected=$work/$1_counts.txt
  wait_line "$log" '^import-alert 3909$' || fail "the import of $2 told nothing of its changes: $(grep '^import' "$log")"
  alert=$(program_window alert) || fail "no alert of the changes of $2"
  window_reads "$alert" 'cannot hold' "$1_alert" || fail "tesseract does not read the alert of $2: $(cat "$work/$1_alert.txt")"
  python3 - "$work/$1_alert.txt" "$expected" <<'PY' || fail "the alert of $2 does not give Python's counts: $(cat "$work/$1_alert.txt")"
import re, sys
text = " ".join(open(sys.argv[1]).read().split()).lower()
cut, joined, replaced = open(sys.argv[2]).read().split()
found = [re.search(pattern, text) for pattern in (r"\b(\d+) cut\b", r"\b(\d+) joined\b", r"\b(\d+) characters the file cannot hold")]
assert all(found), text
assert [m.group(1) for m in found] == [cut, joined, replaced], ([m.group(1) for m in found], (cut, joined, replaced), text)
PY
  keys_to "$alert" Return
  wait_gone "$alert" || fail "the alert of $2 stayed"
  read -r cut joined replaced <"$expected"
  trace_has " cut $cut joined $joined replaced $replaced\$" ||
    fail "the trace of $2 does not report Python's counts ($cut $joined $replaced): $(grep '^import records' "$log")"
}
open_source() {
  keys_to "$frame" alt+f i
  dialog=$(wait_window '^Import Records from$' "$pid") || fail "File > Import Records shows no open dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
}

start "$work/People.TQ5"
wait_line "$log" '^open People\.TQ5 ' || fail "People.TQ5 did not open"
open_source "$work/people.tab"
mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "no mapping dialog for the tab file"
trace_has '^import type TABS$' || fail "the file was not taken as tab-separated text"
wait_line "$log" '^import-mapping opened ' || fail "the mapping dialog did not open"
keys_to "$mapping" alt+x
wait_line "$log" '^import-mapping record 1 of ' || fail "Next did not show record 1"
keys_to "$mapping" alt+x
wait_line "$log" '^import-mapping record 2 of ' || fail "Next did not show record 2"
keys_to "$mapping" Return
alert_counts tab "the tab file"
trace_has '^import records 4 added 4 ' || fail "the tab file's 4 records were not added: $(grep '^import records' "$log")"
quit_program

start "$work/Book.TQ5"
wait_line "$log" '^open Book\.TQ5 ' || fail "Book.TQ5 did not open"
open_source "$work/people.xls"
sheets=$(wait_window '^Select Worksheet$' "$pid") || fail "the module asked for no sheet"
keys_to "$sheets" End Return
question=$(wait_window '^First Row Option$' "$pid") || fail "the module asked nothing about the first row"
keys_to "$question" Return
mapping=$(wait_window '^Import Field Mapping$' "$pid") || fail "no mapping dialog for the workbook"
wait_line "$log" '^import-mapping opened ' || fail "the mapping dialog did not open for the workbook"
keys_to "$mapping" Return
alert_counts book "the workbook"
trace_has '^import records 2 added 2 ' || fail "the sheet's 2 records were not added: $(grep '^import records' "$log" | tail -1)"
quit_program

for file in People Book; do
  tq records "$(winpath "$work/$file.TQ5")" >"$work/$file-records.txt" || fail "tqdb records of $file failed"
  tq check "$(winpath "$work/$file.TQ5")" | grep -q sound || fail "$file.TQ5 is not sound"
done
/usr/bin/python3 - "$work" "$here" <<'PY' || fail "the records differ from the sources"
import sys
import xlrd
sys.path.insert(0, sys.argv[2])
from tqdb_records import read_records
work = sys.argv[1]
GS = "\x1d"
tab = [line.split("\t") for line in open(f"{work}/people.tab", encoding="cp1252", newline="").read().split("\r\n")[:-1]]
sheet = xlrd.open_workbook(f"{work}/people.xls").sheet_by_name("People")
book = [sheet.row_values(row) for row in range(1, sheet.nrows)]
records = read_records(f"{work}/People-records.txt")
book_records = read_records(f"{work}/Book-records.txt")
assert len(records) == len(tab) and len(book_records) == len(book), (records, book_records)


def held(source, stored, stand_in):
    """Each letter Macintosh Roman has kept, each other one a stand-in."""
    if len(source) != len(stored):
        return False
    for s, t in zip(source, stored):
        if s.encode("mac_roman", errors="ignore"):
            if s != t:
                return False
        elif not stand_in(t):
            return False
    return True


def not_windows(c):
    return not c.encode("cp1252", errors="ignore")


for record, row in zip(records, tab):
    assert held(row[0], record.get("Name", ""), not_windows), (record.get("Name"), row[0])
    notes = row[2].split(GS)[0][:64000]
    stored = record.get("Notes", "")
    if len(notes) > 80:  # tqdb shows 60 characters of a longer value, and its length
        assert stored == notes[:60] + "... (64000 bytes)", (stored, len(notes))
    else:
        assert held(notes, stored[:len(notes)], not_windows), (stored, notes)
    # What lies past the two repetitions joins the second.
    tags = row[1].split(GS)
    assert [record.get("Tags", ""), record.get("Tags-2", "")] == [tags[0], GS.join(tags[1:])], (record, tags)
for record, row in zip(book_records, book):
    for name, value in zip(("Name", "Tags", "Notes"), row):
        assert held(value, record.get(name, ""), lambda c: c == "?"), (name, record.get(name), value)
print("records as the sources read:", len(records) + len(book_records))
PY
echo "$test_name: passed"
