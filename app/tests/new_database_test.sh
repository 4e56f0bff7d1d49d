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
#    and the source does not change.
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
quit_program

reg delete "$root" /f >/dev/null
echo "new_database_test: all checks passed"
