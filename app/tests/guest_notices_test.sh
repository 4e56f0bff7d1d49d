#!/usr/bin/env bash
# Other users' changes reaching the program's windows as a guest, on the
# display with xdotool. `tqdb host` (the Windows build, in a Wine prefix of
# its own) hosts People.TQ5 (`tqdb build`: Name, Boss and City; its layout
# shows Name and City) over the TCP/IP module. The program opens it as a
# guest by its document address and sorts it by Name (Records > Sort,
# Ctrl+S), which tesseract reads in the status area as "Sorted" with the
# record count `tqdb records` gives. Then `tqdb guest` Dan, one change at a
# time, each waited for in the program's idle work (the trace of the applied
# notices) and read off the screen:
#  - adds a record: the strip reads "Semi-sorted" and one record more than
#    the file had, the window still on the first name in Python's order;
#  - empties that record's City: its field reads empty (no dark pixel in
#    the box, where the City was read before; tesseract no longer reads it).
# Then the program opens a local file, Chiefs.TQ5, whose relationship
# names People.TQ5 by its name and the host's zone (`tqdb relate --zone`):
# drawing its record opens People.TQ5 as a guest in the background, and the
# related City of the record's Chief (Python's reading of the records) is
# read in Chiefs' window; Dan changes that City, and the window reads the
# new one.
# Without the idle work applying the guest's queued notices none of these
# shows: the windows keep what they read first.
# usage: guest_notices_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=guest_notices_test
. "$here/program_test_helpers.sh"
. "$here/tqdb_host_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
. "$here/status_test_helpers.sh"
host_side=$work/hostside
dan_dir=$host_side/dan
mkdir -p "$dan_dir"
host_pid="" dan_pid=""
cleanup_more() {
  for p in $host_pid $dan_pid; do kill "$p" 2>/dev/null; done
  WINEPREFIX=$host_side/wineprefix wineserver -k 2>/dev/null
  forget_program_settings
}
host_tqdb() { TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" "$@" 2>/dev/null | tr -d '\r'; }

shared=$host_side/People.TQ5
cat >"$work/people.txt" <<'EOF'
field Name text
field Boss text
field City text
record Dora Marsh|Cleo Lane|Oslo
record Ada Byron|Cleo Lane|London
record Cleo Lane||Rome
record Bert Kahn|Cleo Lane|Paris
record Emil Stone|Ada Byron|Lisbon
layout People
part body 160
text 10 10 30 110 | Name
field Name 10 120 30 320 border tlbr
text 40 10 60 110 | City
field City 40 120 60 320 border tlbr
EOF
name_box="10 120 30 320" city_box="40 120 60 320"
tqdb build "$(winpath "$shared")" "$(winpath "$work/people.txt")" >/dev/null
tqdb records "$(winpath "$shared")" >"$work/records.txt"
# Python's reading of the records: their count, the first by name, its id
# and City, and its Chief's id and City.
read -r count first_id first_name chief_id chief_city first_city chief_name < <(python3 - "$work/records.txt" <<'PY'
import sys
records, current = [], None
for line in open(sys.argv[1]):
    words = line.split()
    if line.startswith("record ") and len(words) == 4:
        current = {"id": words[3]}
        records.append(current)
    elif current is not None and " = " in line:
        field, value = line.strip().split(" = ", 1)
        current[field] = value
first = min(records, key=lambda r: r["Name"])
chief = next(r for r in records if r["Name"] == first.get("Boss"))
print(len(records), first["id"], first["Name"].split()[0], chief["id"], chief["City"], first["City"], chief["Name"])
PY
)
[ "$count" = 5 ] && [ -n "$chief_id" ] || fail "Python's reading of the records: $count $first_id $chief_id"
new_city=Madrid
hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }

start_tqdb_host "$wine_run" "$tqdb_exe" "$shared" "$host_side" "$work/host.txt"

forget_program_settings
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Beatrice /f >/dev/null
: >"$log"
"$wine_run" "$program" "QVP5://$address/People.TQ5" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared"
opened=$(last_log_line '^guest-opened ') || fail "the file was not opened as a guest"
[[ "$opened" == "guest-opened People.TQ5 "*" records $count"* ]] || fail "the guest's open: $opened"
last_log_line "^browse record 1 of $count view form" >/dev/null || fail "the window is not on record 1 of $count"

