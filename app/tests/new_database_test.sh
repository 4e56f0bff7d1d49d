#!/usr/bin/env bash
# The new-database dialog under Wine on the display, driven with xdotool,
# with a category of templates in the folder beside the program:
#  - at a start without a file the dialog lists the category's templates
#    (read with tesseract; a hidden entry is left out); "empty file" asks for
#    a name in the save dialog, Define Fields runs on the new file (closed
#    with no field) and it opens on its one layout and
#    record; `tqdb check`, `fields`, `layouts` and `records` read it back;
#  - File > New shows the dialog again without its "open an existing file"
#    choice; a template chosen in the list is copied under the name given in
#    the save dialog and opened: its records are the template's;
#  - a damaged template's copy is refused when it opens (805) and is byte for
#    byte its source (`cmp`), its length no multiple of the 4,096-byte blocks;
#  - a folder of templates is copied into a new folder, each copy opened;
#    the example button opens the example file;
#  - "do not show again" left with Cancel changes nothing; left with OK (here
#    "open an existing file", which runs the open dialog) the next start shows
#    no dialog and File > New asks for a name at once;
#  - the open dialog's type pop-up offers the import file types: a
#    comma-separated file chosen under its type is to become a new database
#    (the save dialog proposes People.TQ5); cancelled there, no file is made
#    and the source does not change;
#  - under "All Files" a comma-separated "a.b.csv", a merge file, a DIF
#    file and a five-column tab-separated file, written by Python, each
#    become a new database: the save dialog proposes the name before the
#    first dot with ".TQ5" ("a.TQ5"; opened again, its numbered variant
#    "a 2.TQ5", cancelled); the new file opens on its generated layout
#    showing record 1 (tesseract reads its first value); `tqdb fields` gives
#    the merge header's "Net+Tax" as "Net_Tax" and names nothing fixes the
#    generic f1 and f2 of one counter (a header "f1" then "_f1"), the DIF
#    file its LABEL names, the CSV f1 to f3 and the tab file f1 to f5;
#    `tqdb records` equals Python's own reading of each source (csv, and the
#    DIF's tuples read line by line) and `tqdb check` finds each file sound.
# usage: new_database_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=new_database_test
source "$here/program_test_helpers.sh"
# The templates go beside a copy of the program of this test's own: beside
# the shared program they would turn File > New of every test running
# meanwhile into the template dialog.
mkdir -p "$work/program"
cp -r "$program" "$(dirname "$program")"/*.dll "$(dirname "$program")"/*.FLT \
  "$(dirname "$program")/Dictionaries" "$work/program/" || fail "the program could not be copied"
program=$work/program/$(basename "$program")
templates=$work/program/Templates
# tqdb's own errors are kept; Wine's notices on its way out are not (one
# about the Z: drive's volume label once stood last, where a count was read).
tq() { "$wine_run" "$tqdb" "$@" 2>&1 | tr -d '\r' | grep -v '^wine: '; }

start_program() {
  log="$work/$1.log"
  : >"$log"
  TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" &
  pid=$!
  pids+=("$pid")
}
# Types a full path into the focused file dialog's name field and confirms.
type_path() {
  local dialog=$1 path=$2
  keys_to "$dialog" ctrl+a
  xdotool type --delay 20 "$(winpath "$path")"
  xdotool key Return
}
# The dialog's line of the trace: sets list_left, list_top and row_height.
read_dialog_line() {
  wait_line "$log" '^new-database-dialog' || fail "no new-database dialog"
  dialog_line=$(tr -d '\r' <"$log" | grep '^new-database-dialog' | tail -1)
  read -r list_left list_top list_right list_bottom row_height < <(echo "$dialog_line" |
    sed -E 's/.* list ([0-9-]+) ([0-9-]+) ([0-9-]+) ([0-9-]+) row-height ([0-9]+)/\1 \2 \3 \4 \5/')
}
click_row() {
  xdotool mousemove $((list_left + 30)) $((list_top + 2 + $1 * row_height + row_height / 2)) click 1
}
# Chooses template row $1 in the dialog on the screen and names its copy $2.
copy_template() {
  local dialog save
  dialog=$(wait_window '^New Database$' "$pid") || fail "no new-database dialog on the screen"
  click_row "$1"
  keys_to "$dialog" Return
  save=$(wait_window '^Create a copy named:$' "$pid") || fail "template row $1 asks for no name"
  type_path "$save" "$2"
}

reg delete "$root" /f >/dev/null
mkdir -p "$work/temp" "$templates/Test"
reg add "$root\\Preferences" /v 'Temporary Folder' /d "$(winpath "$work/temp")" /f >/dev/null
cp "$sample" "$templates/Test/Contacts.TQ5"
cp "$sample" "$templates/Test/Damaged.tq5"
truncate -s -1000 "$templates/Test/Damaged.tq5"
cp "$sample" "$templates/Test/.Hidden.TQ5"
mkdir -p "$templates/Test/Recipes"
cp "$sample" "$templates/Test/Recipes/Dishes.TQ5"
cp "$sample" "$templates/Test/Recipes/Cooks.TQ5"
cp "$sample" "$templates/Example.TQ5"
[ $(( $(stat -c %s "$templates/Test/Damaged.tq5") % 4096 )) != 0 ] || fail "the damaged template is whole blocks"

# 1. At start: the dialog with its rows; an empty file.
start_program first
read_dialog_line
[[ "$dialog_line" == "new-database-dialog categories 1 rows 3 open-existing 1 "* ]] ||
  fail "the start-up dialog is not the category's three templates with the open choice: $dialog_line"
dialog=$(wait_window '^New Database$' "$pid") || fail "the dialog is not on the screen"
# The rows without the list's frame and scroll bar, read again for a few
# seconds while the dialog is still being drawn on a loaded machine.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  import -window root -crop $((list_right - list_left - 24))x$((list_bottom - list_top - 6))+$((list_left + 3))+$((list_top + 3)) \
    -resize 300% "$work/rows.png"
  rows=$(tesseract "$work/rows.png" - --psm 6 2>/dev/null | awk 'NF {print $1}')
  [ "$(echo $rows)" = "Contacts Damaged Recipes" ] && break
  sleep 0.5
done
echo "rows read: $(echo $rows)"
[ "$(echo $rows)" = "Contacts Damaged Recipes" ] || fail "the list shows '$(echo $rows)', not Contacts, Damaged and Recipes"
keys_to "$dialog" alt+e Return
save=$(wait_window '^Create a new file named:$' "$pid") || fail "empty file asks for no name"
type_path "$save" "$work/Fresh.TQ5"
wait_line "$log" '^open Fresh\.TQ5 ' || fail "the new file did not open"
# Define Fields runs on the empty file; Done with no field leaves it empty.
fields=$(wait_window '^Define Fields for "Fresh\.TQ5"$' "$pid") || fail "the empty file did not open Define Fields"
keys_to "$fields" Escape
wait_line "$log" '^new-document define fields 0$' || fail "Define Fields on the empty file did not end"
wait_line "$log" '^browse record 1 of 1 ' || fail "the new file's window is not on record 1 of 1"

# 2. File > New: the dialog without the open choice; a template copied and opened.
frame=$(program_window frame) || fail "no frame"
: >"$log"
keys_to "$frame" alt+f n
read_dialog_line
[[ "$dialog_line" == "new-database-dialog categories 1 rows 3 open-existing 0 "* ]] ||
  fail "File > New's dialog offers to open a file: $dialog_line"
copy_template 0 "$work/Copy.TQ5"
wait_line "$log" '^template-copy made Copy\.TQ5' || fail "the template was not copied"
wait_line "$log" '^open Copy\.TQ5 ' || fail "the copy did not open"
quit_program

tq check "$(winpath "$work/Fresh.TQ5")" >"$work/check.txt" || { cat "$work/check.txt"; fail "tqdb check refuses the new file"; }
[ -z "$(tq fields "$(winpath "$work/Fresh.TQ5")" | grep -v '^0 fields')" ] || fail "the new file has fields"
[ "$(tq layouts "$(winpath "$work/Fresh.TQ5")" | tail -1)" = "1 layouts" ] || fail "the new file has not one layout"
[ "$(tq records "$(winpath "$work/Fresh.TQ5")" | tail -1)" = "1 records" ] || fail "the new file has not one record"
tq check "$(winpath "$work/Copy.TQ5")" >"$work/check.txt" || { cat "$work/check.txt"; fail "tqdb check refuses the copy"; }
diff <(tq records "$(winpath "$work/Copy.TQ5")") <(tq records "$(winpath "$templates/Test/Contacts.TQ5")") ||
  fail "the copy's records are not the template's"
echo "empty file: one layout, one record, no fields; the copy has the template's records"

# 3. A damaged template: copied byte for byte, then refused.
start_program second
read_dialog_line
copy_template 1 "$work/Damaged.TQ5"
wait_line "$log" '^refused 805 ' || fail "the damaged copy was not refused"
alert=$(program_window alert) || fail "no alert for the damaged copy"
keys_to "$alert" Return
cmp "$work/Damaged.TQ5" "$templates/Test/Damaged.tq5" || fail "the copy differs from its template"
echo "damaged template: the copy equals its source ($(stat -c %s "$work/Damaged.TQ5") bytes)"
quit_program

# 4. A folder of templates: every file copied into a new folder and opened;
#    the example file's button opens the example beside the categories.
start_program multi
read_dialog_line
copy_template 2 "$work/Kitchen"
wait_line "$log" '^open Dishes\.TQ5 ' || fail "the folder template's first file did not open"
wait_line "$log" '^open Cooks\.TQ5 ' || fail "the folder template's second file did not open"
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f n
dialog=$(wait_window '^New Database$' "$pid") || fail "File > New shows no dialog"
keys_to "$dialog" alt+x
wait_line "$log" '^open Example\.TQ5 ' || fail "the example button did not open the example"
quit_program
for name in Dishes Cooks; do
  tq check "$(winpath "$work/Kitchen/$name.TQ5")" >"$work/check.txt" || fail "tqdb check refuses the copy $name.TQ5"
done
[ "$(ls "$work/Kitchen" | tr '\n' ' ')" = "Cooks.TQ5 Dishes.TQ5 " ] || fail "the folder of copies holds $(ls "$work/Kitchen")"
echo "folder template: Kitchen holds both copies; the example opened"

# 5. "Do not show again": not with Cancel, with OK.
start_program third
read_dialog_line
dialog=$(wait_window '^New Database$' "$pid") || fail "no dialog at the third start"
keys_to "$dialog" alt+d Escape
wait_line "$log" '^new-database-chosen 2 ' || fail "the dialog was not cancelled"
quit_program
start_program fourth
read_dialog_line
dialog=$(wait_window '^New Database$' "$pid") || fail "a cancelled 'do not show' took effect"
keys_to "$dialog" alt+d alt+o Return
open=$(wait_window '^Open$' "$pid") || fail "open an existing file shows no open dialog"
type_path "$open" "$work/Fresh.TQ5"
wait_line "$log" '^open Fresh\.TQ5 ' || fail "the file chosen after the dialog did not open"
quit_program
start_program fifth
wait_line "$log" '^startup-dialog skipped' || fail "the dialog was not turned off"
frame=$(wait_window '^Tabulo Pro$' "$pid") || fail "no frame at the fifth start"
keys_to "$frame" alt+f n
save=$(wait_window '^Create a new file named:$' "$pid") || fail "File > New does not ask for a name at once"
keys_to "$save" Escape

# 6. The type pop-up: a comma-separated file chosen under its type.
printf 'Name,City\r\nAnna,Oslo\r\n' >"$work/People.csv"
before=$(sha256sum "$work/People.csv")
keys_to "$frame" ctrl+o
open=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
keys_to "$open" alt+t Down Down
keys_to "$open" alt+n
type_path "$open" "$work/People.csv"
wait_line "$log" '^open-dialog-chosen 1 .*People\.csv type 4' || fail "the comma-separated type was not chosen"
# It is to become a new database: the save dialog proposes People.TQ5, and
# cancelling it makes no file and leaves the source as it was.
save=$(wait_window '^Create a new file named:$' "$pid") || fail "the comma-separated file asked no name for a new file"
wait_line "$log" '^foreign-open proposed .*\\People\.TQ5$' || fail "People.TQ5 was not proposed: $(grep '^foreign-open' "$log")"
keys_to "$save" Escape
wait_line "$log" '^foreign-open cancelled' || fail "the name dialog was not cancelled"
[ -e "$work/People.TQ5" ] && fail "a cancelled conversion made a file"
[ "$before" = "$(sha256sum "$work/People.csv")" ] || fail "the source of the cancelled conversion changed"

# 7. Under "All Files": comma-separated, merge, DIF and tab-separated files,
#    their types found from their extensions.
mkdir -p "$work/foreign"
/usr/bin/python3 - "$work/foreign" "$here/../exchange/tests" <<'PY' || fail "Python could not write the foreign files"
import csv
import os
import sys

sys.path.insert(0, sys.argv[2])
from dif_text import write_dif

folder = sys.argv[1]
rows = [["Quokka", "12", "North"], ["Wombat", "7,5", 'say "hi"']]
with open(os.path.join(folder, "a.b.csv"), "w", newline="", encoding="cp1252") as out:
    csv.writer(out, lineterminator="\r\n").writerows(rows)
# "a::b" and "c::d" stay refused whatever is tried: the generic names.
header = ["Net+Tax", "a::b", "f1", "Unit price", "c::d"]
rows = [["Platypus", "1,5", 'say "hi"', "7", ""], ["Dingo", "", "x", "8", "last"]]
with open(os.path.join(folder, "orders.2024.mer"), "w", newline="", encoding="cp1252") as out:
    csv.writer(out, lineterminator="\r\n").writerows([header] + rows)
rows = [["Echidna", "r1c2", "r1c3", "r1c4", "r1c5"]] + [[f"r{r}c{c}" for c in range(1, 6)] for r in range(2, 5)]
with open(os.path.join(folder, "five.tab"), "w", newline="", encoding="cp1252") as out:
    csv.writer(out, delimiter="\t", lineterminator="\r\n").writerows(rows)
labels, rows = ["City", "Zip+4"], [["Trondheim", "7010"], ["Bergen", "5003"]]
write_dif(os.path.join(folder, "cities.dif"), labels, rows)
PY
# Chooses the file $1 under "All Files" in File > Open; sets `named`, the
# save dialog asking for the new file's name.
open_under_all_files() {
  local frame open
  frame=$(program_window frame) || fail "no frame"
  keys_to "$frame" ctrl+o
  open=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
  keys_to "$open" alt+t Home
  keys_to "$open" alt+n
  type_path "$open" "$1"
  named=$(wait_window '^Create a new file named:$' "$pid") || fail "opening $(basename "$1") asked no name for a new file"
}
# The $1-th proposal of this run (the CSV's above the first) is $2.
expect_proposed() {
  wait_lines "$log" '^foreign-open proposed ' "$1" || fail "no proposal for $2"
  [[ "$(tr -d '\r' <"$log" | grep '^foreign-open proposed ' | sed -n "$1p")" == *"\\$2" ]] ||
    fail "$2 was not proposed: $(tr -d '\r' <"$log" | grep '^foreign-open proposed ' | sed -n "$1p")"
}
# Each source, the name proposed for its new file and record 1's first value.
sources=(a.b.csv orders.2024.mer cities.dif five.tab)
databases=(a orders cities five)
firsts=(Quokka Platypus Trondheim Echidna)
proposals=1
for i in 0 1 2 3; do
  open_under_all_files "$work/foreign/${sources[i]}"
  proposals=$((proposals + 1))
  expect_proposed $proposals "${databases[i]}.TQ5"
  keys_to "$named" Return
  wait_line "$log" "^open ${databases[i]}\\.TQ5 " ||
    fail "${databases[i]}.TQ5 did not open: $(grep '^foreign-open' "$log" | tail -2)"
  frame=$(program_window frame) || fail "no frame"
  window_reads "$frame" "${firsts[i]}" "${databases[i]}" ||
    fail "${databases[i]}.TQ5's layout does not show record 1's ${firsts[i]}: $(cat "$work/${databases[i]}.txt")"
done
# Opened again, each proposes its numbered variant; cancelled there.
cancels=1
for i in 0 1 2 3; do
  open_under_all_files "$work/foreign/${sources[i]}"
  proposals=$((proposals + 1)) cancels=$((cancels + 1))
  expect_proposed $proposals "${databases[i]} 2.TQ5"
  keys_to "$named" Escape
  wait_lines "$log" '^foreign-open cancelled' $cancels || fail "the second name dialog of ${sources[i]} was not cancelled"
done
quit_program
for database in "${databases[@]}"; do
  [ -e "$work/foreign/$database 2.TQ5" ] && fail "the cancelled second conversion made $database 2.TQ5"
  tq check "$(winpath "$work/foreign/$database.TQ5")" | grep -q sound || fail "$database.TQ5 is not sound"
  tq fields "$(winpath "$work/foreign/$database.TQ5")" >"$work/foreign/$database-fields.txt"
  tq records "$(winpath "$work/foreign/$database.TQ5")" >"$work/foreign/$database-records.txt"
done
/usr/bin/python3 - "$work/foreign" "$here/../exchange/tests" <<'PY' || fail "the new files differ from Python's reading"
import csv
import os
import re
import sys

sys.path.insert(0, sys.argv[2])
from tqdb_records import read_records
from dif_text import read_dif_rows

folder = sys.argv[1]
with open(os.path.join(folder, "a.b.csv"), newline="", encoding="cp1252") as source:
    comma = list(csv.reader(source))
with open(os.path.join(folder, "orders.2024.mer"), newline="", encoding="cp1252") as source:
    merge = list(csv.reader(source))[1:]
with open(os.path.join(folder, "five.tab"), newline="", encoding="cp1252") as source:
    tabs = list(csv.reader(source, delimiter="\t"))
cases = [("a", ["f1", "f2", "f3"], comma),
         ("orders", ["Net_Tax", "f1", "_f1", "Unit price", "f2"], merge),
         ("cities", ["City", "Zip_4"], read_dif_rows(os.path.join(folder, "cities.dif"))),
         ("five", ["f1", "f2", "f3", "f4", "f5"], tabs)]
for database, names, rows in cases:
    fields = [match.group(1) for match in
              (re.match(r"\d+ \S+ (.*) kind=\d+ type=", line) for line in open(os.path.join(folder, database + "-fields.txt")))
              if match]
    assert fields == names, (database, fields, names)
    records = read_records(os.path.join(folder, database + "-records.txt"))
    stored = [[record.get(name, "") for name in fields] for record in records]
    assert stored == rows, (database, stored, rows)
    print(f"{database}.TQ5: fields {' '.join(fields)}; {len(stored)} records equal Python's reading")
PY

reg delete "$root" /f >/dev/null
echo "new_database_test: all checks passed"
