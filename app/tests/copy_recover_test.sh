#!/usr/bin/env bash
# Save a Copy As and Recover under Wine on the display, driven with xdotool:
#  - File > Save a Copy As offers "Orders Copy.TQ5" (kind 0, a compacted
#    copy); the kind list switched to the clone re-proposes "Orders
#    Clone.TQ5"; switched back to a copy rebuilt entry by entry it proposes
#    "Orders Copy 2.TQ5". Every copy passes `tqdb check`; the two copies
#    hold the records `tqdb records` gives for the original, the clone the
#    same fields and layouts with no record. A copy named as the open
#    document gives alert 800 naming it, and the copies leave the open
#    original's bytes as they were (sha256sum); a copy onto a 16 KB memory
#    file system (mounted where the user may) asks with alert 6928, whose
#    default stops it and leaves no file;
#  - File > Recover of a 2,000-record file whose one leaf block was
#    overwritten (a Python struct reader of the leaves tells which records
#    had entries in it; the file is read-only): the recovered file, named
#    as proposed ("Big Recovered.TQ5"), passes `tqdb check` and holds every
#    other record with the values `tqdb records` gave before the damage
#    and its layout's parts and objects as `tqdb walk` gave them;
#    alert 1029 reports the four numbers the program logged; the damaged
#    file is unchanged; fields with names alike come out distinct.
# usage: copy_recover_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=copy_recover_test
source "$here/program_test_helpers.sh"
tq() { wine_tool "$tqdb" "$@"; }
wp() { winpath "$work/$1"; }
mounted=""
cleanup_more() { [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted"; }
reg delete "$root" /f >/dev/null

# Starts the program on a file (or none); sets pid, frame and log.
start() {
  log="$work/$1.log"
  : >"$log"
  if [ -n "${2:-}" ]; then
    TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" "$2" &
  else
    TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" &
  fi
  pid=$!
  pids+=("$pid")
  frame=$(wait_window '^Tabulo Pro' "$pid") || fail "no frame for $1"
}
# The alert's text as logged, then the alert closed with Return.
take_alert() {
  wait_line "$log" "^alert-text $1 " || fail "no alert $1"
  local id
  id=$(program_window alert) || fail "alert $1 is not on the screen"
  keys_to "$id" Return
  wait_gone "$id" || fail "alert $1 stayed"
  tr -d '\r' <"$log" | grep -m1 "^alert-text $1 "
}
save_dialog() {
  local id
  id=$(wait_window "^$1\$" "$pid") || fail "no dialog \"$1\""
  xdotool windowfocus --sync "$id" 2>/dev/null
  echo "$id"
}
file_name_shown() {
  # The name field holds the focus when the dialog opens: copy its text.
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null
}

# 1. Save a Copy As, three kinds.
cp "$sample" "$work/Orders.TQ5"
start copies "$(wp Orders.TQ5)"
wait_line "$log" '^open Orders\.TQ5 ' || fail "Orders.TQ5 did not open"
# Each kind as "keys choosing it in the kind list|kind|name proposed": the
# compacted copy is the list's first choice, the clone its last. The first
# copy writes what the open document holds back to its file; from then on
# copying leaves the original's bytes as they are.
original=""
for case in "|0|Orders Copy" "alt+k End|2|Orders Clone" "alt+k Up|1|Orders Copy 2"; do
  IFS='|' read -r choose kind name <<<"$case"
  keys_to "$frame" alt+f y
  dialog=$(save_dialog 'Create a copy named:')
  if [ -n "$choose" ]; then
    xdotool key --clearmodifiers $choose
    sleep 0.5
  fi
  xdotool key Return
  wait_line "$log" "^copy $kind made ${name}\\.TQ5" || fail "copy kind $kind was not made under its proposed name $name"
  [ -n "$original" ] || original=$(sha256sum <"$work/Orders.TQ5")
done

# Onto the open document itself: 800 naming it, after the replace prompt.
keys_to "$frame" alt+f y
dialog=$(save_dialog 'Create a copy named:')
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$(wp Orders.TQ5)"
xdotool key Return
for _ in $(seq 50); do
  prompt=$(xdotool search --onlyvisible --name '^Create a copy named:$' 2>/dev/null | grep -v "^$dialog\$" | head -1)
  [ -n "$prompt" ] && break
  sleep 0.2
done
[ -n "$prompt" ] || fail "no replace prompt for the open document's name"
keys_to "$prompt" y
line=$(take_alert 2002) || exit 1
echo "$line"
[[ "$line" == *Orders.TQ5* ]] || fail "alert 800 does not name Orders.TQ5"
[ "$(sha256sum <"$work/Orders.TQ5")" = "$original" ] || fail "the copies changed the open original"

# Onto a drive with less room than the file: a 16 KB memory file system
# mounted in the work folder (where this user may mount one). Alert 6928
# asks; its default, Return, stops the copy and leaves no file there.
small=$work/small
mkdir -p "$small"
if mount -t tmpfs -o size=16k tmpfs "$small" 2>/dev/null; then
  mounted=$small
  keys_to "$frame" alt+f y
  dialog=$(save_dialog 'Create a copy named:')
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$(winpath "$small/Orders Copy.TQ5")"
  xdotool key Return
  line=$(take_alert 6928) || exit 1
  echo "$line"
  wait_line "$log" '^copy-room stopped' || fail "the copy did not stop at alert 6928"
  [ -z "$(ls -A "$small")" ] || fail "a copy was left on the small drive: $(ls -A "$small")"
  echo "room: alert 6928 for a copy onto a 16 KB drive; stopping there leaves no file"
else
  echo "room: not checked, no memory file system could be mounted here"
fi
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end"

tq records "$(wp Orders.TQ5)" >"$work/orders.txt"
for name in "Orders Copy" "Orders Clone" "Orders Copy 2"; do
  [ -f "$work/$name.TQ5" ] || fail "$name.TQ5 is missing"
  tq check "$(wp "$name.TQ5")" | grep -q '^sound' || fail "$name.TQ5 does not pass tqdb check"
done
for name in "Orders Copy" "Orders Copy 2"; do
  tq records "$(wp "$name.TQ5")" | diff - "$work/orders.txt" >/dev/null || fail "$name.TQ5 holds other records"
done
tq records "$(wp "Orders Clone.TQ5")" | grep -qx '0 records' || fail "the clone holds records"
for listing in fields layouts; do
  diff <(tq $listing "$(wp "Orders Clone.TQ5")") <(tq $listing "$(wp Orders.TQ5)") >/dev/null ||
    fail "the clone's $listing differ from the original's"
done
echo "copies: compacted and rebuilt hold every record, the clone the structure and no record"

# 2. Recover a file with one leaf block overwritten.
python3 - "$work/big.txt" <<'EOF'
import random, sys
r = random.Random(7)
cities = ["London", "Paris", "Rome", "Oslo", "Lima", "Kyiv", "Cairo", "Quito"]
with open(sys.argv[1], "w") as f:
    f.write("field Name text\nfield City text\nfield Amount number\nfield Notes text\n")
    for i in range(1, 2001):
        f.write(f"record Person {i:04d}|{r.choice(cities)}|{r.randrange(1, 99999) / 100}|note {r.randrange(10**6)}\n")
    f.write("layout Form\npart header 40\npart body 200\ntext 10 10 30 200 | People\n"
            "field Name 50 10 70 200\nfield City 80 10 100 200\n")
EOF
tq build "$(wp Big.TQ5)" "$(wp big.txt)" | tail -1
# Notes renamed "city": a name taken by City once case is folded; the
# records' values are compared by field number, since the name changes.
tq put "$(wp Big.TQ5)" 03/05/04/01 "$(printf city | xxd -p)" >/dev/null
tq records "$(wp Big.TQ5)" >"$work/before.txt"
# The layouts' data as stored (the list of layouts is made again when the
# recovered file is next opened).
tq walk "$(wp Big.TQ5)" | grep '^04/05/' >"$work/layouts-before.txt"
leaf=$(python3 "$here/leaf_records.py" "$work/Big.TQ5" | awk 'NF > 8 { print $1 }' | sed -n 5p)
[ -n "$leaf" ] || fail "no leaf of records found"
python3 "$here/leaf_records.py" "$work/Big.TQ5" --damage "$leaf" | tr ' ' '\n' | grep -v '^00$' >"$work/lost.txt"
echo "leaf block $leaf overwritten; records with entries in it: $(wc -l <"$work/lost.txt")"
chmod a-w "$work/Big.TQ5"
damaged=$(sha256sum <"$work/Big.TQ5")

start recover
keys_to "$frame" alt+f v
dialog=$(save_dialog 'Open the file:')
xdotool type --delay 20 "$(wp Big.TQ5)"
xdotool key Return
dialog=$(save_dialog 'Name the recovered file:')
xdotool key Return
line=$(take_alert 1029) || exit 1
echo "$line"
report=$(tr -d '\r' <"$log" | grep -m1 '^recover-report ') || fail "no report logged"
read -r _ blocks entries values fields <<<"$report"
[ "$line" = "alert-text 1029 Recovery is done: $blocks blocks in the new file, $entries record entries deleted, $values field values deleted, $fields fields repaired." ] ||
  fail "alert 1029 does not show the logged numbers: $report"
[ "$blocks" -gt 0 ] || fail "no blocks reported"
keys_to "$frame" alt+f x
wait_exit "$pid" || fail "the program did not end after the recovery"

[ "$(sha256sum <"$work/Big.TQ5")" = "$damaged" ] || fail "the damaged file changed"
recovered="$work/Big Recovered.TQ5"
[ -f "$recovered" ] || fail "no file named as proposed"
tq check "$(wp 'Big Recovered.TQ5')" | grep -q '^sound' || fail "the recovered file does not pass tqdb check"
tq records "$(wp 'Big Recovered.TQ5')" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" "$work/lost.txt" <<'EOF' || fail "records were lost or changed"
import sys
def records(path):
    out, current = {}, None
    for line in open(path):
        line = line.rstrip("\r\n")
        if line.startswith("record "):
            current = line.split(" id ")[1].lower()
            out[current] = []
        elif line.startswith("  ") and current is not None:
            out[current].append(line.strip().split(" = ", 1)[-1])
    return out
before, after = records(sys.argv[1]), records(sys.argv[2])
lost = {line.strip().lower() for line in open(sys.argv[3]) if line.strip()}
kept = [i for i in before if i not in lost]
bad = [i for i in kept if after.get(i) != before[i]]
print(f"{len(before)} records before, {len(lost)} touched by the block, {len(after)} recovered, {len(bad)} kept ones differ")
sys.exit(1 if bad or len(kept) < len(before) - 100 else 0)
EOF
# The layout keeps its parts and objects as they were.
grep -q '^04/05/01/0A/01/02 ' "$work/layouts-before.txt" || fail "the layout was built without its parts"
tq walk "$(wp 'Big Recovered.TQ5')" | grep '^04/05/' | diff "$work/layouts-before.txt" - >"$work/layouts-diff.txt" ||
  fail "the recovered layout differs: $(cat "$work/layouts-diff.txt")"
tq fields "$(wp 'Big Recovered.TQ5')" | awk '/^[0-9]+ [0-9A-F]+ / { print $3 }' >"$work/fields.txt"
echo "recovered fields: $(tr '\n' ' ' <"$work/fields.txt")"
[ "$(wc -l <"$work/fields.txt")" = 4 ] || fail "the recovered file does not have its four fields"
[ -z "$(tr a-z A-Z <"$work/fields.txt" | sort | uniq -d)" ] || fail "fields named alike are not distinct"
reg delete "$root" /f >/dev/null
echo "copy_recover_test: all checks passed"