# Records > Sort: Name (the first field) moved into the order, ascending, Sort.
reordered=$(count_of '^browse records reordered')
last_log_line '^open-button ' >/dev/null || fail "the tool bar was not shown"
dialog=$(key_until_window ctrl+s '^Sort Records$' "$pid") || fail "Ctrl+S did not open the Sort Records dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key --clearmodifiers --delay 150 Tab Home alt+m Return
wait_more '^browse records reordered' "$reordered" || fail "the Sort Records dialog did not sort the records"
read_strip_geometry "0 record 1 of $count " || fail "the strip was not drawn"
wait_read counters Sorted "$count" || fail "the sorted window's strip does not read Sorted and $count records"
# The window's corner, and the record's boxes read as Python expects.
read -r x y _ < <(last_log_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3) }')
[ -n "${y:-}" ] || fail "the record was not drawn"
box_reads() {
  local box=$1 want=$2 top left bottom right
  read -r top left bottom right <<<"$box"
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    import -window root "$work/shot.png" || return 1
    convert "$work/shot.png" -crop "$((right - left - 4))x$((bottom - top - 4))+$((x + left + 2))+$((y + top + 2))" +repage \
      "$work/box.png"
    convert "$work/box.png" -colorspace Gray -resize 400% -bordercolor white -border 20 "$work/field.png"
    tesseract "$work/field.png" "$work/field" --psm 7 >/dev/null 2>&1
    grep -qF -- "$want" "$work/field.txt" && return 0
    sleep 0.5
  done
  echo "read [$(tr '\n' ' ' <"$work/field.txt")] for [$want]" >&2
  return 1
}
# The darkest grey in the box of the last shot (0 black, 65535 white).
box_darkest() { convert "$work/box.png" -colorspace Gray -format '%[fx:int(minima*65535)]' info:; }
box_reads "$name_box" "$first_name" || fail "the sorted window's first record is not $first_name"
box_reads "$city_box" "$first_city" || fail "its City does not read $first_city"
[ "$(box_darkest)" -lt 20000 ] || fail "the City's box has no dark pixel though it reads $first_city"
echo "ok   sorted by Name: Sorted, $count records, $first_name first with City $first_city"

# Dan's changes, each let go by a signal file once a window showed the one before.
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "$address" Dan People.TQ5 "$(winpath "$dan_dir")" \
  await:"$(winpath "$dan_dir/go1")" add:01=Aaron signal:"$(winpath "$dan_dir/added")" \
  await:"$(winpath "$dan_dir/go2")" lock:05/$first_id put:05/$first_id/03= unlock:05/$first_id \
  signal:"$(winpath "$dan_dir/emptied")" \
  await:"$(winpath "$dan_dir/go3")" lock:05/$chief_id put:05/$chief_id/03=$(hex "$new_city") unlock:05/$chief_id \
  signal:"$(winpath "$dan_dir/changed")" await:"$(winpath "$dan_dir/done")" >"$work/dan.txt" 2>&1 &
dan_pid=$!
dan_step() {
  touch "$dan_dir/$1"
  for _ in $(seq 600); do
    [ -f "$dan_dir/$2" ] && return 0
    kill -0 "$dan_pid" 2>/dev/null || fail "tqdb guest Dan ended: $(tr -d '\r' <"$work/dan.txt")"
    sleep 0.1
  done
  fail "Dan did not get to $2: $(tr -d '\r' <"$work/dan.txt")"
}

# 1. A record added elsewhere: the sorted window becomes semi-sorted and counts it.
dan_step go1 added
grep -q '^added ' "$work/dan.txt" || fail "Dan added no record: $(cat "$work/dan.txt")"
wait_more "^other-users-changes [0-9]+ records $((count + 1)) found $((count + 1)) sort 2$" 0 ||
  fail "the added record's notice was not applied: $(grep '^other-users-changes ' "$log")"
semi=""
for scale in 400 300 500 350 450 400 300 500; do
  text=$(read_rect counters "$scale")
  grep -q "Records: $((count + 1)) Semi-sort" <<<"$text" && { semi=1; break; }
  sleep 0.3
done
[ -n "$semi" ] || fail "the strip does not read Semi-sorted with $((count + 1)) records: $text"
box_reads "$name_box" "$first_name" || fail "the added record moved the window off $first_name"
echo "ok   Dan's new record: the strip reads Semi-sorted, $((count + 1)) records; still on $first_name"

# 2. The record's City emptied elsewhere: its field reads empty.
applied=$(count_of '^other-users-changes ')
dan_step go2 emptied
wait_more '^other-users-changes ' "$applied" || fail "the emptied value's change was not applied"
empty=""
read -r top left bottom right <<<"$city_box"
for _ in 1 2 3 4 5 6 7 8 9 10; do
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$((right - left - 4))x$((bottom - top - 4))+$((x + left + 2))+$((y + top + 2))" +repage \
    "$work/box.png"
  [ "$(box_darkest)" -gt 40000 ] && { empty=1; break; }
  sleep 0.5
done
[ -n "$empty" ] || fail "the emptied City still shows text (darkest grey $(box_darkest))"
convert "$work/box.png" -colorspace Gray -resize 400% -bordercolor white -border 20 "$work/field.png"
tesseract "$work/field.png" "$work/field" --psm 7 >/dev/null 2>&1
grep -qiF -- "$first_city" "$work/field.txt" && fail "tesseract reads $first_city in the emptied City"
box_reads "$name_box" "$first_name" || fail "the record's Name went with its City"
echo "ok   the City Dan emptied reads empty"
quit_program

# 3. A local file related to the hosted one by its name and the host's zone:
# the related City of the Chief, then the one Dan gives it.
chiefs_dir=$work/chiefs
mkdir -p "$chiefs_dir"
cp "$shared" "$chiefs_dir/People.TQ5"
printf '%s\n' 'field Name text' "relate Chief Name People.TQ5 Name --zone $address" "record $chief_name" \
  'layout Chiefs' 'part body 200' 'field Name 10 10 40 300 size 18' \
  'field City 60 10 110 400 relation Chief size 36 bold' >"$chiefs_dir/chiefs.txt"
(cd "$chiefs_dir" && tqdb build Chiefs.TQ5 chiefs.txt) >/dev/null || fail "Chiefs.TQ5 was not built"
rm -f "$chiefs_dir/People.TQ5"
forget_program_settings
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Beatrice /f >/dev/null
: >"$log"
"$wine_run" "$program" "$(winpath "$chiefs_dir/Chiefs.TQ5")" &
pid=$!
frame=$(program_window frame) || fail "no frame appeared for Chiefs.TQ5"
last_log_line '^referenced-file-opened People.TQ5' >/dev/null || fail "People.TQ5 was not opened as Chiefs' related file"
window_reads "$frame" "$chief_city" chiefs ||
  fail "tesseract does not read the Chief's City $chief_city in Chiefs: $(tr '\n' ' ' <"$work/chiefs.txt")"
applied=$(count_of '^other-users-changes ')
dan_step go3 changed
wait_more '^other-users-changes ' "$applied" || fail "the related record's change was not applied"
window_reads "$frame" "$new_city" chiefs ||
  fail "tesseract does not read Dan's $new_city in Chiefs: $(tr '\n' ' ' <"$work/chiefs.txt")"
grep -qF -- "$chief_city" "$work/chiefs.txt" && fail "Chiefs still shows $chief_city beside $new_city"
echo "ok   Chiefs' related City reads $chief_city, then Dan's $new_city"

touch "$dan_dir/done"
wait "$dan_pid" 2>/dev/null
dan_pid=""
quit_program
rm -f "$ready"
wait "$host_pid" 2>/dev/null
host_pid=""
host_tqdb check "$(winpath "$shared")" >"$work/check.txt"
grep -q '^sound' "$work/check.txt" || fail "tqdb check of the host's file: $(cat "$work/check.txt")"
echo "guest_notices_test: passed" >&2
